/*
 * Keeps the newest version of each QSO of the other stations and merges them with the contest log
 * into one list in time order. ApplyOtherQso fills Shared.others and its index; MergedLog reads
 * them beside the log's slots, and MergedLogChecksum hashes what MergedLog returns. The merged
 * entries point into the slots and Shared.others, so a list must be used up before either changes.
 */
#include "model/shared_log.h"

#include <algorithm>
#include <tuple>

#include "model/state.h"

SharedLogState Shared;

void ResetSharedLog() { Shared = SharedLogState{}; }

bool ApplyOtherQso(const OtherQso& q) {
  const std::string id = q.station + ":" + std::to_string(q.number);
  const auto found = Shared.index.find(id);
  if (found == Shared.index.end()) {
    // The size before the push is the place the new element gets.
    Shared.index.emplace(id, Shared.others.size());
    Shared.others.push_back(q);
  } else {
    OtherQso& held = Shared.others[found->second];
    // An equal version is refused too, so a QSO delivered twice counts as no change.
    if (q.version <= held.version) return false;
    held = q;
  }
  ++Shared.changes;
  return true;
}

std::vector<MergedQso> MergedLog() {
  std::vector<MergedQso> out;
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) {
    if (!IsLiveRecord(Slot(k))) continue;
    const bool followed = k < Shared.origin.size() && !Shared.origin[k].first.empty();
    if (followed)
      out.push_back({Shared.origin[k].first, Shared.origin[k].second, &Slot(k)});
    else
      out.push_back({Shared.station, k, &Slot(k)});
  }
  for (const OtherQso& o : Shared.others)
    if (!o.wiped && IsLiveRecord(o.record)) out.push_back({o.station, o.number, &o.record});
  // DATE is DDMMYY: year, month and day first for the order in time. Each
  // QSO's key is made once, not at every comparison.
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const QsoRecord& q = *out[i].record;
    const std::string_view d = q.DATE.view();
    // DATE 050710 turns into 100705, and with UTC 1432 the key is 1007051432, so plain string
    // order is time order.
    std::string when = d.size() == 6 ? std::string(d.substr(4, 2)) + std::string(d.substr(2, 2)) +
                                           std::string(d.substr(0, 2))
                                     : std::string(d);
    keys.emplace_back(when + std::string(q.UTC.view()), i);
  }
  std::sort(keys.begin(), keys.end(), [&out](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    // Equal times are settled by station and number, so the order in which the QSOs arrived does
    // not show.
    const MergedQso &x = out[a.second], &y = out[b.second];
    return std::tie(x.station, x.number) < std::tie(y.station, y.number);
  });
  std::vector<MergedQso> sorted;
  sorted.reserve(out.size());
  for (const auto& k : keys) sorted.push_back(out[k.second]);
  return sorted;
}

uint32_t MergedLogChecksum() {
  uint32_t h = 2166136261u;
  auto add = [&h](std::string_view bytes) {
    for (char c : bytes) {
      h ^= static_cast<uint8_t>(c);
      h *= 16777619u;
    }
  };
  for (const MergedQso& m : MergedLog()) {
    add(m.station + ":" + std::to_string(m.number) + "\n");
    // The fields as they count, not the bytes past their lengths.
    const QsoRecord& q = *m.record;
    for (std::string_view f : {q.NR.view(), q.DATE.view(), q.UTC.view(), q.BAND.view(), q.CALL.view(),
                               q.RS.view(), q.RR.view(), q.NRR.view(), q.DXCC.view(), q.DIST.view()}) {
      add(f);
      // The separator keeps fields "1", "23" from hashing like "12", "3".
      add("|");
    }
    add(std::to_string(q.P) + "|" + std::string(ModeText(q.Mode)) + "|" + std::to_string(q.Khz) + "|" +
        std::to_string(q.SentNr) + "\n");
  }
  return h;
}
