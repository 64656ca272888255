// The band map's one question to the contest's rules: is this station worked
// on this band, or a multiplier the band still needs? Only the queries of the
// dupe check, the multiplier lists and the station database are asked, none
// of which changes anything.
#include <string>

#include "model/qso_record.h"
#include "scoring/band_map.h"
#include "scoring/dupe.h"
#include "scoring/multipliers.h"
#include "scoring/prefix_table.h"
#include "scoring/station_db.h"

namespace {

bool KeyCountsOnBand(uint8_t band, std::string_view key) {
  const auto& list = Scoring.BandMultList[band];
  for (int i = 0; i < Scoring.BandMultCount[band] && i < MultKeysPerBand; ++i)
    if (list[i] == key) return true;
  return false;
}

// The district the station database last learned for call, or empty.
std::string KnownDistrict(std::string_view call) {
  constexpr size_t CallLength = 14;
  if (call.size() > CallLength) call = call.substr(0, CallLength);
  std::string search(call);
  if (search.size() < CallLength) search += ' ';
  std::string district;
  for (uint16_t i = 1; i <= StationDb.count && i < StationDb.entries.size(); ++i) {
    const std::string_view entry = StationDb.entries[i].view();
    if (entry.substr(0, search.size()) == search && entry.size() > CallLength)
      district = entry.substr(CallLength, 2);
  }
  return district;
}

}  // namespace

Standing StandingOnBand(std::string_view call, uint8_t band) {
  if (band == 0 || band > 6 || call.empty()) return Standing::Plain;
  if (FindDupes(call, BandText[band]).dupe) return Standing::Worked;
  // Multipliers count on 80 to 10 m, as the needed-band marks show them.
  if (band < 2) return Standing::Plain;
  std::string dxcc;
  uint8_t points = 0;
  LookupCountry(call, dxcc, points);
  if (!dxcc.empty() && !KeyCountsOnBand(band, dxcc)) return Standing::NeededMult;
  const std::string district = KnownDistrict(call);
  if (IsDistrictAbbrev(district) && !KeyCountsOnBand(band, (district + "_   ").substr(0, 6)))
    return Standing::NeededMult;
  return Standing::Plain;
}
