#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using InputTest = TempDirTest;

TEST_F(InputTest, ReadLineEchoesAndEditsUpToItsCapacity) {
  SetWindow(1, 1, 80, 25);
  GotoXY(5, 3);
  keys.Type("abcX").Press(Key::Backspace).Type("defghijk").Press(Key::Enter);
  EXPECT_EQ(ReadLine(8), "abcdefgh");
  EXPECT_EQ(Row(3, 5, 14), "abcdefgh  ");
  EXPECT_EQ(WhereY(), 4);  // Enter ends the line

  GotoXY(5, 6);
  keys.Type("wrong").Press(Key::Escape).Type("ok").Press(Key::Enter);
  EXPECT_EQ(ReadLine(8), "ok");
  EXPECT_EQ(Row(6, 5, 10), "ok    ");
}

TEST_F(InputTest, ReadLineOrGiveUpEndsOnEscapeOnlyOnAnEmptyLine) {
  SetWindow(1, 1, 80, 25);
  GotoXY(5, 3);
  std::string line = "old";
  keys.Type("ab").Press(Key::Escape).Type("cd").Press(Key::Enter);
  EXPECT_TRUE(ReadLineOrGiveUp(8, line));  // the first Escape erased "ab"
  EXPECT_EQ(line, "cd");
  keys.Type("x").Press(Key::Escape).Press(Key::Escape).Type("y");
  EXPECT_FALSE(ReadLineOrGiveUp(8, line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(keys.events.size(), 1u);  // the key after it is left for the next read
}

TEST_F(InputTest, RingBellGoesToTheBackendUnlessTheBellIsOff) {
  RingBell();
  EXPECT_EQ(keys.bells, 1);
  Console.bellOff = true;
  RingBell();
  EXPECT_EQ(keys.bells, 1);
  Console.backend = nullptr;  // before a backend is there it does nothing
  Console.bellOff = false;
  RingBell();
  Console.backend = &keys;
  EXPECT_EQ(keys.bells, 1);
}

TEST_F(InputTest, ReadNumberGivesAnErrorResultForNonNumbers) {
  struct Case {
    const char* typed;
    bool ok;
    uint16_t value;
  } cases[] = {{"12", true, 12}, {"0", true, 0}, {"65535", true, 65535}, {"65536", false, 0},
               {"1a", false, 0}, {"", false, 0},   {"abc", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    keys.Type(c.typed).Press(Key::Enter);
    uint16_t value = 0;
    EXPECT_EQ(ReadNumber(value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

int ticks = 0;
void CountTick() { ++ticks; }

TEST_F(InputTest, TicksRunAtThePcRateWhileWaiting) {
  ticks = 0;
  InstallTickHandler(CountTick);
  keys.Pause(10000).Press('x');
  EXPECT_EQ(GetKey(), Ordinary('x'));
  EXPECT_EQ(ticks, 182);  // 10 s at 18.2065 ticks per second
  WaitMilliseconds(1000);
  EXPECT_EQ(ticks, 200);
  RemoveTickHandler();
}

TEST_F(InputTest, AWaitingKeyEndsTheWaitEarlyAndStaysToBeRead) {
  ticks = 0;
  InstallTickHandler(CountTick);
  EXPECT_FALSE(WaitMillisecondsOrKey(1000));  // no key: the whole wait, its ticks run
  EXPECT_EQ(keys.nowMicros, 1000000);
  EXPECT_EQ(ticks, 18);
  keys.Pause(300).Ext(Key::F1);
  EXPECT_TRUE(WaitMillisecondsOrKey(2000));
  EXPECT_EQ(keys.nowMicros, 1300000);
  EXPECT_EQ(ticks, 23);
  EXPECT_TRUE(WaitMillisecondsOrKey(2000));  // still waiting: at once
  EXPECT_EQ(keys.nowMicros, 1300000);
  EXPECT_EQ(GetKey(), Extended(Key::F1));
  RemoveTickHandler();
}

TEST_F(InputTest, ExtendedKeysReadAsZeroThenScanCode) {
  keys.Ext(Key::F11).Press('a');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), Key::F11);
  EXPECT_EQ(ReadKey(), 'a');
}

TEST_F(InputTest, KeyPressedSeesOnlyKeysThatHaveArrived) {
  keys.Pause(100).Press('a');
  EXPECT_FALSE(KeyPressed());
  WaitMilliseconds(150);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(GetKey(), Ordinary('a'));
}

TEST_F(InputTest, AUsedUpScriptEndsTheRun) {
  try {
    GetKey();
    FAIL() << "no key should have come";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.status, ScriptEndedStatus);
  }
}

TEST_F(InputTest, LineInputErasesWhereTheCharactersWereEchoedWhenTheLineWraps) {
  // Ten columns: the line starts at column 6 and wraps onto row 2.
  SetWindow(11, 11, 20, 14);
  TextBackground(1);
  TextColor(15);
  ClearWindow();
  GotoXY(6, 1);
  keys.Type("ABCDEFG")
      .Press(Key::Backspace)
      .Press(Key::Backspace)
      .Press(Key::Backspace)
      .Type("xy")
      .Press(Key::Enter);
  EXPECT_EQ(ReadLine(8), "ABCDxy");
  EXPECT_EQ(Row(11, 11, 20), "     ABCDx");
  EXPECT_EQ(Row(12, 11, 20), "y         ");
  EXPECT_EQ(WhereY(), 3);

  GotoXY(6, 3);
  keys.Type("HIJKLMN").Press(Key::Backspace).Press(Key::Backspace).Press(Key::Backspace);
  keys.Press(Key::Backspace).Press(Key::Backspace).Press(Key::Backspace).Press(Key::Enter);
  EXPECT_EQ(ReadLine(8), "H");
  EXPECT_EQ(Row(13, 11, 20), "     H    ");
  EXPECT_EQ(Row(14, 11, 20), "          ");
  EXPECT_EQ(ReadCell(11, 14).attr, 15 + 16 * 1);  // where M stood
}

TEST_F(InputTest, EscapeErasesAWrappedLineAndTheCursorGoesBackToItsStart) {
  SetWindow(11, 11, 20, 14);
  ClearWindow();
  GotoXY(6, 2);
  keys.Type("ABCDEFG").Press(Key::Escape);
  keys.Type("ok").Press(Key::Enter);
  EXPECT_EQ(ReadLine(8), "ok");
  EXPECT_EQ(Row(12, 11, 20), "     ok   ");
  EXPECT_EQ(Row(13, 11, 20), "          ");
}

}  // namespace
