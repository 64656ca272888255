#include "scoring/multipliers.h"

#include "model/state.h"
#include "scoring/dupe.h"
#include "scoring/prefix_table.h"

ScoringState Scoring;

void ResetScoring() { Scoring = ScoringState{}; }

uint8_t CountedBandOf(uint16_t n) {
  return n < Scoring.CountedBand.size() ? Scoring.CountedBand[n] : 0;
}

void SetCountedBand(uint16_t n, uint8_t band) {
  if (n < Scoring.CountedBand.size()) Scoring.CountedBand[n] = band;
}

const char* const DistrictAbbrev[21] = {"",   "AV", "BJ", "BR", "BG", "CB", "CO",
                                        "EV", "FR", "GD", "LR", "LX", "PG", "PT",
                                        "SR", "ST", "VC", "VR", "VS", "AC", "MD"};
const char* const DistrictName[21] = {"",           "AVEIRO",    "BEJA",     "BRAGA",
                                      "BRAGANCA",   "CAST.BRANCO", "COIMBRA", "EVORA",
                                      "FARO",       "GUARDA",    "LEIRIA",   "LISBOA",
                                      "PORTALEGRE", "PORTO",     "SANTAREM", "SETUBAL",
                                      "VIANA DO C.", "VILA REAL", "VISEU",   "ACORES",
                                      "MADEIRA"};

namespace {

// Position of key in a band's list, or of the first empty key when it is not
// there; MultKeysPerBand when the list is full and the key not in it.
int FindKey(const std::array<std::string, MultKeysPerBand>& list, std::string_view key) {
  for (int i = 0; i < MultKeysPerBand; ++i)
    if (list[i].empty() || list[i] == key) return i;
  return MultKeysPerBand;
}

// True when key is new on band b and there is room to register it; a full
// list keeps its keys and takes no more.
bool RegisterKey(uint8_t b, std::string_view key, bool add) {
  if (b == 0 || key.empty()) return false;
  auto& list = Scoring.BandMultList[b];
  const int at = FindKey(list, key);
  if (at == MultKeysPerBand || !list[at].empty()) return false;
  if (add) {
    list[at] = key;
    ++Scoring.BandMultCount[b];
  }
  return true;
}

uint8_t BandOfQso(uint16_t n) { return BandIndexOf(Slot(n).BAND.view()); }

}  // namespace

void CheckNeededBands(std::string_view dxcc) {
  for (uint8_t b = 2; b <= 6; ++b) {
    // A call without a country can never be a multiplier, so no band needs it.
    bool needed = !dxcc.empty();
    for (int i = 0; needed && i < Scoring.BandMultCount[b] && i < MultKeysPerBand; ++i)
      if (Scoring.BandMultList[b][i] == dxcc) needed = false;
    Scoring.BandNeedsDxcc[b] = needed;
  }
}

bool IsNewDxccOnBand(uint16_t n, std::string_view dxcc, bool add) {
  return RegisterKey(BandOfQso(n), dxcc, add);
}

bool RegisterDistrict(uint16_t n, std::string_view nrr) {
  QsoRecord& q = Slot(n);
  q.DIST.clear();
  if (!IsDistrictAbbrev(nrr)) return false;
  const std::string key = (std::string(nrr) + "_   ").substr(0, 6);
  if (!RegisterKey(BandOfQso(n), key, true)) return false;
  q.DIST = std::string_view(key).substr(0, 3);
  return true;
}

std::vector<uint16_t> RebuildScoring() {
  for (uint8_t b = 1; b <= 6; ++b) {
    for (std::string& key : Scoring.BandMultList[b]) key.clear();
    Scoring.BandQsoCount[b] = 0;
    Scoring.BandPoints[b] = 0;
    Scoring.BandMultCount[b] = 0;
  }
  std::vector<uint16_t> changed;
  std::string dxcc;
  uint8_t points = 0;
  for (uint16_t j = 1; j < Log.NewQsoNr; ++j) {
    QsoRecord& q = Slot(j);
    const std::string oldDxcc = q.DXCC.str(), oldDist = q.DIST.str();
    const uint8_t oldP = q.P;
    const uint8_t b = BandIndexOf(q.BAND.view());
    SetCountedBand(j, b);
    if (b != 0) ++Scoring.BandQsoCount[b];
    LookupCountry(q.CALL.view(), dxcc, points);
    if (IsNewDxccOnBand(j, dxcc, true)) {
      q.DXCC = dxcc;
      q.P = points;
    } else {
      q.DXCC.clear();
    }
    if (b != 0) Scoring.BandPoints[b] += q.P;
    if (IsSerialNumber(q.NRR.view()) || q.NRR.empty())
      q.DIST.clear();  // a district it no longer is must not stay on the record
    else
      RegisterDistrict(j, q.NRR.view());
    if (q.DXCC.view() != oldDxcc || q.DIST.view() != oldDist || q.P != oldP) changed.push_back(j);
  }
  return changed;
}

bool IsSerialNumber(std::string_view nrr) { return !nrr.empty() && nrr[0] >= '0' && nrr[0] <= '9'; }

bool IsDistrictAbbrev(std::string_view nrr) {
  for (int i = 1; i <= 20; ++i)
    if (nrr == DistrictAbbrev[i]) return true;
  return false;
}
