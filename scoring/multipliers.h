// Multipliers and points per band: countries and Portuguese districts, each
// counting once per band on 80..10 m.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

constexpr int MultKeysPerBand = 250;

struct ScoringState {
  // Index 1..6 by BandIndex; index 0 unused.
  // No "{}": clang 14 crashes on a brace-initialised array of arrays of
  // strings in a global; the strings start empty all the same.
  std::array<std::array<std::string, MultKeysPerBand>, 7> BandMultList;
  std::array<uint8_t, 7> BandMultCount{};
  std::array<bool, 7> BandNeedsDxcc{};
  std::array<uint16_t, 7> BandQsoCount{};
  std::array<int32_t, 7> BandPoints{};
  // By QSO number: the band whose tallies count it (0: none). A band changed
  // on a logged QSO counts only once its line is finished.
  std::array<uint8_t, MaxLogCapacity + 1> CountedBand{};
};
extern ScoringState Scoring;

void ResetScoring();

uint8_t CountedBandOf(uint16_t n);
void SetCountedBand(uint16_t n, uint8_t band);

extern const char* const DistrictAbbrev[21];  // 1..20
extern const char* const DistrictName[21];    // 1..20

void CheckNeededBands(std::string_view dxcc);
bool IsNewDxccOnBand(uint16_t n, std::string_view dxcc, bool add);
// Empties QSO n's DIST; when nrr is exactly a district abbreviation that is
// new on QSO n's band, registers it, sets DIST and returns true.
bool RegisterDistrict(uint16_t n, std::string_view nrr);
// Rebuild every tally from QSOs 1..NewQsoNr-1 in order: each QSO's DXCC, P
// and DIST anew. Returns the QSOs whose DXCC, DIST or P changed.
std::vector<uint16_t> RebuildScoring();
bool IsSerialNumber(std::string_view nrr);
// True when nrr is exactly one of the 20 abbreviations.
bool IsDistrictAbbrev(std::string_view nrr);
