// The breaks and 10-minute counts of a contest's QSO times.
#include "scoring/activity.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int64_t Noon = 29000000;  // a minute on the clock's tens (hh:m0)

TEST(ActivityTest, BreaksAreGapsOfThirtyMinutesOrMore) {
  struct Case {
    const char* name;
    std::vector<int64_t> minutes;
    std::vector<std::pair<int64_t, int64_t>> breaks;  // from, minutes
  } cases[] = {
      {"none", {}, {}},
      {"one QSO", {Noon}, {}},
      {"29 minutes", {Noon, Noon + 29}, {}},
      {"30 minutes", {Noon, Noon + 30}, {{Noon, 30}}},
      {"unsorted, two breaks", {Noon + 200, Noon, Noon + 5, Noon + 95}, {{Noon + 5, 90}, {Noon + 95, 105}}},
      {"the same minute", {Noon, Noon, Noon + 40}, {{Noon, 40}}},
      {"overnight", {Noon, Noon + 21 * 60}, {{Noon, 1260}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int64_t, int64_t>> got;
    for (const ActivityBreak& b : ActivityBreaks(c.minutes)) got.push_back({b.fromMinute, b.Minutes()});
    EXPECT_EQ(got, c.breaks) << c.name;
  }
}

TEST(ActivityTest, TenMinuteCountsCoverFirstToLastQso) {
  struct Case {
    const char* name;
    std::vector<int64_t> minutes;
    std::vector<int> counts;  // from the first QSO's ten minutes on
    int64_t first;
  } cases[] = {
      {"none", {}, {}, 0},
      {"within ten minutes", {Noon + 1, Noon + 9, Noon + 3}, {3}, Noon},
      {"edges", {Noon + 9, Noon + 10, Noon + 29}, {1, 1, 1}, Noon},
      {"an empty stretch", {Noon, Noon + 31}, {1, 0, 0, 1}, Noon},
      {"before 1970", {-5, 4}, {1, 1}, -10},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    const std::vector<TenMinuteCount> counts = TenMinuteCounts(c.minutes);
    for (const TenMinuteCount& t : counts) got.push_back(t.qsos);
    EXPECT_EQ(got, c.counts) << c.name;
    if (!counts.empty()) {
      EXPECT_EQ(counts.front().startMinute, c.first) << c.name;
    }
  }
  // A stray date far away gives no line rather than millions of stretches.
  EXPECT_TRUE(TenMinuteCounts({Noon, Noon + 10 * 1440 * 10}).empty());
}

}  // namespace
