// The window stack, line input and the run's end in the corners the other
// console tests do not reach: nested windows, a caller that changed the text
// window before closing, very narrow frames, line input that wraps, and an
// end by an exception of no standard type.
#include <gtest/gtest.h>

#include <string>

#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/windows.h"
#include "tests/support/test_env.h"

namespace {

using ConsoleReviewTest = TempDirTest;

// Every cell of the screen different, so a misplaced restore shows.
void FillScreenWithPattern() {
  for (int row = 1; row <= ScreenRows; ++row)
    for (int col = 1; col <= ScreenCols; ++col)
      PutCell(col, row, Cell{static_cast<uint8_t>('A' + (row * 7 + col) % 26),
                             static_cast<uint8_t>((row + col) % 0x7F)});
}

TEST_F(ConsoleReviewTest, ClosingANestedWindowGivesTheLowerWindowItsCursorBack) {
  OpenWindow(5, 5, 40, 15, " LOWER ", 10, 11);
  ClearWindow();
  GotoXY(7, 4);
  WriteText("typed");  // the cursor now stands at (12, 4) of the lower window
  OpenWindow(10, 8, 30, 12, " UPPER ", 12, 13);
  ClearWindow();
  WriteText("inside");
  CloseWindow();
  EXPECT_EQ(Console.window.x1, 6);
  EXPECT_EQ(Console.window.y1, 6);
  EXPECT_EQ(WhereX(), 12);
  EXPECT_EQ(WhereY(), 4);
  CloseWindow();
}

TEST_F(ConsoleReviewTest, ClosingRestoresTheCoveredCellsAfterTheCallerChangedTheWindow) {
  // Start-up does this: the contest list stays open, the prompt is written
  // below it in the whole screen, then the list is closed.
  FillScreenWithPattern();
  SetWindow(1, 1, 80, 25);
  GotoXY(9, 21);
  const auto before = Console.cells;
  const TextWindowState state = SaveWindowState();
  OpenWindow(5, 3, 73, 9, " ARCHIVED CONTEST FILES ", 11, 10);
  ClearWindow();
  WriteText("TEST.PAR");
  SetWindow(1, 1, 80, 25);
  GotoXY(5, 10);
  WriteText("Enter file name (max. 8 char) : ");
  CloseWindow();

  for (int row = 3; row <= 9; ++row) {
    SCOPED_TRACE(row);
    for (int col = 5; col <= 73; ++col) {
      const size_t i = static_cast<size_t>((row - 1) * ScreenCols + col - 1);
      ASSERT_EQ(Console.cells[i], before[i]) << "column " << col;
    }
  }
  for (int col = 1; col <= 80; ++col) {
    const size_t i = static_cast<size_t>(col - 1);
    ASSERT_EQ(Console.cells[i], before[i]) << "row 1 column " << col;
  }
  EXPECT_EQ(Console.window.x1, state.x1);
  EXPECT_EQ(Console.window.y2, state.y2);
  EXPECT_EQ(WhereX(), 9);
  EXPECT_EQ(WhereY(), 21);
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(ConsoleReviewTest, ATitleNeverLeavesItsFrame) {
  struct Case {
    int x1, x2;
    const char* title;
    const char* topRow;  // columns x1..x2 of the top border
  } cases[] = {
      {10, 11, " X ", "\xC9\xBB"},          // no room for a title at all
      {10, 12, " X ", "\xC9 \xBB"},         // room for one character
      {10, 14, "AB", "\xC9" "AB" "\xCD\xBB"},  // from column (5 - 2) div 2 + 1 = 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FillScreenWithPattern();
    const auto before = Console.cells;
    OpenWindow(c.x1, 5, c.x2, 7, c.title, 14, 11);
    EXPECT_EQ(Row(5, c.x1, c.x2), c.topRow);
    EXPECT_EQ(ReadCell(c.x2 + 1, 5), before[4 * ScreenCols + c.x2]);
    EXPECT_EQ(ReadCell(c.x1 - 1, 5), before[4 * ScreenCols + c.x1 - 2]);
    CloseWindow();
    EXPECT_EQ(Console.cells, before);
  }
}

TEST_F(ConsoleReviewTest, LineInputErasesWhereTheCharactersWereEchoedWhenTheLineWraps) {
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

TEST_F(ConsoleReviewTest, EscapeErasesAWrappedLineAndTheCursorGoesBackToItsStart) {
  SetWindow(11, 11, 20, 14);
  ClearWindow();
  GotoXY(6, 2);
  keys.Type("ABCDEFG").Press(Key::Escape);
  keys.Type("ok").Press(Key::Enter);
  EXPECT_EQ(ReadLine(8), "ok");
  EXPECT_EQ(Row(12, 11, 20), "     ok   ");
  EXPECT_EQ(Row(13, 11, 20), "          ");
}

TEST_F(ConsoleReviewTest, AnEndByAnExceptionOfNoStandardTypeStillGivesAStatus) {
  std::string report;
  const int status = RunToEnd([] { throw 42; }, report);
  EXPECT_NE(status, 0);
  EXPECT_NE(report.find("pdlog: internal error"), std::string::npos) << report;
}

}  // namespace
