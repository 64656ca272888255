// A whole contest on the headless backend: 40 QSOs over five bands with
// dupes, portable calls, Portuguese districts from the operator and from the
// station database, refused NRRs and one logged QSO corrected afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "console/screen.h"
#include "model/state.h"
#include "scoring/station_db.h"
#include "scoring/tally.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scoring_log.h"

namespace {

struct Expected {
  const char* band;
  const char* call;
  const char* nrr;
  int p;
  const char* dxcc;
  const char* dist;
};

// The log once the contest is over, QSO 16 corrected from CT1AAA/LX to EA1AAA/016.
const Expected FinalLog[] = {
    {"20 ", "DL1ABC", "001", 3, "DL   ", ""},        // 1
    {"20 ", "K1ABC", "002", 3, "K    ", ""},
    {"20 ", "CT1AAA", "LX", 6, "CT   ", "LX_"},      // NRR from the database
    {"20 ", "DL1ABC", "003", 0, "", ""},             // dupe
    {"20 ", "DL1ABC/P", "004", 0, "", ""},           // dupe of the plain call
    {"20 ", "F5XYZ", "005", 0, "F    ", ""},         // own country: a multiplier of 0 points
    {"20 ", "CT3KN", "MD", 6, "CT3  ", "MD_"},
    {"20 ", "CU2AF", "AC", 6, "CU   ", "AC_"},
    {"20 ", "CT1BBB", "PT", 6, "", "PT_"},           // from the database's lower-case line
    {"20 ", "G4ABC", "012", 3, "G    ", ""},         // 10
    {"20 ", "EA3XYZ", "007", 3, "EA   ", ""},        // XX refused first
    {"20 ", "CS7XYZ", "LX", 6, "", ""},              // LXA refused first
    {"20 ", "QQ1XYZ", "005", 0, "", ""},             // no country
    {"20 ", "VE3/K1ABC", "008", 3, "VE   ", ""},     // portable: VE, no dupe of K1ABC
    {"15 ", "DL1ABC", "009", 3, "DL   ", ""},        // 15
    {"15 ", "EA1AAA", "016", 3, "EA   ", ""},        // the corrected QSO
    {"15 ", "CT1CCC", "BR", 6, "CT   ", "BR_"},      // took CT on 15 m over
    {"15 ", "K1ABC", "010", 3, "K    ", ""},
    {"15 ", "CT1CCC", "BR", 0, "", ""},              // dupe
    {"15 ", "EA3XYZ", "011", 3, "", ""},             // 20: lost EA on 15 m
    {"15 ", "CT3KN", "MD", 6, "CT3  ", "MD_"},       // NRR learned at QSO 7
    {"10 ", "CT1CCC", "BR", 6, "CT   ", "BR_"},      // BR learned at QSO 17
    {"10 ", "G4ABC", "001", 3, "G    ", ""},
    {"10 ", "F6ABC", "002", 0, "F    ", ""},
    {"10 ", "DL2XYZ/P", "003", 3, "DL   ", ""},      // 25
    {"10 ", "DL2XYZ", "004", 0, "", ""},             // dupe of the portable call
    {"10 ", "K2ABC/QRP", "005", 3, "K    ", ""},
    {"15 ", "CT1DDD", "LX", 6, "", "LX_"},           // took LX on 15 m over
    {"15 ", "CT1EEE", "ST", 6, "", "ST_"},           // XX refused first
    {"15 ", "I1ABC", "013", 3, "I    ", ""},         // 30
    {"40 ", "DL1ABC", "014", 3, "DL   ", ""},
    {"40 ", "CT1AAA", "LX", 6, "CT   ", "LX_"},
    {"40 ", "CT1AAA", "LX", 0, "", ""},              // dupe: nothing filled
    {"40 ", "VE3/K1ABC", "015", 3, "VE   ", ""},
    {"40 ", "CU2AF", "AC", 6, "CU   ", "AC_"},       // 35
    {"80 ", "DL1ABC", "016", 3, "DL   ", ""},
    {"80 ", "CT1BBB", "PT", 6, "CT   ", "PT_"},
    {"80 ", "K1ABC", "017", 3, "K    ", ""},
    {"80 ", "EA3XYZ", "018", 3, "EA   ", ""},
    {"80 ", "CT1EEE", "ST", 6, "", "ST_"},           // 40: ST learned at QSO 29
};

// The station database afterwards: the file's two, then what was learned.
const std::vector<std::string> FinalDb = {
    "CT1AAA        LX", "CT1BBB        PT", "CT3KN         MD", "CU2AF         AC",
    "CS7XYZ        LX", "CT1CCC        BR", "CT1DDD        LX", "CT1EEE        ST",
};

// Statistics rows by band, 80..10 m: QSOs, multipliers, points.
struct BandFigures {
  const char* band;
  int qsos, mults, points;
} const FinalBands[] = {
    {"80 ", 5, 6, 21}, {"40 ", 5, 6, 18}, {"20 ", 14, 13, 45}, {"15 ", 10, 10, 39}, {"10 ", 6, 6, 15},
};

class ScoringScenarioTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("PFXWRLD.DAT",
              "## scenario prefixes\r\n" + DataLine('6', "CT", "CT,CS,CR,CQ,") + "\r\n" +
                  DataLine('6', "CT3", "CT3,CR3,CQ3,") + "\r\n" + DataLine('6', "CU", "CU,") +
                  "\r\n" + DataLine('3', "DL", "DL,DA,DJ,DK,") + "\r\n" +
                  DataLine('3', "K", "K,W,N,AA,") + "\r\n" + DataLine('3', "VE", "VE,VA,") +
                  "\r\n" + DataLine('3', "F", "F,") + "\r\n" + DataLine('3', "G", "G,M,") +
                  "\r\n" + DataLine('3', "I", "I,") + "\r\n" + DataLine('3', "EA", "EA,") +
                  "\r\n");
    WriteFile("ZI_VUVU.DAT", "; known stations\r\nCT1AAA        LX\r\nct1bbb        pt\r\n");
    WriteParFile("TEST", 131070);  // own prefix F, two hours worked
  }

  void Qso(const std::string& call, const std::string& nrr) { TypeQso(call, nrr); }
  // A QSO whose NRR the station database fills: accepted as it stands.
  void FilledQso(const std::string& call) {
    keys.Type(call).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  }
  // An NRR refused, then, the bell heard, the right one.
  void RefusedQso(const std::string& call, const std::string& refused, const std::string& nrr) {
    TypeQso(call, refused);
    keys.Pause(300).Type(nrr).Press(Key::Enter);
  }
  void BandUp() { keys.Ext(Key::AltF1); }
  void BandDown() { keys.Ext(Key::AltF2); }

  void TypeContest() {
    PassStartUp();
    // 20 m
    Qso("DL1ABC", "1");
    Qso("K1ABC", "2");
    FilledQso("CT1AAA");
    Qso("DL1ABC", "3");
    Qso("DL1ABC/P", "4");
    Qso("F5XYZ", "5");
    Qso("CT3KN", "MD");
    Qso("CU2AF", "AC");
    FilledQso("CT1BBB");
    Qso("G4ABC", "12");
    RefusedQso("EA3XYZ", "XX", "7");
    RefusedQso("CS7XYZ", "LXA", "LX");
    Qso("QQ1XYZ", "5");
    Qso("VE3/K1ABC", "8");
    BandUp();  // 15 m
    Qso("DL1ABC", "9");
    FilledQso("CT1AAA");
    Qso("CT1CCC", "BR");
    Qso("K1ABC", "10");
    Qso("CT1CCC", "BR");
    Qso("EA3XYZ", "11");
    FilledQso("CT3KN");  // learned at QSO 7
    BandUp();  // 10 m
    FilledQso("CT1CCC");
    Qso("G4ABC", "1");
    Qso("F6ABC", "2");
    Qso("DL2XYZ/P", "3");
    Qso("DL2XYZ", "4");
    Qso("K2ABC/QRP", "5");
    BandDown();  // 15 m
    Qso("CT1DDD", "LX");
    RefusedQso("CT1EEE", "XX", "ST");
    Qso("I1ABC", "13");
    BandDown();
    BandDown();  // 40 m
    Qso("DL1ABC", "14");
    FilledQso("CT1AAA");
    Qso("CT1AAA", "LX");
    Qso("VE3/K1ABC", "15");
    FilledQso("CU2AF");  // learned at QSO 8
    BandDown();  // 80 m
    Qso("DL1ABC", "16");
    FilledQso("CT1BBB");
    Qso("K1ABC", "17");
    // QSO 16 was EA1AAA with serial 016: up from the new line 39 to it,
    // the call retyped, Space to the NRR, the NRR retyped.
    for (int i = 0; i < 23; ++i) keys.Ext(Key::Up);
    for (int i = 0; i < 6; ++i) keys.Press(Key::Backspace);
    keys.Type("EA1AAA").Press(Key::Space);
    keys.Press(Key::Backspace).Press(Key::Backspace).Type("16").Press(Key::Enter);
    keys.Ext(Key::AltE);  // back to the new line
    Qso("EA3XYZ", "18");
    FilledQso("CT1EEE");
  }

  static void ExpectRecord(const QsoRecord& q, const Expected& e) {
    EXPECT_EQ(q.BAND.str(), e.band);
    EXPECT_EQ(q.CALL.str(), e.call);
    EXPECT_EQ(q.NRR.str(), e.nrr);
    EXPECT_EQ(q.P, e.p);
    EXPECT_EQ(q.DXCC.str(), e.dxcc);
    EXPECT_EQ(q.DIST.str(), e.dist);
  }

  // The statistics column as the finished contest shows it.
  static void ExpectStatistics(const char* dbSize = "   DB SIZE: 8") {
    for (int b = 2; b <= 6; ++b) {
      const BandFigures& f = FinalBands[b - 2];
      char row[24];
      std::snprintf(row, sizeof row, "%s %3d %3d %5d", f.band, f.qsos, f.mults, f.points);
      EXPECT_EQ(Row(b + 6, 63, 79), row) << f.band;
    }
    EXPECT_EQ(Row(5, 63, 75), dbSize);
    EXPECT_EQ(Row(14, 63, 79), "TOTAL    41   138");
    EXPECT_EQ(Row(16, 63, 78), "#QSO          40");
    EXPECT_EQ(Row(17, 63, 78), "#QSO/hour   20.0");
    EXPECT_EQ(Row(19, 63, 78), "SCORE       5658");
    EXPECT_EQ(Row(22, 64, 77), " 2 HOUR  0 MIN");
    EXPECT_EQ(ContestTally.Totals().totalMults, 41);
    EXPECT_EQ(ContestTally.Totals().totalPoints, 138);
  }
};

