// The figures of the RATE view and the report on small logs, and the page
// written from them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "export/report.h"
#include "model/clock.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "scoring/prefix_table.h"
#include "tests/support/scoring_log.h"

namespace {

// Minutes of a day of June 2026 at hh:mm.
int64_t June(int day, int hh, int mm) { return DaysFromCivil(2026, 6, day) * 1440 + hh * 60 + mm; }

QsoRecord& At(QsoRecord& q, const char* date, const char* utc) {
  q.DATE = date;
  q.UTC = utc;
  return q;
}

class ReportFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetBaseState();
    ContestTally.Reset();
    ResetPrefixTable();
    MakeLog(60);
  }
  // A QSO at a time; the rest as AddQso makes it.
  QsoRecord& Qso(const char* date, const char* utc, const std::string& call = "DL1ABC",
                 int band = 4, const std::string& nrr = "001", uint8_t points = 3) {
    return At(AddQso(call, Band(band), nrr, points), date, utc);
  }
};

TEST_F(ReportFiguresTest, QsoMinuteReadsDateAndUtcAndRefusesWhatIsNoTime) {
  QsoRecord q;
  EXPECT_EQ(QsoMinute(At(q, "130626", "2359")), June(13, 23, 59));
  EXPECT_EQ(QsoMinute(At(q, "140626", "0000")), June(14, 0, 0));
  // The century rule of the contest files: 91-99 are 19xx, the rest 20xx.
  EXPECT_EQ(QsoMinute(At(q, "010191", "0000")), DaysFromCivil(1991, 1, 1) * 1440);
  EXPECT_EQ(QsoMinute(At(q, "010190", "0000")), DaysFromCivil(2090, 1, 1) * 1440);
  EXPECT_EQ(QsoMinute(At(q, "290224", "1200")), DaysFromCivil(2024, 2, 29) * 1440 + 720);
  const char* bad[][2] = {{"1306", "1200"},   {"130626", "12"},   {"", "1200"},
                          {"130626", ""},     {"13062", "1200"},  {"130626", "12a0"},
                          {"130626", "2400"}, {"130626", "1260"}, {"310626", "1200"},
                          {"290225", "1200"}, {"001326", "1200"}, {"13 626", "1200"}};
  for (auto& [date, utc] : bad) EXPECT_FALSE(QsoMinute(At(q, date, utc))) << date << " " << utc;
}

TEST_F(ReportFiguresTest, RatesOfTheLastTenAndSixtyMinutesAcrossMidnight) {
  Qso("130626", "2305");  // 60 minutes before now: out of the last hour
  Qso("130626", "2306");
  Qso("130626", "2350");
  Qso("130626", "2356");  // 9 minutes before now: in the last 10
  Qso("130626", "2359");
  Qso("140626", "0000");
  Qso("140626", "0005");  // this minute
  Qso("140626", "0007");  // later than now: nowhere
  Qso("120626", "2300");  // 25 hours ago: out of the 24 hours
  Qso("1406", "0001");    // short date
  Qso("140626", "1");     // short time
  const RateFigures r = RateAt(Log, June(14, 0, 5));
  EXPECT_EQ(r.last10, 4);
  EXPECT_EQ(r.rate10, 24);
  EXPECT_EQ(r.last60, 6);
  EXPECT_EQ(r.rate60, 6);
  EXPECT_EQ(r.undated, 2);
  EXPECT_EQ(r.firstHour, June(13, 1, 0) / 60);
  EXPECT_EQ(r.perHour[23], 2);  // 00 UTC, the current hour
  EXPECT_EQ(r.perHour[22], 5);  // 23 UTC
  int total = 0;
  for (int n : r.perHour) total += n;
  EXPECT_EQ(total, 7);
  EXPECT_EQ(r.bestHour, 5);
  // The program's clock in the same minutes, whole minutes down.
  EXPECT_EQ(MinuteOfSeconds(June(14, 0, 5) * 60 + 59), June(14, 0, 5));
  EXPECT_EQ(MinuteOfSeconds(-1), -1);
}

