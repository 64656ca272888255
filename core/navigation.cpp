// Moving the entry line through the log window, and the band and points keys.
//
// The log window (screen columns 2-60, rows 7-17, 11 rows) is the current
// text window whenever these run. Line CurrentQsoNr is shown on row EntryRow
// with its neighbours above and below in number order; a step that only moves
// the row leaves the lines as they are, and the entry cycle redraws the fields
// of the line it then edits.
#include "core/navigation.h"

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/windows.h"
#include "core/base/state.h"
#include "core/log.h"
#include "scoring/dupe.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"

namespace {

constexpr int PageRows = 11;
// A terminal redraws a page at once: without a pause after each page a scroll
// over the whole log would be over before anyone saw it, and the screen is
// mirrored to the terminal only on waits.
constexpr int ScrollStepMs = 10;
constexpr int CallColumn = 14;
constexpr int PointsColumn = 44;

// One line up; true when the page had to be redrawn to show it.
bool StepUp() {
  --Log.CurrentQsoNr;
  if (Entry.EntryRow <= 1) {
    DrawLogPage(0);
    return true;
  }
  --Entry.EntryRow;
  return false;
}

// One line down; true when the page had to be redrawn to show it.
bool StepDown() {
  ++Log.CurrentQsoNr;
  if (Entry.EntryRow >= PageRows) {
    DrawLogPage(1);
    return true;
  }
  ++Entry.EntryRow;
  return false;
}

}  // namespace

void DrawLogPage(int mode) {
  const int first = mode == 0 ? Log.CurrentQsoNr : Log.CurrentQsoNr - (PageRows - 1);
  for (int row = 1; row <= PageRows; ++row) {
    const int k = first + row - 1;
    DrawLogLine(static_cast<uint16_t>(k < 1 ? 0 : k), row);
  }
}

void LineUp() {
  if (Log.CurrentQsoNr > 1) StepUp();
}

void LineDown() {
  if (Log.CurrentQsoNr < Log.NewQsoNr) StepDown();
}

void PageUp() {
  HideCursor();
  for (int steps = 0; steps < PageRows && Log.CurrentQsoNr > 1; ++steps) StepUp();
  RestoreEditingCursor();
}

void PageDown() {
  HideCursor();
  for (int steps = 0; steps < PageRows && Log.CurrentQsoNr < Log.NewQsoNr; ++steps) StepDown();
  RestoreEditingCursor();
}

void ScrollToFirst() {
  HideCursor();
  while (Log.CurrentQsoNr > 1) {
    const bool redrawn = StepUp();
    if (Log.CurrentQsoNr == 1) break;
    if (redrawn) WaitMilliseconds(ScrollStepMs);
    if (KeyPressed()) break;
  }
  FlushKeyboard();  // the key that stopped the scroll is not input
  RestoreEditingCursor();
}

void ScrollToLast() {
  HideCursor();
  while (Log.CurrentQsoNr < Log.NewQsoNr) {
    const bool redrawn = StepDown();
    if (Log.CurrentQsoNr == Log.NewQsoNr) break;
    if (redrawn) WaitMilliseconds(ScrollStepMs);
    if (KeyPressed()) break;
  }
  FlushKeyboard();
  RestoreEditingCursor();
}

void JumpToFirst() {
  if (Log.NewQsoNr <= 10) return;
  Log.CurrentQsoNr = 1;
  Entry.EntryRow = 1;
  DrawLogPage(0);
  GotoXY(CallColumn, 1);
}

void JumpToLast() {
  if (Log.NewQsoNr <= 10) return;
  Log.CurrentQsoNr = Log.NewQsoNr;
  Entry.EntryRow = PageRows;
  DrawLogPage(1);
  GotoXY(CallColumn, PageRows);
}

void JumpToQso() {
  OpenWindow(23, 22, 41, 24, " JUMP TO ", 11, 12);
  ClearWindow();
  TextColor(15);
  GotoXY(3, 1);
  WriteText("QSO Nr : ");
  uint16_t n = 0;
  const bool isNumber = ReadNumber(n);
  CloseWindow();
  // The new-QSO line is reached with Alt-E or the moves, never by number.
  if (!isNumber || n == 0 || n >= Log.NewQsoNr) return;
  Log.CurrentQsoNr = n;
  Entry.EntryRow = 1;
  DrawLogPage(0);
  GotoXY(CallColumn, 1);
}

void ChangeBand(uint8_t scan) {
  if (Log.CurrentQsoNr == Log.NewQsoNr) {
    // New QSOs cycle 80..10 m only.
    uint8_t& band = Entry.CurrentBand;
    if (scan == Key::AltF1)
      band = band >= 6 ? 2 : static_cast<uint8_t>(band + 1);
    else if (scan == Key::AltF2)
      band = band <= 2 ? 6 : static_cast<uint8_t>(band - 1);
    DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
    return;
  }
  // A logged QSO reaches all six bands; it is scored and written when its
  // line is finished.
  QsoRecord& qso = Slot(Log.CurrentQsoNr);
  uint8_t b = BandIndexOf(qso.BAND.view());
  if (scan == Key::AltF1)
    b = b >= 6 ? 1 : static_cast<uint8_t>(b + 1);
  else if (scan == Key::AltF2)
    b = b <= 1 ? 6 : static_cast<uint8_t>(b - 1);
  else
    return;  // a damaged BAND stays as it is rather than becoming empty
  qso.BAND = BandText[b];
}

void ChangePoints(uint16_t n) {
  QsoRecord& qso = Slot(n);
  // A damaged BAND (index 0) counts on no band.
  const uint8_t band = BandIndexOf(qso.BAND.view());
  SetPointsCursor();
  for (;;) {
    GotoXY(PointsColumn, Entry.EntryRow);
    const PcKey key = GetKey();
    if (key.extended()) {
      if (key.scan == Key::Up && qso.P < 9) {
        ++qso.P;
        if (band != 0) ++Scoring.BandPoints[band];
      } else if (key.scan == Key::Down && qso.P > 0) {
        --qso.P;
        if (band != 0) --Scoring.BandPoints[band];
      }
    }
    GotoXY(PointsColumn, Entry.EntryRow);
    WriteNumber(qso.P);
    if (!key.extended()) break;
  }
  DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
  GotoXY(CallColumn, Entry.EntryRow);
  RestoreEditingCursor();
}
