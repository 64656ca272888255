// The Cabrillo file: whole files against their fixtures, and the file the
// command writes from the program's state.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// A reader as a contest robot has it: CR LF lines, each "TAG: value"; QSO
// lines split on blanks.
struct CabrilloRead {
  std::vector<std::pair<std::string, std::string>> header;  // tag, value
  std::vector<std::vector<std::string>> qsos;
  std::string problem;  // empty when every line is well formed
};
CabrilloRead ReadCabrillo(const std::string& file) {
  CabrilloRead r;
  size_t at = 0;
  while (at < file.size()) {
    const size_t end = file.find("\r\n", at);
    if (end == std::string::npos) {
      r.problem = "a line without CR LF";
      return r;
    }
    const std::string line = file.substr(at, end - at);
    at = end + 2;
    const size_t colon = line.find(": ");
    const std::string tag = line.substr(0, line.find(':'));
    if (tag == "QSO") {
      std::vector<std::string> fields;
      std::istringstream words(line.substr(5));
      for (std::string w; words >> w;) fields.push_back(w);
      r.qsos.push_back(fields);
    } else {
      r.header.push_back({tag, colon == std::string::npos ? "" : line.substr(colon + 2)});
    }
  }
  return r;
}

TEST(CabrilloFileTest, HostileTextsCannotMakeLinesOrControlsOfTheirOwn) {
  const std::string file =
      CabrilloLogBytes(HostileLog(), HostileParams(), HostilePrint(), ExampleTotals());
  EXPECT_EQ(StrayControlBytes(file), 0u);
  const CabrilloRead read = ReadCabrillo(file);
  EXPECT_EQ(read.problem, "");
  const std::set<std::string> tags = {"START-OF-LOG", "CALLSIGN", "CATEGORY", "CLAIMED-SCORE",
                                      "CLUB", "CONTEST", "NAME", "ADDRESS", "OPERATORS",
                                      "SOAPBOX", "END-OF-LOG"};
  int scores = 0, ends = 0;
  for (const auto& [tag, value] : read.header) {
    EXPECT_TRUE(tags.count(tag)) << "a header line of its own: " << tag;
    if (tag == "CLAIMED-SCORE") {
      ++scores;
      EXPECT_EQ(value, std::to_string(ExampleTotals().score));
    }
    ends += tag == "END-OF-LOG";
  }
  EXPECT_EQ(scores, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(read.header.back().first, "END-OF-LOG");
  // One line per QSO, each from its frequency on; a blanked byte inside a
  // field is a blank there, as a short field's are.
  ASSERT_EQ(read.qsos.size(), HostileLog().size());
  EXPECT_EQ(read.qsos[0].at(0), "14000");
  EXPECT_EQ(read.qsos[1].at(0), "7000");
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
