/*
 * Checks the stack of framed windows against the simulated screen: a test draws something, opens
 * windows over it, writes inside them, closes them and compares the result with what stood there
 * before. Smaller tests cover field writing, text helpers and the double box. Console and
 * WindowStack are shared state, so each test closes the windows it opens. GotoXY and WhereX count
 * from the corner of the current text window, while Row, ReadCell and Console.cells refer to the
 * whole screen.
 */
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using WindowsTest = TempDirTest;

// The window is 59 columns by 11 rows and the longest line has 40 characters, so even the write on
// row 11 neither wraps nor scrolls.
void LogWindowWithText() {
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
  TextColor(15);
  ClearWindow();
  for (int r = 1; r <= 11; ++r) {
    GotoXY(1, r);
    WriteText("line " + std::to_string(r) + " of the log window with some text");
  }
  // The last write ended at (41, 11), so moving away gives the cursor a position that only a real
  // restore reproduces.
  GotoXY(14, 5);
}

TEST_F(WindowsTest, ClosingAWindowRestoresCellsWindowCursorAndColours) {
  LogWindowWithText();
  const auto before = Console.cells;
  const TextWindowState state = SaveWindowState();

  OpenWindow(23, 10, 41, 14, " JUMP TO ", 11, 12);
  // Changing the background after opening makes the later TextAttr check meaningful: it must
  // return to 15 + 16 * 2 = 47.
  TextBackground(1);
  ClearWindow();
  WriteText("QSO Nr : 12");
  EXPECT_EQ(Row(10, 23, 23), "\xC9");
  EXPECT_EQ(Row(14, 41, 41), "\xBC");
  // The text window lies one cell inside the frame: 23 + 1 = 24 on the left and 14 - 1 = 13 at the
  // bottom.
  EXPECT_EQ(Console.window.x1, 24);
  EXPECT_EQ(Console.window.y2, 13);
  CloseWindow();

  EXPECT_EQ(Console.cells, before);
  EXPECT_EQ(Console.window.x1, state.x1);
  EXPECT_EQ(Console.window.y1, state.y1);
  EXPECT_EQ(Console.window.x2, state.x2);
  EXPECT_EQ(Console.window.y2, state.y2);
  EXPECT_EQ(WhereX(), 14);
  EXPECT_EQ(WhereY(), 5);
  EXPECT_EQ(TextAttr(), 15 + 16 * 2);
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(WindowsTest, LowerWindowIsSingleFramedUntilTheUpperOneCloses) {
  OpenWindow(5, 5, 40, 15, " LOWER ", 10, 11);
  ClearWindow();
  OpenWindow(10, 8, 30, 12, " UPPER ", 12, 13);
  // Lower frame single, title in the frame colour.
  EXPECT_EQ(Row(5, 5, 5), "\xDA");
  EXPECT_EQ(Row(15, 40, 40), "\xD9");
  // The frame is 36 columns wide and the title 7, so it starts at 5 + 14 = 19.
  const int titleCol = 5 + (36 - 7) / 2;
  EXPECT_EQ(Row(5, titleCol, titleCol + 6), " LOWER ");
  EXPECT_EQ(ReadCell(titleCol + 1, 5).attr, 11);
  EXPECT_EQ(Row(8, 10, 10), "\xC9");
  CloseWindow();
  EXPECT_EQ(Row(5, 5, 5), "\xC9");
  EXPECT_EQ(ReadCell(titleCol + 1, 5).attr, 10);
  EXPECT_EQ(Console.window.x1, 6);
  CloseWindow();
  CloseWindow();  // an empty stack: nothing happens
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(WindowsTest, LongTitlesAreCut) {
  const std::string title(70, 'T');
  OpenWindow(1, 1, 80, 5, title, 10, 11);
  // The stored title has its own limit of 63 characters; this frame would have room for 78.
  EXPECT_EQ(WindowStack.top->title.size(), 63u);
  CloseWindow();
  OpenWindow(1, 1, 20, 5, title, 10, 11);
  // Width 20: the title is cut to 18 and starts at column 2.
  EXPECT_EQ(Row(1, 1, 20), "\xC9" + std::string(18, 'T') + "\xBB");
  CloseWindow();
}

TEST_F(WindowsTest, WriteFieldBlanksWidthPlusOneAndWritesTheWholeText) {
  SetWindow(2, 7, 60, 17);
  GotoXY(39, 3);
  WriteText("XXXXXXXX");
  // Window column 39, row 3 is screen column 40, row 9. Four cells are blanked for width 3, and
  // the fourth letter is still written.
  WriteField(39, 3, 3, "LXAB");
  EXPECT_EQ(Row(9, 40, 47), "LXABXXXX");
  WriteField(39, 3, 3, "L");
  EXPECT_EQ(Row(9, 40, 47), "L   XXXX");
}

TEST_F(WindowsTest, TextHelpers) {
  EXPECT_EQ(UpperCaseText("ct1abc \x82 9"), "CT1ABC \x82 9");
  EXPECT_EQ(UpperCaseText("ct1"), "CT1");
  EXPECT_EQ(RemoveChar(" Q Q A ", ' '), "QQA");
}

TEST_F(WindowsTest, DoubleBoxCorners) {
  SetWindow(1, 1, 80, 25);
  DrawDoubleBox(1, 6, 61, 18, 7);
  EXPECT_EQ(Row(6, 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(Row(6, 61, 61), "\xBB");
  EXPECT_EQ(Row(12, 1, 1), "\xBA");
  EXPECT_EQ(Row(12, 61, 61), "\xBA");
  EXPECT_EQ(Row(18, 1, 2), "\xC8\xCD");
  EXPECT_EQ(Row(18, 61, 61), "\xBC");
  EXPECT_EQ(ReadCell(30, 18).attr & 0x0F, 7);
}

// Every cell of the screen different, so a misplaced restore shows.
void FillScreenWithPattern() {
  // One column further shifts the letter by one and one row further by seven, modulo 26, so a
  // block restored one cell off does not match.
  for (int row = 1; row <= ScreenRows; ++row)
    for (int col = 1; col <= ScreenCols; ++col)
      PutCell(col, row, Cell{static_cast<uint8_t>('A' + (row * 7 + col) % 26),
                             static_cast<uint8_t>((row + col) % 0x7F)});
}

TEST_F(WindowsTest, ClosingANestedWindowGivesTheLowerWindowItsCursorBack) {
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
  // Writing "inside" left the upper window's cursor at (7, 1), so (12, 4) must come from the state
  // kept for the lower window.
  EXPECT_EQ(WhereX(), 12);
  EXPECT_EQ(WhereY(), 4);
  CloseWindow();
}

TEST_F(WindowsTest, ClosingRestoresTheCoveredCellsAfterTheCallerChangedTheWindow) {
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
  // Closing must rely on the rectangle saved at opening, because the current text window is now
  // the whole screen.
  SetWindow(1, 1, 80, 25);
  GotoXY(5, 10);
  WriteText("Enter file name (max. 8 char) : ");
  CloseWindow();

  // Only the covered rows are compared, as the prompt changed row 10.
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

TEST_F(WindowsTest, ATitleNeverLeavesItsFrame) {
  struct Case {
    int x1, x2;
    const char* title;
    const char* topRow;  // columns x1..x2 of the top border
  } cases[] = {
      {10, 11, " X ", "\xC9\xBB"},          // no room for a title at all
      {10, 12, " X ", "\xC9 \xBB"},         // room for one character
      {10, 14, "AB", "\xC9" "AB" "\xCD\xBB"},  // from column (5 - 2) div 2 + 1 = 2
  };
  // The frames leave 0, 1 and 3 columns between their corners; in the second case only the leading
  // space of " X " fits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FillScreenWithPattern();
    const auto before = Console.cells;
    OpenWindow(c.x1, 5, c.x2, 7, c.title, 14, 11);
    EXPECT_EQ(Row(5, c.x1, c.x2), c.topRow);
    // Cells are stored row by row from index 0, so screen column x2 + 1 of row 5 is at 4 *
    // ScreenCols + x2.
    EXPECT_EQ(ReadCell(c.x2 + 1, 5), before[4 * ScreenCols + c.x2]);
    EXPECT_EQ(ReadCell(c.x1 - 1, 5), before[4 * ScreenCols + c.x1 - 2]);
    CloseWindow();
    EXPECT_EQ(Console.cells, before);
  }
}

}  // namespace
