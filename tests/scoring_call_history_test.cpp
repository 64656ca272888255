// Call history files: the column order, comments, bad lines, the district lookup.
#include "scoring/call_history.h"

#include <gtest/gtest.h>

#include "console/files.h"
#include "tests/support/test_env.h"

namespace {

class CallHistoryTest : public TempDirTest {};

TEST(CallHistoryParse, ColumnsByTheOrderLineAndBadLinesCounted) {
  ResetCallHistory();
  ParseCallHistory(
      "# a comment\r\n"
      "!!Order!!,Name,Call,Exch1,UserText\r\n"
      "JOAO,ct1abc,lx,first\r\n"   // lower case is taken
      "\r\n"
      "MARIA, CT1XYZ , PT ,\r\n"   // blanks around fields
      "PAULO,CT1BAD\r\n"            // no Exch1 column
      "ANA,CT1!!,BR,\r\n"           // no call
      "RUI,CT1NUM,001,\r\n"         // a serial number: kept, no district
      "X,CT2AAA,TOOLONG,\r\n"       // more than NRR holds
      "Y,,LX,\r\n"                  // empty call
      "Z,CT1ABC,SR,\r\n");          // a later line of a call wins
  EXPECT_EQ(CallHistory.exchange.size(), 3u);
  EXPECT_EQ(CallHistory.districts, 2u);
  EXPECT_EQ(CallHistory.skippedLines, 4u);
  EXPECT_EQ(CallHistoryDistrict("CT1ABC"), "SR");
  EXPECT_EQ(CallHistoryDistrict("CT1XYZ"), "PT");
  EXPECT_EQ(CallHistoryDistrict("CT1NUM"), "");
  EXPECT_EQ(CallHistoryDistrict("CT9ZZZ"), "");
}

TEST(CallHistoryParse, WithoutAnOrderLineTheColumnsAreCallAndExch1) {
  ResetCallHistory();
  ParseCallHistory("CT1ABC,LX\nCT1XYZ,BR,extra\nCT1BAD\n");
  EXPECT_EQ(CallHistoryDistrict("CT1ABC"), "LX");
  EXPECT_EQ(CallHistoryDistrict("CT1XYZ"), "BR");
  EXPECT_EQ(CallHistory.skippedLines, 1u);
}

TEST(CallHistoryParse, AnOrderWithoutExch1KeepsNothing) {
  ResetCallHistory();
  ParseCallHistory("!!Order!!,Call,Name\nCT1ABC,JOAO\n");
  EXPECT_TRUE(CallHistory.exchange.empty());
  EXPECT_EQ(CallHistory.skippedLines, 1u);
}

TEST_F(CallHistoryTest, DebiansWagFileLoadsWhole) {
  const std::string wag = "/usr/share/hamradio-files/WAG_call_history.txt";
  if (!FileExists(wag)) GTEST_SKIP() << "hamradio-files is not installed";
  LoadCallHistory(wag);
  EXPECT_TRUE(CallHistory.problem.empty()) << CallHistory.problem;
  // Every line but the comments is a call and a DOK; DOKs of more than four
  // characters (and one line without a DOK) do not fit NRR.
  size_t lines = 0;
  for (const std::string& l : ReadTextLines(wag))
    if (!l.empty() && l[0] != '#') ++lines;
  EXPECT_GT(CallHistory.exchange.size(), 3500u);
  EXPECT_EQ(CallHistory.exchange.size() + CallHistory.skippedLines, lines);
  EXPECT_EQ(CallHistory.exchange.at("DA0AA"), "B06");
  EXPECT_EQ(CallHistory.districts, 0u);  // German DOKs are no Portuguese districts
  EXPECT_NE(CallHistoryLoadLine().find("calls read"), std::string::npos);
}

TEST_F(CallHistoryTest, AFileThatIsNoRegularFileOrTooLargeIsRefusedAndSaid) {
  LoadCallHistory("/dev/zero");
  EXPECT_TRUE(CallHistory.exchange.empty());
  EXPECT_EQ(CallHistoryLoadLine(), "/dev/zero -> call history not read: not a regular file.");
  LoadCallHistory("missing.txt");
  EXPECT_NE(CallHistoryLoadLine().find("not read"), std::string::npos);
  WriteFile("big.txt", std::string(MaxCallHistoryBytes + 1, '#'));
  LoadCallHistory("big.txt");
  EXPECT_NE(CallHistoryLoadLine().find("larger than"), std::string::npos);
}

}  // namespace
