// The operating activity of a contest over time, from the minutes of its
// dated QSOs (minutes since 1970, UTC): the breaks and the 10-minute rates
// the report draws under its hour chart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A stretch of at least BreakMinutes between two QSOs, from the minute of
// the one before to the minute of the one after.
constexpr int64_t BreakMinutes = 30;
struct ActivityBreak {
  int64_t fromMinute = 0;
  int64_t toMinute = 0;
  int64_t Minutes() const { return toMinute - fromMinute; }
};
std::vector<ActivityBreak> ActivityBreaks(std::vector<int64_t> minutes);

// The QSOs of each 10 minutes (starting on the clock's tens) from the
// first QSO's to the last one's; the hourly rate of a stretch is qsos x 6.
struct TenMinuteCount {
  int64_t startMinute = 0;
  int qsos = 0;
};
// Nothing beyond maxStretches (a stray date would make millions).
std::vector<TenMinuteCount> TenMinuteCounts(std::vector<int64_t> minutes, size_t maxStretches = 1440);
