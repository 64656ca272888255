// The shared contest with its stations as processes of their own
// (pdlog_share_station, each in its own contest directory) on a real
// nats-server -js started on a free localhost port: logging at the same
// time, every station ends with the same merged log, also through a server
// killed and started again, a station killed and started again, a server
// that hangs for a few hundred QSOs, an edit and a wipe, and a QSO that the
// stream holds twice. Each test prints the stations' QSO counts and checksums.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "core/program.h"
#include "core/share.h"
#include "model/state.h"
#include "net/share_link.h"
#include "net/shared_qso.h"
#include "scoring/tally.h"
#include "tests/support/nats_server.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Contest = "T";
constexpr int StationTimeoutMs = 180000;

// Built beside this test program.
std::string StationProgram() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "pdlog_share_station").string();
}

struct Result {
  std::string line;  // as written, for the failure messages
  bool settled = false;
  std::string station;
  size_t qsos = 0;
  std::string checksum;
};

class ShareStationsTest : public NatsServerTest {
 public:
  void TearDown() override {
    for (pid_t p : running) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    NatsServerTest::TearDown();
  }

  // A contest directory of its own for a station.
  std::string StationDir(const std::string& name) {
    const std::string d = dir + "/" + name;
    fs::create_directories(d);
    fs::copy_file(SourcePath("data/PFXWRLD.DAT"), d + "/PFXWRLD.DAT",
                  fs::copy_options::overwrite_existing);
    std::ofstream(d + "/" + Contest + ".PAR", std::ios::binary)
        << "F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n";
    return d;
  }

  // Start a station (or "--follow") typing total QSOs and waiting for expect.
  pid_t Start(const std::string& station, int total, int expect, int paceMicros = 1000,
              bool editWipe = false) {
    const std::string d = StationDir(station == "--follow" ? "FOLLOW" : station);
    std::vector<std::string> argv = {StationProgram(), d, Contest, Url(), station,
                                     std::to_string(total), std::to_string(expect),
                                     std::to_string(paceMicros)};
    if (editWipe) argv.push_back("edit-wipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      const int out = ::open((d + "/station.out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    running.push_back(pid);
    return pid;
  }

  // Wait for a station to end; its exit status (-1: still running at the limit).
  int Wait(pid_t pid) {
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                 StationTimeoutMs);
    std::erase(running, pid);
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::erase(running, pid);
  }

