// The statistics column: its fixed texts, the figures for given ticks and
// tallies, the database size, the highlighted band and the attribute flip.
#include "console/screen.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "scoring/station_db.h"
#include "ui/statistics.h"
#include "tests/support/export_logs.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Screen row r across the statistics column (screen columns 62..80).
std::string StatsRow(int r) { return Row(r, 62, 80); }

// A text padded with blanks to the 19 columns of the window.
std::string Padded(std::string s) {
  // The resize also cuts, so an expected text longer than 19 characters loses its end here.
  s.resize(19, ' ');
  return s;
}

// The row of band text: QSOs, multipliers, points.
std::string BandRow(const char* band, int qsos, int mults, int points) {
  // The widths add up to the 19 columns only when the band name has three characters, which is why
  // the callers pass "80 " with a blank: 1+3+1+3+1+3+1+5+1 = 19.
  char buf[40];
  std::snprintf(buf, sizeof buf, " %s %3d %3d %5d ", band, qsos, mults, points);
  return buf;
}

const std::string Rule = " " + std::string(17, '\xCD') + " ";

// Bits 4 to 6 are the background. The mask drops bit 7, the blink bit, so a blinking cell still
// gives a colour from 0 to 7.
int Bg(int col, int row) { return (ReadCell(col, row).attr >> 4) & 0x07; }

// Drives the statistics window from known tallies and reads it back from the screen cells. Bands
// are numbered 1 to 6 from 160 m to 10 m, and bands 2 to 6 stand on screen rows 8 to 12, so the
// row is the band number plus 6.
class StatisticsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ContestTally.Reset();
    // Band 4 is 20 m, on screen row 10.
    Entry.CurrentBand = 4;
  }

  // Counts qsos QSOs on band b, the first mults of them each bringing a key,
  // with points spread over them.
  void FillBand(int b, int qsos, int mults, int points) {
    const uint8_t band = static_cast<uint8_t>(b);
    // With no QSOs the loop body does not run, so the division by qsos is not reached. mults must
    // not be larger than qsos, or fewer keys are counted than asked for.
    for (int i = 0; i < qsos; ++i) {
      // The remainder goes one point each to the first QSOs. 310 points over 120 QSOs give 70 QSOs
      // of 3 and 50 of 2, which is 210 + 100.
      const int p = points / qsos + (i < points % qsos ? 1 : 0);
      // The keys K0, K1, ... differ within a band, so each adds one multiplier. The empty key
      // counts a QSO without a multiplier.
      CountKey(ContestTally, band, i < mults ? "K" + std::to_string(i) : "", static_cast<uint8_t>(p));
    }
  }
};

TEST_F(StatisticsTest, EmptyContestShowsTheWholeWindowWithZeros) {
  Params.OperatingTicks = 0;
  DrawStatistics(0);
  const std::string expected[] = {
      Rule,                              // row 2
      Padded("     STATISTICS"),         // 3
      Rule,                              // 4
      Padded("    DB SIZE: 0"),          // 5
      Padded(" -----------------"),      // 6
      Padded(" BAN QSO MULT  POI"),      // 7
      BandRow("80 ", 0, 0, 0),           // 8
      BandRow("40 ", 0, 0, 0),
      BandRow("20 ", 0, 0, 0),
      BandRow("15 ", 0, 0, 0),
      BandRow("10 ", 0, 0, 0),           // 12
      Padded(" -----------------"),      // 13
      Padded(" TOTAL     0     0"),      // 14
      Rule,                              // 15
      Padded(" #QSO           0"),       // 16
      Padded(" #QSO/hour      0"),       // 17
      Rule,                              // 18
      Padded(" SCORE          0"),       // 19
      Rule,                              // 20
      Padded("  EFECT. WKD  TIME"),      // 21
      Padded("   0 HOUR  0 MIN"),        // 22
      Rule,                              // 23
  };
  // The table starts at screen row 2, the top row of the window.
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(StatsRow(r), expected[r - 2]) << "row " << r;
  EXPECT_EQ(Bg(62, 2), 3);
  EXPECT_EQ(Bg(80, 23), 3);
  EXPECT_EQ(ReadCell(63, 7).attr & 0x0F, 15);
  // The log window is current again.
  EXPECT_EQ(Console.window.x1, 2);
  EXPECT_EQ(Console.window.y1, 7);
  EXPECT_EQ(Console.window.x2, 60);
  EXPECT_EQ(Console.window.y2, 17);
  // Drawing switches to the statistics window, so the green background has to be set again along
  // with the log window.
  EXPECT_EQ(TextAttr() >> 4, 2);
}

