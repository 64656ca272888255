// The band and points keys of the entry line, in whole runs on the headless backend.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/program_fixture.h"

namespace {

class BandKeysTest : public ProgramTest {};

// A band changed on a logged QSO counts only once the line is finished; until
// then Ctrl-P changes the points of the band that still counts the QSO.
TEST_F(BandKeysTest, CtrlPChangesTheTallyOfTheBandTheQsoIsCountedOn) {
  struct Case {
    const char* name;
    bool loaded;                   // QSO 1 from the .LOG, else typed in this run
    std::vector<PcKey> beforeKeys;  // from the new line, ending on QSO 1's CALL
    std::array<int, 7> points;      // BandPoints by band after Ctrl-P, Down
  } cases[] = {
      // QSO 1 on 20 m, moved to 15 m and not finished: 20 m loses the point.
      {"loaded", true, {Extended(Key::Up), Extended(Key::AltF1)}, {0, 0, 0, 0, 2, 0, 0}},
      {"typed", false, {Extended(Key::Up), Extended(Key::AltF1)}, {0, 0, 0, 0, 2, 0, 0}},
      // Moved to 40 m and finished (the rebuild counts it there), then back to
      // 20 m unfinished: 40 m loses the point.
      {"rebuilt",
       false,
       {Extended(Key::Up), Extended(Key::AltF2), Ordinary(Key::Enter), Ordinary(Key::Enter),
        Ordinary(Key::Enter), Ordinary(Key::Enter), Extended(Key::Up), Extended(Key::AltF1)},
       {0, 0, 0, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys = HeadlessBackend{};
    std::remove("TEST.LOG");
    WriteParFile();
    if (c.loaded) WriteFile("TEST.LOG", PreparedLogBytes(1));
    PassStartUp();
    if (!c.loaded) TypeQso("DL1A", "1");
    for (const PcKey& k : c.beforeKeys) keys.Press(k);
    keys.Press(Key::CtrlP).Ext(Key::Down).Press(Key::Escape);
    EXPECT_EQ(Run(), ScriptEndedStatus);
    EXPECT_EQ(Log.CurrentQsoNr, 1);
    EXPECT_EQ(Slot(1).P, 2);
    std::array<int, 7> points{};
    for (int b = 1; b <= 6; ++b) points[b] = ContestTally.Points(b);
    EXPECT_EQ(points, c.points);
  }
}

}  // namespace
