// The assisted fact: once cluster spots were shown, the contest says so, in
// this run and every later one.
#include "model/assisted.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/contest_files.h"
#include "model/state.h"
#include "tests/support/test_env.h"

namespace {

class AssistedTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ResetAssisted();
    Entry.files = ContestFilesFor("TEST");
  }
  void TearDown() override {
    ResetAssisted();
    TempDirTest::TearDown();
  }
};

TEST_F(AssistedTest, NotAssistedUntilSpotsAreShownThenForGood) {
  EXPECT_FALSE(SpotsWereShown());
  EXPECT_STREQ(AssistedCategory(), "NON-ASSISTED");
  EXPECT_FALSE(Exists("TEST.AST"));
  RecordSpotsShown();
  EXPECT_TRUE(SpotsWereShown());
  EXPECT_STREQ(AssistedCategory(), "ASSISTED");
  EXPECT_EQ(ReadFile("TEST.AST"), "ASSISTED\r\n");
  // A later start (a crash in between) knows it from the file.
  ResetAssisted();
  EXPECT_TRUE(SpotsWereShown());
}

TEST_F(AssistedTest, ItIsWrittenOnceAndBelongsToItsContest) {
  RecordSpotsShown();
  const auto written = std::filesystem::last_write_time("TEST.AST");
  std::filesystem::last_write_time("TEST.AST", written - std::chrono::hours(1));
  RecordSpotsShown();  // already known: no second write
  EXPECT_EQ(std::filesystem::last_write_time("TEST.AST"), written - std::chrono::hours(1));
  Entry.files = ContestFilesFor("OTHER");
  EXPECT_FALSE(SpotsWereShown());
  EXPECT_STREQ(AssistedCategory(), "NON-ASSISTED");
  // No temporary is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace
