// Figures of a contest log for the RATE view and the contest report: pure
// functions of the log, the tally and the parameters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "scoring/activity.h"
#include "scoring/dupe.h"
#include "scoring/tally.h"

// a / b rounded towards minus infinity.
int64_t FloorDiv(int64_t a, int64_t b);
// The text without its trailing blanks.
std::string TrimRight(std::string_view s);

// Minutes since 1970-01-01 00:00 UTC of a QSO's DATE (DDMMYY) and UTC (HHMM);
// none when either is short, holds other than digits or is no real date or
// time. Years 80..99 are 19xx, the others 20xx.
std::optional<int64_t> QsoMinute(const QsoRecord& q);
// The program's clock in the same minutes.
int64_t MinuteOfSeconds(int64_t utcSeconds);

// The RATE view: QSOs per clock hour of the last 24 hours, the current hour
// last, and the rates of the last 10 and 60 minutes, the current minute
// included. QSOs stamped later than now (a clock set back) count nowhere.
constexpr int RateHours = 24;
struct RateFigures {
  std::array<int, RateHours> perHour{};
  int64_t firstHour = 0;  // hour number (minute / 60) of perHour[0]
  int bestHour = 0;       // the most QSOs of the 24 hours
  int last10 = 0, last60 = 0;
  int rate10 = 0, rate60 = 0;  // QSOs per hour
  int undated = 0;             // QSOs without a readable DATE and UTC
};
RateFigures RateAt(const ContestLog& log, int64_t nowMinute);

// One bar of the hours chart: the QSOs of one UTC hour by BandIndex (index 0:
// a band text that is no band).
struct HourBar {
  int64_t hour = 0;
  std::array<int, 7> perBand{};
  int total = 0;
  std::array<int, 2> perMode{};  // by QsoMode: SSB, CW
};

// The 60 minutes first..first+59 with the most QSOs; the earliest of equals.
struct BestWindow {
  int qsos = 0;
  int64_t firstMinute = 0;
};

// The score after a QSO, the QSOs in log order.
struct ScoreStep {
  int64_t minute = 0;
  uint16_t nr = 0;
  int32_t mults = 0;
  int32_t points = 0;
  int32_t score = 0;
};

enum class ZeroReason { Dupe, OwnCountry, NoCountry, ByHand, NotKnown };
struct ZeroPointQso {
  uint16_t nr = 0;
  ZeroReason reason = ZeroReason::NotKnown;
};

// Beyond this many hours from the first to the last QSO (a stray date), the
// hours chart shows only the hours that hold QSOs.
constexpr int64_t MaxChartHours = 240;

struct ReportFigures {
  const ContestRules* rules = &DefaultRules();  // the rules the figures follow
  ScoreFigures score;       // as the statistics window shows it
  uint16_t qsoCount = 0;    // logged QSOs, every band
  int32_t operatingTicks = 0;
  int dated = 0;
  int64_t firstMinute = 0, lastMinute = 0;  // of the dated QSOs
  std::vector<HourBar> hours;
  bool hoursContiguous = true;
  size_t bestHour = 0;  // index into hours
  BestWindow best60;
  std::vector<ScoreStep> growth;  // dated QSOs only; the totals count every QSO
  // Districts by band (2..6) and DistrictIndex (1.. of the rule set's), as
  // CHKD shows them.
  std::array<std::vector<bool>, 7> districtWorked{};
  std::array<int, 7> districtCount{};
  // Country keys worked on 80..10 m (blanks removed, sorted) and by band.
  std::vector<std::string> countries;
  std::vector<std::array<bool, 7>> countryWorked;
  std::array<int, 7> countryCount{};
  std::vector<DupeQso> dupes;
  std::vector<ZeroPointQso> zeroPoint;
  std::vector<uint16_t> undated;
  // The QSOs of each band (by BandIndex) in each mode (by QsoMode).
  std::array<std::array<int, 2>, 7> bandModes{};
  // The 10-minute counts from the first dated QSO to the last, and the breaks.
  std::vector<TenMinuteCount> tenMinutes;
  std::vector<ActivityBreak> breaks;
  // Dated QSOs outside the contest period of their year (rules that give one).
  std::vector<uint16_t> outsidePeriod;
};

// The figures of QSOs 1..NewQsoNr-1 with the tallies the log load or the
// rebuild left; the zero-point reasons look calls up in the prefix table
// when one is loaded.
ReportFigures ContestFigures(const ContestLog& log, const Tally& tally, const ContestParams& params);
