// The start-up box of known contests: layout, paging and the free-space line.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "console/program_end.h"
#include "console/screen.h"
#include "console/windows.h"
#include "tests/support/test_env.h"
#include "ui/contest_list.h"

namespace {

class ContestListTest : public TempDirTest {
 protected:
  // Parameter files C01.PAR .. Cnn.PAR.
  void MakeParFiles(int count) {
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "C%02d.PAR", i);
      WriteFile(name, "");
    }
  }
  int List() { return ListArchivedContests(5, 3, 73, 19, "*.PAR", 11, 10); }
  // The five name columns of an inside line (screen row), trailing blanks kept.
  std::string NameLine(int row) { return Row(row, 6, 72); }
  bool IsFreeSpaceLine(int row) {
    // The figure takes eight columns, more on a disk of 100 GB or more.
    return std::regex_match(Row(row, 7, 72), std::regex(" *[0-9]+ kB free *"));
  }
};

TEST(FreeSpaceText, KilobytesRightAlignedInEight) {
  EXPECT_EQ(FreeSpaceText(1234567), "    1234 kB free");
  EXPECT_EQ(FreeSpaceText(999), "       0 kB free");
  EXPECT_EQ(FreeSpaceText(123456789012ULL), "123456789 kB free");
  // A filesystem that cannot tell: unknown, not an empty disk.
  EXPECT_EQ(FreeSpaceText(std::nullopt), "       ? kB free");
}

TEST_F(ContestListTest, TwelveFilesFillThreeLinesAndThePromptGoesOnRowNine) {
  MakeParFiles(12);
  EXPECT_EQ(List(), 9);
  EXPECT_EQ(WindowStack.depth, 1);  // left open for the prompt
  EXPECT_NE(Row(3, 5, 73).find(" ARCHIVED CONTEST FILES "), std::string::npos);
  EXPECT_EQ(Row(8, 5, 5), "\xC8");  // bottom frame on row 8
  const std::string gap(11, ' ');
  EXPECT_EQ(NameLine(4), "  C01" + gap + "C02" + gap + "C03" + gap + "C04" + gap + "C05" +
                             std::string(6, ' '));
  EXPECT_EQ(NameLine(5).substr(0, 61), "  C06" + gap + "C07" + gap + "C08" + gap + "C09" + gap +
                                           "C10");
  EXPECT_EQ(NameLine(6), "  C11" + gap + "C12" + std::string(48, ' '));
  EXPECT_TRUE(IsFreeSpaceLine(7)) << Row(7);
  EXPECT_EQ(ReadCell(8, 4).attr, 14);   // names in yellow
  EXPECT_EQ(ReadCell(14, 7).attr, 12);  // the free space in frame colour + 2
}

// Only the names that open their contest when typed at the prompt, which
// capitalises a name, keeps 8 characters and refuses a dot or a blank.
TEST_F(ContestListTest, OnlyContestsThatOpenByTheirListedNameAreListed) {
  for (const char* listed : {"CQ.PAR", "ABCDEFGH.PAR", "PD-26.PAR"}) WriteFile(listed, "");
  for (const char* left : {
           "ABCDEFGHIJ.PAR",   // would show as ABCDEFGH, and typing that opens another
           "test.PAR",         // a typed name is capitalised
           "Cq2.PAR",
           "AB.C.PAR",         // a name with a dot is refused at the prompt
           "MY LOG.PAR",       // so is a blank
           "CAF\xC3\x89.PAR",  // not typed on an ASCII keyboard
           "CQ.LOG", "NOTPAR.PARX"})
    WriteFile(left, "");
  // The box's height still counts every .PAR entry, as it counts hidden ones.
  EXPECT_EQ(List(), 8);
  EXPECT_EQ(NameLine(4), "  ABCDEFGH      CQ            PD-26" + std::string(32, ' '));
  EXPECT_EQ(NameLine(5), std::string(67, ' '));
  EXPECT_TRUE(IsFreeSpaceLine(6));
}

TEST_F(ContestListTest, WithoutParFilesTheBoxHoldsOnlyTheFreeSpace) {
  EXPECT_EQ(List(), 6);
  EXPECT_TRUE(IsFreeSpaceLine(4));
  EXPECT_EQ(Row(5, 5, 5), "\xC8");
}

TEST_F(ContestListTest, SixtyFilesPageAfterFiftyFiveNames) {
  MakeParFiles(60);
  // No key scripted: the run stops at the page wait, with page one shown.
  EXPECT_THROW(List(), ProgramExit);
  EXPECT_EQ(NameLine(4).substr(0, 5), "  C01");
  EXPECT_EQ(NameLine(14).substr(0, 61),
            "  C51           C52           C53           C54           C55");
  EXPECT_TRUE(IsFreeSpaceLine(15));
  EXPECT_EQ(Row(16, 5, 5), "\xC8");
}

TEST_F(ContestListTest, SixtyFilesShowTheLastFiveAfterAKey) {
  MakeParFiles(60);
  keys.Press(' ');
  EXPECT_EQ(List(), 17);
  EXPECT_EQ(NameLine(4).substr(0, 61),
            "  C56           C57           C58           C59           C60");
  for (int row = 5; row <= 14; ++row) EXPECT_EQ(NameLine(row), std::string(67, ' ')) << row;
  EXPECT_TRUE(IsFreeSpaceLine(15));
  EXPECT_TRUE(keys.events.empty());
}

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
