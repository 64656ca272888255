// Setup and command layer details found in review: the size of the contest
// list box.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/windows.h"
#include "tests/support/test_env.h"
#include "utility/quit.h"

namespace {

class ContestListBoxTest : public TempDirTest {
 protected:
  int List() { return ListArchivedContests(5, 3, 73, 19, "*.PAR", 11, 10); }
};

TEST_F(ContestListBoxTest, HiddenParFilesCountForTheHeightButAreNotListed) {
  // Six matching entries, two of them hidden: two name lines, one of them empty.
  for (const char* name : {"C1.PAR", "C2.PAR", "C3.PAR", "C4.PAR", ".A.PAR", ".B.PAR"})
    WriteFile(name, "");
  EXPECT_EQ(List(), 8);
  const std::string gap(11, ' ');
  EXPECT_EQ(Row(4, 6, 72), "  C1" + gap + " C2" + gap + " C3" + gap + " C4" + std::string(21, ' '));
  EXPECT_EQ(Row(5, 6, 72), std::string(67, ' '));
  EXPECT_NE(Row(6, 6, 72).find(" kB free"), std::string::npos) << Row(6);
  EXPECT_EQ(Row(7, 5, 5), "\xC8");  // bottom frame
  EXPECT_EQ(Row(4).find(".A"), std::string::npos);
}

TEST_F(ContestListBoxTest, OnlyHiddenParFilesGiveOneEmptyNameLine) {
  WriteFile(".X.PAR", "");
  EXPECT_EQ(List(), 7);
  EXPECT_EQ(Row(4, 6, 72), std::string(67, ' '));
  EXPECT_NE(Row(5, 6, 72).find(" kB free"), std::string::npos) << Row(5);
}

}  // namespace
