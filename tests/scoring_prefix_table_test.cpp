/*
 * Checks how a call sign is resolved to a country text and points through the global PrefixTable.
 * A test first fills that table, from literal lines, a written file or the shipped data, and then
 * looks calls up in it. Lookups also read Params.OwnPrefix, so a test that changes it affects the
 * lookups that follow. Find and FindLinear take the same call by two routes, and several tests
 * require both to agree, which makes the plain scan the reference for the indexed search.
 */
#include "console/files.h"
#include "console/program_end.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "tests/support/prefix_lookup.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Lookup = CountryLookup;

Lookup Find(const std::string& call) { return FindCountry(call); }

Lookup FindLinear(const std::string& call) {
  Lookup r;
  // Points in the table are single digits, so 99 can't pass for a result: a scan that left the
  // points unset would fail the comparison.
  uint8_t p = 99;
  LookupCountryLinear(call, r.dxcc, p);
  r.points = p;
  return r;
}

class PrefixTableTest : public TempDirTest {};

TEST_F(PrefixTableTest, ExampleTableLookups) {
  LoadExampleTable();
  // The country text is padded to five characters; no match gives an empty text and 0 points.
  // QQ1ABC/2 is searched as QQ2ABC, so it misses the QQA entry that QQ1ABC finds and falls back to
  // QQ with 3 points.
  struct Case {
    const char* call;
    const char* dxcc;
    int points;
  } cases[] = {
      {"QQ1ABC", "QQA  ", 2},      {"QQ2ABC", "QQ   ", 3},     {"QX8/QQ1ABC", "QX8  ", 4},
      {"QQ1ABC/QX8", "QX8  ", 4},  {"QQ1ABC/P", "QQA  ", 2},   {"QQ1ABC/M", "QQA  ", 2},
      {"QQ1ABC/MM", "QQA  ", 2},   {"QQ1ABC/AM", "QQA  ", 2},  {"QQ1ABC/QRP", "QQA  ", 2},
      {"QQ1ABC/2", "QQ   ", 3},    {"Q1ABC/4", "", 0},         {"7ZZ", "", 0},
      {"QX8", "QX8  ", 4},         {"QQ", "QQ   ", 3},         {"Q", "", 0},
      {"", "", 0},                 {"/QQ1", "", 0},            {"QQ1ABC/", "QQA  ", 2},
      {"QQ1ABC/X", "QQA  ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const Lookup indexed = Find(c.call);
    EXPECT_EQ(indexed.dxcc, c.dxcc);
    EXPECT_EQ(indexed.points, c.points);
    const Lookup linear = FindLinear(c.call);
    EXPECT_EQ(linear.dxcc, c.dxcc);
    EXPECT_EQ(linear.points, c.points);
  }
}

TEST_F(PrefixTableTest, OwnCountryScoresZero) {
  LoadExampleTable();
  // Takes effect at the next lookup without reloading the table. Only the points become 0; the
  // country is still reported.
  Params.OwnPrefix = "QQA";
  EXPECT_EQ(Find("QQ1ABC").dxcc, "QQA  ");
  EXPECT_EQ(Find("QQ1ABC").points, 0);
  EXPECT_EQ(Find("QQ2ABC").points, 3);
  Params.OwnPrefix = "QQ";  // compared with the blanks of the DXCC text removed
  EXPECT_EQ(Find("QQ2ABC").points, 0);
  EXPECT_EQ(FindLinear("QQ2ABC").points, 0);
  // The own prefix must equal the whole country text: QQ doesn't cover QQA, so these 2 points are
  // back.
  EXPECT_EQ(Find("QQ1ABC").points, 2);
}

// The call is split at its first slash and the shorter part is searched, the first one on a tie:
// AB/CD gives AB, and K1ABC/VE3/P compares K1ABC with VE3/P, five characters each. Endings such as
// /P, /MM, /QRP, one letter or nothing are dropped instead. A single digit overwrites the third
// character, whatever stands there, so Q1ABC/4 becomes Q14BC, while QQ/4 has no third character
// and stays QQ.
TEST_F(PrefixTableTest, ReducePortableCall) {
  struct Case {
    const char* call;
    const char* searched;
  } cases[] = {
      {"QX8/QQ1ABC", "QX8"},     {"QQ1ABC/QX8", "QX8"},    {"QQ1ABC/P", "QQ1ABC"},
      {"QQ1ABC/M", "QQ1ABC"},    {"QQ1ABC/MM", "QQ1ABC"},  {"QQ1ABC/AM", "QQ1ABC"},
      {"QQ1ABC/QRP", "QQ1ABC"},  {"QQ1ABC/2", "QQ2ABC"},   {"Q1ABC/4", "Q14BC"},
      {"QQ/4", "QQ"},            {"QQ1ABC/X", "QQ1ABC"},   {"QQ1ABC/", "QQ1ABC"},
      {"K1ABC/VE3", "VE3"},      {"AB/CD", "AB"},          {"/QQ1", ""},
      {"QQ1ABC/VE3/P", "VE3/P"}, {"K1ABC/VE3/P", "K1ABC"}, {"/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReducePortableCall(c.call), c.searched) << c.call;
}

TEST_F(PrefixTableTest, FileFormatRules) {
  std::vector<std::string> shown;
  // The lambda below captures nothing; it can reach the local vector only through a static, which
  // must be set before the parse.
  static std::vector<std::string>* sink;
  sink = &shown;
  // A data line holds the points digit, a blank, the country text from column 3 and the prefix
  // list from column 10. Each prefix counts only once its comma is reached.
  const std::vector<std::string> lines = {
      "## Test table ##",                        // shown, then skipped as a comment
      "#  a comment",                            // skipped silently
      DataLine('3', "AA##", "AA1,"),             // shown, and still a data line
      "",                                        // empty
      " 3 BB     BB,",                           // begins with a blank
      "7 CC     CC,",                            // 7 is no points digit
      "3 DD     ",                               // 9 characters
      "3 EE     E",                              // 10 characters, no comma: no entry
      DataLine('4', "ZZ9", "ZZ9,ZY9,ZX,"),       // three entries
      DataLine('5', "FF", "F1,F2"),              // the last prefix lacks its comma
      DataLine('2', "GG", "G 1,,ABCDEFGHIJK,"),  // blank kept, empty prefix, cut to 9
  };
  ParsePrefixLines(lines, [](std::string_view text) { sink->emplace_back(text); });
  // The text shown starts at the fourth character of the line, wherever the ## stands, which is
  // why the data line loses its digit, blank and first A.
  EXPECT_EQ(shown, (std::vector<std::string>{"Test table ##", "A##   AA1,"}));

  struct Expected {
    char points;
    const char* dxcc;
    const char* prefix;
  } expected[] = {
      {'3', "AA## ", "AA1"}, {'4', "ZZ9  ", "ZZ9"}, {'4', "ZZ9  ", "ZY9"},
      {'4', "ZZ9  ", "ZX"},  {'5', "FF   ", "F1"},  {'2', "GG   ", "G 1"},
      {'2', "GG   ", ""},    {'2', "GG   ", "ABCDEFGHI"},
  };
  // Stops the test here on a wrong count, so the loop can't index past the end of the entries.
  ASSERT_EQ(PrefixTable.entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PrefixTable.entries[i].pointsDigit, expected[i].points);
    EXPECT_EQ(PrefixTable.entries[i].DXCC, expected[i].dxcc);
    EXPECT_EQ(PrefixTable.entries[i].prefix, expected[i].prefix);
  }
  // Lines and prefixes rejected for their format aren't counted here.
  EXPECT_EQ(PrefixTable.leftOut, 0u);
  EXPECT_EQ(Find("F2ABC").dxcc, "");  // lost with its comma
  EXPECT_EQ(Find("ZX5A").dxcc, "ZZ9  ");
  EXPECT_EQ(Find("").dxcc, "GG   ");   // only an empty call finds the empty prefix
  EXPECT_EQ(Find("ZQ").dxcc, "");
}

TEST_F(PrefixTableTest, LinesAreCutAt255Characters) {
  // 24 prefixes of 9 characters and their commas end at column 249; the next
  // prefix would run past column 255 and loses its comma.
  std::string list;
  for (int i = 0; i < 24; ++i) list += "P" + std::string(6, 'A') + std::to_string(10 + i) + ",";
  // These seven characters take columns 250 to 256, so the cut keeps the six letters and drops the
  // comma.
  list += "QQQQQQ,";
  ParsePrefixLines({DataLine('3', "PP", list)}, nullptr);
  ASSERT_EQ(PrefixTable.entries.size(), 24u);
  EXPECT_EQ(PrefixTable.entries.back().prefix, "PAAAAAA33");
}

TEST_F(PrefixTableTest, KeepsTheFirst3300Entries) {
  std::vector<std::string> lines;
  for (int i = 0; i < 3305; ++i) lines.push_back(DataLine('3', "X", "X" + std::to_string(i) + ","));
  lines.push_back(DataLine('1', "Y", "Y,"));
  ParsePrefixLines(lines, nullptr);
  EXPECT_EQ(PrefixTable.entries.size(), 3300u);
  // X3300 to X3304 and Y: 3306 prefixes less the 3300 kept.
  EXPECT_EQ(PrefixTable.leftOut, 6u);
  EXPECT_EQ(PrefixTable.entries.back().prefix, "X3299");
  EXPECT_EQ(Find("X3299").dxcc, "X    ");
  EXPECT_EQ(Find("X3300").dxcc, "X    ");  // through the kept prefix X330
  EXPECT_EQ(Find("Y1").dxcc, "");
}

TEST_F(PrefixTableTest, LoadGivesTheNotesAndCountsWithoutTouchingTheScreen) {
  // The second line has nothing after its third character and still yields a note, an empty one.
  // The line with a single # yields none.
  std::string file = "## first note\r\n## \r\n# quiet\r\n";
  for (int i = 0; i < 3302; ++i) file += DataLine('3', "X", "X" + std::to_string(i) + ",") + "\r\n";
  WriteFile("PFXWRLD.DAT", file);
  const PrefixTableLoad facts = LoadPrefixTable();
  EXPECT_EQ(facts.notes, (std::vector<std::string>{"first note", ""}));
  EXPECT_EQ(facts.leftOut, 2u);
  EXPECT_EQ(facts.installed, 3300u);
  EXPECT_EQ(Trimmed(Row(1)), "");  // the load screen is the UI's
  EXPECT_TRUE(keys.events.empty());
}

TEST_F(PrefixTableTest, MissingFileIsAnIoError) {
  keys.Type(" ");
  EXPECT_THROW(LoadPrefixTable(), RuntimeFailure);
}

// The shipped table.
class ShippedTableTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The base SetUp has to run first. A failed assertion in SetUp keeps the test body from
    // running, so no lookup is judged against a short or truncated table.
    ParsePrefixLines(ReadTextLines(SourcePath("data/PFXWRLD.DAT")), nullptr);
    ASSERT_GT(PrefixTable.entries.size(), 1000u);
    ASSERT_LE(PrefixTable.entries.size(), MaxPrefixEntries);
    ASSERT_EQ(PrefixTable.leftOut, 0u);
  }
};

