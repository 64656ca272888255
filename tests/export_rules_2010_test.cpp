// The contest files of a contest of REP's rules since 2010, compared with
// fixtures: the printed log's summary sheet and multiplier check list, the
// Cabrillo entry's claimed score and the report page with its 48-row grid by
// area and the QSOs outside the contest period.
#include "console/files.h"
#include "export/cabrillo.h"
#include "export/printed_log.h"
#include "export/report.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "scoring/tally.h"
#include "tests/support/export_logs.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The QSOs of the rule text on the contest's Saturday (14 June 2025), one
// the evening before and one after its end on the Sunday.
class Rules2010FilesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ParsePrefixLines(ReadTextLines(SourcePath("data/PFXWRLD.DAT")), nullptr);
    params.StationCall = "DL1XYZ";
    params.OwnPrefix = "DL";
    params.OperatorName = "HANS";
    params.HomeAddress = "BERLIN";
    params.OperatingTicks = 5 * 65535;
    Params = params;
    const struct {
      const char* date;
      const char* utc;
      const char* band;
      const char* call;
      const char* nrr;
      bool dupe;
    } worked[] = {
        {"130625", "2000", "20 ", "CT1OLD", "BR", false},  // before the start
        {"140625", "1200", "20 ", "CT1ABC", "LX", false},
        {"140625", "1201", "20 ", "CT1XYZ", "PT", false},
        {"140625", "1202", "20 ", "CU2ABC", "AH", false},
        {"140625", "1203", "20 ", "CT3ABC", "FU", false},
        {"140625", "1204", "20 ", "DL1ABC", "001", false},
        {"140625", "1205", "20 ", "K1ABC", "002", false},
        {"140625", "1206", "20 ", "CT1ABC", "LX", true},
        {"140625", "1300", "40 ", "CT1ABC", "LX", false},
        {"140625", "1301", "40 ", "CU3XYZ", "PTS", false},  // a Madeira code: taken all the same
        {"150625", "1159", "10 ", "CT3ZZ", "SCM", false},   // the last minute
        {"150625", "1200", "10 ", "CU8AA", "VP", false},    // after the end
    };
    log.LogCapacity = 20;
    AllocateLog(log);
    uint16_t n = 0;
    for (const auto& w : worked) {
      QsoRecord& q = *log.slots[++n];
      q = MakeQso(QsoNumberText(n), w.date, w.utc, w.band, w.call, "59", "59", w.nrr);
      const Country c = LookupCountry(q.CALL.view(), tally.rules(), params);
      q.DXCC = c.dxcc;
      q.P = w.dupe ? 0 : c.points;
      tally.Count(n, q, KeyOrder::DistrictFirst);
      qsos.push_back(q);
    }
    log.NewQsoNr = static_cast<uint16_t>(n + 1);
  }

  ContestParams params;
  ContestLog log;
  Tally tally{*FindRuleSet("2010")};
  std::vector<QsoRecord> qsos;
};

TEST_F(Rules2010FilesTest, TheScoreOfTheFiles) {
  const ScoreFigures f = tally.Totals();
  // 20 m: 43 points, 25 multiplier points (the rule text); 40 m: CT1ABC's 10
  // and 6, CU3XYZ's 10 and PTS 5 + CU 1; 10 m: 20 points, SCM 5 + CT3 1, VP 5
  // + CU 1; CT1OLD on 20 m the evening before: 10, BR 5.
  EXPECT_EQ(f.points[4], 53);
  EXPECT_EQ(f.mults[4], 30);
  EXPECT_EQ(f.points[3], 20);
  EXPECT_EQ(f.mults[3], 12);
  EXPECT_EQ(f.points[6], 20);
  EXPECT_EQ(f.mults[6], 12);
  EXPECT_EQ(f.score, (53 + 20 + 20) * (30 + 12 + 12));
  const std::string cabrillo = CabrilloLogBytes(qsos, params, ExamplePrint(), f, tally.rules());
  EXPECT_NE(cabrillo.find("\r\nCLAIMED-SCORE: 5022\r\n"), std::string::npos);
  EXPECT_EQ(cabrillo, ExportFixture("rules2010.CBR"));
}

TEST_F(Rules2010FilesTest, ThePrintedLog) {
  std::string file;
  WritePrintedLog(file, qsos, params, ExamplePrint(), tally, tally.Totals(), ExampleToday);
  EXPECT_NE(file.find("RULES            :  REP 2010\r\n"), std::string::npos);
  EXPECT_NE(file.find(" TOTAL(20 m):  10  = 5 DXCC x 1 + 5 DISTR. x 5 = 30 POINTS\r\n"),
            std::string::npos);
  EXPECT_NE(file.find("       MULTIPL. POINTS  :  54\r\n"), std::string::npos);
  EXPECT_NE(file.find("       CLAIMED SCORE    :  5022\r\n"), std::string::npos);
  EXPECT_EQ(file, ExportFixture("rules2010.FIL"));
}

TEST_F(Rules2010FilesTest, TheReportPage) {
  const ReportFigures f = ContestFigures(log, tally, params);
  EXPECT_EQ(f.outsidePeriod, (std::vector<uint16_t>{1, 12}));
  EXPECT_EQ(f.dupes.size(), 1u);
  const std::string page = ReportHtml(f, log, params, "PD10");
  size_t rows = 0;
  for (size_t at = 0; (at = page.find("<tr data-district=", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 48u);
  EXPECT_NE(page.find("MAINLAND (18)"), std::string::npos);
  EXPECT_NE(page.find("MADEIRA (11)"), std::string::npos);
  EXPECT_NE(page.find("AZORES (19)"), std::string::npos);
  EXPECT_NE(page.find("QSOs outside the contest period (2)"), std::string::npos);
  EXPECT_EQ(page, ExportFixture("rules2010.html"));
}

}  // namespace
