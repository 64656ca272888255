// The band map's one question to the contest's rules: is this station worked
// on this band, or a multiplier the band still needs? Only the queries of the
// dupe check, the multiplier lists and the station database are asked, none
// of which changes anything.
#include <string>

#include "scoring/band_map.h"
#include "scoring/contest_rules.h"
#include "scoring/dupe.h"
#include "scoring/prefix_table.h"
#include "scoring/station_db.h"
#include "scoring/tally.h"

namespace {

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
  const ContestRules& rules = ActiveRules();
  if (band < rules.firstScoredBand || band > rules.lastScoredBand) return Standing::Plain;
  const Country country = LookupCountry(call);
  if (!country.dxcc.empty() && ContestTally.IsNewCountryOnBand(band, country.dxcc))
    return Standing::NeededMult;
  const std::string district = KnownDistrict(call);
  if (!district.empty() && ContestTally.IsNewDistrictOnBand(band, district))
    return Standing::NeededMult;
  return Standing::Plain;
}
