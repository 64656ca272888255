// The log view: log lines and pages in the log window, and moving the entry
// line through them.
//
// The log window (screen columns 2-60, rows 7-17, 11 rows) is the current
// text window whenever these run. Line CurrentQsoNr is shown on row EntryRow
// with its neighbours above and below in number order; a step that only moves
// the row leaves the lines as they are, and the entry cycle redraws the fields
// of the line it then edits.
#include "utility/log_view.h"

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/state.h"

namespace {

constexpr int PageRows = 11;
// A terminal redraws a page at once: without a pause after each page a scroll
// over the whole log would be over before anyone saw it, and the screen is
// mirrored to the terminal only on waits.
constexpr int ScrollStepMs = 10;
constexpr int CallColumn = 14;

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

void DrawLogLine(uint16_t k, int row) {
  if (k < 1 || k > Log.LogCapacity || !SlotExists(k)) {
    GotoXY(1, row);
    ClearToEndOfLine();
    GotoXY(1, row);
    return;
  }
  const QsoRecord& q = Slot(k);
  WriteField(4, row, 4, q.NR.view());
  WriteField(9, row, 4, q.UTC.view());
  WriteField(14, row, 14, q.CALL.view());
  WriteField(29, row, 3, q.BAND.view());
  WriteField(32, row, 3, q.RS.view());
  WriteField(36, row, 3, q.RR.view());
  WriteField(39, row, 3, q.NRR.view());
  GotoXY(44, row);
  WriteNumber(q.P);
  WriteField(46, row, 6, q.DXCC.view());
  WriteField(53, row, 4, q.DIST.view());
}

void ShowLogTail() {
  const int n = Log.NewQsoNr - 1;
  const int start = n <= 10 ? 1 : n - 10;
  int row = 1;
  Entry.EntryRow = 1;
  for (int k = start; k <= n + 1; ++k) {
    DrawLogLine(static_cast<uint16_t>(k), row);
    if (row <= 10) {
      ++row;
      ++Entry.EntryRow;
    } else {
      WriteLine();
    }
  }
  Entry.EntryRow = static_cast<uint8_t>(Entry.EntryRow - 1);
  Log.CurrentQsoNr = Log.NewQsoNr;
}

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
