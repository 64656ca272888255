// Whole runs that check the entry cycle at the edges of the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program_end.h"
#include "console/screen.h"
#include "core/base/state.h"
#include "core/program.h"
#include "scoring/multipliers.h"
#include "tests/support/program_fixture.h"

namespace {

struct FullLogCase {
  const char* name;
  std::vector<PcKey> keys;  // after the call typed on the new-QSO line
};

class FullLogTest : public ProgramTest, public ::testing::WithParamInterface<FullLogCase> {};

// A call typed on the new line of a full log, then Up, and back on the new
// line by a move out of a report or NRR field: the QSO must still be refused,
// with no record past the capacity, no district registered, and the run going on.
TEST_P(FullLogTest, NewLineReachedByAMoveIsRefusedToo) {
  WriteParFile();
  const std::string bytes = PreparedLogBytes(1800);
  WriteFile("TEST.LOG", bytes);
  PassStartUp();
  keys.Type("CT1ABC").Ext(Key::Up);
  for (const PcKey& k : GetParam().keys) keys.Press(k);
  keys.Pause(10).Type("F5XYZ");  // the cycle still takes keys afterwards
  EXPECT_EQ(Run(), ScriptEndedStatus) << err.str();
  EXPECT_EQ(ReadFile("TEST.LOG"), bytes);
  EXPECT_EQ(Log.NewQsoNr, 1801);
  EXPECT_EQ(Log.CurrentQsoNr, 1801);
  EXPECT_EQ(Scoring.BandMultCount[4], 0);
  EXPECT_EQ(Scoring.BandQsoCount[4], 1800);
  EXPECT_NE(Row(19).find("LOG FULL"), std::string::npos) << Row(19);
  EXPECT_EQ(Slot(1801).CALL.view(), "F5XYZ");
}

PcKey Ch(char c) { return Ordinary(static_cast<uint8_t>(c)); }

INSTANTIATE_TEST_SUITE_P(
    Paths, FullLogTest,
    ::testing::Values(
        // Enter on QSO 1800's call, Down in its RS field, then Enter, Enter, a serial.
        FullLogCase{"DownFromRsWithASerial",
                    {Ch(Key::Enter), Extended(Key::Down), Ch(Key::Enter), Ch(Key::Enter), Ch('1'),
                     Ch(Key::Enter)}},
        // Space to QSO 1800's NRR, Down, then a district: the new line goes on
        // in its CALL field, so the letters extend the call that Enter submits.
        FullLogCase{"DownFromNrrWithADistrict",
                    {Ch(Key::Space), Extended(Key::Down), Ch('L'), Ch('X'), Ch(Key::Enter)}},
        // Tab to QSO 1800's RR, Down (which reopens RS), and an empty NRR.
        FullLogCase{"DownFromRrWithNoNrr",
                    {Ch(Key::Tab), Extended(Key::Down), Ch(Key::Enter), Ch(Key::Enter),
                     Ch(Key::Enter)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