TEST_F(ScoringScenarioTest, FortyQsosScoreAsTheyWereWorked) {
  TypeContest();
  EXPECT_EQ(Run(), ScriptEndedStatus);

  ASSERT_EQ(Log.NewQsoNr, 41);
  for (uint16_t k = 1; k <= 40; ++k) {
    SCOPED_TRACE(k);
    ExpectRecord(Slot(k), FinalLog[k - 1]);
    EXPECT_EQ(Slot(k).NR.view(), QsoNumberText(k));
    EXPECT_EQ(Slot(k).DATE.view(), "140626");
    EXPECT_EQ(Slot(k).UTC.view(), "1200");
  }
  ExpectStatistics();
  // 80 m, the band of new QSOs, is highlighted: brown under white.
  EXPECT_EQ(ReadCell(63, 8).attr, 15 + 16 * 6);
  EXPECT_EQ(ReadCell(63, 10).attr, 15 + 16 * 3);

  // Each record went to the file when its line was finished.
  std::vector<QsoRecord> file = ReadLogFile();
  ASSERT_EQ(file.size(), 40u);
  for (size_t i = 0; i < file.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(file[i].CALL.view(), FinalLog[i].call);
    EXPECT_EQ(file[i].NRR.view(), FinalLog[i].nrr);
    EXPECT_EQ(file[i].BAND.view(), FinalLog[i].band);
  }
  ExpectRecord(file[15], FinalLog[15]);

  EXPECT_EQ(std::vector<std::string>(StationDb.entries.begin() + 1,
                                     StationDb.entries.begin() + 1 + StationDb.count),
            FinalDb);

  // The last call listed its QSO on 15 m in the dupe window; its district
  // was announced on row 25.
  EXPECT_EQ(Row(23, 2, 4), "15 ");
  EXPECT_EQ(Row(23, 8, 45), "  29   14.06.26 1200 CT1EEE 59 59ST 6 ");
  EXPECT_EQ(ReadCell(8, 23).attr & 0x0F, 15);
  EXPECT_EQ(Row(25, 18, 43), "  ST_  new multipl. on 80 ");
  EXPECT_EQ(ReadCell(18, 25).attr >> 4, 5);
}

