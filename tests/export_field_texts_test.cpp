// Characters picked by position, the one century rule, the date orders and
// the padded columns of the contest files.
#include <gtest/gtest.h>

#include <string>

#include "export/field_texts.h"
#include "model/qso_date.h"

namespace {

// Pins down the small text helpers with tables of inputs and exact results, many of them short,
// empty or malformed. FieldChars picks characters by position, counted from 1: from 5, two
// characters of "100624" are "24", and position 0 gives nothing. The year, date and column helpers
// are likewise expected to return a shortened text for a short field, not to fail.
TEST(FieldTextsTest, PositionsAFieldDoesNotHoldGiveNothing) {
  struct Case {
    const char* text;
    size_t from, count;
    const char* chars;
  } cases[] = {{"100624", 5, 2, "24"}, {"100624", 1, 2, "10"}, {"1006", 5, 2, ""},
               {"10062", 5, 2, "2"},   {"", 1, 2, ""},         {"12", 3, 2, ""},
               {"100624", 0, 2, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(FieldChars(c.text, c.from, c.count), c.chars) << c.text << " " << c.from;
}

TEST(FieldTextsTest, YearsAbove90AreThe1900sEverythingElseThe2000s) {
  // The last two characters decide: "91" gives 1991, but "90" gives 2090. Where they are not a
  // full number above 90, the century is "20" and they follow unchanged, so "14069" gives "209".
  struct Case {
    const char* date;
    const char* year;
  } cases[] = {
      {"311299", "1999"}, {"010191", "1991"}, {"010190", "2090"}, {"150600", "2000"},
      {"100624", "2024"}, {"1406", "20"},     {"14069", "209"},   {"", "20"},
      {"0101 9", "20 9"}, {"01019 ", "209 "}, {"0101AB", "20AB"}, {"0101-9", "20-9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FullYearText(c.date), c.year) << c.date;
    EXPECT_EQ(CenturyText(c.date), std::string(c.year).substr(0, 2)) << c.date;
  }
}

TEST(FieldTextsTest, DateOrdersOfThePrintedLogAndTheResFile) {
  // The separators stay even when their parts are missing. With "1" only the day has a character,
  // giving "1--" in day order and "/1/" in month order.
  struct Case {
    const char* date;
    const char* log;
    const char* res;
  } cases[] = {{"311224", "31-12-24", "12/31/24"}, {"100624", "10-06-24", "06/10/24"},
               {"1406", "14-06-", "06/14/"},       {"1", "1--", "/1/"},
               {"", "--", "//"}};
  for (const Case& c : cases) {
    EXPECT_EQ(LogDateText(c.date), c.log) << c.date;
    EXPECT_EQ(ResDateText(c.date), c.res) << c.date;
  }
}

TEST(FieldTextsTest, ColumnTextPadsToOneMoreThanTheWidthAndNeverPast14) {
  // "LX" at width 3 becomes four characters, while width 14 stops at 14 instead of 15. A text
  // longer than its width is kept whole up to 14 characters.
  struct Case {
    const char* text;
    size_t width;
    const char* column;
  } cases[] = {
      {"Q0ABC", 14, "Q0ABC         "},          {"Q0ABCDEFGHIJKL", 14, "Q0ABCDEFGHIJKL"},
      {"Q0ABCDEFGHIJKLMN", 14, "Q0ABCDEFGHIJKL"}, {"", 14, "              "},
      {"LX", 3, "LX  "},                          {"007", 3, "007 "},
      {"", 3, "    "},                            {"1234", 3, "1234"},
      {"Q0ABC", 2, "Q0ABC"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnText(c.text, c.width), c.column) << c.text;
}

}  // namespace
