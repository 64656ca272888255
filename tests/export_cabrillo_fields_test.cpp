// The five converters of the Cabrillo QSO lines.
#include <gtest/gtest.h>

#include "export/cabrillo_fields.h"

namespace {

// Band text and MHz text lead to the same five-column kHz value, and the blank counts: "20 " gives
// 14000 while "20" gives five blanks. The two highest bands stay in MHz, as 144.0 and 432.0.
TEST(CabrilloFieldsTest, FrequencyByBandOrMhzText) {
  struct Case {
    const char* band;
    const char* frequency;
  } cases[] = {
      {"160", " 1800"}, {"1.8", " 1800"}, {"80 ", " 3500"},  {"3.5", " 3500"},  {"40 ", " 7000"},
      {"7.0", " 7000"}, {"20 ", "14000"}, {"14 ", "14000"},  {"15 ", "21000"},  {"21 ", "21000"},
      {"10 ", "28000"}, {"28 ", "28000"}, {"50 ", "50000"},  {"144", "144.0"},  {"432", "432.0"},
      {"20 X", "14000"},  // cut to three characters first
      {"20", "     "},    // compared with its length: no blank, no band
      {"7", "     "},     {"", "     "},
  };
  for (const Case& c : cases) EXPECT_EQ(CabrilloFrequency(c.band), c.frequency) << c.band;
}

// Both "SSB" and "S" give PH. The match is case-sensitive, so "ssb" falls to CW, as the empty text
// does.
TEST(CabrilloFieldsTest, ModeIsPhoneForSsb) {
  EXPECT_EQ(CabrilloMode("SSB"), "PH");
  EXPECT_EQ(CabrilloMode("S"), "PH");
  EXPECT_EQ(CabrilloMode("CW"), "CW");
  EXPECT_EQ(CabrilloMode("ssb"), "CW");
  EXPECT_EQ(CabrilloMode(""), "CW");
}

TEST(CabrilloFieldsTest, DateWithTheCenturyRuleOfEveryFile) {
  struct Case {
    const char* date;
    const char* cabrillo;
  } cases[] = {{"100624", "2024-06-10"}, {"311299", "1999-12-31"}, {"010190", "2090-01-01"},
               {"150600", "2000-06-15"}, {"1406", "20-06-14"},     {"", "20--"}};
  for (const Case& c : cases) EXPECT_EQ(CabrilloDate(c.date), c.cabrillo) << c.date;
}

// Blanks are removed before the call is padded to 13 columns. A 14-character call then overflows
// the column by one instead of losing its last character.
TEST(CabrilloFieldsTest, CallColumnClosesBlanksAndNeverCuts) {
  struct Case {
    const char* call;
    const char* column;
  } cases[] = {{"Q0ABC", "Q0ABC        "},         {"Q0 TEST", "Q0TEST       "},
               {"Q0ABCDEFGHIJK", "Q0ABCDEFGHIJK"}, {"Q0ABCDEFGHIJKL", "Q0ABCDEFGHIJKL"},
               {"Q0 ABCDEFGHIJKL", "Q0ABCDEFGHIJKL"}, {"", "             "}};
  for (const Case& c : cases) EXPECT_EQ(CabrilloCallColumn(c.call), c.column) << c.call;
}

// Blanks go first and the padding comes after, on the left: "1 2" becomes "12", then two blanks
// and 12. The exchange is handled as text, so 007 keeps its zeros.
TEST(CabrilloFieldsTest, ExchangeColumnIsRightJustifiedInFour) {
  struct Case {
    const char* nrr;
    const char* column;
  } cases[] = {{"LX", "  LX"}, {"007", " 007"}, {"1234", "1234"},
               {"1 2", "  12"}, {"", "    "},  {" 7", "   7"}};
  for (const Case& c : cases) EXPECT_EQ(CabrilloExchangeColumn(c.nrr), c.column) << c.nrr;
}

}  // namespace
