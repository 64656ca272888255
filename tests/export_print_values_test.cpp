// The print dialog's values kept for the next export of a contest.
#include <gtest/gtest.h>

#include <string>

#include "console/files.h"
#include "export/output.h"
#include "export/print_values.h"
#include "tests/support/test_env.h"

namespace {

// Covers how the print dialog's values are turned into bytes, parsed back over defaults, and kept
// in a file that survives failed saves. Typed supplies one full set of values and Fields flattens
// a set into one string, so a single comparison covers them all. The file tests share the global
// FileFaults, which makes a chosen file operation fail and has to be reset around each use.
PrintDialogValues Typed() {
  PrintDialogValues v;
  v.RigDescription = "IC-7300";
  v.PowerWatts = 100;
  v.Antenna = "DIPOLE = 10 M UP";  // an '=' in a value
  v.OperatorsList = "DL1ABC DL2XYZ";
  v.Club = "";
  v.LinesPerPage = 45;
  return v;
}

std::string Fields(const PrintDialogValues& v) {
  return v.RigDescription + "|" + std::to_string(v.PowerWatts) + "|" + v.Antenna + "|" + v.OperatorsList +
         "|" + v.Club + "|" + std::to_string(v.LinesPerPage);
}

class PrintValuesTest : public TempDirTest {
 protected:
  // FileFaults outlives the test. It is cleared before the base class cleans up, so a fault still
  // set cannot hit that work or a later test.
  void TearDown() override {
    FileFaults = FileFaultState{};
    TempDirTest::TearDown();
  }
};

TEST(PrintValuesParseTest, WhatIsStoredComesBackAndWhatIsDamagedKeepsItsDefault) {
  PrintDialogValues defaults;
  defaults.PowerWatts = 5;
  defaults.LinesPerPage = 30;
  defaults.Club = "OLD CLUB";
  // The defaults differ from those of a new PrintDialogValues, so a refused value shows up as 5,
  // 30 or "OLD CLUB". A stored empty club does replace "OLD CLUB". "1OO" is refused whole, not
  // read as 1, and the long text loses its control bytes and ends at 35 characters: "AB[2J" and 30
  // of the 40 X.
  struct Case {
    const char* name;
    std::string bytes;
    std::string fields;
  } cases[] = {
      {"as stored", PrintValuesBytes(Typed()), "IC-7300|100|DIPOLE = 10 M UP|DL1ABC DL2XYZ||45"},
      {"empty file", "", "|5|||OLD CLUB|30"},
      {"LF line ends, no last one", "RIG=FT-991\nPOWER=50", "FT-991|50|||OLD CLUB|30"},
      {"out of range", "POWER=0\r\nLINES=71\r\nPOWER=40000\r\n", "|5|||OLD CLUB|30"},
      {"not numbers", "POWER=1OO\r\nLINES=-40\r\n", "|5|||OLD CLUB|30"},
      {"control bytes and a long text", "RIG=A\x07" "B\x1B[2J" + std::string(40, 'X') + "\r\n",
       "AB[2J" + std::string(30, 'X') + "|5|||OLD CLUB|30"},
      {"unknown names and garbage", "COLOUR=RED\r\n\xFF\xFE\r\n=\r\n", "|5|||OLD CLUB|30"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(ParsePrintValues(c.bytes, defaults)), c.fields) << c.name;
}

TEST_F(PrintValuesTest, TheValuesAreKeptForTheNextExport) {
  // Before the first save there is no file, and loading gives the plain defaults.
  EXPECT_EQ(Fields(LoadPrintValues("TEST.PRD")), Fields(PrintDialogValues{}));
  SavePrintValues("TEST.PRD", Typed());
  EXPECT_EQ(Fields(LoadPrintValues("TEST.PRD")), Fields(Typed()));
}

TEST_F(PrintValuesTest, AFailingDiskLeavesTheLastValuesWhole) {
  SavePrintValues("TEST.PRD", Typed());
  PrintDialogValues next = Typed();
  next.RigDescription = "FT-DX10";
  next.PowerWatts = 400;
  // Each write, fsync and rename of the save fails in turn.
  for (long n = 1; n <= 3; ++n) {
    FileFaults = FileFaultState{};
    FileFaults.failAt = n;
    EXPECT_THROW(SavePrintValues("TEST.PRD", next), ExportFailure) << n;
    // Cleared before loading, so the check reads the file without a planned fault.
    FileFaults = FileFaultState{};
    EXPECT_EQ(Fields(LoadPrintValues("TEST.PRD")), Fields(Typed())) << n;
  }
  // With no fault set the same save succeeds, so the failed attempts left nothing behind that
  // blocks it.
  SavePrintValues("TEST.PRD", next);
  EXPECT_EQ(Fields(LoadPrintValues("TEST.PRD")), Fields(next));
}

}  // namespace
