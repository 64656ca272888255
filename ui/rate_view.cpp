/*
 * Shows the QSO rates in a window until a key is pressed: two rate figures, a bar chart of QSOs
 * per hour and a line with the best hour. The figures are worked out once, before the window
 * opens, so the chart stands still while it waits. Drawing writes only the filled cells of a bar,
 * so the window must be open and cleared first.
 */
#include "ui/rate_view.h"

#include <cstdio>
#include <string>

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/clock.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "ui/screen_regions.h"

namespace {

constexpr char FullBlock = '\xDB', LowerHalf = '\xDC';
constexpr char AxisTick = '\xB4', AxisLine = '\xB3';
constexpr int Heights = 2 * RateChart::BarRows;

// Bar height in half rows: the best hour fills the chart, any QSO shows.
int BarHeight(int count, int best) {
  if (count <= 0 || best <= 0) return 0;
  // Adding half of best rounds to the nearest half row. With 20 half rows and a best of 100, 37
  // QSOs give (740 + 50) / 100 = 7; 1 QSO gives 0, which the next line lifts to 1.
  const int h = (count * Heights + best / 2) / best;
  return h < 1 ? 1 : h;
}

void At(int col, int row, const std::string& text) {
  GotoXY(col, row);
  WriteText(text);
}

std::string Padded(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, value);
  return buf;
}

}  // namespace

void DrawRateView(const RateFigures& r) {
  using namespace RateChart;
  TextColor(Colour::RateText);
  At(2, RatesRow, "LAST 10 MIN:" + Padded(r.rate10, 5) + " QSO/H    LAST 60 MIN:" +
                      Padded(r.rate60, 5) + " QSO/H");

  TextColor(Colour::RateScale);
  At(ScaleCol, TopRow, Padded(r.bestHour, ScaleWidth));
  for (int row = TopRow; row < TopRow + BarRows; ++row) {
    GotoXY(AxisCol, row);
    WriteChar(row == TopRow ? AxisTick : AxisLine);
  }

  const int bottom = TopRow + BarRows - 1;
  for (int i = 0; i < RateHours; ++i) {
    const int col = FirstBarCol + BarStep * i;
    TextColor(i == RateHours - 1 ? Colour::RateNowBar : Colour::RateBar);
    const int h = BarHeight(r.perHour[i], r.bestHour);
    for (int level = 0; level < BarRows; ++level) {
      // A bar of 5 half rows leaves 5, 3 and 1 on its lowest three rows: two full blocks with a
      // lower half on top. The next level gets -1 and ends the bar.
      const int filled = h - 2 * level;  // half rows of this bar in this row
      if (filled <= 0) break;
      GotoXY(col, bottom - level);
      WriteChar(filled >= 2 ? FullBlock : LowerHalf);
    }
    // Every third clock hour is labelled.
    const int64_t hour = r.firstHour + i;
    // The remainder of a negative hour is negative, so 24 is added and the sum reduced again: hour
    // -1 gives 23, hour 25 gives 1.
    const int clockHour = static_cast<int>(((hour % 24) + 24) % 24);
    if (clockHour % 3 == 0) {
      TextColor(Colour::RateScale);
      char label[4];
      std::snprintf(label, sizeof label, "%02d", clockHour);
      At(col, LabelRow, label);
    }
  }
  TextColor(Colour::RateScale);
  At(UtcCol, LabelRow, "UTC");

  TextColor(Colour::RateText);
  std::string note = "BEST HOUR:" + Padded(r.bestHour, 4) + " QSOs";
  if (r.undated > 0) note += "   " + std::to_string(r.undated) + " QSOs WITHOUT DATE/TIME";
  At(2, NoteRow, note);
}

void ShowRateView() {
  const RateFigures r = RateAt(Log, MinuteOfSeconds(ProgramUtcSeconds()));
  const Rect& w = Region::RateView;
  TextBackground(Colour::RateBackground);
  OpenWindow(w.x1, w.y1, w.x2, w.y2, " RATE ", Pc::Attr(Colour::RateTitle, Colour::RateBackground),
             Pc::Attr(Colour::RateFrame, Colour::RateBackground));
  ClearWindow();
  HideCursor();
  DrawRateView(r);
  GetKey();
  FlushKeyboard();
  CloseWindow();
  RestoreEditingCursor();
  // The log's drawing routines write into whatever text window is current, so it must be the log
  // window again on return.
  SelectLogWindow();
}
