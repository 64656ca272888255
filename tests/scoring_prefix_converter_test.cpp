/*
 * Checks the converter that turns country file lines into prefix table text: on a small list, on
 * broken input, as a command, and against the shipped table. Most checks compare text, but the
 * lookup checks feed a table through ParsePrefixLines and then resolve calls with LookupCountry.
 * That lookup works on the shared PrefixTable, so a test has to parse its table before it calls
 * DxccOf or PointsOf. The last two tests need the installed country file and are skipped without
 * it.
 */
#include "console/files.h"
#include "scoring/prefix_converter.h"
#include "scoring/prefix_table.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const InstalledCtyCsv = "/usr/share/hamradio-files/cty.csv";

// Splits at LF only, so the CR stays at the end of each line; the tests check for it and also pass
// such lines to the parser.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text is blank-padded to five characters, as in "CT   ", and empty when no prefix matches.
std::string DxccOf(const std::string& call) { return LookupCountry(call).dxcc; }

int PointsOf(const std::string& call) { return LookupCountry(call).points; }

// A few entities in the shape of cty.csv.
const std::vector<std::string> SmallCty = {
    "CT,Portugal,272,EU,14,37,39.50,8.00,0.0,CQ CR CS CT =CR5FB/LH =CT1BWW/LH;",
    "CT3,Madeira Islands,256,AF,33,36,32.75,16.95,0.0,CQ3 CQ9 CR3 CS3 CT3 CT9;",
    "CU,Azores,149,EU,14,36,38.70,27.23,1.0,CQ8 CR2 CT8 CU CU2 CU3;",
    "K,United States,291,NA,05,08,37.53,91.67,5.0,AA K N W K1(5)[8] KH6X =KH6ABC;",
    "KH6,Hawaii,110,OC,31,61,21.12,157.48,10.0,AH6 KH6 KH7 KH6Y;",
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;",
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IB9 IT9{EU} IT9A<37.5/-14.0>;",
    "3Y/b,Bouvet,24,AF,38,67,-54.42,-3.38,-1.0,=3Y0C =3Y0E;",
    "FT/g,Glorioso Islands,99,AF,39,53,-11.55,-47.28,-4.0,FT0G FT4G~-4.0~;",
};

TEST(PrefixConverterTest, SmallCountryFile) {
  std::string text, error;
  ASSERT_TRUE(MakePrefixTableText(SmallCty, "cty.csv", text, error)) << error;
  const std::string expected =
      "6 CT     CQ,CR,CS,CT,\r\n"
      "6 CT3    CQ3,CQ9,CR3,CS3,CT3,CT9,\r\n"
      "6 CU     CQ8,CR2,CT8,CU,\r\n"
      "3 K      AA,K,N,W,KH6X,\r\n"
      "3 KH6    AH6,KH6,KH7,\r\n"
      "3 I      I,\r\n"
      "3 FT/G   FT0G,FT4G,\r\n";
  ASSERT_GE(text.size(), expected.size());
  // Only the tail is compared, which leaves the comment lines between the first line and the data
  // free to change.
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "## Prefix table from cty.csv: 7 entities\r\n");
  // Every line ends with CR LF; all others than data lines are comments.
  for (const std::string& line : LinesOf(text)) {
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    EXPECT_TRUE(line[0] == '#' || line[0] == '3' || line[0] == '6') << line;
  }
}

TEST(PrefixConverterTest, TableResolvesLikeTheCountryFile) {
  std::string text, error;
  ASSERT_TRUE(MakePrefixTableText(SmallCty, "cty.csv", text, error)) << error;
  ParsePrefixLines(LinesOf(text), nullptr);
  // The longest prefix wins: KH6XA finds KH6X and gives K, while KH6YA finds only KH6.
  struct Case {
    const char* call;
    const char* dxcc;
    int points;
  } cases[] = {
      {"CT1ABC", "CT   ", 6}, {"CT3KN", "CT3  ", 6}, {"CU2AF", "CU   ", 6},  {"CU3A", "CU   ", 6},
      {"K1ABC", "K    ", 3},  {"KH6AB", "KH6  ", 3}, {"KH6XA", "K    ", 3},  {"KH6YA", "KH6  ", 3},
      {"IT9ABC", "I    ", 3}, {"IB9X", "I    ", 3}, {"FT4GA", "FT/G ", 3}, {"3Y0C", "", 0},
      {"KH6ABC", "KH6  ", 3},  // whole calls are not in the table
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DxccOf(c.call), c.dxcc) << c.call;
    EXPECT_EQ(PointsOf(c.call), c.points) << c.call;
  }
}

