#include "scoring/tally.h"

#include "scoring/prefix_table.h"

Tally ContestTally;

namespace {

// Position of key in a band's list, or of the first empty key when it is not
// there; MultKeysPerBand when the list is full and the key not in it.
int FindKey(const BandKeys& list, std::string_view key) {
  for (int i = 0; i < MultKeysPerBand; ++i)
    if (list[i].empty() || list[i] == key) return i;
  return MultKeysPerBand;
}

}  // namespace

void Tally::Reset(const ContestRules& rules) {
  rules_ = &rules;
  for (BandKeys& list : keys_)
    for (std::string& key : list) key.clear();
  keyCount_ = {};
  qsos_ = {};
  points_ = {};
  countedBand_ = {};
}

bool Tally::IsNewOnBand(uint8_t b, std::string_view key) const {
  if (b == 0 || b > 6 || key.empty()) return false;
  const int at = FindKey(keys_[b], key);
  return at != MultKeysPerBand && keys_[b][at].empty();
}

bool Tally::IsNewDistrictOnBand(uint8_t b, std::string_view nrr) const {
  return IsDistrictCode(*rules_, nrr) && IsNewOnBand(b, DistrictKey(nrr));
}

// A full list keeps its keys and takes no more.
bool Tally::AddKey(uint8_t b, std::string_view key) {
  if (!IsNewOnBand(b, key)) return false;
  keys_[b][FindKey(keys_[b], key)] = key;
  ++keyCount_[b];
  return true;
}

CountFacts Tally::Count(uint16_t n, QsoRecord& q, KeyOrder order) {
  CountFacts facts;
  const uint8_t b = BandIndexOf(q.BAND.view());
  if (n < countedBand_.size()) countedBand_[n] = b;
  if (b != 0) {
    ++qsos_[b];
    points_[b] += q.P;
  }
  auto country = [&] {
    facts.newCountry = AddKey(b, q.DXCC.view());
    if (!facts.newCountry) q.DXCC.clear();
  };
  auto district = [&] {
    // A district it no longer is (a serial number, an empty NRR) must not
    // stay on the record.
    q.DIST.clear();
    const std::string_view nrr = q.NRR.view();
    if (IsDistrictCode(*rules_, nrr) && AddKey(b, DistrictKey(nrr))) {
      facts.newDistrict = true;
      q.DIST = std::string_view(DistrictKey(nrr)).substr(0, 3);
    }
  };
  if (order == KeyOrder::CountryFirst) {
    country();
    district();
  } else {
    district();
    country();
  }
  return facts;
}

void Tally::SetPoints(uint16_t n, QsoRecord& q, uint8_t p) {
  const uint8_t b = CountedBand(n);
  if (b != 0) points_[b] += static_cast<int32_t>(p) - q.P;
  q.P = p;
}

std::vector<uint16_t> Tally::Rebuild(ContestLog& log) {
  Reset();
  std::vector<uint16_t> changed;
  for (uint16_t j = 1; j < log.NewQsoNr && j < log.slots.size(); ++j) {
    QsoRecord& q = *log.slots[j];
    const std::string oldDxcc = q.DXCC.str(), oldDist = q.DIST.str();
    const uint8_t oldP = q.P;
    const Country country = LookupCountry(q.CALL.view(), *rules_);
    // Only a QSO that brings its country takes the looked-up points; the
    // others keep theirs (a dupe's 0, points set by hand).
    if (IsNewOnBand(BandIndexOf(q.BAND.view()), country.dxcc)) {
      q.DXCC = country.dxcc;
      q.P = country.points;
    } else {
      q.DXCC.clear();
    }
    Count(j, q);
    if (q.DXCC.view() != oldDxcc || q.DIST.view() != oldDist || q.P != oldP) changed.push_back(j);
  }
  return changed;
}

std::array<bool, 7> Tally::NeededBands(std::string_view dxcc) const {
  std::array<bool, 7> needed{};
  for (uint8_t b = 2; b <= 6; ++b) {
    // A call without a country can never be a multiplier, so no band needs it.
    needed[b] = !dxcc.empty();
    for (int i = 0; needed[b] && i < keyCount_[b] && i < MultKeysPerBand; ++i)
      if (keys_[b][i] == dxcc) needed[b] = false;
  }
  return needed;
}

ScoreFigures Tally::Totals() const {
  ScoreFigures f;
  for (uint8_t b = 1; b <= 6; ++b) {
    for (const std::string& key : keys_[b]) {
      if (key.empty()) break;
      if (DistrictOfKey(*rules_, key) != 0)
        ++f.districts[b];
      else
        ++f.countries[b];
    }
    f.qsos[b] = qsos_[b];
    f.mults[b] = f.countries[b] * rules_->countryWeight + f.districts[b] * rules_->districtWeight;
    f.points[b] = points_[b];
    if (b < rules_->firstScoredBand || b > rules_->lastScoredBand) continue;
    f.totalQsos += f.qsos[b];
    f.totalMults += f.mults[b];
    f.totalPoints += f.points[b];
  }
  f.score = ScoreProduct(f.totalMults, f.totalPoints);
  return f;
}
