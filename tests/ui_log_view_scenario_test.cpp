// A whole run on a prepared 30-QSO contest: the entry line is moved through
// the log to QSO 5, whose call and band are changed and which is finished
// again. The screen is checked after every move while the program runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "core/program.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/log_window.h"
#include "tests/support/program_fixture.h"

namespace {

// A key no terminal sends: the backend below takes it out of the script and
// runs a check at the moment the program would have received it, so the
// program itself never sees it.
constexpr PcKey CheckPoint{0, 0xFF};

struct CheckingBackend : HeadlessBackend {
  std::function<void()> check;
  int checksRun = 0;

  bool TakeKey(PcKey& key) override {
    while (!events.empty() && events.front().signal == 0 &&
           events.front().atMicros <= nowMicros && events.front().key == CheckPoint) {
      events.pop_front();
      ++checksRun;
      if (check) check();
    }
    return HeadlessBackend::TakeKey(key);
  }
};

// Log-window row r (1..11), log-window columns from..to.

// The statistics line of band b: band text, QSOs, multipliers, points.
std::string BandStats(int b) { return Row(b + 6, 63, 79); }

std::string BandStatsText(const char* band, int qsos, int mults, int points) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %3d %3d %5d", band, qsos, mults, points);
  return text;
}

std::string TotalText(int mults, int points) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d %5d", mults, points);
  return text;
}

std::string ScoreText(int score) {
  char text[16];
  std::snprintf(text, sizeof text, "%7d", score);
  return text;
}

// The entry line in place, and the CALL field being edited on its row.
void ExpectEntryLineEdited() {
  ExpectEntryLineInPlace();
  // The CALL field being edited is the one on that row.
  EXPECT_EQ(CursorScreenRow(), 6 + Entry.EntryRow);
  const std::string call = Slot(Log.CurrentQsoNr).CALL.str();
  EXPECT_EQ(LogRow(Entry.EntryRow, 14, 13 + static_cast<int>(call.size())), call);
}

struct PreparedQso {
  int nr;
  const char* call;
  const char* band;
  const char* nrr;
  const char* dxcc;
  const char* dist;
  int p;
};

class NavigationScenarioTest : public ProgramTest {
 protected:
  // 30 QSOs on 20 m with German stations, except: QSO 5 the first Portuguese
  // station and district LX on 20 m, QSO 12 the second one; QSO 8 (K) and
  // QSO 20 (CT, LX) on 15 m. DXCC and DIST mark the first on each band.
  void WritePreparedLog() {
    std::vector<PreparedQso> special = {
        {1, "DL1AA", "20 ", "001", "DL   ", "", 3},   {5, "CT1AAA", "20 ", "LX", "CT   ", "LX_", 6},
        {8, "K1AAA", "15 ", "008", "K    ", "", 3},   {12, "CT1BBB", "20 ", "LX", "", "", 6},
        {20, "CT4CCC", "15 ", "LX", "CT   ", "LX_", 6},
    };
    for (int k = 1; k <= 30; ++k) {
      QsoRecord q;
      char text[16];
      q.NR = QsoNumberText(k);
      q.DATE = "140626";
      std::snprintf(text, sizeof text, "10%02d", k);
      q.UTC = text;
      q.BAND = "20 ";
      q.CALL = "DL" + std::to_string(k) + "AA";
      q.RS = "59";
      q.RR = "59";
      std::snprintf(text, sizeof text, "%03d", k);
      q.NRR = text;
      q.P = 3;
      for (const PreparedQso& s : special) {
        if (s.nr != k) continue;
        q.CALL = s.call;
        q.BAND = s.band;
        q.NRR = s.nrr;
        q.DXCC = s.dxcc;
        q.DIST = s.dist;
        q.P = static_cast<uint8_t>(s.p);
      }
      original += RecordBytes(q);
    }
    WriteFile("TEST.LOG", original);
    WriteParFile();
  }

  // A check that runs when the program is about to read the next key.
  void Check(uint16_t qso, uint8_t row, std::function<void()> extra = {}) {
    checks.push_back({qso, row, std::move(extra)});
    keys.Press(CheckPoint);
  }

  // Run the script built in `keys`, each CheckPoint checking the screen then.
  int RunScenario() {
    if (!Exists("PFXWRLD.DAT")) WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    run.events = keys.events;
    run.scriptMicros = keys.scriptMicros;
    size_t next = 0;
    run.check = [&] {
      ASSERT_LT(next, checks.size());
      const Expected& c = checks[next++];
      SCOPED_TRACE("check " + std::to_string(next));
      EXPECT_EQ(Log.CurrentQsoNr, c.qso);
      EXPECT_EQ(Entry.EntryRow, c.row);
      ExpectEntryLineEdited();
      if (c.extra) c.extra();
    };
    Options = RunOptions{};
    Options.contestArg = "TEST";
    const int status = RunProgram(run, err);
    run.check = nullptr;
    return status;
  }

