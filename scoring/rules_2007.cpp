// The rules the contest was scored by around 2007: 6 points for a Portuguese
// station (the prefix table's digit), 3 for another country, 0 for the own
// country; the 20 district codes, the Azores and Madeira counting as whole
// regions; every country and district once per band, one multiplier each.
#include "scoring/contest_rules.h"

namespace {

constexpr DistrictRule Districts2007[] = {
    {"AV", "AVEIRO", DistrictArea::Mainland},      {"BJ", "BEJA", DistrictArea::Mainland},
    {"BR", "BRAGA", DistrictArea::Mainland},       {"BG", "BRAGANCA", DistrictArea::Mainland},
    {"CB", "CAST.BRANCO", DistrictArea::Mainland}, {"CO", "COIMBRA", DistrictArea::Mainland},
    {"EV", "EVORA", DistrictArea::Mainland},       {"FR", "FARO", DistrictArea::Mainland},
    {"GD", "GUARDA", DistrictArea::Mainland},      {"LR", "LEIRIA", DistrictArea::Mainland},
    {"LX", "LISBOA", DistrictArea::Mainland},      {"PG", "PORTALEGRE", DistrictArea::Mainland},
    {"PT", "PORTO", DistrictArea::Mainland},       {"SR", "SANTAREM", DistrictArea::Mainland},
    {"ST", "SETUBAL", DistrictArea::Mainland},     {"VC", "VIANA DO C.", DistrictArea::Mainland},
    {"VR", "VILA REAL", DistrictArea::Mainland},   {"VS", "VISEU", DistrictArea::Mainland},
    {"AC", "ACORES", DistrictArea::Azores},        {"MD", "MADEIRA", DistrictArea::Madeira},
};

// The table's digit, but 0 for the operator's own country.
uint8_t Points2007(const Country& worked, std::string_view ownPrefix, const Country&) {
  size_t k = 0;
  for (char c : worked.dxcc) {
    if (c == ' ') continue;
    if (k >= ownPrefix.size() || ownPrefix[k] != c) return static_cast<uint8_t>(worked.pointsDigit - '0');
    ++k;
  }
  if (k == ownPrefix.size()) return 0;
  return static_cast<uint8_t>(worked.pointsDigit - '0');
}

}  // namespace

const ContestRules& Rules2007() {
  static const ContestRules rules{
      .id = "2007",
      .description = "the rules of about 2007: 6/3/0 points, 20 districts",
      .districts = Districts2007,
      .points = Points2007,
      .portuguesePoints = 6,
  };
  return rules;
}
