#include "console/windows.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "tests/support/test_env.h"

namespace {

using WindowsTest = TempDirTest;

void LogWindowWithText() {
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
  TextColor(15);
  ClearWindow();
  for (int r = 1; r <= 11; ++r) {
    GotoXY(1, r);
    WriteText("line " + std::to_string(r) + " of the log window with some text");
  }
  GotoXY(14, 5);
}

TEST_F(WindowsTest, ClosingAWindowRestoresCellsWindowCursorAndColours) {
  LogWindowWithText();
  const auto before = Console.cells;
  const TextWindowState state = SaveWindowState();

  OpenWindow(23, 10, 41, 14, " JUMP TO ", 11, 12);
  TextBackground(1);
  ClearWindow();
  WriteText("QSO Nr : 12");
  EXPECT_EQ(Row(10, 23, 23), "\xC9");
  EXPECT_EQ(Row(14, 41, 41), "\xBC");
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

}  // namespace