  std::string DirOf(const std::string& station) const {
    return dir + "/" + (station == "--follow" ? "FOLLOW" : station);
  }
  size_t Stored(const std::string& station) const {
    std::error_code ec;
    const auto size = fs::file_size(DirOf(station) + "/" + Contest + ".LOG", ec);
    return ec ? 0 : size / 61;
  }
  void WaitStored(const std::string& station, size_t n) {
    ASSERT_TRUE(WaitUntil([&] { return Stored(station) >= n; }, StationTimeoutMs))
        << station << " stored " << Stored(station);
  }
  Result ResultOf(const std::string& station) const {
    Result r;
    std::ifstream in(DirOf(station) + "/result.txt");
    std::getline(in, r.line);
    std::istringstream words(r.line);
    std::string first;
    words >> first;
    r.settled = first != "TIMEOUT";
    r.station = r.settled ? first : "";
    if (!r.settled) words >> r.station;
    words >> r.qsos >> r.checksum;
    return r;
  }
  std::string Merged(const std::string& station) const {
    std::ifstream in(DirOf(station) + "/merged.txt");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Every station ended settled with expect QSOs and one checksum; printed.
  void ExpectOneMergedLog(const std::string& what, const std::vector<std::string>& stations,
                          size_t expect) {
    std::string checksum;
    for (const std::string& s : stations) {
      const Result r = ResultOf(s);
      std::cout << "[ shared  ] " << what << ": " << s << " " << r.qsos << " QSOs, checksum "
                << r.checksum << (r.settled ? "" : " (not settled)") << std::endl;
      EXPECT_TRUE(r.settled) << s << ": " << r.line;
      EXPECT_EQ(r.qsos, expect) << s << ": " << r.line;
      if (checksum.empty()) checksum = r.checksum;
      EXPECT_EQ(r.checksum, checksum) << s << " holds another merged log";
    }
  }

  std::vector<pid_t> running;
};

TEST_F(ShareStationsTest, TwoAndThreeStationsLoggingAtOnceEndWithTheSameMergedLog) {
  for (const std::vector<std::string>& stations :
       {std::vector<std::string>{"A", "B"}, std::vector<std::string>{"C", "D", "E"}}) {
    // Each run its own contest: the streams are apart.
    const int each = 150;
    const size_t all = each * stations.size();
    for (const std::string& s : stations) Start(s, each, static_cast<int>(all));
    for (pid_t p : std::vector<pid_t>(running)) EXPECT_EQ(Wait(p), 0);
    ExpectOneMergedLog(std::to_string(stations.size()) + " stations", stations, all);
    for (const std::string& s : stations) EXPECT_EQ(Stored(s), static_cast<size_t>(each)) << s;
    // The second run uses a stream of its own.
    StopLocalServer(server);
    fs::remove_all(dir + "/store");
    StartServer();
  }
}

// The faults, each in the middle of two stations' logging; after it every
// QSO of both is in both merged logs.
TEST_F(ShareStationsTest, FaultsLoseNoQsoAndEndWithTheSameMergedLog) {
  struct Fault {
    const char* name;
    std::function<void(ShareStationsTest&, pid_t& a)> happen;
  };
  const int each = 400;
  const Fault faults[] = {
      {"server killed (SIGKILL) and started again",
       [](ShareStationsTest& t, pid_t&) {
         StopLocalServer(t.server, SIGKILL);
         const size_t before = t.Stored("A");
         t.WaitStored("A", before + 100);  // logged while the server is gone
         std::cout << "[ shared  ] server killed at A's QSO " << before << ", started again at "
                   << t.Stored("A") << std::endl;
         t.StartServer();
       }},
      {"a station killed (SIGKILL) and started again",
       [](ShareStationsTest& t, pid_t& a) {
         t.Kill(a);
         std::cout << "[ shared  ] A killed at its QSO " << t.Stored("A") << std::endl;
         a = t.Start("A", each, 2 * each, 300);
       }},
      {"the server hung (SIGSTOP) for a few hundred QSOs",
       [](ShareStationsTest& t, pid_t&) {
         ::kill(t.server, SIGSTOP);
         const size_t before = t.Stored("A");
         t.WaitStored("A", before + 200);
         std::cout << "[ shared  ] server stopped at A's QSO " << before << ", continued at "
                   << t.Stored("A") << std::endl;
         ::kill(t.server, SIGCONT);
       }},
  };
  for (const Fault& f : faults) {
    pid_t a = Start("A", each, 2 * each, 300);
    const pid_t b = Start("B", each, 2 * each, 300);
    WaitStored("A", each / 4);
    f.happen(*this, a);
    EXPECT_EQ(Wait(a), 0) << f.name;
    EXPECT_EQ(Wait(b), 0) << f.name;
    ExpectOneMergedLog(f.name, {"A", "B"}, 2 * each);
    EXPECT_EQ(Stored("A"), static_cast<size_t>(each));
    EXPECT_EQ(Stored("B"), static_cast<size_t>(each));
    // The next fault on a fresh contest.
    StopLocalServer(server);
    fs::remove_all(dir + "/store");
    fs::remove_all(DirOf("A"));
    fs::remove_all(DirOf("B"));
    StartServer();
  }
}

TEST_F(ShareStationsTest, AnEditAndAWipeReachTheOtherStation) {
  const int each = 30;
  // A edits its QSO 29 (another call) and wipes its QSO 30: one QSO less.
  const pid_t a = Start("A", each, 2 * each - 1, 1000, true);
  const pid_t b = Start("B", each, 2 * each - 1);
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);
  ExpectOneMergedLog("edit and wipe", {"A", "B"}, 2 * each - 1);
  const std::string atB = Merged("B");
  EXPECT_NE(atB.find("A:29 DL0EDIT "), std::string::npos) << atB;
  EXPECT_EQ(atB.find("A:30 "), std::string::npos) << atB;
  // A keeps the wiped QSO's place in its .LOG, with its call emptied.
  EXPECT_EQ(Stored("A"), static_cast<size_t>(each));
}