// An hour is 65535 ticks and a minute 1094. The cases sit on both sides of the steps: 59 * 1094 =
// 64546 is the first tick of minute 59, and 65536 is the first with a computed rate. There 150
// QSOs in 131070 ticks, two hours, make 75.0.
TEST_F(StatisticsTest, WorkedTimeAndRateForGivenTicks) {
  struct Case {
    int32_t ticks;
    uint16_t qsos;
    const char* time;  // from window column 3 of row 21
    const char* rate;  // window columns 13..17 of row 16
  } cases[] = {
      {0, 0, " 0 HOUR  0 MIN", "    0"},
      {32760, 25, " 0 HOUR 29 MIN", "   25"},    // the first hour shows the count
      {65535, 10, " 1 HOUR  0 MIN", "   10"},    // still below 65536
      {65536, 10, " 1 HOUR  0 MIN", " 10.0"},
      {131070, 150, " 2 HOUR  0 MIN", " 75.0"},
      {70000, 75, " 1 HOUR  4 MIN", " 70.2"},    // 4465 div 1094 = 4
      {64545, 3, " 0 HOUR 58 MIN", "    3"},
      {64546, 3, " 0 HOUR 59 MIN", "    3"},
      {655350, 1800, "10 HOUR  0 MIN", "180.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    Params.OperatingTicks = c.ticks;
    // The QSO count and the rate follow the argument. The tally is empty in this test, so a figure
    // taken from it would show 0.
    DrawStatistics(c.qsos);
    EXPECT_EQ(Row(22, 64, 77), c.time);
    EXPECT_EQ(Row(17, 74, 78), c.rate);
    char count[8];
    std::snprintf(count, sizeof count, "%4u", c.qsos);
    EXPECT_EQ(Row(16, 75, 78), count);
  }
}

// The totals as a function: the same figures the window shows, 160 m counted
// on its own row only.
TEST_F(StatisticsTest, ScoreTotalsGivesTheFiguresWithoutDrawing) {
  ContestTally.Reset();
  // The index is the band number and element 0 is unused. Band 1, 160 m, has figures of its own so
  // that a total which took it in would be wrong.
  const int qsos[7] = {0, 7, 11, 120, 33, 2, 1}, mults[7] = {0, 4, 9, 45, 20, 2, 1},
            points[7] = {0, 30, 30, 310, 99, 6, 3};
  for (int b = 1; b <= 6; ++b) FillBand(b, qsos[b], mults[b], points[b]);
  // A copy of the cells from before the call, to show that working out the totals draws nothing.
  const auto screen = Console.cells;
  const ScoreFigures f = ContestTally.Totals();
  EXPECT_EQ(Console.cells, screen);
  for (int b = 1; b <= 6; ++b) {
    EXPECT_EQ(f.qsos[b], qsos[b]) << b;
    EXPECT_EQ(f.mults[b], mults[b]) << b;
    EXPECT_EQ(f.points[b], points[b]) << b;
  }
  // The sum starts at band 2. The 7 QSOs on 160 m are left out, as are its 4 multipliers and 30
  // points in the totals below.
  EXPECT_EQ(f.totalQsos, 11 + 120 + 33 + 2 + 1);
  EXPECT_EQ(f.totalMults, 77);
  EXPECT_EQ(f.totalPoints, 448);
  EXPECT_EQ(f.score, 77 * 448);
}

TEST_F(StatisticsTest, TalliesTotalsAndScore) {
  struct Case {
    const char* name;
    int qsos[7], mults[7], points[7];
    int totalMults, totalPoints, score;
  } cases[] = {
      {"three multipliers and 12 points on 20 m",
       {0, 0, 0, 5, 0, 0, 0}, {0, 0, 0, 3, 0, 0, 0}, {0, 0, 0, 12, 0, 0, 0}, 3, 12, 36},
      {"160 m counts on no row and in no total",
       {0, 7, 0, 5, 0, 0, 0}, {0, 4, 0, 3, 0, 0, 0}, {0, 30, 0, 12, 0, 0, 0}, 3, 12, 36},
      {"all bands",
       {0, 0, 11, 120, 33, 2, 1}, {0, 0, 9, 45, 20, 2, 1}, {0, 0, 30, 310, 99, 6, 3},
       77, 448, 77 * 448},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContestTally.Reset();
    for (int b = 1; b <= 6; ++b) FillBand(b, c.qsos[b], c.mults[b], c.points[b]);
    const ScoreFigures before = ContestTally.Totals();
    // The 0 reaches only the #QSO and rate lines; the band rows and totals checked below come from
    // the tally.
    DrawStatistics(0);
    const char* bands[] = {"", "160", "80 ", "40 ", "20 ", "15 ", "10 "};
    // Starts at 2 because 160 m has no row.
    for (int b = 2; b <= 6; ++b) {
      EXPECT_EQ(StatsRow(b + 6), BandRow(bands[b], c.qsos[b], c.mults[b], c.points[b])) << b;
      EXPECT_EQ(ContestTally.KeyCount(b), c.mults[b]) << b;
    }
    // The draw writes nothing: 160 m keeps the keys it counted.
    EXPECT_EQ(ContestTally.KeyCount(1), c.mults[1]);
    EXPECT_EQ(ContestTally.Totals().mults, before.mults);
    char total[24], score[12];
    std::snprintf(total, sizeof total, "%3d %5d", c.totalMults, c.totalPoints);
    std::snprintf(score, sizeof score, "%7d", c.score);
    EXPECT_EQ(Row(14, 71, 79), total);
    EXPECT_EQ(Row(19, 72, 78), score);
    EXPECT_EQ(ContestTally.Totals().totalMults, c.totalMults);
    EXPECT_EQ(ContestTally.Totals().totalPoints, c.totalPoints);
  }
}

// The two keys are different texts on the same band, so each counts once. Columns 71 to 73 are the
// multiplier field of the 20 m row.
TEST_F(StatisticsTest, ACountryAndADistrictAreTwoMultipliers) {
  CountKey(ContestTally, 4, "DL   ");
  CountKey(ContestTally, 4, "LX_   ");
  DrawStatistics(0);
  EXPECT_EQ(ContestTally.KeyCount(4), 2);
  EXPECT_EQ(Row(10, 71, 73), "  2");
}

TEST_F(StatisticsTest, DatabaseSizeAndOverflow) {
  struct Case {
    uint16_t count;
    const char* line;
  } cases[] = {{0, "   DB SIZE: 0"}, {8, "   DB SIZE: 8"}, {5999, "   DB SIZE: 5999"},
               {6000, "   DB OVERFLOW"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Only the count is set and no station is loaded, so the line is drawn from the number alone.
    // 5999 is the last count shown as a figure.
    StationDb.count = c.count;
    DrawStatistics(0);
    EXPECT_EQ(StatsRow(5), Padded(std::string(" ") + c.line));
  }
  // OVERFLOW blinks in light red; the rest of the line is white on cyan.
  for (int col = 69; col <= 76; ++col) EXPECT_EQ(ReadCell(col, 5).attr, 140) << col;
  // Columns 66 and 77 lie outside the word, at the D of DB and just after the W, so the blinking
  // must not spread to its neighbours.
  EXPECT_EQ(ReadCell(66, 5).attr, 15 + 16 * 3);
  EXPECT_EQ(ReadCell(77, 5).attr, 15 + 16 * 3);
  EXPECT_EQ(ReadCell(63, 7).attr, 15 + 16 * 3);
}

TEST_F(StatisticsTest, TheCurrentBandRowIsHighlighted) {
  for (int band = 1; band <= 6; ++band) {
    SCOPED_TRACE(band);
    Entry.CurrentBand = static_cast<uint8_t>(band);
    // The screen is not cleared between passes, so a highlight left over from the band before
    // would be found here. With band 1 no row is highlighted.
    DrawStatistics(0);
    for (int b = 2; b <= 6; ++b) {
      const int row = b + 6;
      const int expected = b == band ? 6 : 3;  // brown under the current band
      // The highlight covers the 17 inner columns; the window's edge columns 62 and 80 stay cyan,
      // as checked below.
      for (int col = 63; col <= 79; ++col) {
        ASSERT_EQ(Bg(col, row), expected) << "band row " << b << " col " << col;
      }
      EXPECT_EQ(ReadCell(63, row).attr & 0x0F, 15);  // the text colour stays
      EXPECT_EQ(Bg(62, row), 3);
      EXPECT_EQ(Bg(80, row), 3);
    }
    EXPECT_EQ(StatsRow(10), BandRow("20 ", 0, 0, 0));  // characters kept
  }
}

TEST_F(StatisticsTest, FrameHasTheFixedTextsAndStaysTheCurrentWindow) {
  // Three QSOs without a multiplier are in the tally, yet the frame must leave the band rows
  // blank. The redraw at the end then shows the 3, so the frame has not touched the tally either.
  for (int i = 0; i < 3; ++i) CountKey(ContestTally, 4, "");
  DrawStatsFrame();
  EXPECT_EQ(StatsRow(2), Rule);
  EXPECT_EQ(StatsRow(3), Padded("     STATISTICS"));
  // The frame has the band heading on row 5. The full redraw puts the database size there and the
  // heading on row 7.
  EXPECT_EQ(StatsRow(5), Padded(" BAN QSO MULT  POI"));
  EXPECT_EQ(StatsRow(7), Padded(""));
  for (int r = 8; r <= 12; ++r) EXPECT_EQ(StatsRow(r), Padded("")) << r;
  EXPECT_EQ(StatsRow(14), Padded(" TOTAL"));
  EXPECT_EQ(StatsRow(16), Padded(" #QSO"));
  EXPECT_EQ(StatsRow(17), Padded(" #QSO/hour"));
  EXPECT_EQ(StatsRow(19), Padded(" SCORE"));
  EXPECT_EQ(StatsRow(21), Padded("  EFECT. WKD  TIME"));
  EXPECT_EQ(StatsRow(22), Padded(""));
  EXPECT_EQ(StatsRow(23), Rule);
  // Unlike DrawStatistics, the frame does not go back to the log window. Text written next lands
  // in the statistics column.
  EXPECT_EQ(Console.window.x1, 62);
  EXPECT_EQ(Console.window.y1, 2);
  EXPECT_EQ(Console.window.x2, 80);
  EXPECT_EQ(Console.window.y2, 23);
  EXPECT_EQ(TextAttr(), 15 + 16 * 3);
  // The full redraw that follows replaces the frame.
  DrawStatistics(0);
  EXPECT_EQ(StatsRow(5), Padded("    DB SIZE: 0"));
  EXPECT_EQ(StatsRow(7), Padded(" BAN QSO MULT  POI"));
  EXPECT_EQ(StatsRow(10), BandRow("20 ", 3, 0, 0));
}

TEST_F(StatisticsTest, InvertRowAttributesFlipsCellsOfTheCurrentWindow) {
  for (int col = 10; col <= 20; ++col) PutCell(col, 6, Cell{static_cast<uint8_t>('a' + col - 10), 0x31});
  SetWindow(10, 5, 40, 10);
  // Column and row count from the window's corner: column 3 of a window at 10 is 12, and row 2 of
  // one at 5 is 6. 0x31 ^ 0x50 = 0x61, so the background goes from 3 to 6 and the text colour 1
  // stays.
  InvertRowAttributes(3, 2, 4, 0x50);  // screen columns 12..15 of row 6
  for (int col = 10; col <= 20; ++col) {
    const Cell cell = ReadCell(col, 6);
    EXPECT_EQ(cell.ch, 'a' + col - 10) << col;
    EXPECT_EQ(cell.attr, col >= 12 && col <= 15 ? 0x31 ^ 0x50 : 0x31) << col;
  }
  // The same XOR a second time restores the old attributes.
  InvertRowAttributes(3, 2, 4, 0x50);
  for (int col = 10; col <= 20; ++col) EXPECT_EQ(ReadCell(col, 6).attr, 0x31) << col;
}

TEST_F(StatisticsTest, InvertRowAttributesStopsAtTheScreenEdge) {
  SetWindow(70, 1, 80, 25);
  // Ten cells from column 77 would run six past the edge. Those must be dropped, not carried on to
  // columns 1 to 6 of the next row.
  InvertRowAttributes(8, 1, 10, 0x0F);  // screen columns 77..86 of row 1
  for (int col = 70; col <= 80; ++col) EXPECT_EQ(ReadCell(col, 1).attr, col >= 77 ? 7 ^ 0x0F : 7) << col;
  for (int col = 1; col <= 10; ++col) EXPECT_EQ(ReadCell(col, 2).attr, 7) << col;
}

}  // namespace
