/*
 * Keeps one entry for each pair of band and call in the global BandMap, fed by AddMark and
 * AddSpot. Spots leave by age when AgeBandMap is called, or by number when a new one goes over the
 * limit; marks are touched by neither. The readers order entries by frequency and then call, and
 * hand out pointers into the map, which end with the entry they point to.
 */
#include "scoring/band_map.h"

#include <algorithm>
#include <tuple>

BandMapState BandMap;

void ResetBandMap() { BandMap = BandMapState{}; }

namespace {

// The band takes exactly one character, so band 1 with AB1C gives 1AB1C and the call needs no
// separator.
std::string KeyOf(std::string_view call, uint8_t band) {
  std::string key(1, static_cast<char>('0' + band));
  key += call;
  return key;
}

bool Before(const BandMapEntry& a, int64_t hz, std::string_view call) {
  return std::tie(a.hz, a.call) < std::make_tuple(hz, std::string(call));
}

bool After(const BandMapEntry& a, int64_t hz, std::string_view call) {
  return std::make_tuple(hz, std::string(call)) < std::tie(a.hz, a.call);
}

// Over the limit, the oldest spots go, down to three quarters of it, so that
// the sort is paid once for many spots.
void KeepToLimit() {
  if (BandMap.entries.size() <= BandMapLimit) return;
  std::vector<std::pair<int64_t, const std::string*>> spots;
  for (const auto& [key, e] : BandMap.entries)
    if (e.origin == BandMapOrigin::Spot) spots.emplace_back(e.seenAt, &key);
  std::sort(spots.begin(), spots.end());
  // With a limit of 5000 the target is 3750: the 5001st entry makes the 1251 oldest spots go.
  // Marks count towards the total but are not candidates, so many marks can keep the map above the
  // target.
  const size_t target = BandMapLimit - BandMapLimit / 4;
  std::vector<std::string> gone;
  for (const auto& [seen, key] : spots) {
    if (BandMap.entries.size() - gone.size() <= target) break;
    gone.push_back(*key);
  }
  for (const std::string& key : gone) BandMap.entries.erase(key);
}

}  // namespace

void AddMark(std::string_view call, uint8_t band, int64_t hz, int64_t now) {
  if (call.empty() || band == 0) return;
  BandMapEntry& e = BandMap.entries[KeyOf(call, band)];
  e.call = call;
  e.band = band;
  e.hz = hz;
  e.seenAt = now;
  e.origin = BandMapOrigin::Mark;
}

void AddSpot(std::string_view call, uint8_t band, int64_t hz, int64_t now,
             std::string_view spotter, std::string_view comment) {
  if (call.empty() || band == 0 || hz <= 0) return;
  // An entry that exists keeps its origin, so a spot of a marked station updates its place and
  // time without exposing it to ageing.
  auto [it, added] = BandMap.entries.try_emplace(KeyOf(call, band));
  BandMapEntry& e = it->second;
  if (added) {
    e.call = call;
    e.band = band;
    e.origin = BandMapOrigin::Spot;
  }
  e.hz = hz;
  e.seenAt = now;
  e.spotter = spotter;
  e.comment = comment;
  // Runs last, when the new spot has its time; with seenAt still 0 it could count as the oldest.
  // The reference e must not be used afterwards.
  if (added) KeepToLimit();
}

void AgeBandMap(int64_t now) {
  std::erase_if(BandMap.entries, [now](const auto& item) {
    return item.second.origin == BandMapOrigin::Spot && EntryAge(item.second, now) >= SpotMaxAgeSeconds;
  });
}

// A time before seenAt gives age 0, not a negative one.
int64_t EntryAge(const BandMapEntry& e, int64_t now) { return now > e.seenAt ? now - e.seenAt : 0; }

bool IsFaded(const BandMapEntry& e, int64_t now) {
  return e.origin == BandMapOrigin::Spot && EntryAge(e, now) >= SpotFadeSeconds;
}

std::vector<const BandMapEntry*> BandMapOnBand(uint8_t band) {
  std::vector<const BandMapEntry*> out;
  for (const auto& [key, e] : BandMap.entries)
    if (e.band == band) out.push_back(&e);
  std::sort(out.begin(), out.end(), [](const BandMapEntry* a, const BandMapEntry* b) {
    return std::tie(a->hz, a->call) < std::tie(b->hz, b->call);
  });
  return out;
}

const BandMapEntry* NextOnBand(uint8_t band, int64_t hz, std::string_view call, bool up) {
  const BandMapEntry* best = nullptr;
  for (const auto& [key, e] : BandMap.entries) {
    if (e.band != band) continue;
    // Both comparisons are strict, so the place itself is not returned, while a station on the
    // same frequency is still reached through its call.
    if (up ? !After(e, hz, call) : !Before(e, hz, call)) continue;
    if (best == nullptr || (up ? Before(e, best->hz, best->call) : After(e, best->hz, best->call)))
      best = &e;
  }
  return best;
}

size_t NearestIndex(const std::vector<const BandMapEntry*>& sorted, int64_t hz) {
  size_t best = 0;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const int64_t d = sorted[i]->hz - hz, bestD = sorted[best]->hz - hz;
    // On a tie the lower index stays: for 100 and 200 with hz 150 the result is 0. An empty list
    // gives 0 too, so the caller must check before indexing.
    if ((d < 0 ? -d : d) < (bestD < 0 ? -bestD : bestD)) best = i;
  }
  return best;
}
