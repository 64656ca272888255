// The editors of the four fields of a QSO line, typed in place on the log
// window; their exit codes steer the entry cycle. Most hot keys live here.
#pragma once

#include <cstdint>

#include "model/qso_record.h"

// EditorExit codes.
namespace Exit {
constexpr uint8_t Accepted = 0;
constexpr uint8_t Back = 1;
constexpr uint8_t Jump = 2;
constexpr uint8_t Reopen = 3;
constexpr uint8_t KeepEditing = 4;
constexpr uint8_t PartialCheck = 6;
constexpr uint8_t ReopenAfterPage = 8;
constexpr uint8_t Wiped = 9;
constexpr uint8_t Quit = 254;
constexpr uint8_t None = 255;
}  // namespace Exit

void EditCallField(int x, int row, int capacity, FixedText<14>& text);
void EditReportField(int x, int row, int capacity, FixedText<3>& text);
void EditNrrField(int x, int row, int capacity, FixedText<4>& text);

// Empty line n (only ever the new-QSO line).
void WipeQso(uint16_t n);
