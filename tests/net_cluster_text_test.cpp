#include "net/cluster_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SpotCase {
  const char* line;
  bool spot;
  const char* spotter;
  int64_t hz;
  const char* call;
  const char* comment;
  const char* time;
};

TEST(ParseDxSpot, TakesTheFieldsOfTheNodesLines) {
  const SpotCase cases[] = {
      // DXSpider's columns
      {"DX de EA4ZK:     14025.0  SV9ABC       cq test                        1234Z", true,
       "EA4ZK", 14025000, "SV9ABC", "cq test", "1234Z"},
      // a locator after the time, hundredths of a kHz
      {"DX de K1TTT-#:   7005.12  dl1abc       CW 25 dB  TEST              0802Z FN32", true,
       "K1TTT-#", 7005120, "DL1ABC", "CW 25 dB  TEST", "0802Z"},
      // no blank after the colon, whole kHz, no comment, no time
      {"DX de W3LPL:21250  CT1ABC", true, "W3LPL", 21250000, "CT1ABC", "", ""},
      // a comment that ends in no time stays whole
      {"DX de G4ABC:  28495.0  PY2XX  up 5 to 10", true, "G4ABC", 28495000, "PY2XX",
       "up 5 to 10", ""},
      // a control byte in the comment is shown safely
      {"DX de G4ABC:  3790.0  CT7ZZ  he\x1b[31mllo\x07 1111Z", true, "G4ABC", 3790000, "CT7ZZ",
       "hello?", "1111Z"},
      // not spots
      {"To ALL de G3XYZ: contest this weekend", false, "", 0, "", "", ""},
      {"DX de EA4ZK:  abc  SV9ABC  cq", false, "", 0, "", "", ""},
      {"DX de EA4ZK:  14025.0  ", false, "", 0, "", "", ""},
      {"DX de EA4ZK:  14025.0  ABC", false, "", 0, "", "", ""},  // no digit: no call
      {"DX de EA4ZK:  14025.0  DL1<B>", false, "", 0, "", "", ""},
      {"DX de :  14025.0  DL1ABC", false, "", 0, "", "", ""},
      {"DX de EA\x1b[2JZK:  14025.0  DL1ABC", false, "", 0, "", "", ""},
      {"DX de EA4ZK:  99999999.0  DL1ABC", false, "", 0, "", "", ""},
  };
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(c.line);
    const auto spot = ParseDxSpot(c.line);
    ASSERT_EQ(spot.has_value(), c.spot);
    if (!c.spot) continue;
    EXPECT_EQ(spot->spotter, c.spotter);
    EXPECT_EQ(spot->hz, c.hz);
    EXPECT_EQ(spot->call, c.call);
    EXPECT_EQ(spot->comment, c.comment);
    EXPECT_EQ(spot->time, c.time);
  }
}

TEST(SafeClusterText, NeverLetsAControlByteOrEscapeSequenceThrough) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain text 123", "plain text 123"},
      {"\x1b[2J\x1b[1;1Hcleared", "cleared"},          // CSI sequences go whole
      {"\x1b]0;title\x07" "after", "after"},             // OSC ended by BEL
      {"\x1b]52;c;Zm9v\x1b\\after", "after"},         // OSC ended by ST
      {"a\x1b" "cb", "ab"},                           // a two-byte escape
      {"bell\x07 cr\r nul" + std::string(1, '\0') + "x", "bell? cr? nul?x"},
      {"tab\there", "tab here"},
      {"caf\xC3\xA9 ok", "caf? ok"},                  // valid UTF-8: one mark
      {"bad \xFF\xFE \xC3", "bad ?? ?"},              // invalid UTF-8
      {"\xE0\x80\xAF overlong", "??? overlong"},
      {"\x9b" "31m c1", "?31m c1"},                   // an 8-bit CSI is one byte of junk
      {"\x1b[", ""},                                  // unfinished
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SafeClusterText(c.in), c.out);
  }
  EXPECT_EQ(SafeClusterText(std::string(100, 'x'), 10), std::string(10, 'x'));
}

TEST(ClusterLineReader, CutsLinesAcrossReadsAndDropsOverlongOnes) {
  ClusterLineReader reader;
  std::vector<std::string> lines;
  reader.Feed("one\r\ntw", lines);
  reader.Feed("o\r", lines);
  reader.Feed("\nthree\nfour\r\r\n", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", ""}));

  lines.clear();
  // 10 kB without a line end, in pieces, then the rest of that line and a
  // good one: only the good one comes out.
  for (int i = 0; i < 10; ++i) reader.Feed(std::string(1024, 'A'), lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_LE(reader.Pending().size(), ClusterLineLimit);
  reader.Feed("tail\r\nDX de X1AB: 14000.0 DL1ABC\r\n", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"DX de X1AB: 14000.0 DL1ABC"}));
  EXPECT_EQ(reader.DroppedLines(), 1u);

  lines.clear();
  reader.Feed(std::string(ClusterLineLimit, 'B') + "\n", lines);
  ASSERT_EQ(lines.size(), 1u);  // a line of exactly the limit is kept
  EXPECT_EQ(lines[0].size(), ClusterLineLimit);
}

TEST(IsLoginPrompt, KnowsTheNodesPrompts) {
  for (const char* yes : {"login: ", "Login:", "Please enter your call: ", "Your callsign:",
                          "call>"})
    EXPECT_TRUE(IsLoginPrompt(yes)) << yes;
  for (const char* no : {"", "Hello from the node", "login", "password:", "DX de X: 14000"})
    EXPECT_FALSE(IsLoginPrompt(no)) << no;
}

TEST(ParseClusterAddress, TakesHostAndPort) {
  const struct {
    const char* text;
    bool ok;
    const char* host;
    const char* port;
  } cases[] = {
      {"dxc.example.org:7300", true, "dxc.example.org", "7300"},
      {"127.0.0.1:23", true, "127.0.0.1", "23"},
      {"[::1]:7373", true, "::1", "7373"},
      {"host", false, "", ""},
      {":7300", false, "", ""},
      {"host:", false, "", ""},
      {"host:0", false, "", ""},
      {"host:65536", false, "", ""},
      {"host:73a", false, "", ""},
      {"[::1]7300", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string host, port, problem;
    EXPECT_EQ(ParseClusterAddress(c.text, host, port, problem), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(problem.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
  }
}

}  // namespace
