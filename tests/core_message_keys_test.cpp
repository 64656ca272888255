// The message keys with the real parts: ALSA through a configuration of the
// test's own whose PCM is a file (the samples that would reach the radio
// land in out.raw, the capture device reads in.raw), WAVs made by sox, and
// PTT on hamlib's dummy radio behind a rigctld that the test starts.
#include "core/message_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "console/keys.h"
#include "console/screen.h"
#include "model/log_file.h"
#include "model/contest_files.h"
#include "model/state.h"
#include "radio/rig.h"
#include "radio/voice.h"
#include "tests/support/daemons.h"
#include "tests/support/test_env.h"

namespace {

class MessageKeysTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // ALSA reads its configuration once per process; each test is a process.
    WriteFile("asound.conf", "pcm.!default { type file; slave.pcm \"null\"; file \"" + dir +
                                 "/out.raw\"; infile \"" + dir + "/in.raw\"; format \"raw\" }\n"
                                 "pcm.null { type null }\n");
    ::setenv("ALSA_CONFIG_PATH", (dir + "/asound.conf").c_str(), 1);
    ::mkdir("VOICE", 0777);
    Sox("VOICE/cq.wav", 1.5, 440);
    Sox("VOICE/exch.wav", 0.3, 660);
    for (int d = 0; d <= 9; ++d) Sox("VOICE/" + std::to_string(d) + ".wav", 0.12, 500 + 40 * d);
    Entry.files = ContestFilesFor("TEST");
    Params.StationCall = "F1XYZ";
    Log.LogCapacity = 20;
    AllocateLog();
    Log.CurrentQsoNr = 12;
    Log.NewQsoNr = 12;
    Slot(12).RS = "59";
  }
  void TearDown() override {
    StopKeyers();
    StopRig();
    TempDirTest::TearDown();
  }
  // A sine WAV of seconds at hz, 8000 Hz mono 16 bits, and its bare samples
  // beside it (NAME.raw), both by sox.
  void Sox(const std::string& wav, double seconds, int hz) {
    const std::string s = std::to_string(seconds), f = std::to_string(hz);
    ASSERT_EQ(std::system(("sox -n -r 8000 -b 16 -c 1 " + wav + " synth " + s + " sine " + f).c_str()), 0);
    ASSERT_EQ(std::system(("sox " + wav + " -t raw " + wav + ".raw").c_str()), 0);
  }
  std::string Raw(const std::string& wav) { return ReadFile("VOICE/" + wav + ".raw"); }

  void Load(const std::string& messages) {
    WriteFile("TEST.MSG", messages);
    LoadMessages();
    StartKeyers();
  }
  bool PlayedOut() { return Within(10, [] { return !VoicePlaying(); }); }
  // The dummy radio behind rigctld, reached through hamlib's NET model.
  int StartRadio() {
    const int port = StartDummyRigctld(rigctld, dir + "/rigctld.log");
    if (port == 0) return 0;
    Options.rigModel = 2;
    StartRig(RigSetting{2, "127.0.0.1:" + std::to_string(port), 0});
    if (!Within(5, [] { return LastRigReading().status == RigStatus::Answering; })) return 0;
    return port;
  }
  static std::string Ptt(int port) { return AskRigctld(port, "t"); }

  Daemon rigctld;
};

TEST_F(MessageKeysTest, AWholeMessageWithTheSerialReachesTheDeviceSampleForSample) {
  Load("F1 SSB CQ cq.wav {EXCH}\nF2 SSB EXCH {RST} exch.wav {EXCH}\n");
  struct Case {
    uint8_t key;
    std::string expected;
  };
  const Case cases[] = {
      {Key::F1, Raw("cq.wav") + Raw("1.wav") + Raw("2.wav")},
      {Key::F2, Raw("5.wav") + Raw("9.wav") + Raw("exch.wav") + Raw("1.wav") + Raw("2.wav")},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MessageKey(Extended(c.key)));
    EXPECT_TRUE(VoicePlaying());
    ASSERT_TRUE(PlayedOut());
    const std::string out = ReadFile("out.raw");
    EXPECT_EQ(out.size(), c.expected.size()) << int(c.key);
    EXPECT_TRUE(out == c.expected) << int(c.key);
  }
}

