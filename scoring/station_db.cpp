#include "scoring/station_db.h"

#include <ostream>

#include "console/files.h"
#include "console/text.h"
#include "model/state.h"
#include "scoring/tally.h"

StationDbState StationDb;

void ResetStationDb() { StationDb = StationDbState{}; }

namespace {

constexpr size_t EntryLength = 16;
constexpr size_t CallLength = 14;

}  // namespace

StationDbEntry& StationDbEntry::operator=(std::string_view s) {
  len = static_cast<uint8_t>(s.size() < Capacity ? s.size() : Capacity);
  for (size_t i = 0; i < len; ++i) text[i] = s[i];
  return *this;
}

std::ostream& operator<<(std::ostream& out, const StationDbEntry& e) { return out << e.view(); }

void AllocateStationDb() {
  StationDb.entries.assign(StationDbCapacity + 1, StationDbEntry{});
  StationDb.count = 0;
}

void LoadStationDb() {
  if (StationDb.entries.size() < StationDbCapacity + 1u) AllocateStationDb();
  StationDb.count = 0;
  // Lines end in LF, a CR before it dropped; each is read in place.
  const std::string bytes = ReadWholeFile(StationDbFileName);
  const std::string_view all(bytes);
  for (size_t start = 0; start < all.size() && StationDb.count < StationDbCapacity;) {
    size_t end = all.find('\n', start);
    const size_t next = end == std::string_view::npos ? all.size() : end + 1;
    if (end == std::string_view::npos) end = all.size();
    if (end > start && all[end - 1] == '\r') --end;
    const std::string_view line = all.substr(start, end - start);
    start = next;
    if (line.empty() || line[0] == ';') continue;
    StationDbEntry& entry = StationDb.entries[++StationDb.count];
    entry = line.substr(0, EntryLength);
    for (uint8_t i = 0; i < entry.len; ++i) entry.text[i] = UpperCaseChar(entry.text[i]);
  }
}

void SaveStationDb() {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(StationDb.count) * (EntryLength + 2));
  for (uint16_t i = 1; i <= StationDb.count; ++i) {
    bytes += StationDb.entries[i].view();
    bytes += "\r\n";
  }
  WriteFileAtomic(StationDbFileName, bytes);
  StationDb.changed = false;
}

void LookupStationDb(std::string_view call) {
  StationDb.found = false;
  StationDb.candidateCount = 0;
  std::string lastDistrict;
  if (call.size() > CallLength) call = call.substr(0, CallLength);
  std::string search(call);
  if (search.size() < CallLength) search += ' ';
  // Only an entry whose call is this call: the text must stand at its start.
  for (uint16_t i = 1; i <= StationDb.count; ++i) {
    const std::string_view entry = StationDb.entries[i].view();
    if (entry.substr(0, search.size()) != search) continue;
    StationDb.found = true;
    lastDistrict = entry.size() > CallLength ? entry.substr(CallLength, 2) : std::string_view();
    if (StationDb.candidateCount < StationDb.candidates.size())
      StationDb.candidates[StationDb.candidateCount++] = lastDistrict;
  }
  if (Log.CurrentQsoNr == Log.NewQsoNr && SlotExists(Log.NewQsoNr)) {
    QsoRecord& line = Slot(Log.NewQsoNr);
    if (line.NRR.empty()) line.NRR = lastDistrict;
  }
}

bool DistrictNotKnownForCall(std::string_view nrr) {
  if (StationDb.candidateCount == 0) return true;
  const std::string_view district = nrr.substr(0, 2);
  for (uint8_t i = 0; i < StationDb.candidateCount; ++i)
    if (StationDb.candidates[i] == district) return false;
  return true;
}

void AddStationDbEntry(std::string_view call, std::string_view nrr) {
  if (StationDb.count >= StationDbCapacity) return;
  // Only a district is learned: a serial number would later fill a false one.
  if (!IsDistrictCode(ActiveRules(), nrr)) return;
  if (StationDb.entries.size() < StationDbCapacity + 1u) AllocateStationDb();
  StationDbEntry& entry = StationDb.entries[++StationDb.count];
  entry = call.substr(0, CallLength);
  while (entry.len < CallLength) entry.text[entry.len++] = ' ';
  for (const char c : nrr.substr(0, 2)) entry.text[entry.len++] = c;
  StationDb.changed = true;
}

void LearnStationDbEntry(std::string_view call, std::string_view nrr) {
  const uint16_t before = StationDb.count;
  AddStationDbEntry(call, nrr);
  if (StationDb.count != before)
    AppendTextLine(StationDbFileName, StationDb.entries[StationDb.count]);
}