TEST_F(ReportFiguresTest, AnEmptyLogHasNoRateAndNoBars) {
  const RateFigures r = RateAt(Log, June(14, 12, 0));
  EXPECT_EQ(r.bestHour, 0);
  EXPECT_EQ(r.last10 + r.last60 + r.undated, 0);
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  EXPECT_TRUE(f.hours.empty());
  EXPECT_EQ(f.dated, 0);
  EXPECT_EQ(f.best60.qsos, 0);
  EXPECT_NE(ReportHtml(f, Log, Params, "TEST").find("No QSO with a date and time."),
            std::string::npos);
}

// The log of the next tests: an evening, a quiet hour, a busy midnight.
class ContestFiguresTest : public ReportFiguresTest {
 protected:
  void SetUp() override {
    ReportFiguresTest::SetUp();
    LoadExampleTable();  // QQ (3, QQ), QQ1 (2, QQA), QX8 (4, QX8)
    Params.OwnPrefix = "QX8";
    Qso("130626", "2110", "QQ2AA", 4);              // 1
    Qso("130626", "2140", "QQ1AB", 3);              // 2
    Qso("130626", "2330", "QQ2AA", 4, "002", 0);    // 3: dupe on 20 m
    Qso("130626", "2345", "QQ2AA", 3);              // 4: 40 m is another band
    Qso("130626", "2350", "QX8AA", 4, "003", 0);    // 5: own country
    Qso("140626", "0000", "ZZ1AA", 5, "004", 0);    // 6: no country
    Qso("140626", "0010", "QQ3AA/P", 4, "LX", 3);   // 7
    Qso("140626", "0029", "QQ4AA", 4, "PT", 0);     // 8: points set by hand
    Qso("140626", "0030", "QQ5AA", 6, "LX", 3);     // 9
    Qso("14", "0031", "QQ6AA", 6, "AV", 3);         // 10: short date
    Qso("140626", "0120", "QQ2AA/P", 1, "005", 0);  // 11: 160 m, no dupe of QSO 1
    ContestTally.Rebuild(Log);
  }
};

TEST_F(ContestFiguresTest, HourBucketsRunFromTheFirstToTheLastHourByBand) {
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  EXPECT_EQ(f.qsoCount, 11);
  EXPECT_EQ(f.dated, 10);
  EXPECT_EQ(f.firstMinute, June(13, 21, 10));
  EXPECT_EQ(f.lastMinute, June(14, 1, 20));
  ASSERT_TRUE(f.hoursContiguous);
  ASSERT_EQ(f.hours.size(), 5u);  // 21, 22 (none), 23, 00, 01 UTC
  const int totals[] = {2, 0, 3, 4, 1};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(f.hours[i].hour, June(13, 21, 0) / 60 + static_cast<int64_t>(i));
    EXPECT_EQ(f.hours[i].total, totals[i]) << i;
  }
  EXPECT_EQ(f.hours[0].perBand[4], 1);
  EXPECT_EQ(f.hours[0].perBand[3], 1);
  EXPECT_EQ(f.hours[3].perBand[4], 2);
  EXPECT_EQ(f.hours[3].perBand[5], 1);
  EXPECT_EQ(f.hours[3].perBand[6], 1);
  EXPECT_EQ(f.hours[4].perBand[1], 1);  // 160 m has its own part of the bar
  EXPECT_EQ(f.bestHour, 3u);
  EXPECT_EQ(f.undated, std::vector<uint16_t>{10});
}

TEST_F(ContestFiguresTest, TheBestSixtyMinutesMayStraddleMidnight) {
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  // 23:30 .. 00:29 holds QSOs 3..8; the clock hours hold at most 4.
  EXPECT_EQ(f.best60.qsos, 6);
  EXPECT_EQ(f.best60.firstMinute, June(13, 23, 30));
}

