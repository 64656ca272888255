#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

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
    const std::optional<uint16_t> read = ReadNumber();
    const uint16_t value = read.value_or(0);
    EXPECT_EQ(read.has_value(), c.ok);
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

// The headless backend, noting every wait for a key it is asked for.
struct CountingWaits : HeadlessBackend {
  void WaitForInput(int64_t maxMicros) override {
    limits.push_back(maxMicros);
    HeadlessBackend::WaitForInput(maxMicros);
  }
  std::vector<int64_t> limits;
};

int shownTicks = 0;
// Shows something every 18th tick, as the clock does, and says so.
void EveryEighteenthTick() {
  if (++ticks % 18 == 0) ++shownTicks;
  WakeInTicks(18 - ticks % 18);
}

TEST_F(InputTest, AKeyWaitSleepsUntilTheTickTheHandlerAskedFor) {
  struct Case {
    const char* what;
    void (*handler)();
    size_t waits;  // for a key 10 s away
    int shown;
  } cases[] = {
      // The first tick (nothing asked yet), 10 clock faces, then the key.
      {"a handler that asks", EveryEighteenthTick, 12, 10},
      {"a handler that does not", CountTick, 183, 0},  // every tick, as it might show any
      {"no handler", nullptr, 1, 0},                   // only the key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingWaits waits;
    Console.backend = &waits;
    ticks = shownTicks = 0;
    if (c.handler) InstallTickHandler(c.handler);
    waits.Pause(10000).Press('x');
    EXPECT_EQ(GetKey(), Ordinary('x'));
    EXPECT_EQ(waits.limits.size(), c.waits);
    // The ticks are the same however often the wait woke.
    EXPECT_EQ(ticks, c.handler ? 182 : 0);
    EXPECT_EQ(shownTicks, c.shown);
    if (!c.handler) {
      EXPECT_EQ(waits.limits.front(), -1);  // no limit
    }
    RemoveTickHandler();
  }
  Console.backend = &keys;
}

void AskTwice() {
  ++ticks;
  WakeInTicks(18);
  WakeInTicks(3);  // another part of the handler shows something sooner
  WakeInTicks(9);
}

TEST_F(InputTest, OfTwoAsksOnOneTickTheEarliestHolds) {
  CountingWaits waits;
  Console.backend = &waits;
  ticks = 0;
  InstallTickHandler(AskTwice);
  waits.Pause(1000).Press('x');
  EXPECT_EQ(GetKey(), Ordinary('x'));
  // Ticks 1, 4, 7, ... up to 1 s (18 ticks), then the key.
  EXPECT_EQ(waits.limits.size(), 7u);
  EXPECT_EQ(ticks, 18);
  RemoveTickHandler();
  Console.backend = &keys;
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
