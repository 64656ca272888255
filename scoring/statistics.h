// The statistics column: QSOs, multipliers and points per band, totals,
// score, QSO rate and effective worked time.
#pragma once

#include <array>
#include <cstdint>

#include "scoring/multipliers.h"

struct StatsState {
  int32_t TotalMults = 0;
  int32_t TotalPoints = 0;
};
extern StatsState Stats;

void ResetStats();

// The score as the statistics window and the contest files give it. Per band
// by BandIndex (1..6, index 0 unused); the totals and the score add bands 2
// to 6 only: 160 m counts nowhere.
struct ScoreFigures {
  std::array<uint16_t, 7> qsos{};
  std::array<uint8_t, 7> mults{};  // keys of BandMultList before its first empty one
  std::array<int32_t, 7> points{};
  int32_t totalQsos = 0;
  int32_t totalMults = 0;
  int32_t totalPoints = 0;
  int32_t score = 0;  // totalMults x totalPoints, a signed 32-bit product
};
ScoreFigures ScoreTotals(const ScoringState& scoring);

void DrawStatsFrame();
void DrawStatistics(uint16_t qsoCount);
void InvertRowAttributes(int column, int row, int count, uint8_t mask);
