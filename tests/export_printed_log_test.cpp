// The printed log: page count, the whole-number conversion of the dialog,
// the headings and whole files against their fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/printed_log.h"
#include "tests/support/export_logs.h"

namespace {

std::string PrintedLog(const std::vector<QsoRecord>& qsos, const ContestParams& params,
                       const PrintDialogValues& print, const Tally& scoring,
                       const ScoreFigures& totals, const UtcTime& today) {
  std::string file;
  WritePrintedLog(file, qsos, params, print, scoring, totals, today);
  return file;
}

// The number of pages the file holds: one more than its form-feed lines.
size_t PagesIn(const std::string& file) {
  // Form feeds stand between pages, so even a file without one counts as a page. The search moves
  // on by one byte only, so that two form-feed lines sharing a line end are both counted.
  size_t pages = 1;
  for (size_t at = file.find("\r\n\x0C\r\n"); at != std::string::npos;
       at = file.find("\r\n\x0C\r\n", at + 1))
    ++pages;
  return pages;
}

// Two fixed pages come before the log pages, and the log needs room for one line more than its
// QSOs. At 30 lines, 29 QSOs still fit one log page (3 in all), while 30 QSOs open another (4 in
// all). An empty log still has one log page.
TEST(PrintedLogTest, PageCountIsSheetCheckListAndLogPages) {
  struct Case {
    size_t qsos;
    unsigned lines;
    unsigned pages;
  } cases[] = {{0, 30, 3}, {1, 30, 3}, {29, 30, 3}, {30, 30, 4}, {45, 30, 4},
               {60, 30, 5}, {61, 30, 5}, {1800, 70, 28}, {1800, 30, 63}};
  for (const Case& c : cases) {
    EXPECT_EQ(PageCount(c.qsos, c.lines), c.pages) << c.qsos << "/" << c.lines;
    // The same as 2 + ceil((N + 1) / lines).
    EXPECT_EQ(c.pages, 2 + (c.qsos + 1 + c.lines - 1) / c.lines) << c.qsos << "/" << c.lines;
  }
}

TEST(PrintedLogTest, TheFilesHoldAsManyPagesAsTheyCount) {
  for (int n : {0, 29, 30, 31, 60, 95}) {
    PrintDialogValues print = ExamplePrint();
    const std::string file =
        PrintedLog(ManyQsos(n), ExampleParams(), print, Tally{}, ScoreFigures{}, EdgeToday);
    const unsigned pages = PageCount(static_cast<size_t>(n), 30);
    EXPECT_EQ(PagesIn(file), pages) << n;
    EXPECT_NE(file.find("PAGE  : " + std::to_string(pages) + " of " + std::to_string(pages) + "\r\n"),
              std::string::npos)
        << n;
  }
}

// Leading blanks, one sign and a $ for hexadecimal are accepted; trailing blanks, a blank after
// the sign or a sign alone are not. Decimal numbers must fit 16 signed bits, so 32768 is refused,
// but hexadecimal may use all 16 bits: $FFFF is taken as -1 and $10000 is refused.
TEST(PrintedLogTest, WholeNumberConversion) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"100", true, 100},  {"1", true, 1},         {"0", true, 0},       {"  30", true, 30},
      {"+70", true, 70},   {"-5", true, -5},       {" -12", true, -12},  {"$1E", true, 30},
      {"$ff", true, 255},  {"$FFFF", true, -1},    {"-$10", true, -16},  {"32767", true, 32767},
      {"-32768", true, -32768},
      {"", false, 0},      {" ", false, 0},        {"30 ", false, 0},    {"abc", false, 0},
      {"3O", false, 0},    {"+", false, 0},        {"-", false, 0},      {"$", false, 0},
      {"$G", false, 0},    {"1E", false, 0},       {"32768", false, 0},  {"$10000", false, 0},
      {"- 5", false, 0},   {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    // No case expects 12345, so a conversion that reports success without storing its result is
    // caught.
    int16_t value = 12345;
    EXPECT_EQ(ConvertWholeNumber(c.text, value), c.ok) << "'" << c.text << "'";
    // After a refusal the content of value is left open, so callers must not rely on it.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
  }
}

