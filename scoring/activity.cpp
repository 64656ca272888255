/*
 * Sorts its own copy of the minutes, then derives from neighbours the long gaps, and from the
 * first and last minute a gapless row of ten-minute counts.
 */
#include "scoring/activity.h"

#include <algorithm>

namespace {

// Rounds down also below zero, where plain division would round towards it: 127 gives 120, -1
// gives -10.
int64_t FloorTen(int64_t minute) { return minute >= 0 ? minute / 10 * 10 : -((-minute + 9) / 10 * 10); }

}  // namespace

std::vector<ActivityBreak> ActivityBreaks(std::vector<int64_t> minutes) {
  std::sort(minutes.begin(), minutes.end());
  std::vector<ActivityBreak> breaks;
  for (size_t i = 1; i < minutes.size(); ++i)
    if (minutes[i] - minutes[i - 1] >= BreakMinutes) breaks.push_back({minutes[i - 1], minutes[i]});
  return breaks;
}

std::vector<TenMinuteCount> TenMinuteCounts(std::vector<int64_t> minutes, size_t maxStretches) {
  std::vector<TenMinuteCount> counts;
  if (minutes.empty()) return counts;
  std::sort(minutes.begin(), minutes.end());
  const int64_t first = FloorTen(minutes.front()), last = FloorTen(minutes.back());
  // Checked before the resize, so a far-off date costs no memory. Minutes 125 to 143 span 120 to
  // 140: three stretches, the empty ones included.
  if ((last - first) / 10 + 1 > static_cast<int64_t>(maxStretches)) return counts;
  counts.resize(static_cast<size_t>((last - first) / 10 + 1));
  for (size_t i = 0; i < counts.size(); ++i) counts[i].startMinute = first + 10 * static_cast<int64_t>(i);
  for (int64_t m : minutes) ++counts[static_cast<size_t>((FloorTen(m) - first) / 10)].qsos;
  return counts;
}
