/*
 * Looks up bands, districts and rule sets by plain linear search over small tables, and does the
 * arithmetic and texts of score and operating time. Bands and districts are numbered from 1, so 0
 * is free to mean no match, and callers test for it before indexing. DistrictIndex carries the
 * other district lookups: IsDistrictCode, DistrictOfKey and FindDistrict all go through it. The
 * functions keep no state between calls.
 */
#include "scoring/contest_rules.h"

#include <algorithm>
#include <cstdio>

#include "model/params.h"

// Texts are three characters, blank-padded, and BandIndexOf compares them exactly: "80 " gives 2,
// "80" gives 0.
const char* const BandText[7] = {"", "160", "80 ", "40 ", "20 ", "15 ", "10 "};
const char* const BandMhzText[7] = {"", "1.8", "3.5", "7", "14", "21", "28"};
const BandEdges BandEdgesHz[7] = {{0, 0},
                                  {1800000, 2000000},
                                  {3500000, 4000000},
                                  {7000000, 7300000},
                                  {14000000, 14350000},
                                  {21000000, 21450000},
                                  {28000000, 29700000}};

uint8_t BandIndexOf(std::string_view bandText) {
  for (uint8_t b = 1; b <= 6; ++b)
    if (bandText == BandText[b]) return b;
  return 0;
}

// Both edges belong to the band: 7300000 gives 3, 7300001 gives 0.
uint8_t BandOfHz(int64_t hz) {
  for (uint8_t b = 1; b <= 6; ++b)
    if (hz >= BandEdgesHz[b].lowHz && hz <= BandEdgesHz[b].highHz) return b;
  return 0;
}

// The rule sets, each defined in its own file.
const ContestRules& Rules2007();
const ContestRules& Rules2010();

// The static array is built on the first call, so the rule sets are fetched only when somebody
// asks. Its first entry is what DefaultRules returns.
std::span<const ContestRules* const> RuleSets() {
  static const ContestRules* const sets[] = {&Rules2007(), &Rules2010()};
  return sets;
}

const ContestRules& DefaultRules() { return *RuleSets().front(); }

const ContestRules* FindRuleSet(std::string_view id) {
  for (const ContestRules* r : RuleSets())
    if (r->id == id) return r;
  return nullptr;
}

int DistrictIndex(const ContestRules& rules, std::string_view code) {
  for (size_t i = 0; i < rules.districts.size(); ++i)
    if (rules.districts[i].code == code) return static_cast<int>(i + 1);
  return 0;
}

bool IsDistrictCode(const ContestRules& rules, std::string_view nrr) {
  return DistrictIndex(rules, nrr) != 0;
}

size_t MaxCodeLength(const ContestRules& rules) {
  size_t longest = 0;
  for (const DistrictRule& d : rules.districts) longest = std::max(longest, d.code.size());
  return longest;
}

bool IsSerialNumber(std::string_view nrr) { return !nrr.empty() && nrr[0] >= '0' && nrr[0] <= '9'; }

// "LX" becomes "LX_" and three blanks; a key already six characters or longer is not padded.
std::string DistrictKey(std::string_view code) {
  std::string key(code);
  key += '_';
  if (key.size() < 6) key.append(6 - key.size(), ' ');
  return key;
}

// Undoes DistrictKey: the padding goes first, then the "_" must be last. "LX" without it gives 0,
// and so does a lone "_".
int DistrictOfKey(const ContestRules& rules, std::string_view key) {
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  if (key.size() < 2 || key.back() != '_') return 0;
  return DistrictIndex(rules, key.substr(0, key.size() - 1));
}

std::optional<DistrictArea> AreaOfEntity(std::string_view dxcc) {
  while (!dxcc.empty() && dxcc.back() == ' ') dxcc.remove_suffix(1);
  if (dxcc == "CT") return DistrictArea::Mainland;
  if (dxcc == "CT3") return DistrictArea::Madeira;
  if (dxcc == "CU") return DistrictArea::Azores;
  return std::nullopt;
}

std::string_view AreaName(DistrictArea area) {
  switch (area) {
    case DistrictArea::Mainland: return "MAINLAND";
    case DistrictArea::Madeira: return "MADEIRA";
    case DistrictArea::Azores: return "AZORES";
  }
  return "";
}

const DistrictRule* FindDistrict(const ContestRules& rules, std::string_view code) {
  const int d = DistrictIndex(rules, code);
  return d == 0 ? nullptr : &rules.districts[d - 1];
}

bool IsPortugueseQso(const ContestRules& rules, uint8_t points) {
  return points == rules.portuguesePoints;
}

// Multiplied unsigned because signed overflow is undefined; a product too large wraps round
// instead.
int32_t ScoreProduct(int32_t multPoints, int32_t qsoPoints) {
  return static_cast<int32_t>(static_cast<uint32_t>(multPoints) * static_cast<uint32_t>(qsoPoints));
}

std::string RateText(uint16_t qsoCount, int32_t ticks) {
  // Below an hour and a tick the count itself, as no rate can be told yet.
  if (ticks <= TicksPerHour) return std::to_string(qsoCount);
  char buf[32];
  // 100 QSOs in 131070 ticks, two hours, give "50.0".
  std::snprintf(buf, sizeof buf, "%.1f", qsoCount / (ticks / static_cast<double>(TicksPerHour)));
  return buf;
}

std::string WorkedTimeText(int32_t ticks) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%2d HOUR %2d MIN", ticks / TicksPerHour,
                (ticks % TicksPerHour) / TicksPerMinute);
  return buf;
}
