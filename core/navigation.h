// Moving the entry line through the log, and the band and points keys.
#pragma once

#include <cstdint>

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
void ChangeBand(uint8_t scan);
void ChangePoints(uint16_t n);
