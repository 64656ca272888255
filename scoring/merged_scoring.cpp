#include "scoring/merged_scoring.h"

#include <string>

#include "model/shared_log.h"
#include "scoring/dupe.h"
#include "scoring/prefix_table.h"

namespace {

void AddKey(ScoringState& s, uint8_t b, const std::string& key) {
  if (key.empty()) return;
  auto& list = s.BandMultList[b];
  for (int i = 0; i < MultKeysPerBand; ++i) {
    if (list[i] == key) return;
    if (list[i].empty()) {
      list[i] = key;
      ++s.BandMultCount[b];
      return;
    }
  }
}

}  // namespace

ScoringState MergedScoring() {
  ScoringState s;
  std::string dxcc;
  uint8_t points = 0;
  for (const MergedQso& m : MergedLog()) {
    const QsoRecord& q = *m.record;
    const uint8_t b = BandIndexOf(q.BAND.view());
    if (b == 0) continue;
    ++s.BandQsoCount[b];
    s.BandPoints[b] += q.P;
    LookupCountry(q.CALL.view(), dxcc, points);
    AddKey(s, b, dxcc);
    if (IsDistrictAbbrev(q.NRR.view())) AddKey(s, b, (q.NRR.str() + "_   ").substr(0, 6));
  }
  s.BandMultCount[1] = 0;  // 160 m is never counted, as in the local tally
  return s;
}
