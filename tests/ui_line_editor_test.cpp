// The one-line editor, the clock dialog and the QSO time dialog, driven with
// scripted keys on the headless backend.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "model/clock.h"
#include "model/log_file.h"
#include "model/state.h"
#include "tests/support/test_env.h"
#include "ui/line_editor.h"

namespace {

class LineEditorTest : public TempDirTest {
 protected:
  // Edit text at (x, y) of the whole screen with the keys scripted so far.
  EditExit Edit(std::string& text, int limit, int x = 5, int y = 3) {
    return EditLine(x, y, limit, text);
  }
};

TEST_F(LineEditorTest, EmptyFieldShowsLimitBlanksAndTypingMovesTheCursor) {
  GotoXY(1, 3);
  WriteText(std::string(30, 'X'));
  keys.Type("abc");
  keys.Press(Key::Enter);
  std::string text;
  EXPECT_EQ(Edit(text, 14), EditExit::Enter);
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(Row(3, 1, 20), "XXXXABC           XX");
  EXPECT_EQ(CursorScreenCol(), 8);
  EXPECT_EQ(CursorScreenRow(), 3);
  EXPECT_TRUE(LineEditor.TextTyped);
}

TEST_F(LineEditorTest, OverwritesAndRefusesOnceTheLimitIsReached) {
  keys.Type("9");
  keys.Ext(Key::Right).Ext(Key::Right).Ext(Key::Right);
  keys.Type("5");
  keys.Type("6");            // the text is full: refused
  keys.Ext(Key::Left).Ext(Key::Left).Ext(Key::Left).Ext(Key::Left).Ext(Key::Left);
  keys.Type("7");            // refused even over a character in the middle
  keys.Press(Key::Enter);
  std::string text = "1234";
  EXPECT_EQ(Edit(text, 5), EditExit::Enter);
  EXPECT_EQ(text, "92345");
  EXPECT_EQ(Row(3, 5, 10), "92345 ");
}

TEST_F(LineEditorTest, BackspaceRemovesTheLastCharacterWhereverTheCursorIs) {
  GotoXY(1, 3);
  WriteText(std::string(12, 'X'));
  keys.Press(Key::Backspace).Press(Key::Enter);
  std::string text = "1234";
  EXPECT_EQ(Edit(text, 5), EditExit::Enter);
  EXPECT_EQ(text, "123");
  EXPECT_EQ(Row(3, 1, 12), "XXXX123  XXX");  // limit blanks, then the text
  EXPECT_EQ(CursorScreenCol(), 8);            // just behind the text
  EXPECT_FALSE(LineEditor.TextTyped);
}

TEST_F(LineEditorTest, DeleteRemovesTheCharacterAtTheCursorAndWipesTheOldEnd) {
  keys.Ext(Key::Right).Ext(Key::Del).Press(Key::Enter);
  std::string text = "1234";
  EXPECT_EQ(Edit(text, 5), EditExit::Enter);
  EXPECT_EQ(text, "134");
  EXPECT_EQ(Row(3, 5, 8), "134 ");
  EXPECT_EQ(CursorScreenCol(), 6);  // the cursor stays in place
  EXPECT_FALSE(LineEditor.TextTyped);
}

TEST_F(LineEditorTest, OnlyLettersDigitsSlashAndBlankCanBeTyped) {
  keys.Type("a,b.c-d/e f;");
  keys.Press(Key::Enter);
  std::string text;
  EXPECT_EQ(Edit(text, 20), EditExit::Enter);
  EXPECT_EQ(text, "ABCD/E F");
}

TEST_F(LineEditorTest, RightStopsAtTheLimitAndTypingPastTheEndAppends) {
  for (int i = 0; i < 8; ++i) keys.Ext(Key::Right);
  keys.Type("X").Press(Key::Enter);
  std::string text = "AB";
  EXPECT_EQ(Edit(text, 5), EditExit::Enter);
  EXPECT_EQ(text, "ABX");
  EXPECT_EQ(CursorScreenCol(), 5 + 5);  // cursor position 6, one past the limit
}

TEST_F(LineEditorTest, ExitCodesAndIgnoredKeys) {
  struct Case {
    PcKey key;
    EditExit exit;
  } cases[] = {
      {Ordinary(Key::Enter), EditExit::Enter}, {Ordinary(Key::Tab), EditExit::Tab},
      {Extended(Key::Up), EditExit::Up},       {Extended(Key::Down), EditExit::Down},
      {Ordinary(Key::Escape), EditExit::Escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.exit));
    // Keys with no meaning in the field change nothing.
    keys.Ext(Key::F1).Ext(Key::Home).Press(Key::CtrlEnter).Press(Key::Space - 1).Press(c.key);
    std::string text = "AB";
    EXPECT_EQ(Edit(text, 5), c.exit);
    EXPECT_EQ(text, "AB");
    EXPECT_EQ(CursorScreenCol(), 5);
  }
}

