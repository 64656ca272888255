// The band map's keys in whole runs on the headless backend, without a
// radio or a cluster: marks on the band, the pop-up and its colours, the
// next-station keys filling CALL, and Escape giving the screen back.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "model/assisted.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/band_map.h"
#include "tests/support/program_fixture.h"

namespace {

class BandMapKeysTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteParFile();
    PassStartUp();
  }
  // A fresh run of the contest with no QSO: the start-up, then the keys.
  int RunAgain(const std::function<void()>& script) {
    keys = HeadlessBackend{};
    std::filesystem::remove("TEST.LOG");
    PassStartUp();
    script();
    return Run();
  }
  // Type call into CALL, mark it, and wipe the line.
  void Mark(const std::string& call) { keys.Type(call).Ext(Key::AltA).Ext(Key::AltW); }
  // Screen row of the map's n-th station row.
  static int MapRow(int n) { return Region::BandMapDialog.y1 + n; }
  static std::string Call() { return Row(7, 15, 28); }
  static uint8_t TextColourAt(int col, int row) { return ReadCell(col, row).attr & 0x0F; }

  std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) {
      std::string cells;
      for (int c = 1; c <= 80; ++c) {
        if (r == 1 && c >= ClockFaceCol) continue;  // the clock runs
        const Cell cell = ReadCell(c, r);
        cells += static_cast<char>(cell.ch);
        cells += static_cast<char>(cell.attr);
      }
      rows.push_back(cells);
    }
    return rows;
  }
};

TEST_F(BandMapKeysTest, MarksWithoutARadioAreOnTheBandWithoutAFrequency) {
  Mark("K1ABC");
  Mark("DL1ABC");
  Mark("K1ABC");  // a second mark moves it (here: to the same place)
  keys.Ext(Key::AltV);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(BandMap.entries.size(), 2u);
  EXPECT_NE(Row(Region::BandMapDialog.y1).find("BAND MAP 20"), std::string::npos);
  EXPECT_EQ(Row(MapRow(1), 3, 60), "   ----  DL1ABC          0'  MARK" + std::string(25, ' '));
  EXPECT_EQ(Row(MapRow(2), 3, 60), "   ----  K1ABC           0'  MARK" + std::string(25, ' '));
  EXPECT_NE(Row(MapRow(11)).find("NO CLUSTER"), std::string::npos);
  EXPECT_TRUE(Slot(Log.CurrentQsoNr).CALL.empty());  // wiped after each mark
  EXPECT_FALSE(SpotsWereShown());  // marks are the operator's own
}

TEST_F(BandMapKeysTest, WhatIsNoCallIsNotMarked) {
  keys.Ext(Key::AltA);             // nothing typed
  Mark("14025");                   // a frequency to tune to
  Mark("QUIT");                    // a command word
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_TRUE(BandMap.entries.empty());
  EXPECT_EQ(keys.bells, 3);
}

TEST_F(BandMapKeysTest, WorkedAndNeededStationsHaveTheirColours) {
  TypeQso("DL1ABC", "1");  // DL worked on 20
  Mark("DL1ABC");          // a dupe on 20
  Mark("DL2XYZ");          // DL counts on 20: plain
  Mark("K1ABC");           // a new country
  keys.Ext(Key::AltV).Ext(Key::Down).Ext(Key::Down).Ext(Key::Down);  // the chosen row: the last
  EXPECT_EQ(Run(), ScriptEndedStatus);
  ASSERT_EQ(Row(MapRow(1), 12, 17), "DL1ABC");
  EXPECT_EQ(TextColourAt(12, MapRow(1)), Colour::BandMapWorked);
  ASSERT_EQ(Row(MapRow(2), 12, 17), "DL2XYZ");
  EXPECT_EQ(TextColourAt(12, MapRow(2)), Colour::BandMapPlain);
  ASSERT_EQ(Row(MapRow(3), 12, 16), "K1ABC");
  EXPECT_EQ(TextColourAt(12, MapRow(3)), Colour::BandMapNeeded);
  EXPECT_EQ(ReadCell(12, MapRow(3)).attr >> 4, Colour::BandMapChosenBackground);
  EXPECT_EQ(ReadCell(12, MapRow(2)).attr >> 4, Colour::BandMapBackground);
}

TEST_F(BandMapKeysTest, EscapeGivesTheScreenBackAsItWas) {
  TypeQso("DL1ABC", "1");
  Mark("K1ABC");
  keys.Type("G4X");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  const std::vector<std::string> before = Screen();
  const int cx = CursorScreenCol(), cy = CursorScreenRow();

  EXPECT_EQ(RunAgain([&] {
              TypeQso("DL1ABC", "1");
              Mark("K1ABC");
              keys.Type("G4X").Ext(Key::AltV).Ext(Key::Down).Press(Key::Escape);
            }),
            ScriptEndedStatus);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(CursorScreenCol(), cx);
  EXPECT_EQ(CursorScreenRow(), cy);
  EXPECT_EQ(Slot(Log.CurrentQsoNr).CALL.str(), "G4X");  // Escape took nothing
}

TEST_F(BandMapKeysTest, TheNextStationKeysStepAlongTheBandIntoCall) {
  // Marks without a radio lie at no frequency, in the order of their calls.
  static const uint8_t Steps[] = {Key::CtrlUp, Key::AltG, Key::CtrlUp, Key::CtrlDown, Key::AltL};
  const struct {
    const char* call;
    int bells;
  } after[] = {{"DL1ABC", 0}, {"K1ABC", 0}, {"K1ABC", 1}, {"DL1ABC", 1}, {"DL1ABC", 2}};
  for (size_t steps = 1; steps <= std::size(Steps); ++steps) {
    SCOPED_TRACE(steps);
    EXPECT_EQ(RunAgain([&] {
                Mark("K1ABC");
                Mark("DL1ABC");
                for (size_t i = 0; i < steps; ++i) keys.Ext(Steps[i]);
              }),
              ScriptEndedStatus);
    const std::string want = after[steps - 1].call;
    EXPECT_EQ(Slot(Log.CurrentQsoNr).CALL.str(), want);
    EXPECT_EQ(Call(), want + std::string(14 - want.size(), ' '));
    EXPECT_EQ(CursorScreenCol(), 1 + LogCol::Call + static_cast<int>(want.size()));
    EXPECT_EQ(keys.bells, after[steps - 1].bells);
  }
}

TEST_F(BandMapKeysTest, ACallTakenFromTheMapIsDupeCheckedAsTyped) {
  TypeQso("DL1ABC", "1");
  Mark("DL1ABC");
  keys.Ext(Key::CtrlUp);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Slot(Log.CurrentQsoNr).CALL.str(), "DL1ABC");
  EXPECT_TRUE(Entry.DupeFlag);
  // The dupe window lists the earlier QSO under the log.
  bool listed = false;
  for (int r = Region::LowerArea.y1; r <= Region::LowerArea.y2; ++r)
    listed |= Row(r).find("DL1ABC") != std::string::npos;
  EXPECT_TRUE(listed);
}

}  // namespace