TEST_F(ShareStationsTest, AQsoTheStreamHoldsTwiceIsAppliedOnce) {
  // Z's QSO 1 as two messages of the stream (two message ids), sent twice
  // each (kept once), then its version 2, then version 1 once more, late.
  ShareLink z;
  z.Start(ShareSetting{Url(), Contest, "Z", false}, 0);
  auto message = [](uint32_t version, const char* call) {
    SharedQso q;
    q.station = "Z";
    q.number = 1;
    q.version = version;
    q.fields = {{"NR", "   1"}, {"DATE", "010127"}, {"UTC", "1200"}, {"BAND", "20 "},
                {"CALL", call},  {"RS", "59"},       {"RR", "59"},    {"NRR", "001"},
                {"DXCC", "DL"},  {"DIST", ""},       {"P", "3"}};
    return EncodeSharedQso(q);
  };
  for (int i = 0; i < 2; ++i) {
    z.Publish("Z:1:1", message(1, "DL1AAA"));
    z.Publish("Z:1:1:again", message(1, "DL1AAA"));
  }
  z.Publish("Z:1:2", message(2, "DL2BBB"));
  z.Publish("Z:1:1:late", message(1, "DL1AAA"));
  ASSERT_TRUE(WaitUntil([&] { return z.Status().connected && z.Status().unacknowledged == 0; }));
  z.Stop();

  const pid_t b = Start("B", 3, 4);
  EXPECT_EQ(Wait(b), 0);
  ExpectOneMergedLog("published twice", {"B"}, 4);
  const std::string atB = Merged("B");
  EXPECT_NE(atB.find("Z:1 DL2BBB "), std::string::npos) << atB;
  EXPECT_EQ(atB.find("DL1AAA"), std::string::npos) << atB;
}

TEST_F(ShareStationsTest, AFollowerKeepsTheWholeContestInItsOwnFiles) {
  const int each = 60;
  const pid_t a = Start("A", each, 2 * each);
  const pid_t b = Start("B", each, 2 * each);
  pid_t f = Start("--follow", 0, 2 * each);
  WaitStored("--follow", each / 2);
  Kill(f);  // a follower killed and started again reads on
  f = Start("--follow", 0, 2 * each);
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);
  EXPECT_EQ(Wait(f), 0);
  ExpectOneMergedLog("follower", {"A", "B", "--follow"}, 2 * each);
  // Its .LOG is the whole contest: every station's QSOs as records, and a
  // start without --share opens it as a contest of its own (the take-over).
  EXPECT_EQ(Stored("--follow"), static_cast<size_t>(2 * each));
  std::vector<std::string> calls;
  std::istringstream merged(Merged("A"));
  for (std::string id, call; merged >> id >> call && merged.ignore(1000, '\n');) calls.push_back(call);
  fs::current_path(DirOf("--follow"));
  std::ostringstream out, err;
  ASSERT_EQ(ParseCommandLine({"--scp", "off", Contest}, out, err), -1);
  keys.Press(' ').Press(Key::Escape).Press(Key::Enter).Press(Key::Enter);
  EXPECT_EQ(RunProgram(keys, err), ScriptEndedStatus) << err.str();
  ASSERT_EQ(Log.NewQsoNr, 2 * each + 1);
  std::vector<std::string> taken;
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) taken.push_back(Slot(k).CALL.str());
  std::sort(calls.begin(), calls.end());
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, calls);
  EXPECT_EQ(ContestTally.Totals().totalQsos, 2 * each);
}

}  // namespace