  struct Expected {
    uint16_t qso;
    uint8_t row;
    std::function<void()> extra;
  };
  std::vector<Expected> checks;
  CheckingBackend run;
  std::string original;
};

TEST_F(NavigationScenarioTest, EditingQso5Of30RewritesOnlyItsRecordAndRebuildsTheScore) {
  WritePreparedLog();
  PassStartUp();
  auto statsBefore = [] {
    EXPECT_EQ(BandStats(4), BandStatsText("20 ", 28, 3, 90));
    EXPECT_EQ(BandStats(3), BandStatsText("40 ", 0, 0, 0));
    EXPECT_EQ(BandStats(5), BandStatsText("15 ", 2, 3, 9));
    EXPECT_EQ(Row(14, 71, 79), TotalText(6, 99));
    EXPECT_EQ(Row(19, 72, 78), ScoreText(594));
  };
  Check(31, 10, statsBefore);  // the tail view: new line 31 on row 10

  keys.Ext(Key::PgUp);
  Check(20, 1);
  keys.Ext(Key::PgUp);
  Check(9, 1);
  keys.Ext(Key::Up);
  Check(8, 1);
  keys.Ext(Key::CtrlHome).Pause(1000);
  Check(1, 1);
  keys.Ext(Key::AltE);
  Check(31, 11);
  keys.Ext(Key::Up).Ext(Key::Up);
  Check(29, 9);
  keys.Ext(Key::AltB);
  Check(1, 1);
  keys.Ext(Key::PgDn);
  Check(12, 11);
  keys.Ext(Key::CtrlEnd).Pause(1000);
  Check(31, 11);
  keys.Ext(Key::Alt1).Type("3").Press(Key::Enter);
  Check(3, 1);
  keys.Ext(Key::Down);
  Check(4, 2);
  keys.Ext(Key::Down);
  Check(5, 3, [] { EXPECT_EQ(LogRow(3, 14, 19), "CT1AAA"); });

  // A new call over the old one, then the band 20 -> 15 -> 20 -> 40 m: shown
  // on the line at once, scored only when the line is finished.
  for (int i = 0; i < 6; ++i) keys.Press(Key::Backspace);
  keys.Type("ct1xyz");
  Check(5, 3);
  const std::pair<uint8_t, const char*> bandKeys[] = {
      {Key::AltF1, "15 "}, {Key::AltF2, "20 "}, {Key::AltF2, "40 "}};
  for (const auto& bandKey : bandKeys) {
    keys.Ext(bandKey.first);
    const char* band = bandKey.second;
    Check(5, 3, [band, statsBefore] {
      EXPECT_EQ(Slot(5).BAND.view(), band);
      EXPECT_EQ(LogRow(3, 29, 31), band);
      EXPECT_EQ(Entry.CurrentBand, 4);
      statsBefore();
    });
  }
  keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  Check(6, 4);

  EXPECT_EQ(RunScenario(), ScriptEndedStatus);
  EXPECT_EQ(run.checksRun, static_cast<int>(checks.size()));
  EXPECT_TRUE(run.events.empty());

  // The fifth record changed, and QSO 12, which the rebuild made the 20 m
  // multiplier, in its DXCC and DIST alone; every other record is untouched.
  const std::string bytes = ReadFile("TEST.LOG");
  ASSERT_EQ(bytes.size(), original.size());
  for (size_t i = 0; i < 30; ++i) {
    if (i == 4 || i == 11) continue;
    EXPECT_EQ(bytes.substr(i * QsoRecordSize, QsoRecordSize),
              original.substr(i * QsoRecordSize, QsoRecordSize))
        << "record " << i;
  }
  const std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 30u);
  {
    QsoRecord was = ParseQso(reinterpret_cast<const uint8_t*>(original.data()) + 11 * QsoRecordSize);
    EXPECT_EQ(was.DXCC.view(), "");
    was.DXCC = "CT   ";
    was.DIST = "LX_";
    EXPECT_EQ(SerializeQso(log[11]), SerializeQso(was));
  }
  const QsoRecord& edited = log[4];
  EXPECT_EQ(edited.NR.view(), "   5");
  EXPECT_EQ(edited.DATE.view(), "140626");  // a logged QSO is not stamped again
  EXPECT_EQ(edited.UTC.view(), "1005");
  EXPECT_EQ(edited.BAND.view(), "40 ");
  EXPECT_EQ(edited.CALL.view(), "CT1XYZ");
  EXPECT_EQ(edited.RS.view(), "59");
  EXPECT_EQ(edited.RR.view(), "59");
  EXPECT_EQ(edited.NRR.view(), "LX");
  EXPECT_EQ(edited.DXCC.view(), "CT   ");  // first CT and first LX on 40 m
  EXPECT_EQ(edited.DIST.view(), "LX_");
  EXPECT_EQ(edited.P, 6);

  // The multipliers were rebuilt from the whole log: QSO 12 now carries the
  // 20 m CT and LX, the 15 m ones stay with QSO 20.
  struct Mult {
    uint16_t k;
    const char* dxcc;
    const char* dist;
  } mults[] = {{1, "DL   ", ""},       {2, "", ""},          {5, "CT   ", "LX_"},
               {8, "K    ", ""},       {12, "CT   ", "LX_"}, {13, "", ""},
               {20, "CT   ", "LX_"},   {30, "", ""}};
  for (const Mult& m : mults) {
    SCOPED_TRACE(m.k);
    EXPECT_EQ(Slot(m.k).DXCC.view(), m.dxcc);
    EXPECT_EQ(Slot(m.k).DIST.view(), m.dist);
  }
  EXPECT_EQ(ContestTally.Qsos(4), 27);
  EXPECT_EQ(ContestTally.Qsos(3), 1);
  EXPECT_EQ(ContestTally.Qsos(5), 2);

  // The statistics of the whole log.
  EXPECT_EQ(BandStats(2), BandStatsText("80 ", 0, 0, 0));
  EXPECT_EQ(BandStats(3), BandStatsText("40 ", 1, 2, 6));
  EXPECT_EQ(BandStats(4), BandStatsText("20 ", 27, 3, 84));
  EXPECT_EQ(BandStats(5), BandStatsText("15 ", 2, 3, 9));
  EXPECT_EQ(BandStats(6), BandStatsText("10 ", 0, 0, 0));
  EXPECT_EQ(Row(14, 71, 79), TotalText(8, 99));
  EXPECT_EQ(Row(19, 72, 78), ScoreText(792));
  EXPECT_EQ(Row(16, 75, 78), "  30");

  // The finished line as shown, the announcement of the new country on 40 m,
  // and the entry line on QSO 6.
  EXPECT_EQ(LogRow(3, 14, 19), "CT1XYZ");
  EXPECT_EQ(LogRow(3, 29, 31), "40 ");
  EXPECT_EQ(LogRow(3, 44, 44), "6");
  EXPECT_EQ(LogRow(3, 46, 50), "CT   ");
  EXPECT_EQ(LogRow(3, 53, 55), "LX_");
  EXPECT_NE(Row(19).find("  CT   new multipl. on 40 "), std::string::npos) << Row(19);
  EXPECT_EQ(Log.CurrentQsoNr, 6);
  EXPECT_EQ(Entry.EntryRow, 4);
  EXPECT_EQ(Log.NewQsoNr, 31);
  EXPECT_EQ(LogRow(4, 14, 18), "DL6AA");
}

