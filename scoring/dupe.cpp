#include "scoring/dupe.h"

#include <map>
#include <utility>

#include "console/text.h"
#include "model/shared_log.h"
#include "model/state.h"
#include "scoring/contest_rules.h"

namespace {

std::string DottedDate(std::string_view d) {
  std::string out(d.substr(0, 2));
  if (d.size() > 2) out += '.' + std::string(d.substr(2, 2));
  if (d.size() > 4) out += '.' + std::string(d.substr(4, 2));
  return out;
}

}  // namespace

std::string CallForDupe(std::string_view call) {
  std::string s(call);
  // From the last position down, so that a deletion never moves a position
  // still to be examined.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] != '/') continue;
    const size_t position = i + 1;
    if (position >= 2 && position <= 4)
      s.erase(i, 1);
    else if (position >= 5)
      s.erase(i);
  }
  return s;
}

DupeFacts FindDupes(std::string_view call, std::string_view band, std::optional<QsoMode> mode) {
  DupeFacts facts;
  const std::string wanted = CallForDupe(call);
  // An empty call is no station: the start-up call only draws the band column.
  if (wanted.empty()) return facts;
  for (uint16_t k = 1; k < Log.CurrentQsoNr; ++k) {
    const QsoRecord& q = Slot(k);
    const uint8_t b = BandIndexOf(q.BAND.view());
    if (b == 0) continue;  // a damaged band counts on no band
    if (CallForDupe(q.CALL.view()) != wanted) continue;
    const bool dupeHere = q.BAND.view() == band && (!mode || q.Mode == *mode);
    // The later of two QSOs on a band is the one listed, but a dupe stays
    // listed over a later QSO in the other mode.
    if (facts.onBand[b] && !dupeHere) continue;
    facts.latest[b] = k;
    facts.onBand[b] = dupeHere;
    if (dupeHere) facts.dupe = true;
  }
  for (size_t i = 0; i < Shared.others.size(); ++i) {
    const OtherQso& o = Shared.others[i];
    if (o.wiped || !IsLiveRecord(o.record)) continue;
    const uint8_t b = BandIndexOf(o.record.BAND.view());
    if (b == 0 || CallForDupe(o.record.CALL.view()) != wanted) continue;
    const bool dupeHere = o.record.BAND.view() == band && (!mode || o.record.Mode == *mode);
    if (facts.otherOnBand[b] && !dupeHere) continue;
    facts.other[b] = static_cast<uint32_t>(i + 1);
    facts.otherOnBand[b] = dupeHere;
    if (dupeHere) facts.dupe = true;
  }
  return facts;
}

std::vector<DupeQso> FindAllDupes(const ContestLog& log, uint16_t count, bool perMode) {
  std::vector<DupeQso> dupes;
  std::map<std::pair<uint8_t, std::string>, uint16_t> firstWith;
  for (uint16_t k = 1; k <= count && k < log.slots.size(); ++k) {
    const QsoRecord& q = *log.slots[k];
    const uint8_t b = BandIndexOf(q.BAND.view());
    std::string call = CallForDupe(q.CALL.view());
    if (b == 0 || call.empty()) continue;
    // The mode goes with the band: a call never holds a blank.
    if (perMode) call += ' ' + std::string(ModeText(q.Mode));
    const auto [at, inserted] = firstWith.try_emplace({b, std::move(call)}, k);
    if (!inserted) dupes.push_back(DupeQso{k, at->second});
  }
  return dupes;
}

namespace {

// Everything of a dupe list line after its first seven columns.
std::string DupeListTail(const QsoRecord& q, bool withMode) {
  std::string line;
  line += DottedDate(q.DATE.view());
  line += ' ';
  line += q.UTC.view();
  line += ' ';
  if (withMode) {
    line += ModeText(q.Mode);
    line += q.Mode == QsoMode::Cw ? "  " : " ";
  }
  line += q.CALL.view();
  line += ' ';
  line += q.RS.view();
  line += ' ';
  line += q.RR.view();
  line += q.NRR.view();
  line += ' ';
  line += std::to_string(q.P);
  line += ' ';
  line += q.DXCC.view();
  return line;
}

}  // namespace

std::string DupeListLine(const QsoRecord& q, bool withMode) {
  return RightAligned(q.NR.view(), 4) + "   " + DupeListTail(q, withMode);
}

std::string OtherDupeListLine(std::string_view station, const QsoRecord& q, bool withMode) {
  std::string mark = "@" + std::string(station.substr(0, 5));
  mark.resize(7, ' ');
  return mark + DupeListTail(q, withMode);
}