TEST_F(ScoringScenarioTest, QuitWritesTheRebuiltLogAndTheContestResumesWithTheSameScore) {
  TypeContest();
  keys.Type("QUIT").Press(Key::Enter).Press('Y');
  EXPECT_EQ(Run(), 0);

  std::vector<QsoRecord> file = ReadLogFile();
  ASSERT_EQ(file.size(), 40u);
  for (size_t i = 0; i < file.size(); ++i) {
    SCOPED_TRACE(i + 1);
    ExpectRecord(file[i], FinalLog[i]);
  }
  std::string db;
  for (const std::string& e : FinalDb) db += e + "\r\n";
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), db);

  // Started again, the log load finds the same multipliers and points.
  keys.events.clear();
  PassStartUp();
  EXPECT_EQ(Run(), ScriptEndedStatus);
  ASSERT_EQ(Log.NewQsoNr, 41);
  for (uint16_t k = 1; k <= 40; ++k) {
    SCOPED_TRACE(k);
    ExpectRecord(Slot(k), FinalLog[k - 1]);
  }
  ExpectStatistics();
}

// The rebuild after the edit makes QSO 17 the country multiplier; that record
// must reach the file at once, or a crash and resume would lose it.
TEST_F(ScoringScenarioTest, AResumeAfterAnEditWithoutQuitKeepsTheScore) {
  TypeContest();
  EXPECT_EQ(Run(), ScriptEndedStatus);
  keys.events.clear();
  PassStartUp();
  EXPECT_EQ(Run(), ScriptEndedStatus);
  for (uint16_t k = 1; k <= 40; ++k) {
    SCOPED_TRACE(k);
    ExpectRecord(Slot(k), FinalLog[k - 1]);
  }
  ExpectStatistics();  // every station learned reached ZI_VUVU.DAT at once
}

}  // namespace