TEST_F(MessageKeysTest, PttFollowsTheMessageAndEscapeDropsItAndTheSound) {
  const int port = StartRadio();
  ASSERT_NE(port, 0) << "rigctld (Debian libhamlib-utils) did not answer";
  Load("F1 SSB CQ cq.wav\n");
  EXPECT_EQ(Ptt(port), "0");
  ASSERT_TRUE(MessageKey(Extended(Key::F1)));
  EXPECT_TRUE(Within(2, [&] { return Ptt(port) == "1"; })) << "no PTT while the message plays";
  ASSERT_TRUE(PlayedOut());
  EXPECT_TRUE(Within(2, [&] { return Ptt(port) == "0"; })) << "PTT held after the message";
  EXPECT_EQ(ReadFile("out.raw"), Raw("cq.wav"));

  ASSERT_TRUE(MessageKey(Extended(Key::F1)));
  ASSERT_TRUE(Within(2, [&] { return Ptt(port) == "1" && ReadFile("out.raw").size() > 0; }));
  ASSERT_TRUE(MessageKey(Ordinary(Key::Escape)));
  EXPECT_FALSE(VoicePlaying());
  EXPECT_TRUE(Within(0.5, [&] { return Ptt(port) == "0"; })) << "PTT held after Escape";
  // The sound stopped too: a part of the message, and no more comes.
  const size_t cut = ReadFile("out.raw").size();
  EXPECT_LT(cut, Raw("cq.wav").size());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ReadFile("out.raw").size(), cut);
  EXPECT_EQ(Ptt(port), "0");
}

TEST_F(MessageKeysTest, ASecondKeyReplacesTheMessageAndF12SendsTheLastAgain) {
  const int port = StartRadio();
  ASSERT_NE(port, 0);
  Load("F1 SSB CQ cq.wav\nF2 SSB EXCH exch.wav {EXCH}\n");
  ASSERT_TRUE(MessageKey(Extended(Key::F1)));
  ASSERT_TRUE(Within(2, [&] { return Ptt(port) == "1"; }));
  ASSERT_TRUE(MessageKey(Extended(Key::F2)));
  ASSERT_TRUE(PlayedOut());
  // The device was opened anew for F2, so the file holds F2 alone, whole.
  EXPECT_TRUE(ReadFile("out.raw") == Raw("exch.wav") + Raw("1.wav") + Raw("2.wav"));
  EXPECT_TRUE(Within(2, [&] { return Ptt(port) == "0"; }));
  std::filesystem::remove("out.raw");
  ASSERT_TRUE(MessageKey(Extended(Key::F12)));
  ASSERT_TRUE(PlayedOut());
  EXPECT_TRUE(ReadFile("out.raw") == Raw("exch.wav") + Raw("1.wav") + Raw("2.wav"));
}

TEST_F(MessageKeysTest, AutoCqRepeatsF1AfterThePauseUntilAKey) {
  Load("REPEAT 3\nF1 SSB CQ exch.wav\n");
  ASSERT_TRUE(MessageKey(Extended(Key::AltR)));
  ASSERT_TRUE(PlayedOut());
  KeyerTick();  // the pause starts
  keys.nowMicros += 2900000;
  KeyerTick();
  EXPECT_FALSE(VoicePlaying()) << "F1 again before the pause is over";
  keys.nowMicros += 100000;
  KeyerTick();
  EXPECT_TRUE(VoicePlaying()) << "no F1 after the pause";
  // Any key ends the repeat (and is a key as usual: not used up).
  EXPECT_FALSE(MessageKey(Ordinary('K')));
  ASSERT_TRUE(PlayedOut());
  KeyerTick();
  keys.nowMicros += 30000000;
  KeyerTick();
  EXPECT_FALSE(VoicePlaying());
}

