/*
 * Derives every figure from the log by walking the QSOs from 1 up to LoggedCount, reading each
 * stamp through QsoMinute as one minute number. RateAt counts back from a given minute.
 * ContestFigures first collects the minutes and dupes, then sorts the minutes for the hours chart
 * and the best 60 minutes, and later walks the log again in its own order for the score growth.
 * Worked districts and countries come from the tally's keys, not from the records. QSOs without a
 * readable stamp are left out of time figures but still count in the totals.
 */
#include "scoring/figures.h"

#include <algorithm>
#include <map>
#include <utility>

#include "model/clock.h"
#include "model/qso_date.h"
#include "model/qso_record.h"
#include "scoring/dupe.h"
#include "scoring/prefix_table.h"

namespace {

bool AllDigits(std::string_view s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Checks nothing itself: both characters must exist and be digits, which QsoMinute makes sure of
// with AllDigits.
int TwoDigitsAt(std::string_view s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

const QsoRecord& Qso(const ContestLog& log, uint16_t k) { return *log.slots.at(k); }

// Slot 0 holds no QSO, so the count is NewQsoNr - 1, cut to the slots there are. That keeps the
// at() in Qso from throwing for 1..count.
uint16_t LoggedCount(const ContestLog& log) {
  const size_t slots = log.slots.empty() ? 0 : log.slots.size() - 1;
  return static_cast<uint16_t>(std::min<size_t>(log.NewQsoNr > 0 ? log.NewQsoNr - 1 : 0, slots));
}

// The keys of a band's list before its first empty one.
template <typename Fn>
void ForEachKey(const Tally& tally, uint8_t b, Fn fn) {
  for (const std::string& key : tally.Keys(b)) {
    if (key.empty()) break;
    fn(key);
  }
}

}  // namespace

// C++ division cuts towards zero, so one is taken off when there is a remainder and the signs
// differ: -1 / 60 gives 0 - 1 = -1, while -60 / 60 stays -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::optional<int64_t> QsoMinute(const QsoRecord& q) {
  const std::string_view date = q.DATE.view(), utc = q.UTC.view();
  // Must come before the digits are converted: a short or damaged text would be read out of bounds
  // or make stoi throw.
  if (!AllDigits(date, 6) || !AllDigits(utc, 4)) return std::nullopt;
  const int day = TwoDigitsAt(date, 0), month = TwoDigitsAt(date, 2);
  const int year = std::stoi(FullYearText(date));  // the century rule of every file
  const int hour = TwoDigitsAt(utc, 0), minute = TwoDigitsAt(utc, 2);
  if (!IsValidDate(year, month, day) || hour > 23 || minute > 59) return std::nullopt;
  return DaysFromCivil(year, month, day) * 1440 + hour * 60 + minute;
}

int64_t MinuteOfSeconds(int64_t utcSeconds) { return FloorDiv(utcSeconds, 60); }

RateFigures RateAt(const ContestLog& log, int64_t nowMinute) {
  RateFigures r;
  const int64_t nowHour = FloorDiv(nowMinute, 60);
  r.firstHour = nowHour - (RateHours - 1);
  const uint16_t n = LoggedCount(log);
  for (uint16_t k = 1; k <= n; ++k) {
    const std::optional<int64_t> m = QsoMinute(Qso(log, k));
    if (!m) {
      ++r.undated;
      continue;
    }
    const int64_t age = nowMinute - *m;
    // Besides leaving out later QSOs, this bounds the index below: the hour is now at most
    // nowHour, so hour - firstHour is at most 23.
    if (age < 0) continue;
    const int64_t hour = FloorDiv(*m, 60);
    if (hour >= r.firstHour) ++r.perHour[static_cast<size_t>(hour - r.firstHour)];
    // Ages 0 to 9 are ten minutes with the current one; 7 QSOs in them make a rate of 42 an hour.
    if (age < 10) ++r.last10;
    if (age < 60) ++r.last60;
  }
  r.bestHour = *std::max_element(r.perHour.begin(), r.perHour.end());
  r.rate10 = r.last10 * 6;
  r.rate60 = r.last60;
  return r;
}

ReportFigures ContestFigures(const ContestLog& log, const Tally& tally, const ContestParams& params) {
  const ContestRules& rules = tally.rules();
  ReportFigures f;
  f.rules = &rules;
  f.score = tally.Totals();
  f.qsoCount = LoggedCount(log);
  f.operatingTicks = params.OperatingTicks;

  // Times, and the dupes: the first QSO with a station on a band stands,
  // every later one on that band is its dupe.
  std::vector<std::optional<int64_t>> minuteOf(f.qsoCount + 1);
  std::vector<int64_t> sorted;
  sorted.reserve(f.qsoCount);
  for (uint16_t k = 1; k <= f.qsoCount; ++k) {
    minuteOf[k] = QsoMinute(Qso(log, k));
    if (minuteOf[k])
      sorted.push_back(*minuteOf[k]);
    else
      f.undated.push_back(k);
  }
  if (rules.period != nullptr) {
    for (uint16_t k = 1; k <= f.qsoCount; ++k) {
      if (!minuteOf[k]) continue;
      // The period is asked for by each QSO's own year, so a log with a stray year is judged QSO
      // by QSO.
      const ContestPeriod p = rules.period(std::stoi(FullYearText(Qso(log, k).DATE.view())));
      if (*minuteOf[k] < p.firstMinute || *minuteOf[k] > p.lastMinute) f.outsidePeriod.push_back(k);
    }
  }
  f.dupes = FindAllDupes(log, f.qsoCount, rules.modePerQso);
  std::vector<bool> isDupe(f.qsoCount + 1, false);
  for (const DupeQso& d : f.dupes) isDupe[d.nr] = true;
  f.dated = static_cast<int>(sorted.size());
  // Log order need not be time order; the first and last minute, the hour list and the sliding
  // window below all need ascending minutes.
  std::sort(sorted.begin(), sorted.end());
  f.tenMinutes = TenMinuteCounts(sorted);
  f.breaks = ActivityBreaks(sorted);
  for (uint16_t k = 1; k <= f.qsoCount; ++k)
    ++f.bandModes[BandIndexOf(Qso(log, k).BAND.view())][static_cast<size_t>(Qso(log, k).Mode)];

  if (!sorted.empty()) {
    f.firstMinute = sorted.front();
    f.lastMinute = sorted.back();
    const int64_t firstHour = FloorDiv(f.firstMinute, 60), lastHour = FloorDiv(f.lastMinute, 60);
    // One stray date could otherwise ask for a bar for every hour of many years. From hour 100 to
    // 339 is 240 bars and still contiguous; to 340 is not.
    f.hoursContiguous = lastHour - firstHour + 1 <= MaxChartHours;
    if (f.hoursContiguous) {
      f.hours.resize(static_cast<size_t>(lastHour - firstHour + 1));
      for (size_t i = 0; i < f.hours.size(); ++i) f.hours[i].hour = firstHour + static_cast<int64_t>(i);
    } else {
      for (int64_t m : sorted) {
        const int64_t h = FloorDiv(m, 60);
        // The minutes ascend, so comparing with the last bar is enough to keep one bar per hour,
        // in order.
        if (f.hours.empty() || f.hours.back().hour != h) f.hours.push_back(HourBar{h, {}, 0});
      }
    }
    for (uint16_t k = 1; k <= f.qsoCount; ++k) {
      if (!minuteOf[k]) continue;
      const int64_t h = FloorDiv(*minuteOf[k], 60);
      HourBar* bar;
      if (f.hoursContiguous) {
        bar = &f.hours[static_cast<size_t>(h - firstHour)];
      } else {
        // The search relies on that order and finds an exact match, since the bars were made from
        // these same minutes.
        bar = &*std::lower_bound(f.hours.begin(), f.hours.end(), h,
                                 [](const HourBar& x, int64_t v) { return x.hour < v; });
      }
      ++bar->perBand[BandIndexOf(Qso(log, k).BAND.view())];
      ++bar->perMode[static_cast<size_t>(Qso(log, k).Mode)];
      ++bar->total;
    }
    // Strictly greater, so the earliest of equal hours stays the best.
    for (size_t i = 1; i < f.hours.size(); ++i)
      if (f.hours[i].total > f.hours[f.bestHour].total) f.bestHour = i;

    // A sliding window: end only moves forward, so the minutes are passed over once. With minutes
    // 0, 30, 59, 60, the window from 0 holds 3 QSOs; the one from 30 also holds 3 and does not
    // replace it.
    size_t end = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
      if (i > 0 && sorted[i] == sorted[i - 1]) continue;  // the same window as the one before
      end = std::max(end, i);
      while (end < sorted.size() && sorted[end] <= sorted[i] + 59) ++end;
      const int count = static_cast<int>(end - i);
      if (count > f.best60.qsos) f.best60 = BestWindow{count, sorted[i]};
    }
  }