// The options: what a field takes, typing over a full text, Up and Down,
// Ctrl-Enter, the owner's hot key and the change callback.
TEST_F(LineEditorTest, OptionsChangeWhatTheFieldTakesAndHowItEnds) {
  std::vector<std::string> changes;
  EditOptions options;
  options.accepts = [](uint8_t c) { return c >= '0' && c <= '9'; };
  options.typeOverWhenFull = true;
  options.upDownExits = false;
  options.ctrlEnterExits = true;
  options.changed = [&](const std::string& t) { changes.push_back(t); };
  int hotKeys = 0;
  options.hotKey = [&](const PcKey& key) { return key == Ordinary(Key::CtrlN) && ++hotKeys; };
  keys.Type("a1");  // a letter is refused here; the full text is typed over
  keys.Ext(Key::Left).Ext(Key::Left).Type("9");
  keys.Press(Key::CtrlN);                  // the owner's key: the edit goes on where it was
  keys.Type("8").Ext(Key::Up).Ext(Key::Down).Press(Key::Backspace).Press(Key::CtrlEnter);
  std::string text = "1234";
  EXPECT_EQ(EditLine(5, 3, 4, text, options), EditExit::CtrlEnter);
  EXPECT_EQ(text, "983");
  EXPECT_EQ(changes, (std::vector<std::string>{"1234", "9234", "9834", "983"}));
  EXPECT_EQ(Row(3, 5, 8), "983 ");
  EXPECT_EQ(hotKeys, 1);
}

// The text operations shared by the line editor and the QSO field editors.
TEST(LineTextTest, PutEraseAndEraseLast) {
  struct Case {
    const char* text;
    size_t at;
    bool insert;
    const char* put;     // after PutCharAt(text, at, 'X', insert)
    const char* erased;  // after EraseCharAt(text, at)
  } cases[] = {
      {"ABC", 0, false, "XBC", "BC"},  {"ABC", 1, true, "AXBC", "AC"},
      {"ABC", 3, false, "ABCX", "ABC"}, {"ABC", 9, true, "ABCX", "ABC"},  // past the end: appended
      {"", 0, false, "X", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.at));
    std::string put = c.text, erased = c.text;
    PutCharAt(put, c.at, 'X', c.insert);
    EraseCharAt(erased, c.at);
    EXPECT_EQ(put, c.put);
    EXPECT_EQ(erased, c.erased);
  }
  std::string text = "AB";
  EraseLastChar(text);
  EXPECT_EQ(text, "A");
  EraseLastChar(text);
  EraseLastChar(text);  // nothing left: nothing happens
  EXPECT_EQ(text, "");
}

class ClockDialogTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    keys.nowMicros = 37'000'000;  // 2026-06-14 12:00:37 on the program clock
  }
  // Run the dialog; a script that ends inside it leaves the window on screen.
  void RunUntilScriptEnds() {
    try {
      SetClockDialog();
      FAIL() << "the dialog returned";
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.status, ScriptEndedStatus);
    }
  }
};

TEST_F(ClockDialogTest, ShowsTheProgramClockInItsWindow) {
  RunUntilScriptEnds();
  EXPECT_NE(Row(10, 45, 72).find(" GMT OK? "), std::string::npos);
  EXPECT_EQ(Row(11, 46, 60), " TIME : 1200   ");
  EXPECT_EQ(Row(12, 46, 60), " DATE : 140626 ");
  EXPECT_EQ(CursorScreenCol(), 54);  // on the time field
  EXPECT_EQ(CursorScreenRow(), 11);
}

TEST_F(ClockDialogTest, EnterTwiceSetsOnlyTheDate) {
  std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
  keys.Press(Key::Enter).Press(Key::Enter);
  SetClockDialog();
  EXPECT_EQ(Clock.CorrectionSeconds, 0);
  EXPECT_EQ(ClockText(), "12:00:37");  // seconds kept
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin()));
}

TEST_F(ClockDialogTest, ATypedTimeMovesTheProgramClock) {
  keys.Type("1305").Press(Key::Enter).Press(Key::Enter);
  SetClockDialog();
  EXPECT_EQ(QsoTimeText(), "1305");
  EXPECT_EQ(ClockText(), "13:05:00");
  EXPECT_EQ(QsoDateText(), "140626");
  keys.nowMicros += 90'000'000;  // the clock runs on from the new time
  EXPECT_EQ(QsoTimeText(), "1306");
}

TEST_F(ClockDialogTest, ACorrectionThatChangedIsKeptWithTheContest) {
  Entry.files = ContestFilesFor("TEST");
  keys.Press(Key::Enter).Press(Key::Enter);  // confirmed as it is: nothing to keep
  SetClockDialog();
  EXPECT_FALSE(Exists("TEST.CLK"));
  keys.Type("1305").Press(Key::Enter).Press(Key::Enter);
  SetClockDialog();
  EXPECT_EQ(ReadFile("TEST.CLK"), std::to_string(Clock.CorrectionSeconds) + "\r\n");
  EXPECT_EQ(Clock.CorrectionSeconds, 3600 + 5 * 60 - 37);
  keys.Type("0800").Press(Key::Escape);  // Escape sets nothing, and writes nothing
  SetClockDialog();
  EXPECT_EQ(ReadFile("TEST.CLK"), "3863\r\n");
}

