/*
 * Draws a column of fixed labels, then lays the tally's numbers into it at positions relative to
 * the statistics window. The one-argument DrawStatistics picks the tally, merged in a shared
 * contest, and the other overload draws it. That one leaves the log window selected, as later
 * drawing expects.
 */
#include "ui/statistics.h"

#include <string>

#include "console/screen.h"
#include "console/text.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "model/shared_log.h"
#include "scoring/merged_scoring.h"
#include "scoring/station_db.h"
#include "ui/screen_regions.h"

namespace {

const std::string DoubleRule(17, '\xCD');

void OpenStatsWindow() {
  TextBackground(Colour::SideBackground);
  SetRegion(Region::Stats);
  ClearWindow();
  TextColor(Colour::SideText);
}

void At(int col, int row, std::string_view text) {
  GotoXY(col, row);
  WriteText(text);
}

// The texts shared by the frame and the full window, the column heading excepted.
void WriteFixedTexts() {
  At(2, 1, DoubleRule);
  At(6, 2, "STATISTICS");
  At(2, 3, DoubleRule);
  At(2, 5, "-----------------");
  At(2, 12, "-----------------");
  At(2, 13, "TOTAL");
  At(2, 14, DoubleRule);
  At(2, 15, "#QSO");
  At(2, 16, "#QSO/hour");
  At(2, 17, DoubleRule);
  At(2, 18, "SCORE");
  At(2, 19, DoubleRule);
  At(3, 20, "EFECT. WKD  TIME");
  At(2, 22, DoubleRule);
}

}  // namespace

// Leaves the statistics window current: start-up draws the full window next.
void DrawStatsFrame() {
  OpenStatsWindow();
  WriteFixedTexts();
  At(2, 4, "BAN QSO MULT  POI");
}

void DrawStatistics(uint16_t qsoCount) {
  // A shared contest shows the merged log's figures.
  if (!Shared.on) return DrawStatistics(ContestTally, qsoCount);
  const Tally merged = MergedTally();
  const ScoreFigures f = merged.Totals();
  // The caller's qsoCount is replaced by the merged log's own count. Index 1 is added on top of
  // totalQsos; it has no row in the band table.
  DrawStatistics(merged, static_cast<uint16_t>(f.totalQsos + f.qsos[1]));
}

void DrawStatistics(const Tally& tally, uint16_t qsoCount) {
  const ScoreFigures f = tally.Totals();

  OpenStatsWindow();
  WriteFixedTexts();
  At(2, 4, "   DB SIZE: ");
  if (StationDb.count < StationDbCapacity) {
    WriteNumber(StationDb.count);
  } else {
    // Column 8 is where SIZE starts, so the line then reads "DB OVERFLOW".
    GotoXY(8, 4);
    SetTextAttr(Colour::StatsOverflow);
    WriteText("OVERFLOW");
    // SetTextAttr changed the colours for the warning, so both are set again for the rest of the
    // column.
    TextBackground(Colour::SideBackground);
    TextColor(Colour::SideText);
  }
  At(2, 6, "BAN QSO MULT  POI");

  At(3, 21, WorkedTimeText(Params.OperatingTicks));

  for (uint8_t b = 2; b <= 6; ++b) {
    // Bands 2 to 6 land on rows 7 to 11, between the heading and the rule on row 12.
    const int row = b + 5;
    At(2, row, BandText[b]);
    GotoXY(6, row);
    WriteNumber(f.qsos[b], 3);
    GotoXY(10, row);
    WriteNumber(f.mults[b], 3);
    GotoXY(14, row);
    WriteNumber(f.points[b], 5);
    // Works on cells already on screen, so it must follow the row's text and come before the
    // window changes.
    if (b == Entry.CurrentBand) InvertRowAttributes(2, row, 17, Colour::StatsHighlightMask);
  }

  At(13, 16, RightAligned(RateText(qsoCount, Params.OperatingTicks), 5));

  GotoXY(10, 13);
  WriteNumber(f.totalMults, 3);
  WriteChar(' ');
  WriteNumber(f.totalPoints, 5);

  GotoXY(11, 18);
  WriteNumber(f.score, 7);

  GotoXY(14, 15);
  WriteNumber(qsoCount, 4);

  SelectLogWindow();
}

// column and row count from 1 inside the current text window; cells that fall off the screen are
// skipped.
void InvertRowAttributes(int column, int row, int count, uint8_t mask) {
  const TextWindowState& w = Console.window;
  const int screenRow = w.y1 + row - 1;
  for (int i = 0; i < count; ++i) {
    const int screenCol = w.x1 + column - 1 + i;
    if (screenCol < 1 || screenCol > ScreenCols || screenRow < 1 || screenRow > ScreenRows)
      continue;
    Cell cell = ReadCell(screenCol, screenRow);
    // XOR, so a second call with the same mask brings the old attributes back.
    cell.attr ^= mask;
    PutCell(screenCol, screenRow, cell);
  }
}