  // The score after each QSO in log order: a QSO brings the multipliers its
  // DXCC and DIST hold, as the log load or the rebuild left them.
  int32_t mults = 0, points = 0;
  for (uint16_t k = 1; k <= f.qsoCount; ++k) {
    const QsoRecord& q = Qso(log, k);
    const uint8_t b = BandIndexOf(q.BAND.view());
    if (b >= rules.firstScoredBand && b <= rules.lastScoredBand) {
      if (!q.DXCC.empty()) mults += rules.countryWeight;
      if (!IsSerialNumber(q.NRR.view()) && !q.DIST.empty()) mults += rules.districtWeight;
      points += q.P;
    }
    // Skipped only after the sums are updated: an undated QSO gets no step, but the next step
    // includes its points and multipliers.
    if (!minuteOf[k]) continue;
    f.growth.push_back(ScoreStep{*minuteOf[k], k, mults, points, ScoreProduct(mults, points)});
  }

  // The map gathers a country's bands under one key and yields the keys sorted; countries and
  // countryWorked are then filled together and share their index.
  std::map<std::string, std::array<bool, 7>> countries;
  for (auto& worked : f.districtWorked) worked.assign(rules.districts.size() + 1, false);
  for (uint8_t b = 2; b <= 6; ++b) {
    ForEachKey(tally, b, [&](const std::string& key) {
      if (const int d = DistrictOfKey(rules, key)) {
        // Counted before the flag is set, so a district key met twice on a band counts once.
        if (!f.districtWorked[b][d]) ++f.districtCount[b];
        f.districtWorked[b][d] = true;
      } else {
        countries[key][b] = true;
      }
    });
  }
  for (const auto& [key, bands] : countries) {
    f.countries.push_back(TrimRight(key));
    f.countryWorked.push_back(bands);
    for (uint8_t b = 2; b <= 6; ++b) f.countryCount[b] += bands[b];
  }

  const bool haveTable = !PrefixTable.entries.empty();
  for (uint16_t k = 1; k <= f.qsoCount; ++k) {
    const QsoRecord& q = Qso(log, k);
    if (q.P != 0) continue;
    ZeroReason why = ZeroReason::NotKnown;
    if (isDupe[k]) {
      why = ZeroReason::Dupe;
    } else if (haveTable) {
      const Country c = LookupCountry(q.CALL.view(), rules, params);
      // The order matters: an empty DXCC also leaves points at their default 0, so it is tested
      // before OwnCountry. ByHand is what remains when the rules would give points but the record
      // has 0.
      why = c.dxcc.empty() ? ZeroReason::NoCountry : c.points == 0 ? ZeroReason::OwnCountry : ZeroReason::ByHand;
    }
    f.zeroPoint.push_back(ZeroPointQso{k, why});
  }
  return f;
}
