// Find (Alt-S): the matching rule, and the moves of the entry line up to the
// nearest earlier match, on a miss and with an empty text.
#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "model/layout.h"
#include "model/state.h"
#include "tests/support/log_window.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"
#include "ui/find.h"
#include "ui/log_view.h"
#include "ui/screen_regions.h"

namespace {

constexpr uint8_t WhiteOnMagenta = 15 + 16 * 5;

class FindTest : public TempDirTest {
 protected:
  // 30 QSOs with calls without digits (DLAA, DLAB, ...) but QSO 1 and QSO 20
  // EA3ABC, QSO 21 K12AB, QSO 25 K1XYZ and QSO 26 a call of 14 characters.
  void SetUp() override {
    TempDirTest::SetUp();
    MakeLog(100);
    for (int k = 1; k <= 30; ++k) {
      std::string call = {'D', 'L', static_cast<char>('A' + (k - 1) / 26),
                          static_cast<char>('A' + (k - 1) % 26)};
      if (k == 1 || k == 20) call = "EA3ABC";
      if (k == 21) call = "K12AB";
      if (k == 25) call = "K1XYZ";
      if (k == 26) call = "ABCDEFGHIJKLMN";
      AddQso(call, "20 ");
    }
    SelectLogWindow();
  }
  // The entry line on QSO current at row, its page drawn.
  void Stand(uint16_t current, uint8_t row) {
    Log.CurrentQsoNr = current;
    Entry.EntryRow = row;
    for (int r = 1; r <= 11; ++r) {
      const int k = current - row + r;
      DrawLogLine(static_cast<uint16_t>(k < 1 ? 0 : k), r);
    }
  }
  void Find(const std::string& typed) {
    keys.Type(typed).Press(Key::Enter);
    FindInLog();
  }
};

TEST_F(FindTest, MatchesByNumberOrByAPartOfTheCall) {
  struct Case {
    uint16_t qso;
    const char* text;
    bool match;
  } cases[] = {
      {12, "12", true},    // the number, its blanks removed
      {12, " 12", false},  // the number must be equal ...
      {12, "1", false},    // ... and whole
      {25, "K1X", true},   // a part of the call
      {25, "XYZ", true},
      {25, "K1XYZ", true},
      {25, "K1XYZA", false},
      {25, "k1x", false},  // the dialog gives capitals
      {25, "", false},     // an empty text matches nothing
      // Cut to 12 characters first.
      {26, "ABCDEFGHIJKLMX", true},
      {26, "ABCDEFGHIJKX", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFind(c.qso, c.text), c.match) << c.qso << " '" << c.text << "'";
}

// From QSO current at row, find typed: where the entry line ends.
struct MoveCase {
  const char* name;
  uint16_t current;
  uint8_t row;
  const char* typed;
  uint16_t toQso;
  uint8_t toRow;
  bool notFound;
};

class FindMoveTest : public FindTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FindMoveTest, TheEntryLineMovesUpToTheNearestEarlierMatch) {
  const MoveCase& c = GetParam();
  Stand(c.current, c.row);
  Find(c.typed);
  EXPECT_EQ(Log.CurrentQsoNr, c.toQso);
  EXPECT_EQ(Entry.EntryRow, c.toRow);
  ExpectEntryLineInPlace();
  EXPECT_EQ(Row(19, 14, 24) == " NOT FOUND ", c.notFound) << Row(19);
  if (c.notFound) {
    EXPECT_EQ(ReadCell(14, 19).attr, WhiteOnMagenta);
    EXPECT_EQ(ReadCell(24, 19).attr, WhiteOnMagenta);
  }
  // The log window again, white on green, and nothing typed ahead is left.
  EXPECT_EQ(Console.window.x1, 2);
  EXPECT_EQ(Console.window.y1, 7);
  EXPECT_EQ(Console.window.y2, 17);
  EXPECT_EQ(TextAttr(), 15 + 16 * 2);
  EXPECT_TRUE(keys.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FindMoveTest,
    ::testing::Values(
        MoveCase{"ByNumberOnThePage", 31, 11, "24", 24, 4, false},
        MoveCase{"ByNumberOffThePage", 31, 11, "5", 5, 1, false},
        MoveCase{"ByCallTypedInSmallLetters", 31, 11, "k1x", 25, 5, false},
        // The digits 12 in a call, nearer than QSO 12.
        MoveCase{"TwelveInACall", 31, 11, "12", 21, 1, false},
        MoveCase{"TwelveByNumber", 21, 11, "12", 12, 2, false},
        // The line itself is no candidate: its call's previous QSO is found.
        MoveCase{"TheCurrentLineIsNoCandidate", 20, 11, "EA3ABC", 1, 1, false},
        // QSO 1 is tested like every other line.
        MoveCase{"QsoOneMatches", 10, 10, "EA3", 1, 1, false},
        MoveCase{"AMissStaysWhereItWas", 31, 11, "ZZZ", 31, 11, true},
        MoveCase{"NothingBeforeQsoOne", 1, 1, "DL", 1, 1, true},
        MoveCase{"AnEmptyTextDoesNothing", 31, 11, "", 31, 11, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindTest, AnEmptyTextLeavesTheScreenAsItWas) {
  Stand(31, 11);
  const std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
  Find("");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin()));
  EXPECT_EQ(Log.CurrentQsoNr, 31);
}

TEST_F(FindTest, TheDialogTakesTwelveCharacters) {
  Stand(31, 11);
  keys.Type("abcdefghijklmnop");  // no Enter: the run stops in the dialog
  EXPECT_THROW(FindInLog(), ProgramExit);
  EXPECT_NE(Row(22, 22, 50).find(" FIND "), std::string::npos);
  EXPECT_EQ(Row(23, 23, 49), "  abcdefghijkl             ");
  EXPECT_EQ(ReadCell(25, 23).attr & 0x0F, 15);
}

class FindRunTest : public ProgramTest {};

TEST_F(FindRunTest, AltSFindsAndTheCallFieldOfThatQsoIsEdited) {
  WriteParFile();
  WriteFile("TEST.LOG", PreparedLogBytes(30));  // DL1A .. DL30A
  PassStartUp();
  // Keys typed ahead of the search are dropped: the X comes after it.
  keys.Ext(Key::AltS).Type("dl7").Press(Key::Enter).Pause(10).Type("X");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Log.CurrentQsoNr, 7);
  EXPECT_EQ(Entry.EntryRow, 1);
  EXPECT_EQ(Slot(7).CALL.view(), "DL7AX");
  EXPECT_EQ(LogRow(1, 14, 18), "DL7AX");
}

// Escape closes the box whatever is typed in it; the entry line stays on the
// new line and the keys after it are the call's.
TEST_F(FindRunTest, EscapeClosesTheBoxAndTheEntryLineStays) {
  for (const char* typed : {"", "dl7"}) {
    SCOPED_TRACE(typed);
    keys = HeadlessBackend{};
    WriteParFile();
    WriteFile("TEST.LOG", PreparedLogBytes(30));
    PassStartUp();
    keys.Ext(Key::AltS).Type(typed).Press(Key::Escape).Pause(10).Type("x");
    EXPECT_EQ(Run(), ScriptEndedStatus);
    EXPECT_EQ(Log.CurrentQsoNr, 31);
    EXPECT_EQ(Slot(31).CALL.view(), "X");
    EXPECT_EQ(Row(22, 22, 50).find(" FIND "), std::string::npos);
    EXPECT_EQ(Slot(7).CALL.view(), "DL7A");
  }
}

}  // namespace
