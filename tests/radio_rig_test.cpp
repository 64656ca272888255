// The radio: the --rig text, the contest bands, what the screen shows, and the
// worker with hamlib's dummy radio (model 1) in this process.
#include "radio/rig.h"

#include <gtest/gtest.h>
#include <hamlib/rig.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Poll until done() or two seconds have passed.
bool Within2s(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(RigTest, ParseRigSpecSplitsModelDeviceAndSpeed) {
  struct Case {
    const char* text;
    int model;
    const char* device;
    int baud;
  };
  const Case good[] = {
      {"1", 1, "", 0},
      {"2:localhost:4532", 2, "localhost:4532", 0},  // a network model: host:port is the device
      {"2:[::1]:4532", 2, "[::1]:4532", 0},
      {"3073:/dev/ttyUSB0:19200", 3073, "/dev/ttyUSB0", 19200},  // IC-7300 on a serial port
      {"3073:/dev/ttyUSB0", 3073, "/dev/ttyUSB0", 0},
  };
  for (const Case& c : good) {
    RigSetting setting;
    std::string problem;
    ASSERT_TRUE(ParseRigSetting(c.text, setting, problem)) << c.text << ": " << problem;
    EXPECT_EQ(setting.model, c.model) << c.text;
    EXPECT_EQ(setting.device, c.device) << c.text;
    EXPECT_EQ(setting.baud, c.baud) << c.text;
  }
  for (const char* bad : {"", "0", "x", "1x", ":/dev/ttyS0", "99999999", "3073:/dev/ttyUSB0:fast",
                          "3073:/dev/ttyUSB0:0"}) {
    RigSetting setting;
    std::string problem;
    EXPECT_FALSE(ParseRigSetting(bad, setting, problem)) << bad;
    EXPECT_FALSE(problem.empty()) << bad;
  }
}

TEST(RigTest, ContestBandsAreTheWidestOfTheRegions) {
  struct Case {
    int64_t hz;
    uint8_t band;
  };
  const Case cases[] = {
      {1799999, 0}, {1800000, 1}, {2000000, 1},   {2000001, 0},   {3500000, 2},   {4000000, 2},
      {5357000, 0}, {7000000, 3}, {7300000, 3},   {7300001, 0},   {10120000, 0},  {14000000, 4},
      {14250000, 4}, {14350000, 4}, {14350001, 0}, {18100000, 0}, {21000000, 5},  {21450000, 5},
      {21450001, 0}, {28000000, 6}, {29700000, 6}, {29700001, 0}, {145000000, 0}, {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ContestBandOfHz(c.hz), c.band) << c.hz;
}

TEST(RigTest, DisplayTextGivesTheKhzOrRigQuestionMark) {
  struct Case {
    RigReading reading;
    const char* text;
  };
  const Case cases[] = {
      {{RigStatus::NoRig, 0}, ""},
      {{RigStatus::Silent, 14250000}, "RIG?"},
      {{RigStatus::Answering, 14250000}, "14250.0 kHz"},
      {{RigStatus::Answering, 3795450}, "3795.5 kHz"},
      {{RigStatus::Answering, 1830000}, "1830.0 kHz"},
      {{RigStatus::Answering, 99999940}, "99999.9 kHz"},
      {{RigStatus::Answering, 145000000}, "145000 kHz"},
      {{RigStatus::Answering, 1296000000}, "1296000 kHz"},
      {{RigStatus::Answering, 10368100000}, "------- kHz"},
      {{RigStatus::Answering, 99999999999}, "------- kHz"},
  };
  for (const Case& c : cases) EXPECT_EQ(RigDisplayText(c.reading), c.text) << c.reading.hz;
}

TEST(RigTest, TheDummyRadioIsReadAndTunedByTheWorker) {
  EXPECT_EQ(LastRigReading().status, RigStatus::NoRig);
  EXPECT_FALSE(RequestRigFrequency(14250000));  // no radio

  StartRig(RigSetting{1, "", 0});
  ASSERT_TRUE(Within2s([] { return LastRigReading().status == RigStatus::Answering; }));
  EXPECT_EQ(LastRigReading().hz, 145000000);  // the dummy starts on 2 m

  EXPECT_TRUE(RequestRigFrequency(14250000));
  EXPECT_TRUE(Within2s([] { return LastRigReading().hz == 14250000; }));
  EXPECT_TRUE(RequestRigFrequency(7050000));
  EXPECT_TRUE(Within2s([] { return LastRigReading().hz == 7050000; }));
  EXPECT_FALSE(RequestRigFrequency(0));

  StopRig();
  EXPECT_EQ(LastRigReading().status, RigStatus::NoRig);
  EXPECT_FALSE(RequestRigFrequency(14250000));
}

TEST(RigTest, ARadioThatDoesNotAnswerIsSilentAndCannotBeTuned) {
  // Port 1 on this machine: nothing listens there.
  StartRig(RigSetting{2, "127.0.0.1:1", 0});
  EXPECT_EQ(LastRigReading().status, RigStatus::Silent);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(LastRigReading().status, RigStatus::Silent);
  EXPECT_FALSE(RequestRigFrequency(14250000));
  const auto before = std::chrono::steady_clock::now();
  StopRig();  // a worker waiting to try again stops at once
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  EXPECT_EQ(LastRigReading().status, RigStatus::NoRig);
}

TEST(RigTest, TheRadiosModeIsAContestModeOrNothing) {
  struct Case {
    uint64_t hamlib;
    std::optional<QsoMode> mode;
  };
  const Case cases[] = {
      {RIG_MODE_USB, QsoMode::Ssb},  {RIG_MODE_LSB, QsoMode::Ssb}, {RIG_MODE_AM, QsoMode::Ssb},
      {RIG_MODE_FM, QsoMode::Ssb},   {RIG_MODE_CW, QsoMode::Cw},   {RIG_MODE_CWR, QsoMode::Cw},
      {RIG_MODE_RTTY, std::nullopt}, {RIG_MODE_PKTUSB, std::nullopt}, {RIG_MODE_NONE, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(QsoModeOfRigMode(c.hamlib), c.mode) << c.hamlib;
}

TEST(RigTest, KhzAreRoundedFromHz) {
  struct Case {
    int64_t hz;
    uint32_t khz;
  };
  const Case cases[] = {{14250000, 14250}, {7050499, 7050}, {7050500, 7051}, {3799999, 3800},
                        {0, 0},            {-5, 0},         {499, 0},        {145000000, 145000}};
  for (const Case& c : cases) EXPECT_EQ(KhzOfHz(c.hz), c.khz) << c.hz;
}

TEST(RigTest, AFinishedQsoTakesTheRadiosKhzOnItsBandElseTheEdgeAndAWarning) {
  struct Case {
    const char* name;
    RigReading reading;
    uint8_t lineBand;
    uint32_t edge;
    uint32_t khz;
    bool warning;
  } cases[] = {
      {"on the line's band", {RigStatus::Answering, 14250400}, 4, 14000, 14250, false},
      {"30 m with the line on 80 m", {RigStatus::Answering, 10120000}, 2, 3500, 3500, true},
      {"another contest band", {RigStatus::Answering, 7050000}, 2, 3500, 3500, true},
      {"2 m", {RigStatus::Answering, 145000000}, 4, 14000, 14000, true},
      {"no radio", {RigStatus::NoRig, 0}, 5, 21000, 21000, false},
      {"a silent radio's last frequency", {RigStatus::Silent, 14250000}, 4, 14000, 14000, false},
  };
  for (const Case& c : cases) {
    const FinishedFrequency f =
        FrequencyOfFinishedQso(c.reading, ContestBandOfHz(c.reading.hz), c.lineBand, c.edge);
    EXPECT_EQ(f.khz, c.khz) << c.name;
    EXPECT_EQ(f.radioElsewhere, c.warning) << c.name;
  }
}

// rigctld with hamlib's dummy radio on a free localhost port, stopped by its
// pid; rigctl sets its mode and frequency as an operator's knob would.
class RigctldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int attempt = 0; attempt < 5 && pid == 0; ++attempt) {
      port = FreePort();
      const std::string portText = std::to_string(port);
      std::vector<const char*> argv = {"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", portText.c_str(), nullptr};
      if (::posix_spawnp(&pid, "rigctld", nullptr, nullptr, const_cast<char* const*>(argv.data()), environ) != 0) {
        pid = 0;
        GTEST_SKIP() << "rigctld is not installed (Debian libhamlib-utils)";
      }
      if (!Within2s([&] { return Rigctl("f") == 0; })) Stop();
    }
    ASSERT_NE(pid, 0) << "rigctld did not start on a free port";
  }
  void TearDown() override {
    StopRig();
    Stop();
  }
  int Rigctl(const std::string& command) {
    const std::string line =
        "rigctl -m 2 -r 127.0.0.1:" + std::to_string(port) + " " + command + " >/dev/null 2>&1";
    return std::system(line.c_str());
  }
  static int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
  }
  void Stop() {
    if (pid == 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
  }
  pid_t pid = 0;
  int port = 0;
};

TEST_F(RigctldTest, TheModeAndKhzFollowTheRadio) {
  StartRig(RigSetting{2, "127.0.0.1:" + std::to_string(port), 0});
  ASSERT_TRUE(Within2s([] { return LastRigReading().status == RigStatus::Answering; }));
  struct Step {
    const char* command;
    std::optional<QsoMode> mode;
  };
  const Step steps[] = {
      {"M CW 500", QsoMode::Cw},     {"M USB 2400", QsoMode::Ssb}, {"M CWR 500", QsoMode::Cw},
      {"M LSB 2400", QsoMode::Ssb}, {"M RTTY 500", std::nullopt},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    ASSERT_EQ(Rigctl(s.command), 0);
    EXPECT_TRUE(Within2s([&] { return LastRigReading().mode == s.mode; }));
  }
  ASSERT_EQ(Rigctl("F 7012300"), 0);
  EXPECT_TRUE(Within2s([] { return KhzOfHz(LastRigReading().hz) == 7012; }));
  StopRig();
  EXPECT_EQ(LastRigReading().mode, std::nullopt);
}

}  // namespace
