// The radio on the logging screen, whole runs with hamlib's dummy radio in
// this process: the kHz in the header, the band of the new-QSO line following
// the radio, a logged QSO under edit left alone, a typed number tuning the
// radio, and the same number refused when there is no radio.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "core/program.h"
#include "model/colours.h"
#include "model/state.h"
#include "tests/support/paced_backend.h"
#include "tests/support/program_fixture.h"
#include "radio/rig.h"

namespace {

class RigWatchTest : public ProgramTest {
 protected:
  // Hold the script here until open() is true.
  void HoldUntil(std::function<bool()> open) { paced.gates.push_back({keys.events.size(), open}); }
  int RunWithRig(const RigSetting& setting) {
    WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    WriteParFile();
    Options = RunOptions{};
    Options.contestArg = "TEST";
    Options.scpFile = "off";
    Options.rigModel = setting.model;
    Options.rigDevice = setting.device;
    paced.total = keys.events.size();
    const int status = RunProgram(paced, err);
    Console.backend = &keys;
    return status;
  }
  static std::string Khz() { return Row(4, 50, 60); }
  static bool Answering() { return LastRigReading().status == RigStatus::Answering; }
  // The BAND column of the log window's row r.
  static std::string BandOnRow(int r) { return Row(6 + r, 30, 32); }
  // The statistics row of band b is highlighted: its background is brown.
  static bool Highlighted(int band) { return (ReadCell(63, band + 6).attr >> 4 & 7) == Pc::Brown; }

  PacedBackend paced{keys};
};

TEST_F(RigWatchTest, TheNewLineFollowsTheRadioAndTheKhzShows) {
  PassStartUp();
  HoldUntil([] { return Khz() == " 145000 kHz"; });  // the dummy starts on 2 m: no band
  keys.Type("7050").Press(Key::Enter);
  std::string callAfterTuning;
  HoldUntil([&] {
    callAfterTuning = Row(7, 15, 28);
    return Khz() == " 7050.0 kHz" && BandOnRow(1) == "40 ";
  });
  TypeQso("DL1ABC", "1");
  HoldUntil([] { return BandOnRow(2) == "40 "; });
  EXPECT_EQ(RunWithRig({1, "", 0}), ScriptEndedStatus);

  EXPECT_EQ(callAfterTuning, std::string(14, ' '));  // the number was not kept as a call
  EXPECT_EQ(keys.bells, 0);
  EXPECT_EQ(Entry.CurrentBand, 3);
  EXPECT_TRUE(Highlighted(3));
  EXPECT_FALSE(Highlighted(4));
  EXPECT_EQ(ReadCell(60, 4).attr, Colour::RigFrequency);
  const std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 1u);  // the number was never logged
  EXPECT_EQ(log[0].CALL.str(), "DL1ABC");
  EXPECT_EQ(log[0].BAND.str(), "40 ");
}

TEST_F(RigWatchTest, ALoggedQsoUnderEditKeepsItsBandAndTheNewLineTakesItOnReturn) {
  PassStartUp();
  HoldUntil(Answering);
  keys.Type("7050").Press(Key::Enter);
  HoldUntil([] { return BandOnRow(1) == "40 "; });
  TypeQso("DL1ABC", "1");
  keys.Ext(Key::Up);  // QSO 1, a logged line
  // A number typed over its call tunes the radio; the QSO keeps its call.
  for (int i = 0; i < 6; ++i) keys.Press(Key::Backspace);
  keys.Type("21200").Press(Key::Enter);
  HoldUntil([] { return Khz() == "21200.0 kHz"; });
  keys.Pause(500);  // ticks go by on the logged line
  std::string bandWhileEditing, callWhileEditing;
  int currentWhileEditing = 0;
  HoldUntil([&] {
    bandWhileEditing = BandOnRow(1);
    callWhileEditing = Row(7, 15, 20);
    currentWhileEditing = Entry.CurrentBand;
    return true;
  });
  keys.Ext(Key::Down);  // back on the new line
  HoldUntil([] { return BandOnRow(2) == "15 "; });
  EXPECT_EQ(RunWithRig({1, "", 0}), ScriptEndedStatus);

  EXPECT_EQ(bandWhileEditing, "40 ");
  EXPECT_EQ(callWhileEditing, "DL1ABC");  // the number tuned the radio and was not kept
  EXPECT_EQ(currentWhileEditing, 3);
  EXPECT_EQ(Entry.CurrentBand, 5);
  EXPECT_TRUE(Highlighted(5));
  EXPECT_EQ(Slot(1).BAND.str(), "40 ");
  EXPECT_EQ(Slot(1).CALL.str(), "DL1ABC");
}

TEST_F(RigWatchTest, ABandKeyHoldsUntilTheRadioGoesToAnotherBand) {
  PassStartUp();
  HoldUntil(Answering);
  keys.Type("14250").Press(Key::Enter);
  HoldUntil([] { return Khz() == "14250.0 kHz"; });
  keys.Pause(300);
  keys.Ext(Key::AltF1);  // 20 m to 15 m by hand, the radio stays on 20 m
  keys.Pause(500);
  int afterKey = 0;
  HoldUntil([&] {
    afterKey = Entry.CurrentBand;
    return true;
  });
  keys.Type("3790").Press(Key::Enter);
  HoldUntil([] { return BandOnRow(1) == "80 "; });
  EXPECT_EQ(RunWithRig({1, "", 0}), ScriptEndedStatus);
  EXPECT_EQ(afterKey, 5);
  EXPECT_EQ(Entry.CurrentBand, 2);
}

TEST_F(RigWatchTest, WithoutARadioATypedNumberIsRefusedAndNothingShows) {
  PassStartUp();
  keys.Type("14250").Press(Key::Enter);
  keys.Pause(300).Type("X");  // still typing in the CALL field, the bell heard
  EXPECT_EQ(RunWithRig({0, "", 0}), ScriptEndedStatus);
  EXPECT_EQ(Row(7, 15, 20), "14250X");
  EXPECT_EQ(Slot(1).CALL.str(), "14250X");
  EXPECT_EQ(keys.bells, 1);
  EXPECT_EQ(Khz(), std::string(11, ' '));
  EXPECT_FALSE(Exists("TEST.LOG") && !ReadLogFile().empty());
}

TEST_F(RigWatchTest, ASilentRadioShowsRigQuestionMarkAndTypingGoesOn) {
  PassStartUp();
  HoldUntil([] { return Khz() == "       RIG?"; });
  keys.Type("14250").Press(Key::Enter);  // refused: nobody to tune
  keys.Pause(300).Type("X");
  EXPECT_EQ(RunWithRig({2, "127.0.0.1:1", 0}), ScriptEndedStatus);  // nothing listens on port 1
  EXPECT_EQ(ReadCell(60, 4).attr, Colour::RigSilent);
  EXPECT_EQ(Row(7, 15, 20), "14250X");
  EXPECT_EQ(keys.bells, 1);
  EXPECT_EQ(Entry.CurrentBand, 4);
}

}  // namespace
