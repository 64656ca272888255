// The editors of the four fields of a QSO line, typed in place on the log
// window; the exit each hands back steers the entry cycle. Most hot keys of
// the program are handled here, the CALL editor's in one key table.
#pragma once

#include <cstdint>

#include "model/qso_record.h"

enum class EditorExit : uint8_t {
  Accepted,         // Enter; "+" in NRR
  Back,             // Tab
  Jump,             // Space: CALL to NRR, NRR to CALL
  Reopen,           // the line or the screen changed: open the field again
  PartialCheck,     // Alt-P in CALL
  ReopenAfterPage,  // a page move or a band key in CALL
  Wiped,            // the new line was wiped
  Quit,             // Alt-X
};
using Exit = EditorExit;

// x and capacity give the field's first log-window column and its size; the
// row is EntryRow. text is the field of the current line, changed in place.
EditorExit EditCallField(int x, int row, int capacity, FixedText<14>& text);
EditorExit EditReportField(int x, int row, int capacity, FixedText<3>& text);
EditorExit EditNrrField(int x, int row, int capacity, FixedText<4>& text);

// Empty line n (only ever the new-QSO line).
void WipeQso(uint16_t n);