TEST(PrefixConverterTest, LongEntitiesAreSplitOverLines) {
  std::string list;
  // X1000 to X1099 have equal length and X itself is not listed, so none is covered by another and
  // all 100 must be written.
  for (int i = 0; i < 100; ++i) list += "X" + std::to_string(1000 + i) + " ";
  std::string text, error;
  ASSERT_TRUE(MakePrefixTableText({"X,Many,1,EU,1,1,0,0,0," + list + ";"}, "big.csv", text, error))
      << error;
  size_t dataLines = 0;
  for (const std::string& line : LinesOf(text)) {
    EXPECT_LE(line.size(), 256u);  // 255 characters and the CR
    if (line[0] != '3') continue;
    ++dataLines;
    EXPECT_EQ(line.substr(0, 9), "3 X      ");
  }
  // The line head takes 9 characters and each prefix with its comma 6, so at most (255 - 9) / 6 =
  // 41 fit on a line: 41 + 41 + 18 = 100.
  EXPECT_EQ(dataLines, 3u);
  ParsePrefixLines(LinesOf(text), nullptr);
  EXPECT_EQ(PrefixTable.entries.size(), 100u);
  EXPECT_EQ(PrefixTable.entries.back().prefix, "X1099");
}

TEST(PrefixConverterTest, RefusesBrokenInput) {
  struct Case {
    std::vector<std::string> lines;
    const char* reason;
  } cases[] = {
      {{"DL,Germany,230,EU"}, "cty.csv line 1: fewer than 10 fields"},
      {{"DL,Germany,x,EU,14,28,51,-10,-1,DL;"}, "cty.csv line 1: DXCC entity number 'x' is no number"},
      {{"TOOLONG,Land,1,EU,1,1,0,0,0,T;"}, "cty.csv line 1: primary prefix 'TOOLONG' is not 1 to 5 characters"},
      {{"DL,Germany,230,EU,14,28,51,-10,-1,D$L;"}, "cty.csv line 1: prefix 'D$L' is not 1 to 9 letters, digits or '/'"},
  };
  for (const Case& c : cases) {
    std::string text, error;
    EXPECT_FALSE(MakePrefixTableText(c.lines, "cty.csv", text, error));
    EXPECT_EQ(error, c.reason);
  }
  std::string list;
  // X10000 to X13300 are all distinct and equally long, so dropping covered prefixes cannot bring
  // the count back under the limit.
  for (int i = 0; i < 3301; ++i) list += "X" + std::to_string(10000 + i) + " ";
  std::string text, error;
  EXPECT_FALSE(MakePrefixTableText({"X,Many,1,EU,1,1,0,0,0," + list + ";"}, "cty.csv", text, error));
  EXPECT_EQ(error, "cty.csv: 3301 prefixes, more than the 3300 the table holds");
}

class PrefixConverterFileTest : public TempDirTest {};