TEST_F(ClockDialogTest, ImpossibleValuesAreRefusedSilently) {
  struct Case {
    const char *time, *date, *clock, *dateAfter;
  } cases[] = {
      {"2500", "140626", "12:00:37", "140626"},  // hour 25
      {"1260", "320626", "12:00:37", "140626"},  // minute 60, day 32
      {"1200", "290225", "12:00:00", "140626"},  // no 29 February in 2025
      {"1A05", "0013", "00:05:00", "140626"},    // a pair holding a letter counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Clock.CorrectionSeconds = 0;
    std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
    keys.Type(c.time).Press(Key::Enter);
    keys.Type(c.date);
    for (size_t i = std::string(c.date).size(); i < 6; ++i) keys.Press(Key::Backspace);
    keys.Press(Key::Enter);
    SetClockDialog();
    EXPECT_EQ(ClockText(), c.clock);
    EXPECT_EQ(QsoDateText(), c.dateAfter);
    // No message: the screen is as it was before the dialog.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin()));
  }
}

TEST_F(ClockDialogTest, TwoDigitYearsAroundTheCentury) {
  struct Case {
    const char* typed;
    int year;
    const char* shown;
  } cases[] = {{"010199", 1999, "010199"}, {"010150", 2050, "010150"}, {"291200", 2000, "291200"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Clock.CorrectionSeconds = 0;
    keys.Press(Key::Enter).Type(c.typed).Press(Key::Enter);
    SetClockDialog();
    UtcTime now = ProgramUtcNow();
    EXPECT_EQ(now.year, c.year);
    EXPECT_EQ(QsoDateText(), c.shown);
    EXPECT_EQ(ClockText(), "12:00:37");
  }
}

TEST_F(ClockDialogTest, EscapeSetsNothingAndUpGoesBackToTheTime) {
  keys.Type("1305").Press(Key::Escape);
  SetClockDialog();
  EXPECT_EQ(Clock.CorrectionSeconds, 0);

  // Tab skips the time; Up in the date returns to it; Tab in the date leaves.
  keys.Type("0815").Press(Key::Tab).Type("01").Ext(Key::Up).Press(Key::Enter).Press(Key::Tab);
  SetClockDialog();
  EXPECT_EQ(QsoTimeText(), "0815");
  EXPECT_EQ(QsoDateText(), "140626");  // the date typed before Up was not set
}

class QsoTimeDialogTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Log.LogCapacity = 5;
    AllocateLog();
    QsoRecord& qso = Slot(1);
    qso.CALL = "DL1ABC";
    qso.UTC = "1200";
    qso.DATE = "140626";
    Log.NewQsoNr = 2;
    Log.CurrentQsoNr = 1;
  }
};

TEST_F(QsoTimeDialogTest, TitleAndFields) {
  TextColor(15);
  try {
    EditQsoTimeDialog();
    FAIL() << "the dialog returned";
  } catch (const ProgramExit&) {
  }
  EXPECT_NE(Row(10, 35, 62).find(" DL1ABC "), std::string::npos);
  EXPECT_EQ(Row(11, 36, 50), " TIME : 1200   ");
  EXPECT_EQ(Row(12, 36, 50), " DATE : 140626 ");
  EXPECT_EQ(ReadCell(37, 11).attr, 15 + 16 * 5);  // written on magenta
}

TEST_F(QsoTimeDialogTest, ExitsKeepOrStoreTheFields) {
  struct Case {
    const char* name;
    void (*script)(HeadlessBackend&);
    const char* utc;
    const char* date;
  } cases[] = {
      {"Escape in the time keeps the old UTC",
       [](HeadlessBackend& k) { k.Type("1315").Press(Key::Escape); }, "1200", "140626"},
      {"Enter stores the UTC, Escape in the date keeps the DATE",
       [](HeadlessBackend& k) { k.Type("1315").Press(Key::Enter).Type("15").Press(Key::Escape); },
       "1315", "140626"},
      {"Tab skips the time, Enter stores the DATE",
       [](HeadlessBackend& k) { k.Type("1315").Press(Key::Tab).Type("15").Press(Key::Enter); },
       "1200", "150626"},
      {"Up returns to the time field",
       [](HeadlessBackend& k) {
         k.Press(Key::Enter).Ext(Key::Up).Type("09").Press(Key::Enter).Press(Key::Tab);
       },
       "0900", "140626"},
      {"a fifth character is dropped when stored",
       [](HeadlessBackend& k) {
         k.Ext(Key::Right).Ext(Key::Right).Ext(Key::Right).Ext(Key::Right).Type("7");
         k.Press(Key::Enter);
         for (int i = 0; i < 6; ++i) k.Ext(Key::Right);
         k.Type("9").Press(Key::Enter);
       },
       "1200", "140626"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slot(1).UTC = "1200";
    Slot(1).DATE = "140626";
    c.script(keys);
    EditQsoTimeDialog();
    EXPECT_EQ(Slot(1).UTC.view(), c.utc);
    EXPECT_EQ(Slot(1).DATE.view(), c.date);
    EXPECT_EQ(Slot(1).CALL.view(), "DL1ABC");
  }
}

}  // namespace