TEST_F(MessageKeysTest, ABadFileNamesItsLinesAndTheOtherKeysWork) {
  Load("F1 SSB CQ cq.wav\nF3 SSB\nF4 SSB TU tu.wav\nF5 SSB TEST {CALL}\nF2 SSB EXCH exch.wav\n");
  const std::vector<std::string> expected = {
      "TEST.MSG line 2: a message needs a mode (SSB or CW), a label and a text",
      "TEST.MSG line 3: VOICE/tu.wav: not found",
      "VOICE: fields miss a.wav b.wav c.wav d.wav e.wav f.wav g.wav h.wav i.wav j.wav k.wav l.wav "
      "m.wav n.wav o.wav p.wav q.wav r.wav s.wav t.wav u.wav v.wav w.wav x.wav y.wav z.wav slash.wav",
  };
  EXPECT_EQ(LoadedMessages().problems, expected);
  // F4 sends nothing (the bell), F2 and F1 play whole.
  const int bells = keys.bells;
  EXPECT_TRUE(MessageKey(Extended(Key::F4)));
  EXPECT_FALSE(VoicePlaying());
  EXPECT_EQ(keys.bells, bells + 1);
  for (uint8_t key : {Key::F2, Key::F1}) {
    std::filesystem::remove("out.raw");
    ASSERT_TRUE(MessageKey(Extended(key)));
    ASSERT_TRUE(PlayedOut());
    EXPECT_TRUE(ReadFile("out.raw") == Raw(key == Key::F2 ? "exch.wav" : "cq.wav")) << int(key);
  }
}

TEST_F(MessageKeysTest, ADeviceThatFailsKeysNothingAndIsReported) {
  const int port = StartRadio();
  ASSERT_NE(port, 0);
  Options.audioDevice = "nosuchdevice";
  Load("F1 SSB CQ cq.wav\n");
  ASSERT_TRUE(MessageKey(Extended(Key::F1)));
  ASSERT_TRUE(PlayedOut());
  EXPECT_EQ(Ptt(port), "0");
  EXPECT_FALSE(RigPttKeyed());
  KeyerTick();
  // The device and ALSA's reason, on the message line.
  EXPECT_EQ(Row(19, 14, 42), " AUDIO NOSUCHDEVICE: NO SUCH ");
}

// The radio in CW: the keys send the CW messages, to cwdaemon.
TEST_F(MessageKeysTest, InCwTheKeysSendTextToCwdaemonAndTwoKeysSetTheSpeed) {
  const int port = StartRadio();
  ASSERT_NE(port, 0);
  Daemon cwdaemon;
  const std::string trace = dir + "/cwdaemon.log";
  const int cwPort = StartCwdaemon(cwdaemon, trace);
  ASSERT_NE(cwPort, 0) << "cwdaemon (tools/install-deps.sh) did not start";
  EXPECT_EQ(OperatingMode(), MessageMode::Ssb);
  ASSERT_EQ(AskRigctld(port, "M CW 500"), "RPRT 0");
  ASSERT_TRUE(Within(5, [] { return OperatingMode() == MessageMode::Cw; }));
  Options.cwKeyer = "cwdaemon:127.0.0.1:" + std::to_string(cwPort);
  Load("CWSPEED 30\nF1 SSB CQ cq.wav\nF1 CW CQ cq test {MYCALL}\nF2 CW EXCH {CALL} 5NN {EXCH}\n");
  Slot(12).CALL = "DL1ABC";
  auto shows = [&](const std::string& text) {
    return Within(5, [&] { return ReadFile(trace).find(text) != std::string::npos; });
  };
  struct Case {
    PcKey key;
    const char* traced;
  };
  const Case cases[] = {
      {Extended(Key::F1), "request: \"CQ TEST F1XYZ\""},
      {Extended(Key::AltU), "requested morse speed [wpm]: \"32\""},
      {Extended(Key::AltD), "requested morse speed [wpm]: \"30\""},
      {Extended(Key::AltD), "requested morse speed [wpm]: \"28\""},
      {Extended(Key::F2), "request: \"DL1ABC 5NN 12\""},
      {Ordinary(Key::Escape), "requested aborting of message"},
  };
  for (const Case& c : cases) {
    const size_t before = ReadFile(trace).size();
    ASSERT_TRUE(MessageKey(c.key)) << c.traced;
    EXPECT_TRUE(Within(5, [&] { return ReadFile(trace).find(c.traced, before) != std::string::npos; }))
        << c.traced << "\n" << ReadFile(trace).substr(before);
  }
  EXPECT_TRUE(shows("requested morse speed [wpm]: \"30\""));
  // No sound and no PTT: CW keys through its own keyer.
  EXPECT_FALSE(VoicePlaying());
  EXPECT_EQ(Ptt(port), "0");
}