// The longest matching prefix decides: CT3KN belongs to CT3 although CT matches too. VE3ABC/W1 is
// searched as W1 and lands in K.
TEST_F(ShippedTableTest, RealCallsResolveToTheirCountries) {
  struct Case {
    const char* call;
    const char* dxcc;
    int points;
  } cases[] = {
      {"CT1ABC", "CT", 6},      {"CS7XYZ", "CT", 6},      {"CR5A", "CT", 6},
      {"CT7ACG", "CT", 6},      {"CQ7A", "CT", 6},        {"CT3KN", "CT3", 6},
      {"CR3W", "CT3", 6},       {"CT9ABC", "CT3", 6},     {"CU2AF", "CU", 6},
      {"CT8ABC", "CU", 6},      {"CR2X", "CU", 6},        {"CQ8A", "CU", 6},
      {"DL1ABC", "DL", 3},      {"DJ0XX", "DL", 3},       {"DA0HQ", "DL", 3},
      {"K1ABC", "K", 3},        {"W1AW", "K", 3},         {"N2IC", "K", 3},
      {"AA1K", "K", 3},         {"KH6XX", "KH6", 3},      {"KL7AA", "KL", 3},
      {"KP4AA", "KP4", 3},      {"VE3ABC", "VE", 3},      {"VA7XX", "VE", 3},
      {"K1ABC/VE3", "VE", 3},   {"VE3ABC/W1", "K", 3},    {"DL1ABC/P", "DL", 3},
      {"DL1ABC/MM", "DL", 3},   {"F5XYZ", "F", 3},        {"G4ABC", "G", 3},
      {"M0ABC", "G", 3},        {"GM3ABC", "GM", 3},      {"MM0ABC", "GM", 3},
      {"GI4ABC", "GI", 3},      {"GW4ABC", "GW", 3},      {"EI7M", "EI", 3},
      {"EA1ABC", "EA", 3},      {"EA8ABC", "EA8", 3},     {"EA6XX", "EA6", 3},
      {"I2ABC", "I", 3},        {"IT9ABC", "I", 3},       {"IS0ABC", "IS", 3},
      {"HB9ABC", "HB", 3},      {"OE1ABC", "OE", 3},      {"ON4ABC", "ON", 3},
      {"PA3ABC", "PA", 3},      {"OZ1ABC", "OZ", 3},      {"SM5ABC", "SM", 3},
      {"LA1ABC", "LA", 3},      {"OH2ABC", "OH", 3},      {"SP9ABC", "SP", 3},
      {"OK1ABC", "OK", 3},      {"HA5ABC", "HA", 3},      {"YO3ABC", "YO", 3},
      {"LZ1ABC", "LZ", 3},      {"UA3ABC", "UA", 3},      {"UA9ABC", "UA9", 3},
      {"JA1ABC", "JA", 3},      {"BY1AA", "BY", 3},       {"VK2ABC", "VK", 3},
      {"ZL1ABC", "ZL", 3},      {"ZS6ABC", "ZS", 3},      {"PY2ABC", "PY", 3},
      {"LU1ABC", "LU", 3},      {"XE1ABC", "XE", 3},      {"TA1ABC", "TA", 3},
      {"4X4ABC", "4X", 3},      {"9A1ABC", "9A", 3},      {"S51ABC", "S5", 3},
      {"ZZ9ZZZ", "PY", 3},      {"QQ1ABC", "", 0},        {"QX1ABC", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const Lookup r = Find(c.call);
    EXPECT_EQ(Trimmed(r.dxcc), c.dxcc);
    // The comparison above ignores padding, so the width is checked here: five characters for a
    // country, none without one.
    EXPECT_EQ(r.dxcc.size(), c.dxcc[0] ? 5u : 0u);
    EXPECT_EQ(r.points, c.points);
  }
}

TEST_F(ShippedTableTest, OwnPortugueseCallScoresZeroForPortugal) {
  Params.OwnPrefix = "CT";
  EXPECT_EQ(Find("CT1ABC").points, 0);
  EXPECT_EQ(Find("CT3KN").points, 6);
  EXPECT_EQ(Find("DL1ABC").points, 3);
}

TEST_F(ShippedTableTest, IndexGivesExactlyTheLinearResults) {
  std::vector<std::string> calls;
  for (const PrefixEntry& e : PrefixTable.entries) {
    calls.push_back(e.prefix);
    calls.push_back(e.prefix + "1ABC");
    // One character short of the prefix, to probe the step just before a match. For an empty
    // prefix the length wraps to the largest size_t, and substr then returns the empty text.
    calls.push_back(e.prefix.substr(0, e.prefix.size() - 1));
    calls.push_back("K1ABC/" + e.prefix);
  }
  // The fixed seed and the plain remainders give the same calls on every run and platform; the
  // standard's distributions would not guarantee that.
  std::mt19937 random(20260614);
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const char* const tails[] = {"", "", "", "/P", "/M", "/MM", "/QRP", "/7", "/X", "/"};
  for (int i = 0; i < 5000; ++i) {
    std::string call;
    const int length = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < length; ++k) call += chars[random() % chars.size()];
    call += tails[random() % std::size(tails)];
    if (random() % 8 == 0) call = "DL/" + call;
    // The longest call built has 15 characters, DL/ with eight more and /QRP; the cut turns its
    // ending into /QR.
    calls.push_back(call.substr(0, 14));
  }
  // Repeats all calls per own prefix, so the zero for the own country is compared on both routes
  // as well.
  for (const char* own : {"", "CT", "DL"}) {
    Params.OwnPrefix = own;
    for (const std::string& call : calls) {
      const Lookup indexed = Find(call);
      const Lookup linear = FindLinear(call);
      ASSERT_EQ(indexed.dxcc, linear.dxcc) << call;
      ASSERT_EQ(indexed.points, linear.points) << call;
    }
  }
}

// Among equal prefixes the first in table order wins, but a longer prefix wins over any earlier
// shorter one. AB1 takes AB from AA, not from BB; ABC1 takes ABC from CC, the last entry.
TEST_F(PrefixTableTest, IndexHonoursTheFirstOfDuplicatePrefixes) {
  ParsePrefixLines({DataLine('3', "AA", "A,AB,"), DataLine('4', "BB", "AB,A,B,"),
                    DataLine('5', "CC", "B,ABC,")},
                   nullptr);
  for (const char* call : {"A1", "AB1", "ABC1", "B1", "ABD", "C"}) {
    EXPECT_EQ(Find(call).dxcc, FindLinear(call).dxcc) << call;
    EXPECT_EQ(Find(call).points, FindLinear(call).points) << call;
  }
  // Fixed answers on top of the comparison, which would also pass if both routes were wrong in the
  // same way.
  EXPECT_EQ(Find("AB1").dxcc, "AA   ");
  EXPECT_EQ(Find("B1").dxcc, "BB   ");
  EXPECT_EQ(Find("ABC1").dxcc, "CC   ");
}

}  // namespace
