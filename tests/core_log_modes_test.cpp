// Loading the log of a contest with a mode per QSO: its own format and
// room, every QSO counted, and the new line in the last QSO's mode.
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "model/qso_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/entry2010_logs.h"
#include "tests/support/test_env.h"

namespace {

class LogModesTest : public TempDirTest {};

TEST_F(LogModesTest, TheLogIsReadInTheRuleSetsFormatAndRoom) {
  const std::vector<QsoRecord> qsos = Entry2010Log();
  WriteFile("TEST.LOG", QsoFileBytes(qsos));
  ContestLog log;
  Tally tally(RulesOf2010());
  PrepareLog(log, tally.rules());
  EXPECT_EQ(log.LogCapacity, 9999);
  EXPECT_EQ(log.format, LogFormat::Records80);
  EXPECT_EQ(LoadLog(log, tally, "TEST.LOG"), 6);  // the last QSO's band: 10 m
  ASSERT_EQ(log.NewQsoNr, qsos.size() + 1);
  for (size_t i = 0; i < qsos.size(); ++i) {
    const QsoRecord& q = *log.slots.at(i + 1);
    EXPECT_EQ(q.Mode, qsos[i].Mode) << i;
    EXPECT_EQ(q.Khz, qsos[i].Khz) << i;
    EXPECT_EQ(q.RS.view(), qsos[i].RS.view()) << i;
    EXPECT_EQ(q.P, qsos[i].P) << i;  // 10 points stay 10
  }
  EXPECT_EQ(tally.Qsos(4), 3);  // 20 m: SSB, CW and SSB
  EXPECT_EQ(tally.Points(4), 30);
  // The new line: SSB as the last QSO, with SSB's reports.
  const QsoRecord& line = *log.slots.at(log.NewQsoNr);
  EXPECT_EQ(line.Mode, QsoMode::Ssb);
  EXPECT_EQ(line.RS.view(), "59");

  // The last QSO on CW: the new line goes on in CW.
  std::vector<QsoRecord> cw = qsos;
  cw.back().Mode = QsoMode::Cw;
  WriteFile("TEST.LOG", QsoFileBytes(cw));
  ContestLog again;
  Tally t2(RulesOf2010());
  PrepareLog(again, t2.rules());
  LoadLog(again, t2, "TEST.LOG");
  EXPECT_EQ(again.slots.at(again.NewQsoNr)->Mode, QsoMode::Cw);
  EXPECT_EQ(again.slots.at(again.NewQsoNr)->RR.view(), "599");
}

TEST_F(LogModesTest, AContestOfOneModeKeepsThe61ByteLogAnd1800Qsos) {
  ContestLog log;
  PrepareLog(log, DefaultRules());
  EXPECT_EQ(log.LogCapacity, 1800);
  EXPECT_EQ(log.format, LogFormat::Records61);
}

}  // namespace
