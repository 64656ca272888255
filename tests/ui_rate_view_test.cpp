// The RATE pop-up on the cells: its frame over the log area, the rates, the
// bars scaled to the best hour, the hour labels, and the screen given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/clock.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"
#include "ui/commands.h"
#include "ui/rate_view.h"
#include "ui/screen_regions.h"

namespace {

constexpr uint8_t Full = 0xDB, Half = 0xDC;

// Inside of the pop-up: screen column 1 + c, row 6 + r.
Cell Inside(int c, int r) { return ReadCell(1 + c, 6 + r); }
// The column of the bar of hour slot i (0 = 23 hours ago, 23 = now).
int BarCol(int i) { return RateChart::FirstBarCol + RateChart::BarStep * i; }
// A bar's height in half rows, read from the cells bottom up.
int HeightOf(int i) {
  int h = 0;
  for (int level = 0; level < RateChart::BarRows; ++level) {
    const uint8_t ch = Inside(BarCol(i), RateChart::TopRow + RateChart::BarRows - 1 - level).ch;
    if (ch == Full) h += 2;
    if (ch == Half) h += 1;
    if (ch != Full) break;
  }
  return h;
}

class RateViewTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    MakeLog(1800);
    // 14 June 2026 00:05:30 UTC on the program's clock.
    keys.utcEpochSeconds = (DaysFromCivil(2026, 6, 14) * 1440 + 5) * 60 + 30;
    // The entry cycle's screen: something in every cell of the log frame.
    SetWindow(1, 1, 80, 25);
    TextBackground(2);
    TextColor(15);
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col)
        PutCell(col, row, Cell{static_cast<uint8_t>('A' + (col + row) % 26), uint8_t(col + row)});
    SelectLogWindow();
    GotoXY(14, 3);
  }
  // count QSOs at hh:mm of the given day, one a minute on 20 m.
  void Qsos(int count, const char* date, int hh, int mm) {
    for (int i = 0; i < count; ++i) {
      QsoRecord& q = AddQso("DL" + std::to_string(i) + "A", Band(4));
      q.DATE = date;
      const int m = mm + i % 60;
      q.UTC = std::string{char('0' + hh / 10), char('0' + hh % 10), char('0' + m / 10),
                          char('0' + m % 10)};
    }
  }
  bool Run(std::string_view word) {
    bool handled = false;
    handled = RunCallFieldCommand(word);
    return handled;
  }
  // Open the pop-up and stop at its wait for a key (no key in the script).
  void Open() { EXPECT_THROW(Run("RATE"), ProgramExit); }
};

