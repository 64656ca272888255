// The statistics column: QSOs, multiplier points and points per band, totals,
// score, QSO rate and effective worked time, as the tally gives them.
#pragma once

#include <cstdint>

#include "scoring/tally.h"

void DrawStatsFrame();
// The whole column from the contest's tally; qsoCount is the QSO number the
// rate counts (the new-QSO line's once it is being finished).
void DrawStatistics(uint16_t qsoCount);
void DrawStatistics(const Tally& tally, uint16_t qsoCount);
void InvertRowAttributes(int column, int row, int count, uint8_t mask);
