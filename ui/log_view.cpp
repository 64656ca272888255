// The log view: log lines and pages in the log window, and moving the entry
// line through them.
//
// The log window (screen columns 2-60, rows 7-17, 11 rows) is the current
// text window whenever these run. Line CurrentQsoNr is shown on row EntryRow
// with its neighbours above and below in number order; a step that only moves
// the row leaves the lines as they are, and the entry cycle redraws the fields
// of the line it then edits.
#include "ui/log_view.h"

#include "console/input.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "ui/screen_regions.h"

namespace {

// A terminal redraws a page at once: without a pause after each page a scroll
// over the whole log would be over before anyone saw it, and the screen is
// mirrored to the terminal only on waits.
constexpr int ScrollStepMs = 10;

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
  if (Entry.EntryRow >= LogPageRows) {
    DrawLogPage(1);
    return true;
  }
  ++Entry.EntryRow;
  return false;
}

}  // namespace

void WritePoints(int row, uint8_t points) {
  GotoXY(LogCol::P - 1, row);
  WriteText(RightAligned(std::to_string(points), 2));
}

void DrawLogLine(uint16_t k, int row) {
  if (k < 1 || k > Log.LogCapacity || !SlotExists(k)) {
    GotoXY(1, row);
    ClearToEndOfLine();
    GotoXY(1, row);
    return;
  }
  const QsoRecord& q = Slot(k);
  WriteField(LogCol::Nr, row, 4, q.NR.view());
  WriteField(LogCol::Utc, row, 4, q.UTC.view());
  WriteField(LogCol::Call, row, 14, q.CALL.view());
  WriteField(LogCol::Band, row, 3, q.BAND.view());
  WriteField(LogCol::Rs, row, 3, q.RS.view());
  WriteField(LogCol::Rr, row, 3, q.RR.view());
  WriteField(NrrColumn(), row, ActiveRules().modePerQso ? 4 : 3, q.NRR.view());
  WritePoints(row, q.P);
  WriteField(LogCol::Dxcc, row, 6, q.DXCC.view());
  WriteField(LogCol::Dist, row, 4, q.DIST.view());
  if (ActiveRules().modePerQso) DrawModeColumn(row, q.Mode);
}

int NrrColumn() { return ActiveRules().modePerQso ? LogCol::Nrr + 1 : LogCol::Nrr; }

void DrawModeColumn(int row, QsoMode mode) {
  const Rect& w = Region::LogWindow;
  const int x = w.x1 + LogCol::Mode - 1, y = w.y1 + row - 1;
  const uint8_t attr = ReadCell(x - 1, y).attr;  // the row's colours
  const std::string_view text = ModeText(mode);
  for (size_t i = 0; i < 3; ++i)
    PutCell(x + static_cast<int>(i), y, Cell{static_cast<uint8_t>(i < text.size() ? text[i] : ' '), attr});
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
  const int first = mode == 0 ? Log.CurrentQsoNr : Log.CurrentQsoNr - (LogPageRows - 1);
  for (int row = 1; row <= LogPageRows; ++row) {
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
  for (int steps = 0; steps < LogPageRows && Log.CurrentQsoNr > 1; ++steps) StepUp();
  RestoreEditingCursor();
}

void PageDown() {
  HideCursor();
  for (int steps = 0; steps < LogPageRows && Log.CurrentQsoNr < Log.NewQsoNr; ++steps) StepDown();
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
  GotoXY(LogCol::Call, 1);
}

void JumpToLast() {
  if (Log.NewQsoNr <= 10) return;
  Log.CurrentQsoNr = Log.NewQsoNr;
  Entry.EntryRow = LogPageRows;
  DrawLogPage(1);
  GotoXY(LogCol::Call, LogPageRows);
}

void JumpToQso() {
  const Rect& d = Region::JumpDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " JUMP TO ", Colour::JumpTitle, Colour::JumpFrame);
  ClearWindow();
  TextColor(Colour::DialogText);
  GotoXY(3, 1);
  WriteText("QSO Nr : ");
  const std::optional<uint16_t> n = ReadNumber();
  CloseWindow();
  // The new-QSO line is reached with Alt-E or the moves, never by number.
  if (!n || *n == 0 || *n >= Log.NewQsoNr) return;
  Log.CurrentQsoNr = *n;
  Entry.EntryRow = 1;
  DrawLogPage(0);
  GotoXY(LogCol::Call, 1);
}