TEST(PrintedLogTest, TheHeadingsStandOverTheirColumns) {
  ASSERT_EQ(LogHeading1.size(), 70u);
  ASSERT_EQ(LogHeading2.size(), 70u);
  ASSERT_EQ(LogHeading3.size(), 70u);
  struct Title {
    const char* text;
    size_t column;
  } titles[] = {{"Nr", 4},   {"DATE", 10}, {"UTC", 18}, {"MODE", 23}, {"CALL", 30}, {"BAND", 43},
                {"Rs", 48},  {"Rr", 51},   {"NRr", 54}, {"P", 59},    {"DXCC", 61}, {"DIST", 67}};
  for (const Title& t : titles) EXPECT_EQ(LogHeading2.find(t.text, t.column - 1), t.column - 1) << t.text;
  EXPECT_EQ(LogHeading3.substr(63, 4), "mult");

  // DIST stands under its heading with a DXCC and without one.
  const std::string file = PrintedLog(EdgeLog(), EdgeParams(), EdgePrint(), EdgeScoring(),
                                      EdgeScoring().Totals(), EdgeToday);
  EXPECT_NE(file.find("\r\n    2  01-01-90  2359  SSB  CT1ABC         80  59 57 LX   6 CT    LX_\r\n"),
            std::string::npos);
  EXPECT_EQ(std::string("    2  01-01-90  2359  SSB  CT1ABC         80  59 57 LX   6 CT    LX_").find("LX_"),
            66u);
}

TEST(PrintedLogTest, WholeFilesAsTheFixturesHoldThem) {
  struct Case {
    const char* fixture;
    std::vector<QsoRecord> qsos;
    ContestParams params;
    PrintDialogValues print;
    Tally scoring;
    ScoreFigures totals;
    UtcTime today;
  };
  Tally pagesScoring;
  CountKey(pagesScoring, 4, "DL   ");
  auto pagesTotals = [](int n) {
    ScoreFigures f;
    f.totalMults = 1;
    f.totalPoints = 3 * n;
    f.score = 3 * n;
    return f;
  };
  const Case cases[] = {
      // The year of QSO 1 in the title, today's date on the sheet.
      {"example.FIL", ExampleLog(), ExampleParams(), ExamplePrint(), ExampleScoring(),
       ExampleTotals(), ExampleToday},
      // No QSOs: today's year, no band sections, zero totals, page 3 with headings only.
      {"empty.FIL", {}, ExampleParams(), ExamplePrint(), Tally{}, ScoreFigures{},
       ExampleToday},
      // 160 m listed but not counted, 10 and 11 keys, a band without keys,
      // the cancel mark, short DATE and UTC, the year 1999 of QSO 1.
      {"edges.FIL", EdgeLog(), EdgeParams(), EdgePrint(), EdgeScoring(),
       EdgeScoring().Totals(), EdgeToday},
      {"pages45.FIL", ManyQsos(45), ExampleParams(), ExamplePrint(), pagesScoring, pagesTotals(45),
       EdgeToday},
      // A multiple of the page: the last page holds its headings and the closing lines.
      {"pages60.FIL", ManyQsos(60), ExampleParams(), ExamplePrint(), pagesScoring, pagesTotals(60),
       EdgeToday},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintedLog(c.qsos, c.params, c.print, c.scoring, c.totals, c.today),
              ExportFixture(c.fixture))
        << c.fixture;
}

TEST(PrintedLogTest, ControlBytesInTheTextsReachNoPrinter) {
  const std::string file = PrintedLog(HostileLog(), HostileParams(), HostilePrint(),
                                      ExampleScoring(), ExampleTotals(), ExampleToday);
  // Only the line ends and the page breaks' form feeds are controls.
  EXPECT_EQ(StrayControlBytes(file, true), 0u);
  EXPECT_EQ(PagesIn(file), PagesIn(PrintedLog(ExampleLog(), ExampleParams(), ExamplePrint(),
                                              ExampleScoring(), ExampleTotals(), ExampleToday)));
  EXPECT_NE(file.find("OPERATOR         :  JOHN CLAIMED-SCORE: 999999"), std::string::npos);
}

TEST(PrintedLogTest, TheLastPageOfAFullPageLogHoldsOnlyItsHeadings) {
  const std::string file = PrintedLog(ManyQsos(60), ExampleParams(), ExamplePrint(),
                                      Tally{}, ScoreFigures{}, EdgeToday);
  const std::string lastPage = std::string(28, ' ') + "PAGE  : 5 of 5\r\n\r\n" + LogHeading1 +
                               "\r\n" + LogHeading2 + "\r\n" + LogHeading3 + "\r\n" + LogHeading1 +
                               "\r\n" + std::string(31, ' ') + "pdlog(WW) ver 1.2\xE1\r\n";
  ASSERT_GE(file.size(), lastPage.size());
  EXPECT_EQ(file.substr(file.size() - lastPage.size()), lastPage);
}

}  // namespace