TEST_F(PrefixConverterFileTest, CommandWritesTheTableOrFails) {
  WriteFile("cty.csv", SmallCty[0] + "\n" + SmallCty[1] + "\n");
  std::ostringstream out, err;
  EXPECT_EQ(MakePrefixTable("cty.csv", out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("6 CT3    CQ3,"), std::string::npos);

  // The exit code tells the failures apart: 2 for a file that cannot be read, 1 for one whose
  // content is refused.
  std::ostringstream out2, err2;
  EXPECT_EQ(MakePrefixTable("missing.csv", out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_NE(err2.str().find("missing.csv"), std::string::npos);

  // A line of the file quoted in the message cannot send the terminal a control.
  WriteFile("bad.csv", "DL,Germany,230,EU,14,28,51,-10,-1,D\x1b]0;x\x07L;\n");
  std::ostringstream out3, err3;
  EXPECT_EQ(MakePrefixTable("bad.csv", out3, err3), 1);
  EXPECT_EQ(err3.str(),
            "pdlog: bad.csv line 1: prefix 'D\\x1B]0;x\\x07L' is not 1 to 9 letters, digits or '/'\n");
}

// data/PFXWRLD.DAT is this converter's output for the installed country file.
TEST(ShippedPrefixTableTest, IsRegeneratedFromTheInstalledCountryFile) {
  if (!FileExists(InstalledCtyCsv)) GTEST_SKIP() << "hamradio-files is not installed";
  std::ostringstream out, err;
  ASSERT_EQ(MakePrefixTable(InstalledCtyCsv, out, err), 0) << err.str();
  // Compared as a plain condition, so a mismatch prints the command to run instead of both whole
  // tables. A newer installed country file also fails here until the table is regenerated.
  EXPECT_TRUE(out.str() == ReadWholeFile(SourcePath("data/PFXWRLD.DAT")))
      << "data/PFXWRLD.DAT differs from: pdlog --make-prefix-table " << InstalledCtyCsv;
}

// Dropping the prefixes that add nothing changes no result: every prefix of the
// country file, and calls made from it, resolve as the full list would.
TEST(ShippedPrefixTableTest, DroppedPrefixesChangeNoLookup) {
  if (!FileExists(InstalledCtyCsv)) GTEST_SKIP() << "hamradio-files is not installed";
  const std::vector<std::string> csv = ReadTextLines(InstalledCtyCsv);
  // The full list: every prefix of every line, under the DXCC text of its entity.
  std::map<std::string, std::string> primaryOfNumber;
  // A separate first pass, so that a '*' line finds its entity's primary prefix by number wherever
  // it stands in the file.
  for (const std::string& line : csv) {
    if (line.empty() || line[0] == '*') continue;
    const size_t c1 = line.find(','), c2 = line.find(',', c1 + 1), c3 = line.find(',', c2 + 1);
    primaryOfNumber.emplace(line.substr(c2 + 1, c3 - c2 - 1), line.substr(0, c1));
  }
  std::map<std::string, std::string> full;  // prefix -> DXCC text of the first entity with it
  size_t prefixes = 0;
  std::vector<std::string> calls;
  for (const std::string& line : csv) {
    if (line.empty()) continue;
    size_t at = 0;
    std::vector<std::string> fields;
    // Steps over nine commas; at then points to the tenth field, the prefix list.
    for (int i = 0; i < 9; ++i) {
      const size_t comma = line.find(',', at);
      fields.push_back(line.substr(at, comma - at));
      at = comma + 1;
    }
    std::string dxcc = line[0] == '*' ? primaryOfNumber[fields[2]] : fields[0];
    // Same form as the table's DXCC text: "FT/g" becomes "FT/G ".
    for (char& c : dxcc) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    dxcc.resize(5, ' ');
    std::istringstream tokens(line.substr(at, line.find(';', at) - at));
    for (std::string t; tokens >> t;) {
      if (t[0] == '=') continue;
      // Cuts the overrides off, so "K1(5)[8]" becomes "K1".
      t = t.substr(0, t.find_first_of("([<{~"));
      full.emplace(t, dxcc);
      ++prefixes;
      // The bare prefix, a typical call and one more letter. The last can run into a longer prefix
      // of another entity, as KH6 + X does in SmallCty.
      calls.push_back(t);
      calls.push_back(t + "1AB");
      calls.push_back(t + "X");
    }
  }
  ASSERT_GT(prefixes, MaxPrefixEntries);  // the reason for dropping
  // Longest match by shortening from the end, with no dropping involved: CU2AF, CU2A, then CU2.
  auto fullLookup = [&](std::string s) -> std::string {
    for (; !s.empty(); s.pop_back()) {
      const auto found = full.find(s);
      if (found != full.end()) return found->second;
    }
    return "";
  };

  ParsePrefixLines(ReadTextLines(SourcePath("data/PFXWRLD.DAT")), nullptr);
  for (const std::string& call : calls) ASSERT_EQ(DxccOf(call), fullLookup(call)) << call;
}

}  // namespace
