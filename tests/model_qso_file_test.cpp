// The log of a 2010 contest: records that hold everything a QSO has, whole
// or known to be damaged; appends and journalled changes that survive a
// failing disk at any step and a kill at any instant.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "model/qso_file.h"
#include "tests/support/entry2010_logs.h"
#include "tests/support/test_env.h"

namespace {

QsoRecord MakeQso(int nr, const std::string& call, QsoMode mode, uint32_t khz, const std::string& nrr,
                  uint8_t points) {
  const bool cw = mode == QsoMode::Cw;
  return Make2010Qso(nr, "120627", "1201", "20 ", mode, khz, call, cw ? "599" : "59", cw ? "579" : "57", nrr,
                     "CT   ", "LX ", points);
}

// Every field a 2010 QSO has, as one comparable text.
std::string Fields(const QsoRecord& q) {
  return q.NR.str() + "|" + q.DATE.str() + "|" + q.UTC.str() + "|" + q.BAND.str() + "|" + q.CALL.str() +
         "|" + q.RS.str() + "|" + q.RR.str() + "|" + q.NRR.str() + "|" + q.DXCC.str() + "|" + q.DIST.str() +
         "|" + std::to_string(q.P) + "|" + (q.Mode == QsoMode::Cw ? "CW" : "SSB") + "|" +
         std::to_string(q.Khz) + "|" + std::to_string(q.SentNr);
}

std::string Record(const QsoRecord& q, uint16_t nr) {
  const QsoFileRecord r = EncodeQsoFileRecord(q, nr);
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

QsoRecord Nth(int nr) {
  return MakeQso(nr, "DL" + std::to_string(nr) + "ABC", nr % 2 ? QsoMode::Cw : QsoMode::Ssb,
                 static_cast<uint32_t>(14000 + nr), "001", static_cast<uint8_t>(nr % 11));
}

class QsoFileTest : public TempDirTest {
 protected:
  void TearDown() override {
    FileFaults = FileFaultState{};
    TempDirTest::TearDown();
  }
};

TEST(QsoFileRecordTest, ARecordGivesBackEverythingAQsoHas) {
  const QsoRecord cases[] = {
      MakeQso(1, "DL1ABC", QsoMode::Ssb, 14250, "LX", 10),
      MakeQso(2, "VK2/DL1ABCD/QR", QsoMode::Cw, 7012, "PTS", 2),  // 14 characters, a county
      MakeQso(9999, "K1ABC", QsoMode::Cw, 0, "123", 1),             // no kHz known
      MakeQso(37, "CU2ABC", QsoMode::Ssb, 4294967295u, "LJF", 255),
  };
  for (const QsoRecord& q : cases) {
    SCOPED_TRACE(Fields(q));
    const uint16_t nr = static_cast<uint16_t>(std::stoi(q.NR.str()));
    const QsoFileRecord r = EncodeQsoFileRecord(q, nr);
    const std::optional<QsoRecord> back = DecodeQsoFileRecord(r.data(), nr);
    ASSERT_TRUE(back);
    EXPECT_EQ(Fields(*back), Fields(q));
    // The 61 bytes of the 2007 record are inside it unchanged.
    const QsoBytes body = SerializeQso(q);
    EXPECT_EQ(std::string(r.begin() + 3, r.begin() + 64), std::string(body.begin(), body.end()));
  }
}

TEST(QsoFileRecordTest, ADamagedRecordOrOneOfAnotherNumberIsNoQso) {
  const QsoFileRecord r = EncodeQsoFileRecord(MakeQso(5, "DL1ABC", QsoMode::Cw, 3520, "001", 2), 5);
  ASSERT_TRUE(DecodeQsoFileRecord(r.data(), 5));
  EXPECT_FALSE(DecodeQsoFileRecord(r.data(), 6));
  EXPECT_FALSE(DecodeQsoFileRecord(r.data(), 4));
  for (size_t i = 0; i < r.size(); ++i)
    for (uint8_t bit : {0x01, 0x80}) {
      QsoFileRecord damaged = r;
      damaged[i] ^= bit;
      EXPECT_FALSE(DecodeQsoFileRecord(damaged.data(), 5)) << "byte " << i << " bit " << int(bit);
    }
  const QsoFileRecord zeros{};
  EXPECT_FALSE(DecodeQsoFileRecord(zeros.data(), 5));
}

TEST(QsoFileParseTest, WholeRecordsLoadAndWhatACrashLeftIsReported) {
  const std::string three = Record(Nth(1), 1) + Record(Nth(2), 2) + Record(Nth(3), 3);
  std::string middleDamaged = three;
  middleDamaged[80 + 20] ^= 0x40;
  struct Case {
    const char* name;
    std::string bytes;
    uint16_t capacity;
    std::vector<int> qsos;  // the numbers loaded whole; 0: a blank QSO in its place
    uint32_t ignored, damaged, leftOut;
  } cases[] = {
      {"empty", "", 9999, {}, 0, 0, 0},
      {"whole", three, 9999, {1, 2, 3}, 0, 0, 0},
      {"an append cut short", three + Record(Nth(4), 4).substr(0, 33), 9999, {1, 2, 3}, 33, 0, 0},
      {"an append of zeros", three + std::string(80, '\0'), 9999, {1, 2, 3}, 80, 0, 0},
      {"two torn appends", three + std::string(80, '\0') + Record(Nth(5), 4).substr(0, 79), 9999,
       {1, 2, 3}, 159, 0, 0},
      {"a record stored at the wrong place", three + Record(Nth(5), 5), 9999, {1, 2, 3}, 80, 0, 0},
      {"a damaged record among whole ones", middleDamaged, 9999, {1, 0, 3}, 0, 1, 0},
      {"past the capacity", three, 2, {1, 2}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QsoFileContents got = ParseQsoFile(c.bytes, c.capacity);
    ASSERT_EQ(got.qsos.size(), c.qsos.size());
    for (size_t i = 0; i < c.qsos.size(); ++i) {
      if (c.qsos[i] != 0) {
        EXPECT_EQ(Fields(got.qsos[i]), Fields(Nth(c.qsos[i])));
      } else {
        EXPECT_EQ(got.qsos[i].NR.view(), QsoNumberText(static_cast<unsigned>(i + 1)));
        EXPECT_TRUE(got.qsos[i].CALL.empty());
      }
    }
    EXPECT_EQ(got.ignoredBytes, c.ignored);
    EXPECT_EQ(got.damagedRecords, c.damaged);
    EXPECT_EQ(got.recordsLeftOut, c.leftOut);
    EXPECT_EQ(got.Intact(), c.ignored == 0 && c.damaged == 0 && c.leftOut == 0);
  }
}

TEST_F(QsoFileTest, AFullContestHolds9999Qsos) {
  std::vector<QsoRecord> qsos;
  for (int nr = 1; nr <= QsoFileCapacity; ++nr) qsos.push_back(Nth(nr));
  WriteFile("TEST.QSO", QsoFileBytes(qsos));
  const QsoFileContents got = ReadQsoFile("TEST.QSO", QsoFileCapacity);
  ASSERT_EQ(got.qsos.size(), 9999u);
  EXPECT_TRUE(got.Intact());
  EXPECT_EQ(Fields(got.qsos.back()), Fields(qsos.back()));
  EXPECT_EQ(got.qsos.back().NR.view(), "9999");
}

// A fixed run of stores: three new QSOs, an edit of two of them, a fourth.
// Each step is stored whole or (when the disk fails) not at all; a failed
// step ends the run, as the program reports it and stores nothing after.
struct StoreRun {
  std::vector<QsoRecord> expected;  // what the file must give back
  std::vector<QsoRecord> failed;    // what it may give back instead, for the failed step
};

StoreRun StoreSteps(const std::string& path, const std::string& journal) {
  StoreRun run;
  auto step = [&](auto store, std::vector<QsoRecord> after) {
    try {
      store();
    } catch (const RuntimeFailure&) {
      run.failed = std::move(after);
      return false;
    }
    run.expected = std::move(after);
    return true;
  };
  std::vector<QsoRecord> log;
  for (int nr = 1; nr <= 3; ++nr) {
    log.push_back(Nth(nr));
    if (!step([&] { StoreNewQso(path, log.back(), static_cast<uint16_t>(nr)); }, log)) return run;
  }
  std::vector<QsoRecord> edited = log;
  edited[0].Mode = QsoMode::Ssb;
  edited[0].Khz = 3799;
  edited[2].NRR = "PTS";
  edited[2].P = 10;
  if (!step([&] { StoreQsoChanges(path, journal, {{1, edited[0]}, {3, edited[2]}}); }, edited)) return run;
  edited.push_back(Nth(4));
  step([&] { StoreNewQso(path, edited.back(), 4); }, edited);
  return run;
}

std::string AllFields(const std::vector<QsoRecord>& qsos) {
  std::string out;
  for (const QsoRecord& q : qsos) out += Fields(q) + "\n";
  return out;
}

TEST_F(QsoFileTest, ADiskThatFailsAtAnyStepLosesNoStoredQsoAndDamagesNoRecord) {
  // Count the operations of a run that does not fail, then fail each in turn.
  FileFaults.tracePath = dir + "/trace";
  StoreSteps("TEST.QSO", "TEST.J10");
  const long operations = FileFaults.count;
  ASSERT_GE(operations, 10);
  int lost = 0, damaged = 0;
  for (long n = 1; n <= operations; ++n) {
    SCOPED_TRACE(n);
    std::remove("TEST.QSO");
    std::remove("TEST.J10");
    FileFaults = FileFaultState{};
    FileFaults.failAt = n;
    const StoreRun run = StoreSteps("TEST.QSO", "TEST.J10");
    FileFaults = FileFaultState{};
    ApplyQsoFileJournal("TEST.QSO", "TEST.J10");
    EXPECT_FALSE(Exists("TEST.J10"));
    const QsoFileContents got = ReadQsoFile("TEST.QSO", QsoFileCapacity);
    damaged += static_cast<int>(got.damagedRecords + (got.ignoredBytes ? 1 : 0));
    const std::string now = AllFields(got.qsos);
    const bool stored = now == AllFields(run.expected) || now == AllFields(run.failed);
    lost += stored ? 0 : 1;
    EXPECT_TRUE(stored) << now;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(damaged, 0);
  std::printf("fault sweep: %ld failing operations, %d runs with a QSO lost, %d damaged files\n",
              operations, lost, damaged);
}

// The child stores QSOs and edits them for ever, telling the parent over a
// pipe each number it has stored; the parent kills it at a random instant.
[[noreturn]] void StoreForEver(int tell) {
  std::vector<QsoRecord> log;
  for (uint16_t nr = 1;; ++nr) {
    log.push_back(Nth(nr));
    StoreNewQso("TEST.QSO", log.back(), nr);
    if (nr % 3 == 0) {
      // An edit of two records: the mode and kHz of the last two change.
      for (uint16_t k : {static_cast<uint16_t>(nr - 1), nr}) {
        log[k - 1].Mode = log[k - 1].Mode == QsoMode::Cw ? QsoMode::Ssb : QsoMode::Cw;
        log[k - 1].Khz += 1000;
      }
      StoreQsoChanges("TEST.QSO", "TEST.J10", {{static_cast<uint16_t>(nr - 1), log[nr - 2]}, {nr, log[nr - 1]}});
    }
    if (::write(tell, &nr, sizeof nr) != sizeof nr) ::_exit(1);
  }
}

TEST_F(QsoFileTest, AKillAtAnyInstantLosesNoStoredQsoAndLeavesWholeRecords) {
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::printf("crash test: seed %u\n", seed);
  std::mt19937 random(seed);
  constexpr int Kills = 60;
  int lost = 0, damaged = 0, torn = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    std::remove("TEST.QSO");
    std::remove("TEST.J10");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      StoreForEver(pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    uint16_t reported = 0, nr = 0;
    while (::read(pipeEnds[0], &nr, sizeof nr) == sizeof nr) reported = nr;
    ::close(pipeEnds[0]);

    ApplyQsoFileJournal("TEST.QSO", "TEST.J10");
    // Killed before the first record, the file may not be there yet.
    const QsoFileContents got =
        Exists("TEST.QSO") ? ReadQsoFile("TEST.QSO", QsoFileCapacity) : QsoFileContents{};
    damaged += static_cast<int>(got.damagedRecords);
    torn += got.ignoredBytes ? 1 : 0;
    // Every QSO reported stored is there, with its number and call; the one
    // in the middle of being stored may be there too.
    if (got.qsos.size() < reported || got.qsos.size() > reported + 1u) ++lost;
    for (size_t i = 0; i < got.qsos.size(); ++i)
      if (got.qsos[i].CALL.view() != Nth(static_cast<int>(i + 1)).CALL.view()) ++lost;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(damaged, 0);
  std::printf("crash test: %d kills, %d QSOs lost, %d damaged records, %d cut appends dropped\n", Kills,
              lost, damaged, torn);
}

}  // namespace