TEST_F(MessageKeysTest, CwMessagesGetTheFieldsFilledIn) {
  Load("F1 CW CQ cq test {MYCALL} {MYCALL} test\nF2 CW EXCH {CALL} {RST} {EXCH}\n");
  Slot(12).CALL = "DL1ABC";
  EXPECT_EQ(MessageText(1, MessageMode::Cw), "CQ TEST F1XYZ F1XYZ TEST");
  EXPECT_EQ(MessageText(2, MessageMode::Cw), "DL1ABC 59 12");
}

// Recording reads the capture device until Enter (the new sound is written
// whole, in place of the old one) or Escape (the old file stays).
class RecordTest : public MessageKeysTest {
 protected:
  void SetUp() override {
    MessageKeysTest::SetUp();
    ASSERT_EQ(std::system("sox -n -r 8000 -b 16 -c 1 -t raw in.raw synth 5 sine 300"), 0);
  }
};

// The backend holds the operator's key until the capture has taken sound.
struct WaitForSoundBackend : HeadlessBackend {
  bool TakeKey(PcKey& key) override { return RecordingLevel() > 0 && HeadlessBackend::TakeKey(key); }
};

TEST_F(RecordTest, EnterKeepsTheRecordingAndEscapeTheOldFile) {
  struct Case {
    uint8_t key;
    bool kept;
  };
  for (const Case c : {Case{Key::Escape, false}, Case{Key::Enter, true}}) {
    Load("F1 SSB CQ cq.wav {EXCH}\n");
    const std::string old = ReadFile("VOICE/cq.wav");
    WaitForSoundBackend backend;
    Console.backend = &backend;
    backend.Press(c.key);
    EXPECT_TRUE(RecordCommand("RECF1"));
    Console.backend = &keys;
    const std::string now = ReadFile("VOICE/cq.wav");
    if (!c.kept) {
      EXPECT_EQ(now, old);
      StopKeyers();
      continue;
    }
    ASSERT_GT(now.size(), 44u);
    // A plain WAV of the same format, its samples the first of in.raw.
    EXPECT_EQ(now.substr(0, 4), "RIFF");
    const std::string samples = now.substr(44);
    EXPECT_GT(samples.size(), 0u);
    // The first byte that differs, if any, and what the device had.
    const std::string in = ReadFile("in.raw");
    size_t same = 0;
    while (same < samples.size() && same < in.size() && samples[same] == in[same]) ++same;
    EXPECT_EQ(same, samples.size()) << "of " << in.size() << " bytes captured";
    EXPECT_EQ(now.substr(20, 16), old.substr(20, 16));  // the fmt chunk's fields
    // No temporary is left beside it, and the key plays the new sound.
    for (const auto& e : std::filesystem::directory_iterator("VOICE"))
      EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
    ASSERT_TRUE(MessageKey(Extended(Key::F1)));
    ASSERT_TRUE(PlayedOut());
    EXPECT_TRUE(ReadFile("out.raw") == samples + Raw("1.wav") + Raw("2.wav"));
  }
  EXPECT_FALSE(RecordCommand("RECF11"));
  EXPECT_FALSE(RecordCommand("DL1ABC"));
}

}  // namespace
