// The log view: log lines and pages in the log window (the current text
// window), and the moves of the entry line through the log.
#pragma once

#include <cstdint>

#include "model/qso_record.h"

// Draw slot k as one row of the log window. Slots past LogCapacity are drawn
// as blank rows.
void DrawLogLine(uint16_t k, int row);
// The points column of a log window row: right-aligned in the two columns
// before the DXCC's, so that 10 points stand clear of it.
void WritePoints(int row, uint8_t points);
// Draw the last lines of the loaded log; the entry line on the new-QSO line.
// The mode at the end of a log row, in a contest with a mode per QSO. Put
// cell by cell: the row's last column must not move the cursor on, which
// would scroll the window on its last row.
void DrawModeColumn(int row, QsoMode mode);
void ShowLogTail();
void DrawLogPage(int mode);  // 0: CurrentQsoNr on row 1; 1: CurrentQsoNr on row 11
void LineUp();
void LineDown();
void PageUp();
void PageDown();
void ScrollToFirst();
void ScrollToLast();
void JumpToFirst();
void JumpToLast();
void JumpToQso();

// The NRR column of the log rows: one further right in a contest with a mode
// per QSO, whose CW reports take three characters.
int NrrColumn();
