// The band map: stations marked by the operator and spotted by a DX cluster,
// each at its frequency on its band, with its age. Facts only; the view
// draws them and the keys step through them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class BandMapOrigin : uint8_t { Mark, Spot };

// What the contest makes of a station on a band.
enum class Standing : uint8_t {
  Plain,
  Worked,      // a dupe on this band
  NeededMult,  // a country or district the band still needs
};

struct BandMapEntry {
  std::string call;
  uint8_t band = 0;   // BandIndex
  int64_t hz = 0;     // 0: marked without a radio
  int64_t seenAt = 0;  // seconds on the caller's monotonic clock
  BandMapOrigin origin = BandMapOrigin::Spot;
  std::string spotter;  // safe text, spots only
  std::string comment;
};

// A spot fades at SpotFadeSeconds and goes at SpotMaxAgeSeconds. Marks stay:
// the operator made them.
constexpr int64_t SpotFadeSeconds = 20 * 60;
constexpr int64_t SpotMaxAgeSeconds = 30 * 60;
// The oldest spots go when more than this many are held.
constexpr size_t BandMapLimit = 5000;

struct BandMapState {
  // By band and call: one entry a station on each band.
  std::unordered_map<std::string, BandMapEntry> entries;
};
extern BandMapState BandMap;

void ResetBandMap();

// A mark of call on band at hz (0 without a radio); a second mark of the
// same call on the band moves it.
void AddMark(std::string_view call, uint8_t band, int64_t hz, int64_t now);
// A spot; a spot of a station already on the band moves it and makes it new
// (a marked station stays a mark).
void AddSpot(std::string_view call, uint8_t band, int64_t hz, int64_t now,
             std::string_view spotter, std::string_view comment);
// Removes the spots that reached SpotMaxAgeSeconds.
void AgeBandMap(int64_t now);

int64_t EntryAge(const BandMapEntry& e, int64_t now);
bool IsFaded(const BandMapEntry& e, int64_t now);

// The entries of band, by frequency (then call), lowest first.
std::vector<const BandMapEntry*> BandMapOnBand(uint8_t band);
// Of band's entries, the one next above (up) or below the place (hz, call),
// in the order of BandMapOnBand; nullptr at the end of the band.
const BandMapEntry* NextOnBand(uint8_t band, int64_t hz, std::string_view call, bool up);
// The index in sorted of the entry nearest to hz (0 when empty).
size_t NearestIndex(const std::vector<const BandMapEntry*>& sorted, int64_t hz);

// The contest's view of call on band: the dupe and multiplier queries of the
// rules, asked from here only.
Standing StandingOnBand(std::string_view call, uint8_t band);
