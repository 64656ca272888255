// The report page of a contest with a mode per QSO: the mode split, every
// hour labelled with its count, ISO dates, the 10-minute rate line and the
// breaks.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/log.h"
#include "export/report.h"
#include "model/qso_file.h"
#include "scoring/figures.h"
#include "tests/support/entry2010_logs.h"
#include "tests/support/test_env.h"

namespace {

std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  std::vector<std::string> out;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(it->size() > 1 ? (*it)[1].str() : it->str());
  return out;
}

class ReportModesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteFile("TEST.LOG", QsoFileBytes(Entry2010Log()));
    PrepareLog(log, tally.rules());
    LoadLog(log, tally, "TEST.LOG");
    figures = ContestFigures(log, tally, params);
  }
  ContestLog log;
  Tally tally{RulesOf2010()};
  ContestParams params;
  ReportFigures figures;
};

TEST_F(ReportModesTest, TheFiguresSplitModesAndFindTheBreaks) {
  // 12 June 12:01..13:05, then 13 June 09:30.
  ASSERT_GE(figures.hours.size(), 2u);
  EXPECT_EQ(figures.hours[0].perMode, (std::array<int, 2>{3, 2}));  // 12 UTC: SSB 3, CW 2
  EXPECT_EQ(figures.hours[1].perMode, (std::array<int, 2>{0, 1}));  // 13 UTC: the CW on 80 m
  EXPECT_EQ(figures.bandModes[4], (std::array<int, 2>{2, 1}));      // 20 m
  EXPECT_EQ(figures.bandModes[3], (std::array<int, 2>{0, 1}));      // 40 m
  std::vector<std::pair<int64_t, int64_t>> breaks;
  for (const ActivityBreak& b : figures.breaks) breaks.push_back({b.fromMinute % 1440, b.Minutes()});
  EXPECT_EQ(breaks, (std::vector<std::pair<int64_t, int64_t>>{{12 * 60 + 20, 45}, {13 * 60 + 5, 1225}}));
  ASSERT_FALSE(figures.tenMinutes.empty());
  EXPECT_EQ(figures.tenMinutes.front().qsos, 2);  // 12:01 and 12:03
  // The dupe on the other mode is none.
  EXPECT_TRUE(figures.dupes.empty());
}

TEST_F(ReportModesTest, ThePageShowsItAll) {
  const std::string page = ReportHtml(figures, log, params, "TEST");
  // Every hour bar has its hour and, when it holds QSOs, its count.
  const std::vector<std::string> hours = All(page, "<text class=\"tick hour\"[^>]*>([0-9]{2})</text>");
  EXPECT_EQ(hours.size(), figures.hours.size());
  EXPECT_EQ(hours.front(), "12");
  const std::vector<std::string> counts = All(page, "<text class=\"count\"[^>]*>([0-9]+)</text>");
  std::vector<std::string> want;
  for (const HourBar& b : figures.hours)
    if (b.total > 0) want.push_back(std::to_string(b.total));
  EXPECT_EQ(counts, want);
  EXPECT_NE(page.find("data-ssb=\"3\" data-cw=\"2\""), std::string::npos);
  // ISO dates: under the hour chart and in the lists; no DDMMYY date left.
  EXPECT_FALSE(All(page, "<text class=\"tick date\"[^>]*>2027-06-12</text>").empty());
  EXPECT_TRUE(All(page, "<td>1[23]0627</td>").empty());
  // The 10-minute line inside the hour chart, and the two breaks.
  EXPECT_EQ(All(page, "<svg id=\"hours-chart\"[^]*?id=\"rate10\"").size(), 1u);
  EXPECT_EQ(All(page, "<tr data-minutes=\"([0-9]+)\">"), (std::vector<std::string>{"45", "1225"}));
  EXPECT_NE(page.find("0 h 45 min"), std::string::npos);
  EXPECT_NE(page.find("20 h 25 min"), std::string::npos);
  // The mode table: 20 m SSB 2, CW 1; in all SSB 4, CW 3.
  EXPECT_NE(page.find("<tr data-band=\"20\"><th>20</th><td class=\"ssb\">2</td><td class=\"cw\">1</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"ssb\">4</td><td class=\"cw\">3</td>"), std::string::npos);
}

}  // namespace
