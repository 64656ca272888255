// The .LOG's redo journal (the records of one edit reach the disk together)
// and the visit copy that an end by a signal falls back on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "model/log_file.h"
#include "model/qso_file.h"
#include "model/state.h"
#include "tests/support/entry2010_logs.h"
#include "tests/support/program_fixture.h"

namespace {

class LogFileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Entry.files = ContestFilesFor("TEST");
    Entry.files.log = "TEST.LOG";
    Log.LogCapacity = 20;
    AllocateLog();
  }
  void TearDown() override {
    FileFaults = FileFaultState{};
    TempDirTest::TearDown();
  }
  // count logged QSOs in the slots and the same on disk.
  std::string LogQsos(int count) {
    const std::string bytes = PreparedLogBytes(count);
    for (int k = 1; k <= count; ++k)
      Slot(static_cast<uint16_t>(k)) =
          ParseQso(reinterpret_cast<const uint8_t*>(bytes.data()) + (k - 1) * QsoRecordSize);
    Log.NewQsoNr = Log.CurrentQsoNr = static_cast<uint16_t>(count + 1);
    WriteFile("TEST.LOG", bytes);
    return bytes;
  }
  static std::string Bytes(const QsoRecord& q) { return RecordBytes(q); }
};

JournalRecord Filled(uint16_t k, char fill) {
  JournalRecord r{k, {}};
  r.second.fill(static_cast<uint8_t>(fill));
  return r;
}

TEST_F(LogFileTest, AJournalIsWholeOrItIsNothing) {
  const std::vector<JournalRecord> records = {Filled(3, 'a'), Filled(7, 'b'), Filled(1800, 'c')};
  const std::string journal = JournalBytes(records);
  std::vector<JournalRecord> back;
  ASSERT_TRUE(ParseJournal(journal, back));
  EXPECT_EQ(back, records);
  // Cut short anywhere, or with any byte damaged, it is no journal.
  for (size_t n = 0; n < journal.size(); ++n)
    EXPECT_FALSE(ParseJournal(journal.substr(0, n), back)) << "cut at " << n;
  EXPECT_FALSE(ParseJournal(journal + "x", back));
  for (size_t i = 0; i < journal.size(); ++i) {
    std::string damaged = journal;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
    EXPECT_FALSE(ParseJournal(damaged, back)) << "byte " << i;
  }
  EXPECT_TRUE(back.empty());
}

TEST_F(LogFileTest, TheRecordsOfAnEditGoThroughTheJournal) {
  LogQsos(5);
  Slot(2).CALL = "EDITED";
  Slot(4).DXCC = "DL   ";
  FileFaults.tracePath = dir + "/trace";
  WriteLogRecords({2, 4});
  const std::vector<QsoRecord> log = [&] {
    std::vector<QsoRecord> r;
    const std::string b = ReadFile("TEST.LOG");
    for (size_t at = 0; at < b.size(); at += QsoRecordSize)
      r.push_back(ParseQso(reinterpret_cast<const uint8_t*>(b.data()) + at));
    return r;
  }();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1].CALL.view(), "EDITED");
  EXPECT_EQ(log[3].DXCC.view(), "DL   ");
  EXPECT_FALSE(Exists("TEST.JNL"));
  // The journal synced, and its name, before the first record is touched.
  EXPECT_EQ(ReadFile("trace"),
            "1 write TEST.JNL\n2 fsync TEST.JNL\n3 fsync .\n4 write TEST.LOG\n5 write TEST.LOG\n"
            "6 fsync TEST.LOG\n");
}

