/*
 * Loads prefix files through LoadPrefixTableScreen on the headless console and checks both the
 * screen rows and the table it leaves behind. Each test writes PFXWRLD.DAT and queues a key before
 * the call, because the screen ends its count line by waiting for one.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "scoring/prefix_table.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"
#include "ui/prefix_table_screen.h"

namespace {

using Lookup = CountryLookup;

Lookup Find(const std::string& call) { return FindCountry(call); }

class PrefixTableTest : public TempDirTest {};

// The count is of prefixes, not of lines: QQ and QX from the first data line and CT from the
// second make 3.
TEST_F(PrefixTableTest, LoadShowsHashLinesAndCountThenWaitsForAKey) {
  WriteFile("PFXWRLD.DAT", "## Hello table\r\n# quiet\r\n" + DataLine('3', "QQ", "QQ,QX,") +
                               "\r\n" + DataLine('6', "CT", "CT,") + "\r\n");
  keys.Type("ab").Pause(1000).Type("c");
  LoadPrefixTableScreen();
  EXPECT_EQ(Trimmed(Row(1)), "Hello table");
  EXPECT_EQ(Trimmed(Row(2)), "PFXWRLD.DAT -> 3 prefixes installed.           ...any key...");
  EXPECT_EQ(Trimmed(Row(3)), "");
  EXPECT_EQ(PrefixTable.entries.size(), 3u);
  // The pressed key and the one typed with it are gone; a later one is not.
  ASSERT_EQ(keys.events.size(), 1u);
  EXPECT_EQ(keys.events.front().key.ch, 'c');
}

TEST_F(PrefixTableTest, LoadOfCommentsOnlyInstallsNothing) {
  WriteFile("PFXWRLD.DAT", "# nothing\r\n#\r\n");
  keys.Type(" ");
  LoadPrefixTableScreen();
  EXPECT_EQ(Trimmed(Row(1)), "PFXWRLD.DAT -> 0 prefixes installed.           ...any key...");
  EXPECT_EQ(Find("QQ1ABC").dxcc, "");
  EXPECT_EQ(Find("QQ1ABC").points, 0);
}

// X0 to X3309 are 3310 distinct prefixes for 3300 places, so 10 are left out, and that notice
// pushes the count down to row 2.
TEST_F(PrefixTableTest, LoadTellsHowManyWereLeftOut) {
  std::string file;
  for (int i = 0; i < 3310; ++i) file += DataLine('3', "X", "X" + std::to_string(i) + ",") + "\r\n";
  WriteFile("PFXWRLD.DAT", file);
  keys.Type(" ");
  LoadPrefixTableScreen();
  EXPECT_EQ(Trimmed(Row(1)), "PFXWRLD.DAT -> 10 prefixes left out: the table holds 3300.");
  EXPECT_EQ(Trimmed(Row(2)), "PFXWRLD.DAT -> 3300 prefixes installed.           ...any key...");
}

}  // namespace
