// The Cabrillo file: whole files against their fixtures, and the file the
// command writes from the program's state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "export/cabrillo.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/export_logs.h"

namespace {

TEST(CabrilloFileTest, WholeFilesAsTheFixturesHoldThem) {
  // The worked QSO line, an empty CLUB, CLAIMED-SCORE 42 x 310 and PWR 100.
  EXPECT_EQ(CabrilloLogBytes(ExampleLog(), ExampleParams(), ExamplePrint(), ExampleTotals()),
            ExportFixture("example.CBR"));
  EXPECT_EQ(CabrilloLogBytes({}, ExampleParams(), ExamplePrint(), ScoreFigures{}),
            ExportFixture("empty.CBR"));
  EXPECT_EQ(CabrilloLogBytes(EdgeLog(), EdgeParams(), EdgePrint(), EdgeScoring().Totals()),
            ExportFixture("edges.CBR"));
}

TEST(CabrilloFileTest, TheWorkedQsoLineIsSeventyColumns) {
  const std::string file =
      CabrilloLogBytes(ExampleLog(), ExampleParams(), ExamplePrint(), ExampleTotals());
  const std::string line =
      "QSO: 14000 PH 2024-06-10 1234 Q0TEST        59 Q0ABC         59   LX 0\r\n";
  EXPECT_NE(file.find(line), std::string::npos);
  EXPECT_EQ(line.size(), 72u);
}

class CabrilloWriteTest : public TempDirTest {};

TEST_F(CabrilloWriteTest, TheScoreIsComputedFromTheTalliesNotTakenFromTheLastRedraw) {
  Entry.files = ContestFilesFor("TEST");
  Params = ExampleParams();
  PrintDialog = ExamplePrint();
  Log.slots.resize(3);
  Log.slots[1] = std::make_unique<QsoRecord>(ExampleLog()[0]);
  Log.slots[2] = std::make_unique<QsoRecord>();
  Log.NewQsoNr = 2;
  CountKey(ContestTally, 4, "Q0   ", 3);
  WriteCabrilloLog();
  const std::string file = ReadFile("TEST.CBR");
  EXPECT_NE(file.find("\r\nCLAIMED-SCORE: 3\r\n"), std::string::npos) << file;
  EXPECT_FALSE(Exists("TEST.CBR.tmp"));
}

}  // namespace
