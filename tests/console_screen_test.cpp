#include "console/screen.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using ConsoleScreenTest = TempDirTest;

TEST_F(ConsoleScreenTest, WritingWrapsAndScrollsInsideTheWindow) {
  SetWindow(3, 2, 6, 3);
  TextBackground(2);
  TextColor(15);
  ClearWindow();
  WriteText("ABCDEFGHIJ");
  // Four columns, two rows: ABCD scrolled away, EFGH on row 2 then IJ on row 3.
  EXPECT_EQ(Row(2, 3, 6), "EFGH");
  EXPECT_EQ(Row(3, 3, 6), "IJ  ");
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(ReadCell(3, 2).attr, 15 + 16 * 2);
  EXPECT_EQ(Row(2, 1, 2), "  ");
}
