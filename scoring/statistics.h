// The statistics column: QSOs, multipliers and points per band, totals,
// score, QSO rate and effective worked time.
#pragma once

#include <cstdint>

struct StatsState {
  int32_t TotalMults = 0;
  int32_t TotalPoints = 0;
};
extern StatsState Stats;

void ResetStats();
void DrawStatsFrame();
void DrawStatistics(uint16_t qsoCount);
void InvertRowAttributes(int column, int row, int count, uint8_t mask);