TEST_F(ContestFiguresTest, DupesZeroPointsGridAndCountries) {
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  ASSERT_EQ(f.dupes.size(), 1u);  // QSO 11 is on another band than QSO 1
  EXPECT_EQ(f.dupes[0].nr, 3);
  EXPECT_EQ(f.dupes[0].earlier, 1);

  std::vector<std::pair<uint16_t, ZeroReason>> zero;
  for (const ZeroPointQso& z : f.zeroPoint) zero.push_back({z.nr, z.reason});
  const std::vector<std::pair<uint16_t, ZeroReason>> expected = {
      {3, ZeroReason::Dupe}, {5, ZeroReason::OwnCountry}, {6, ZeroReason::NoCountry},
      {8, ZeroReason::ByHand}};
  EXPECT_EQ(zero, expected);

  // LX and PT on 20 m, LX and AV on 10 m (AV from the undated QSO 10).
  const std::pair<int, int> worked[] = {{4, 11}, {4, 13}, {6, 11}, {6, 1}};
  int cells = 0;
  for (uint8_t b = 2; b <= 6; ++b)
    for (int d = 1; d <= 20; ++d) cells += f.districtWorked[b][d];
  EXPECT_EQ(cells, 4);
  for (auto [b, d] : worked) EXPECT_TRUE(f.districtWorked[b][d]) << b << " " << DefaultRules().districts[d - 1].code;
  const int counts[] = {0, 0, 0, 0, 2, 0, 2};
  for (uint8_t b = 2; b <= 6; ++b) EXPECT_EQ(f.districtCount[b], counts[b]) << int(b);

  // Countries: QQ on 40, 20 and 10 m; QQA on 40 m; QX8 on 20 m; 160 m is left out.
  ASSERT_EQ(f.countries, (std::vector<std::string>{"QQ", "QQA", "QX8"}));
  using Bands = std::array<bool, 7>;
  EXPECT_EQ(f.countryWorked[0], (Bands{false, false, false, true, true, false, true}));
  EXPECT_EQ(f.countryWorked[1], (Bands{false, false, false, true, false, false, false}));
  EXPECT_EQ(f.countryWorked[2], (Bands{false, false, false, false, true, false, false}));
  const int countries[] = {0, 0, 0, 2, 2, 0, 1};
  for (uint8_t b = 2; b <= 6; ++b) EXPECT_EQ(f.countryCount[b], countries[b]) << int(b);
}

TEST_F(ContestFiguresTest, TheScoreGrowsQsoByQsoToTheStatisticsTotal) {
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  const ScoreFigures s = ContestTally.Totals();
  EXPECT_EQ(f.score.score, s.score);
  ASSERT_EQ(f.growth.size(), 10u);  // the undated QSO 10 has no point of its own
  EXPECT_EQ(f.growth[0].mults, 1);
  EXPECT_EQ(f.growth[0].points, 3);
  EXPECT_EQ(f.growth[0].score, 3);
  // QSO 7 brings no country (QQ is worked on 20 m) but the district LX.
  EXPECT_EQ(f.growth[6].nr, 7);
  EXPECT_EQ(f.growth[6].mults - f.growth[5].mults, 1);
  // Past QSO 10 (counted in the step of QSO 11) the totals are the window's.
  EXPECT_EQ(f.growth.back().nr, 11);
  EXPECT_EQ(f.growth.back().mults, s.totalMults);
  EXPECT_EQ(f.growth.back().points, s.totalPoints);
  EXPECT_EQ(f.growth.back().score, s.score);
}

TEST_F(ContestFiguresTest, WithoutAPrefixTableZeroPointsOtherThanDupesHaveNoReason) {
  ResetPrefixTable();
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  ASSERT_EQ(f.zeroPoint.size(), 4u);
  EXPECT_EQ(f.zeroPoint[0].reason, ZeroReason::Dupe);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(f.zeroPoint[i].reason, ZeroReason::NotKnown);
}

TEST_F(ReportFiguresTest, AStrayDateLeavesOnlyTheHoursThatHoldQsos) {
  Qso("130626", "1200");
  Qso("130626", "1210");
  Qso("130626", "1400");
  Qso("010126", "0900");  // months before
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  EXPECT_FALSE(f.hoursContiguous);
  ASSERT_EQ(f.hours.size(), 3u);
  EXPECT_EQ(f.hours[0].hour, DaysFromCivil(2026, 1, 1) * 24 + 9);
  EXPECT_EQ(f.hours[1].total, 2);
  EXPECT_EQ(f.hours[2].hour, June(13, 14, 0) / 60);
  EXPECT_EQ(f.bestHour, 1u);
}

