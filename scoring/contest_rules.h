// What the contest is, as values: its bands, its exchange, its districts and
// their multiplier key, its points, multipliers and score, and the texts the
// screen and the files give it. A rule set is one instance of ContestRules in
// a file of its own (rules_YYYY.cpp), listed once in RuleSets(); nothing here
// reads a screen, a key or a global.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/state.h"

// The band table, indexed by BandIndex 1..6 (160, 80, 40, 20, 15, 10 m);
// index 0 is unused. The texts are those of the record's BAND field.
extern const char* const BandText[7];
extern const char* const BandMhzText[7];

struct BandEdges {
  int64_t lowHz = 0, highHz = 0;
};
extern const BandEdges BandEdgesHz[7];

// BandIndex 1..6 of a band text; 0 for a text that is no band (a damaged
// record), which is never used as a tally index.
uint8_t BandIndexOf(std::string_view bandText);
// The band (1..6) holding hz, or 0 outside every band.
uint8_t BandOfHz(int64_t hz);

// Where a district or county lies; the report groups its grid by it.
enum class DistrictArea : uint8_t { Mainland, Madeira, Azores };

struct DistrictRule {
  std::string_view code;  // what the station sends, 2 or 3 letters
  std::string_view name;  // as the lists show it
  DistrictArea area = DistrictArea::Mainland;
};

// A worked station's country as the prefix table gives it.
struct Country {
  std::string dxcc;         // the DXCC text, blanks kept; empty when no prefix matches
  uint8_t points = 0;       // the QSO's points by the contest's rules
  char pointsDigit = '0';   // the table's own points digit
  std::string continent;    // two letters, empty when the table has none
};

// The points rule: the points of a QSO with worked, for a station whose own
// country (OwnPrefix, blanks removed) and own country's facts are given.
using PointsRule = uint8_t (*)(const Country& worked, std::string_view ownPrefix,
                               const Country& own);

// The contest period of a year, in minutes since 1970-01-01 00:00 UTC: the
// first minute and the last one.
struct ContestPeriod {
  int64_t firstMinute = 0, lastMinute = 0;
};
using PeriodRule = ContestPeriod (*)(int year);

struct ContestRules {
  std::string_view id;           // what --rules takes and the contest stores
  std::string_view description;  // one line for --help
  // The header's CLASS line (columns 30-49 of row 4).
  std::string_view classLine = "CLASS   : SOMB SSB";
  // The bands whose QSOs count for the totals and the score: first..last.
  uint8_t firstScoredBand = 2, lastScoredBand = 6;
  // The exchange: Portuguese stations send a district code, the others a
  // serial number (digits first).
  std::span<const DistrictRule> districts;
  PointsRule points = nullptr;
  // The points a QSO with a Portuguese station scores: the record's points
  // say whether it was one (a dupe's 0 says it counts as none).
  uint8_t portuguesePoints = 6;
  // The most points a QSO can have, by hand too; a loaded record's larger
  // byte is damage and is cut to it.
  uint8_t maxPoints = 9;
  // Multiplier points per key, by kind.
  int32_t countryWeight = 1;
  int32_t districtWeight = 1;
  // The prefix table must give continents (the points need them).
  bool needsContinents = false;
  // The contest period of a year; none when the rules do not say one.
  PeriodRule period = nullptr;
  // A station's district code must lie in the area of its entity (CT the
  // mainland, CT3 Madeira, CU the Azores); a code that does not is taken
  // with a warning.
  bool codesByArea = false;
  // SSB and CW, each QSO with its own mode (a station is worked once per
  // band and mode, its multipliers once per band); else every QSO is of
  // modeText and a station is worked once per band.
  bool modePerQso = false;
  // How the .LOG holds the QSOs, and how many it has room for.
  LogFormat logFormat = LogFormat::Records61;
  uint16_t logCapacity = MaxLogCapacity;
  // Cabrillo 3.0 and ADIF 3 with the exchange both ways, else the Cabrillo
  // 2.0 and short ADIF of 2007.
  bool entryFiles3 = false;
  // Texts.
  std::string_view modeText = "SSB";
  std::string_view categoryText = "SOMB SSB";
  std::string_view cabrilloContest = "PORTUGAL-DAY";
  std::string_view adifMode = "SSB";
};

// Every rule set, the default first.
std::span<const ContestRules* const> RuleSets();
const ContestRules& DefaultRules();
// The rule set of an id; nullptr for none.
const ContestRules* FindRuleSet(std::string_view id);

// 1..districts.size() for a code that is exactly one of the rule set's, else 0.
int DistrictIndex(const ContestRules& rules, std::string_view code);
bool IsDistrictCode(const ContestRules& rules, std::string_view nrr);
// The longest code of the rule set (2 or 3 letters).
size_t MaxCodeLength(const ContestRules& rules);
// A serial number: it starts with a digit.
bool IsSerialNumber(std::string_view nrr);
// The tally key of a district: the code, "_" and blanks to 6 characters, so
// that it never equals a country's key ("LX_" is the district, "LX" a country).
std::string DistrictKey(std::string_view code);
// The district (1..) of a tally key, or 0 for a country's key.
int DistrictOfKey(const ContestRules& rules, std::string_view key);
// The area of a Portuguese entity by its DXCC text (blanks ignored); none
// for another entity.
std::optional<DistrictArea> AreaOfEntity(std::string_view dxcc);
std::string_view AreaName(DistrictArea area);
// The district rule of a code, or nullptr.
const DistrictRule* FindDistrict(const ContestRules& rules, std::string_view code);
// The record's points say the station was a Portuguese one.
bool IsPortugueseQso(const ContestRules& rules, uint8_t points);

// The score: total QSO points times total multiplier points, as a signed
// 32-bit product (the files have always held it so).
int32_t ScoreProduct(int32_t multPoints, int32_t qsoPoints);

// Operating time and rate, from the PC timer ticks the .PAR keeps.
constexpr int32_t TicksPerHour = 65535;
// The statistics window's QSOs per hour; the QSO count itself below an hour.
std::string RateText(uint16_t qsoCount, int32_t ticks);
// " H HOUR MM MIN" of the operating time.
std::string WorkedTimeText(int32_t ticks);
