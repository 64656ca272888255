// The tally: QSOs, points and multiplier keys per band, the one writer of
// them. A QSO is counted on the band of its record; its multipliers are the
// keys it is the first to bring to that band (a country's DXCC text, or a
// district's key), and its record's DXCC and DIST say which it brought.
// Queries never write; a view asks and draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "scoring/contest_rules.h"

constexpr int MultKeysPerBand = 250;

// The score as the statistics window and the contest files give it. Per band
// by BandIndex (1..6, index 0 unused); the totals and the score add the
// rule set's scored bands only: 160 m counts nowhere.
struct ScoreFigures {
  std::array<uint16_t, 7> qsos{};
  std::array<int32_t, 7> mults{};      // multiplier points: the keys by their weights
  std::array<int32_t, 7> countries{};  // country keys
  std::array<int32_t, 7> districts{};  // district keys
  std::array<int32_t, 7> points{};
  int32_t totalQsos = 0;
  int32_t totalMults = 0;
  int32_t totalPoints = 0;
  int32_t score = 0;  // ScoreProduct(totalMults, totalPoints)
};

// What counting a QSO brought.
struct CountFacts {
  bool newCountry = false;
  bool newDistrict = false;
};

using BandKeys = std::array<std::string, MultKeysPerBand>;

// The order in which a QSO's keys join its band's list (the printed check
// list shows them so): a loaded or rebuilt log takes the country first; a
// QSO being logged has its district announced at its field, before the
// country is taken at the end of the line.
enum class KeyOrder : uint8_t { CountryFirst, DistrictFirst };

class Tally {
 public:
  explicit Tally(const ContestRules& rules = DefaultRules()) : rules_(&rules) {}

  const ContestRules& rules() const { return *rules_; }
  // Empty, scored by rules.
  void Reset(const ContestRules& rules);
  void Reset() { Reset(*rules_); }

  // Count QSO n with record q on q's band: its QSO and points, its DXCC when
  // it is new on the band (else q's DXCC is emptied), and its NRR's district
  // when that is new on the band (q's DIST is set to it, else emptied).
  CountFacts Count(uint16_t n, QsoRecord& q, KeyOrder order = KeyOrder::CountryFirst);
  // Change the points of QSO n (record q) to p on the band that counts it.
  void SetPoints(uint16_t n, QsoRecord& q, uint8_t p);
  // Count QSOs 1..NewQsoNr-1 of log anew, in order, each with its country
  // looked up again (a new DXCC takes the looked-up points). Returns the
  // QSOs whose DXCC, DIST or P changed.
  std::vector<uint16_t> Rebuild(ContestLog& log);

  // The bands 2..6 on which a country is still a multiplier; none for no country.
  std::array<bool, 7> NeededBands(std::string_view dxcc) const;
  // The key would be new on band b (and there is room for it).
  bool IsNewOnBand(uint8_t b, std::string_view key) const;
  bool IsNewCountryOnBand(uint8_t b, std::string_view dxcc) const { return IsNewOnBand(b, dxcc); }
  // nrr is a district code of the rules and new on band b.
  bool IsNewDistrictOnBand(uint8_t b, std::string_view nrr) const;

  // The band whose tallies count QSO n (0: none). A band changed on a logged
  // QSO counts only once its line is finished.
  uint8_t CountedBand(uint16_t n) const { return n < countedBand_.size() ? countedBand_[n] : 0; }
  const BandKeys& Keys(uint8_t b) const { return keys_[b]; }
  int KeyCount(uint8_t b) const { return keyCount_[b]; }
  uint16_t Qsos(uint8_t b) const { return qsos_[b]; }
  int32_t Points(uint8_t b) const { return points_[b]; }
  ScoreFigures Totals() const;

 private:
  bool AddKey(uint8_t b, std::string_view key);

  const ContestRules* rules_;
  // Index 1..6 by BandIndex; index 0 unused.
  std::array<BandKeys, 7> keys_;
  std::array<int, 7> keyCount_{};
  std::array<uint16_t, 7> qsos_{};
  std::array<int32_t, 7> points_{};
  std::array<uint8_t, LargestLogCapacity + 1> countedBand_{};
};

// The tally of the contest open in this run.
extern Tally ContestTally;
// Its rule set.
inline const ContestRules& ActiveRules() { return ContestTally.rules(); }