TEST_F(LogFileTest, AnEditStoppedAtAnyStepIsAllThereOrNotThereAfterARestart) {
  // The two records of an edit that moves a multiplier; a kill or a failing
  // disk at each step of storing them, then the start of the next run.
  for (long n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    const std::string before = LogQsos(5);
    Slot(2).DXCC.clear();
    Slot(4).DXCC = "DL   ";
    const std::string after = before.substr(0, 61) + Bytes(Slot(2)) + before.substr(122, 61) +
                              Bytes(Slot(4)) + before.substr(244);
    FileFaults = FileFaultState{};
    FileFaults.failAt = n;
    EXPECT_THROW(WriteLogRecords({2, 4}), RuntimeFailure);
    FileFaults = FileFaultState{};
    ApplyLogJournal();
    const std::string now = ReadFile("TEST.LOG");
    EXPECT_TRUE(now == before || now == after) << "a half-stored edit";
    // Once the journal was stored, the edit survives.
    EXPECT_EQ(now == after, n >= 4);
    EXPECT_FALSE(Exists("TEST.JNL"));
  }
}

TEST_F(LogFileTest, AJournalAppliesOnlyWhenWholeAndOnlyToRecordsTheLogHolds) {
  struct Case {
    const char* name;
    std::string journal;
    bool applied;
  } cases[] = {
      {"whole", JournalBytes({Filled(2, 'x'), Filled(3, 'y')}), true},
      {"cut short", JournalBytes({Filled(2, 'x'), Filled(3, 'y')}).substr(0, 80), false},
      {"no journal at all", "garbage", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = PreparedLogBytes(3);
    WriteFile("TEST.LOG", before);
    WriteFile("TEST.JNL", c.journal);
    ApplyLogJournal();
    const std::string expected =
        c.applied ? before.substr(0, 61) + std::string(61, 'x') + std::string(61, 'y') : before;
    EXPECT_EQ(ReadFile("TEST.LOG"), expected);
    EXPECT_FALSE(Exists("TEST.JNL"));
  }
  // Records past the end of the .LOG (or number 0) are not written: no hole of zeros.
  WriteFile("TEST.LOG", PreparedLogBytes(2));
  WriteFile("TEST.JNL", JournalBytes({Filled(0, 'z'), Filled(3, 'z'), Filled(1, 'w')}));
  ApplyLogJournal();
  EXPECT_EQ(ReadFile("TEST.LOG"), std::string(61, 'w') + PreparedLogBytes(2).substr(61));
  // A journal without its .LOG is dropped.
  std::remove("TEST.LOG");
  WriteFile("TEST.JNL", JournalBytes({Filled(1, 'w')}));
  ApplyLogJournal();
  EXPECT_FALSE(Exists("TEST.JNL"));
  EXPECT_FALSE(Exists("TEST.LOG"));
}

TEST_F(LogFileTest, AVisitKeepsTheRecordAsItWasWhenTheEntryLineCameToIt) {
  LogQsos(5);
  const QsoRecord third = Slot(3);
  Log.CurrentQsoNr = 3;
  TrackVisit();
  Slot(3).CALL = "DL";  // half typed
  TrackVisit();         // still the same visit: the copy stays the first one
  DropUnfinishedCorrection();
  EXPECT_EQ(Bytes(Slot(3)), Bytes(third));

  // A correction left behind by moving on is not the visit's any more.
  Log.CurrentQsoNr = 3;
  TrackVisit();
  Slot(3).BAND = "40 ";
  Log.CurrentQsoNr = 6;  // the new-QSO line
  TrackVisit();
  Slot(6).CALL = "K1ABC";
  DropUnfinishedCorrection();
  EXPECT_EQ(Slot(3).BAND.view(), "40 ");
  EXPECT_EQ(Slot(6).CALL.view(), "K1ABC");
}

class Log80Test : public LogFileTest {
 protected:
  void SetUp() override {
    LogFileTest::SetUp();
    Log.format = LogFormat::Records80;
  }
  static QsoRecord Qso(int nr, QsoMode mode, uint32_t khz) {
    return Make2010Qso(nr, "120627", "1201", "20 ", mode, khz, "DL" + std::to_string(nr) + "ABC", "599", "579",
                       "LX", "", "", 10);
  }
};

TEST_F(Log80Test, NewQsosAreAppendedAndAStoredOneChangesThroughTheJournal) {
  for (uint16_t k = 1; k <= 3; ++k) {
    Slot(k) = Qso(k, k == 2 ? QsoMode::Cw : QsoMode::Ssb, 14000u + k);
    WriteLogRecord(k);
  }
  Log.NewQsoNr = 4;
  EXPECT_EQ(ReadFile("TEST.LOG"), LogFileBytes());
  EXPECT_EQ(LogFileBytes().size(), 3 * QsoFileRecordSize);

  Slot(2).Mode = QsoMode::Ssb;  // an edit of a stored QSO
  Slot(2).Khz = 14250;
  FileFaults = FileFaultState{};
  FileFaults.tracePath = dir + "/trace";
  WriteLogRecord(2);
  EXPECT_EQ(ReadFile("trace").substr(0, 16), "1 write TEST.JNL");
  EXPECT_FALSE(Exists("TEST.JNL"));

  Slot(1).NRR = "PT";
  Slot(3).NRR = "FU";
  WriteLogRecords({1, 3});
  const std::string stored = ReadFile("TEST.LOG");
  EXPECT_EQ(stored, LogFileBytes());

  // Loaded again: every field as it was, the mode and kHz included.
  AllocateLog();
  ReadLogRecords(Log, stored);
  EXPECT_EQ(Log.NewQsoNr, 4);
  EXPECT_TRUE(Log.damagedFileKept);
  EXPECT_EQ(Slot(2).Mode, QsoMode::Ssb);
  EXPECT_EQ(Slot(2).Khz, 14250u);
  EXPECT_EQ(Slot(3).NRR.view(), "FU");
  EXPECT_EQ(Slot(3).P, 10);
  EXPECT_EQ(LogFileBytes(), stored);
}

TEST_F(Log80Test, AJournalIsAppliedInItsOwnFormatWhateverTheLogsFormat) {
  // The journal is applied before the contest's format is known.
  for (uint16_t k = 1; k <= 2; ++k) {
    Slot(k) = Qso(k, QsoMode::Cw, 7000u + k);
    WriteLogRecord(k);
  }
  Log.NewQsoNr = 3;
  QsoRecord edited = Qso(2, QsoMode::Ssb, 7050);
  const QsoFileRecord r = EncodeQsoFileRecord(edited, 2);
  const std::string journal = [&] {
    // A journal left by a run killed after it was stored.
    FileFaults = FileFaultState{};
    FileFaults.failAt = 4;  // the in-place write after the journal's write and syncs
    Slot(2) = edited;
    EXPECT_THROW(WriteLogRecords({2}), RuntimeFailure);
    FileFaults = FileFaultState{};
    return ReadFile("TEST.JNL");
  }();
  ASSERT_FALSE(journal.empty());
  Log.format = LogFormat::Records61;
  ApplyLogJournal();
  EXPECT_FALSE(Exists("TEST.JNL"));
  const std::string stored = ReadFile("TEST.LOG");
  ASSERT_EQ(stored.size(), 2 * QsoFileRecordSize);
  EXPECT_EQ(stored.substr(QsoFileRecordSize), std::string(r.begin(), r.end()));
}

TEST_F(Log80Test, WhatACrashLeftIsReportedAndKeptBeforeARewrite) {
  const QsoFileRecord one = EncodeQsoFileRecord(Qso(1, QsoMode::Cw, 3520), 1);
  const std::string whole(one.begin(), one.end());
  struct Case {
    const char* name;
    std::string bytes;
    uint16_t loaded;
    uint32_t ignored;
  } cases[] = {
      {"whole", whole, 1, 0},
      {"an append cut short", whole + std::string(30, 'x'), 1, 30},
      {"an append of zeros", whole + std::string(80, '\0'), 1, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AllocateLog();
    ReadLogRecords(Log, c.bytes);
    EXPECT_EQ(Log.NewQsoNr, c.loaded + 1);
    EXPECT_EQ(Log.ignoredBytes, c.ignored);
    EXPECT_EQ(Log.damagedFileKept, c.ignored == 0);
  }
}

}  // namespace
