// The CW keyer: the --cw text, the length of a text in Morse, and messages
// sent to a real cwdaemon that this test starts on a free localhost port.
#include "radio/cw.h"

#include "radio/rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/daemons.h"

namespace {

TEST(CwTest, TheOptionNamesTheKeyerAndItsPort) {
  struct Case {
    const char* text;
    CwKeyer keyer;
    const char* host;
    int port;
  };
  const Case good[] = {
      {"hamlib", CwKeyer::Hamlib, "127.0.0.1", 6789},
      {"cwdaemon", CwKeyer::Cwdaemon, "127.0.0.1", 6789},
      {"cwdaemon:7000", CwKeyer::Cwdaemon, "127.0.0.1", 7000},
      {"cwdaemon:shack:6790", CwKeyer::Cwdaemon, "shack", 6790},
      {"cwdaemon:::1:6790", CwKeyer::Cwdaemon, "::1", 6790},
  };
  for (const Case& c : good) {
    CwSetting s;
    std::string problem;
    ASSERT_TRUE(ParseCwSetting(c.text, s, problem)) << c.text << ": " << problem;
    EXPECT_EQ(s.keyer, c.keyer) << c.text;
    EXPECT_EQ(s.host, c.host) << c.text;
    EXPECT_EQ(s.port, c.port) << c.text;
  }
  for (const char* bad : {"", "winkeyer", "cwdaemonx", "cwdaemon:", "cwdaemon:0", "cwdaemon:70000",
                          "cwdaemon:host:", "cwdaemon::6789", "cwdaemon:port"}) {
    CwSetting s;
    std::string problem;
    EXPECT_FALSE(ParseCwSetting(bad, s, problem)) << bad;
    EXPECT_FALSE(problem.empty()) << bad;
  }
}

TEST(CwTest, TextLengthFollowsParisTiming) {
  struct Case {
    const char* text;
    int wpm;
    int ms;
  };
  // PARIS and its word gap are 50 dots; a dot is 1200/wpm ms.
  const Case cases[] = {
      {"PARIS ", 20, 3000}, {"PARIS ", 30, 2000}, {"paris ", 20, 3000},
      {"E", 20, 4 * 60},  // the dot and the letter gap after it
      {"T", 12, 6 * 100}, {"EE", 20, 8 * 60}, {"E E", 20, 12 * 60}, {"", 20, 0}, {"E", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CwMillis(c.text, c.wpm), c.ms) << c.text << " at " << c.wpm;
}

class CwdaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pdlog-cw.XXXXXX";
    dir = ::mkdtemp(pattern);
    log = dir + "/cwdaemon.log";
    port = StartCwdaemon(daemon, log);
    ASSERT_NE(port, 0) << "cwdaemon (tools/install-deps.sh) did not start:\n" << Log();
  }
  void TearDown() override {
    StopCw();
    daemon.Stop();
    std::system(("rm -rf " + dir).c_str());
  }
  std::string Log() const {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool LogShows(const std::string& text) {
    return Within(5, [&] { return Log().find(text) != std::string::npos; });
  }
  size_t Count(const std::string& text) const {
    const std::string l = Log();
    size_t n = 0;
    for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + 1)) ++n;
    return n;
  }

  std::string dir, log;
  Daemon daemon;
  int port = 0;
};

TEST_F(CwdaemonTest, TextSpeedAndStopReachCwdaemon) {
  std::string problem;
  ASSERT_TRUE(StartCw(CwSetting{CwKeyer::Cwdaemon, "127.0.0.1", port}, problem)) << problem;
  ASSERT_TRUE(SendCw("cq test f1xyz", 30));
  EXPECT_TRUE(LogShows("requested morse speed [wpm]: \"30\"")) << Log();
  EXPECT_TRUE(LogShows("request: \"CQ TEST F1XYZ\"")) << Log();
  // Faster while it sends.
  SetCwSpeed(36);
  EXPECT_TRUE(LogShows("requested morse speed [wpm]: \"36\"")) << Log();
  ASSERT_TRUE(LogShows("keying event \"1\"")) << Log();
  StopCwSending();
  ASSERT_TRUE(LogShows("requested aborting of message")) << Log();
  // Nothing more is keyed once the abort is taken: the rest of the text
  // (seconds of it at 36 wpm) never comes.
  ASSERT_TRUE(LogShows("keying event \"0\""));
  const size_t keyDowns = Count("keying event \"1\"");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(Count("keying event \"1\""), keyDowns) << Log();
}

TEST_F(CwdaemonTest, ASecondMessageReplacesTheFirst) {
  std::string problem;
  ASSERT_TRUE(StartCw(CwSetting{CwKeyer::Cwdaemon, "127.0.0.1", port}, problem)) << problem;
  ASSERT_TRUE(SendCw("CQ CQ CQ CQ TEST", 24));
  ASSERT_TRUE(LogShows("request: \"CQ CQ CQ CQ TEST\""));
  ASSERT_TRUE(SendCw("TU 73", 24));
  EXPECT_TRUE(LogShows("request: \"TU 73\"")) << Log();
  const std::string l = Log();
  const size_t abort = l.find("requested aborting of message");
  ASSERT_NE(abort, std::string::npos) << l;
  EXPECT_LT(abort, l.find("request: \"TU 73\"")) << l;
}

// Through the radio's own keyer: hamlib's dummy behind rigctld, whose trace
// shows the speed and the text it was given.
TEST(HamlibCwTest, TextAndSpeedGoThroughTheRadio) {
  char pattern[] = "/tmp/pdlog-cw.XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string trace = dir + "/rigctld.log";
  Daemon rigctld;
  const int port = StartDummyRigctld(rigctld, trace, {"-vvvvv"});
  ASSERT_NE(port, 0) << "rigctld (Debian libhamlib-utils) did not start";
  StartRig(RigSetting{2, "127.0.0.1:" + std::to_string(port), 0});
  ASSERT_TRUE(Within(5, [] { return LastRigReading().status == RigStatus::Answering; }));
  std::string problem;
  ASSERT_TRUE(StartCw(CwSetting{CwKeyer::Hamlib, "", 0}, problem)) << problem;
  ASSERT_TRUE(SendCw("cq test f1xyz", 28));
  auto shows = [&](const std::string& text) {
    return Within(5, [&] {
      std::ifstream in(trace);
      std::stringstream s;
      s << in.rdbuf();
      return s.str().find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(shows("KEYSPD 28"));
  EXPECT_TRUE(shows("CQ TEST F1XYZ'"));
  StopCw();
  StopRig();
  rigctld.Stop();
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