TEST_F(ReportFiguresTest, StatisticsTextsAreTheWindows) {
  EXPECT_EQ(RateText(25, 32760), "25");  // the first hour: the count
  EXPECT_EQ(RateText(150, 131070), "75.0");
  EXPECT_EQ(WorkedTimeText(70000), " 1 HOUR  4 MIN");
  EXPECT_EQ(WorkedTimeText(131070), " 2 HOUR  0 MIN");
}

// Texts of the page that matter: the bars with their counts, the figures,
// the texts from the records as safe UTF-8, and nothing loaded from outside.
using ReportPageTest = ContestFiguresTest;

std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    std::string m;
    for (size_t i = 1; i < it->size(); ++i) m += (i > 1 ? "=" : "") + (*it)[i].str();
    found.push_back(m);
  }
  return found;
}

TEST_F(ReportPageTest, OneBarPerHourTheStatisticsAndSafeTexts) {
  Params.StationCall = "F1<XYZ>";
  Params.OperatorName = "J\x82R\x8E ME & CO";  // CP437 e acute, A umlaut
  Slot(6).CALL = "ZZ1\"A";
  Params.OperatingTicks = 131070;
  const ReportFigures f = ContestFigures(Log, ContestTally, Params);
  std::string page = ReportHtml(f, Log, Params, "TEST");

  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_EQ(Matches(page, "<(script|link|img|iframe|object)"), std::vector<std::string>{});

  EXPECT_EQ(Matches(page, "<g class=\"bar\" data-hour=\"([0-9T-]+)\" data-count=\"([0-9]+)\">"),
            (std::vector<std::string>{"2026-06-13T21=2", "2026-06-13T22=0", "2026-06-13T23=3",
                                      "2026-06-14T00=4", "2026-06-14T01=1"}));
  // The 00 UTC bar: 20 m 2, 15 m 1, 10 m 1 stacked.
  EXPECT_NE(page.find("<title>2026-06-14 00:00 UTC: 4 QSOs, 20 m 2, 15 m 1, 10 m 1</title>"),
            std::string::npos);

  EXPECT_EQ(Matches(page, "<tr data-band=\"([0-9]+)\"><th>[0-9]+</th><td class=\"qsos\">([0-9]+)"
                          "</td><td class=\"mults\">([0-9]+)</td><td class=\"points\">(-?[0-9]+)"),
            (std::vector<std::string>{"80=0=0=0", "40=2=2=5", "20=5=4=6", "15=1=0=0",
                                      "10=2=3=6"}));
  EXPECT_EQ(Matches(page, "id=\"(qso-count|qso-rate|score|worked-time)\">([^<]*)<"),
            (std::vector<std::string>{"qso-count=11", "qso-rate=5.5", "score=153",
                                      "worked-time=2 HOUR  0 MIN"}));
  EXPECT_EQ(Matches(page, "id=\"best60\" data-count=\"([0-9]+)\" data-from=\"([^\"]+)\""),
            std::vector<std::string>{"6=2026-06-13 23:30"});

  EXPECT_NE(page.find("F1&lt;XYZ&gt;"), std::string::npos);
  EXPECT_EQ(page.find("F1<XYZ>"), std::string::npos);
  EXPECT_NE(page.find("J\xC3\xA9R\xC3\x84 ME &amp; CO"), std::string::npos);
  EXPECT_NE(page.find("<td>ZZ1&quot;A</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>14</td><td>0031</td>"), std::string::npos);  // the undated QSO

  // Nothing from outside: the SVG namespace is the only address.
  for (size_t at; (at = page.find("xmlns=\"http://www.w3.org/2000/svg\"")) != std::string::npos;)
    page.erase(at, 34);
  EXPECT_EQ(Matches(page, "(href|src=|url\\(|//)"), std::vector<std::string>{});
}

}  // namespace