// Changes made to a logged line that is left with a move, not finished, are
// stored as the quit would store them, that record alone; only the points
// key touched the score.
TEST_F(NavigationScenarioTest, LeavingAnEditedLineWithAMoveStoresItsRecordAsTheQuitWould) {
  WritePreparedLog();
  PassStartUp();
  keys.Ext(Key::Alt1).Type("7").Press(Key::Enter);
  Check(7, 1);
  keys.Press(Key::CtrlP).Ext(Key::Up).Press(Key::Escape);
  Check(7, 1, [] {
    EXPECT_EQ(LogRow(1, 44, 44), "4");
    EXPECT_EQ(BandStats(4), BandStatsText("20 ", 28, 3, 91));
  });
  keys.Press(Key::Backspace).Type("X").Ext(Key::AltF1);
  Check(7, 1, [] { EXPECT_EQ(LogRow(1, 29, 31), "15 "); });
  keys.Ext(Key::Down);
  Check(8, 2);

  EXPECT_EQ(RunScenario(), ScriptEndedStatus);
  EXPECT_EQ(run.checksRun, static_cast<int>(checks.size()));
  const QsoBytes seven = SerializeQso(Slot(7));
  std::string expected = original;
  expected.replace(6 * QsoRecordSize, QsoRecordSize,
                   std::string(reinterpret_cast<const char*>(seven.data()), seven.size()));
  EXPECT_EQ(ReadFile("TEST.LOG"), expected);
  EXPECT_FALSE(FileExists("TEST.JNL"));
  EXPECT_EQ(Slot(7).CALL.view(), "DL7AX");
  EXPECT_EQ(Slot(7).BAND.view(), "15 ");
  EXPECT_EQ(Slot(7).P, 4);
  EXPECT_EQ(BandStats(4), BandStatsText("20 ", 28, 3, 91));
  EXPECT_EQ(BandStats(5), BandStatsText("15 ", 2, 3, 9));
}

}  // namespace
