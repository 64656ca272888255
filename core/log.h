// The contest log in memory and its .LOG file.
#pragma once

#include <cstdint>

void AllocateLog();
void ClearSlot(uint16_t k);
// Read LogFileName into the slots and rebuild the tallies.
void LoadLog();
// Draw the last lines of the loaded log; the entry line on the new-QSO line.
void ShowLogTail();
// Store slot k as record k-1 of LogFileName, fsynced.
void WriteLogRecord(uint16_t k);
// Draw slot k as one row of the log window (the current text window).
// Slots past LogCapacity are drawn as blank rows.
void DrawLogLine(uint16_t k, int row);