namespace {

// A shared contest on the headless backend, its server unreachable: what the
// .SHR holds of the other stations counts in the dupe check and the
// statistics, and the status line tells how the sharing stands.
class SharedContestScreenTest : public ProgramTest {
 public:
  int RunShared(const std::string& station) {
    if (!Exists("PFXWRLD.DAT")) WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    Options = RunOptions{};
    Options.contestArg = "TEST";
    Options.scpSystemFile.clear();
    Options.shareUrl = "nats://127.0.0.1:" + std::to_string(FreeLocalPort());
    Options.station = station;
    return RunProgram(keys, err);
  }
  static std::string Message(const std::string& station, uint32_t number, uint32_t version,
                             const std::string& call, const std::string& nrr, int points,
                             bool wiped = false) {
    SharedQso q;
    q.station = station;
    q.number = number;
    q.version = version;
    q.wiped = wiped;
    q.fields = {{"NR", QsoNumberText(number)}, {"DATE", "140626"}, {"UTC", "1100"},
                {"BAND", "20 "}, {"CALL", call}, {"RS", "59"}, {"RR", "59"}, {"NRR", nrr},
                {"DXCC", ""}, {"DIST", ""}, {"P", std::to_string(points)}};
    return EncodeSharedQso(q);
  }
};

TEST_F(SharedContestScreenTest, TheOtherStationsQsosCountInTheDupeCheckAndTheFigures) {
  WriteParFile();
  std::string shr;
  const struct {
    uint64_t sequence;
    std::string body;
  } stream[] = {
      {1, Message("RUN1", 1, 1, "CT1ABC", "LX", 6)},
      {2, Message("RUN1", 2, 1, "K1AA", "001", 3)},
      {3, Message("RUN1", 2, 2, "K1AB", "001", 3)},          // an edit: the call is K1AB
      {4, Message("RUN1", 2, 1, "K1AA", "001", 3)},          // the first version again, late
      {5, Message("RUN3", 1, 1, "DL7ZZ", "002", 3)},
      {6, Message("RUN3", 1, 2, "DL7ZZ", "002", 3, true)},  // wiped
      {7, "no message"},
  };
  for (const auto& m : stream) shr += ReceivedLine(m.sequence, m.body) + "\r\n";
  shr += "8 12345 STATION=RUN1\tNUMBER=9";  // cut short by a crash
  WriteFile("TEST.SHR", shr);
  PassStartUp();
  TypeQso("DL1XX", "123");
  keys.Type("CT1ABC").Pause(500).Press(Key::Enter);
  EXPECT_EQ(RunShared("RUN2"), ScriptEndedStatus) << err.str();

  // CT is RUN1's multiplier already: no pop-up for it.
  EXPECT_EQ(Row(19, 18, 45).find("new multipl."), std::string::npos) << Row(19);
  // The dupe window lists RUN1's QSO on 20 m, marked with its station.
  EXPECT_EQ(Row(22, 8, 44), "@RUN1  14.06.26 1100 CT1ABC 59 59LX 6");
  EXPECT_EQ(Row(8, 15, 26), "CT1ABC \xDB\xDB\xDB\xDB\xDB");
  // 20 m: DL1XX (3 points, DL), CT1ABC (6, CT and LX), K1AB (3, K); the
  // wiped DL7ZZ and K1AB's first version count nowhere.
  EXPECT_EQ(Row(10, 63, 79), "20    3   4    12");
  EXPECT_EQ(Row(16, 63, 78), "#QSO           3");
  // RUN1 and RUN3 seen; the QSO stored waits for the server.
  EXPECT_EQ(Row(18, 3, 58), " SHARE RUN2  2 stations  OFFLINE  last --:--  unacked 1 ");
}

}  // namespace

namespace {

TEST(ShareOptionsTest, BadSharingOptionsEndWithStatusTwoAndAMessage) {
  const struct {
    std::vector<std::string> args;
    const char* message;  // empty: accepted
  } cases[] = {
      {{"--share", "nats://127.0.0.1:4222", "--station", "RUN-1", "T"}, ""},
      {{"--share", "nats://127.0.0.1:4222", "--follow", "T"}, ""},
      {{"--share", "nats://[::1]:4222", "--station", "mult_2", "T"}, ""},  // upper-cased
      {{"--share", "nats://127.0.0.1:4222", "T"}, "--share needs --station NAME (or --follow)"},
      {{"--share", "http://host:4222", "--station", "A", "T"}, "--share: the server must be given"},
      {{"--share", "nats://user:pw@host:4222", "--station", "A", "T"}, "--share: the server's host"},
      {{"--share", "nats://h:1", "--station", "run 1", "T"}, "--station: use 1 to 16 capital"},
      {{"--share", "nats://h:1", "--station", "A\x1b[2J", "T"}, "--station: use 1 to 16 capital"},
      {{"--share", "nats://h:1", "--station", "A", "--follow", "T"}, "--follow takes no --station"},
      {{"--station", "A", "T"}, "--station needs --share"},
      {{"--follow", "T"}, "--follow needs --share"},
      {{"--share"}, "--share needs an argument"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    const int status = ParseCommandLine(c.args, out, err);
    if (*c.message == '\0') {
      EXPECT_EQ(status, -1) << c.args[1] << ": " << err.str();
      continue;
    }
    EXPECT_EQ(status, 2) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos) << "a control byte reached stderr";
  }
}

}  // namespace