TEST_F(RateViewTest, FrameRatesBarsAndLabelsOverTheLogArea) {
  Qsos(40, "130626", 12, 0);  // 12 UTC: the best hour, 12 hours ago
  Qsos(20, "130626", 23, 0);  // half of it before midnight: 23:06..23:19 in the last 60 minutes
  Qsos(3, "140626", 0, 0);    // this hour: 3 in the last 10 minutes
  QsoRecord& undated = AddQso("F1ABC", Band(4));
  undated.DATE = "1406";
  undated.UTC = "0001";
  Open();

  // The frame on the log frame's cells, the title centred.
  EXPECT_EQ(ReadCell(1, 6).ch, 0xC9);
  EXPECT_EQ(ReadCell(61, 18).ch, 0xBC);
  EXPECT_EQ(Row(6, 28, 33), " RATE ");
  EXPECT_EQ(ReadCell(62, 6).ch, 'A' + (62 + 6) % 26);  // the statistics column untouched
  EXPECT_EQ(Row(5, 1, 80), [] {
    std::string s;
    for (int col = 1; col <= 80; ++col) s += char('A' + (col + 5) % 26);
    return s;
  }());

  EXPECT_EQ(Row(7, 2, 60), " LAST 10 MIN:   18 QSO/H    LAST 60 MIN:   17 QSO/H" +
                               std::string(8, ' '));
  EXPECT_EQ(Row(8, 2, 6), "  40\xB4");
  EXPECT_EQ(ReadCell(6, 15).ch, 0xB3);
  EXPECT_EQ(Row(18 - 1, 2, 60), " BEST HOUR:  40 QSOs   1 QSOs WITHOUT DATE/TIME" +
                                    std::string(12, ' '));

  // Slot 23 is 00 UTC; slot 0 is 01 UTC of the day before.
  EXPECT_EQ(HeightOf(11), 16);  // 12 UTC: the best, full height
  EXPECT_EQ(HeightOf(22), 8);   // 23 UTC: half
  EXPECT_EQ(HeightOf(23), 1);   // 3 of 40 is 1.2 half rows: one
  for (int i : {0, 10, 12, 21}) EXPECT_EQ(HeightOf(i), 0) << i;
  // The current hour in its own colour, the others in the bar colour.
  EXPECT_EQ(Inside(BarCol(23), 9).attr, Pc::Attr(Colour::RateNowBar, Colour::RateBackground));
  EXPECT_EQ(Inside(BarCol(11), 2).attr, Pc::Attr(Colour::RateBar, Colour::RateBackground));

  // Hours labelled every 3: 03 at slot 2, ..., 00 at slot 23; UTC at the end.
  std::string labels = Row(6 + RateChart::LabelRow, 2, 60);
  EXPECT_EQ(labels.substr(BarCol(2) - 1, 2), "03");
  EXPECT_EQ(labels.substr(BarCol(11) - 1, 2), "12");
  EXPECT_EQ(labels.substr(BarCol(23) - 1, 2), "00");
  EXPECT_EQ(labels.substr(BarCol(1) - 1, 2), "  ");
  EXPECT_EQ(labels.substr(RateChart::UtcCol - 1, 3), "UTC");
  EXPECT_EQ(Console.cursorShape, CursorShape::Hidden);
}

TEST_F(RateViewTest, HeightsAreScaledToTheBestHour) {
  struct Case {
    int count, best, halves;
  } const cases[] = {{100, 100, 16}, {50, 100, 8}, {97, 100, 16}, {3, 100, 1},
                     {1, 100, 1},    {0, 100, 0},  {1, 1, 16},    {7, 13, 9}};
  for (const Case& c : cases) {
    RateFigures r;
    r.perHour[0] = c.count;
    r.perHour[1] = c.best;
    r.bestHour = c.best;
    r.firstHour = 0;
    const Rect& w = Region::RateView;
    OpenWindow(w.x1, w.y1, w.x2, w.y2, " RATE ", 11, 10);
    ClearWindow();
    DrawRateView(r);
    EXPECT_EQ(HeightOf(0), c.halves) << c.count << " of " << c.best;
    EXPECT_EQ(HeightOf(1), 16);
    CloseWindow();
  }
}

TEST_F(RateViewTest, AnyKeyClosesItAndTheScreenComesBackCellForCell) {
  Qsos(30, "140626", 0, 0);
  Editor.InsertMode = true;
  SetInsertCursor();
  const std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
  const TextWindowState window = Console.window;

  keys.Ext(Key::F1).Type("XY");  // an extended key closes it; the keys after it are dropped
  EXPECT_TRUE(Run("RATE"));
  EXPECT_TRUE(keys.events.empty());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin()));
  EXPECT_EQ(WindowStack.depth, 0);
  EXPECT_EQ(Console.window.x1, window.x1);
  EXPECT_EQ(Console.window.y2, window.y2);
  EXPECT_EQ(Console.window.cursorX, 1);  // the log area, as every command leaves it
  EXPECT_EQ(TextAttr() >> 4, Colour::LogBackground);
  EXPECT_EQ(Console.cursorShape, CursorShape::Insert);
}

TEST_F(RateViewTest, AnEmptyLogShowsZerosAndNoBars) {
  Open();
  EXPECT_EQ(Row(7, 2, 52), " LAST 10 MIN:    0 QSO/H    LAST 60 MIN:    0 QSO/H");
  EXPECT_EQ(Row(8, 2, 6), "   0\xB4");
  for (int i = 0; i < RateHours; ++i) EXPECT_EQ(HeightOf(i), 0);
}

}  // namespace
