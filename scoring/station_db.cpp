#include "scoring/station_db.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "console/text.h"
#include "model/side_files.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "scoring/tally.h"

StationDbState StationDb;

void ResetStationDb() { StationDb = StationDbState{}; }

namespace {

constexpr size_t CallLength = 14;
// The call and the longest code of the contest's rules: 16 characters for
// two-letter codes, 17 for three.
size_t EntryLength() { return CallLength + MaxCodeLength(ActiveRules()); }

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

namespace {

// Each entry of a ZI_VUVU.DAT: lines end in LF, a CR before it dropped; empty
// lines and those beginning with ";" are skipped; each is cut to an entry and
// upper-cased. visit(entry) returns false to stop.
template <class Visit>
void ForEachStationDbLine(std::string_view all, Visit&& visit) {
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    const size_t next = end == std::string_view::npos ? all.size() : end + 1;
    if (end == std::string_view::npos) end = all.size();
    if (end > start && all[end - 1] == '\r') --end;
    const std::string_view line = all.substr(start, end - start);
    start = next;
    if (line.empty() || line[0] == ';') continue;
    StationDbEntry entry;
    entry = line.substr(0, EntryLength());
    for (uint8_t i = 0; i < entry.len; ++i) entry.text[i] = UpperCaseChar(entry.text[i]);
    if (!visit(entry)) return;
  }
}

// Another pdlog on another contest in this directory may have appended
// stations since this one read the file: they are taken in before the
// rewrite, so that it does not drop them.
void MergeStationsOnDisk() {
  std::string bytes;
  try {
    if (!FileExists(StationDbFileName)) return;
    bytes = ReadWholeFile(StationDbFileName);
  } catch (const RuntimeFailure&) {
    return;  // nothing readable to keep
  }
  std::set<std::string> known;
  for (uint16_t i = 1; i <= StationDb.count; ++i)
    known.insert(std::string(StationDb.entries[i].view()));
  std::vector<StationDbEntry> added;
  ForEachStationDbLine(bytes, [&](const StationDbEntry& entry) {
    if (StationDb.count + added.size() >= StationDbCapacity) return false;
    if (known.insert(std::string(entry.view())).second) added.push_back(entry);
    return true;
  });
  for (const StationDbEntry& entry : added) StationDb.entries[++StationDb.count] = entry;
}

}  // namespace

void LoadStationDb() {
  if (StationDb.entries.size() < StationDbCapacity + 1u) AllocateStationDb();
  StationDb.count = 0;
  ForEachStationDbLine(ReadWholeFile(StationDbFileName), [](const StationDbEntry& entry) {
    if (StationDb.count >= StationDbCapacity) return false;
    StationDb.entries[++StationDb.count] = entry;
    return true;
  });
}

void SaveStationDb() {
  if (StationDb.entries.size() < StationDbCapacity + 1u) AllocateStationDb();
  MergeStationsOnDisk();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(StationDb.count) * (EntryLength() + 2));
  for (uint16_t i = 1; i <= StationDb.count; ++i) {
    bytes += StationDb.entries[i].view();
    bytes += "\r\n";
  }
  WriteFileAtomic(StationDbFileName, bytes);
  StationDb.changed = false;
}

namespace {

// A learned code is filled in only when the contest's rules know it, and,
// for rules by area, know it in the area of the call's entity.
bool CodeFitsTheCall(std::string_view code, std::string_view call) {
  const ContestRules& rules = ActiveRules();
  if (!rules.codesByArea || code.empty()) return true;
  const DistrictRule* d = FindDistrict(rules, code);
  if (d == nullptr) return false;
  const std::optional<DistrictArea> area = AreaOfEntity(LookupCountry(call).dxcc);
  return !area || *area == d->area;
}

}  // namespace

void LookupStationDb(std::string_view call) {
  StationDb.found = false;
  StationDb.codeNotFilled.clear();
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
    lastDistrict = entry.size() > CallLength ? entry.substr(CallLength, MaxCodeLength(ActiveRules()))
                                             : std::string_view();
    if (ActiveRules().codesByArea)
      while (!lastDistrict.empty() && lastDistrict.back() == ' ') lastDistrict.pop_back();
    if (StationDb.candidateCount < StationDb.candidates.size())
      StationDb.candidates[StationDb.candidateCount++] = lastDistrict;
  }
  if (Log.CurrentQsoNr == Log.NewQsoNr && SlotExists(Log.NewQsoNr)) {
    QsoRecord& line = Slot(Log.NewQsoNr);
    if (line.NRR.empty() && CodeFitsTheCall(lastDistrict, call))
      line.NRR = lastDistrict;
    else if (line.NRR.empty())
      StationDb.codeNotFilled = lastDistrict;
  }
}

bool DistrictNotKnownForCall(std::string_view nrr) {
  if (StationDb.candidateCount == 0) return true;
  const std::string_view district = nrr.substr(0, MaxCodeLength(ActiveRules()));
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
  for (const char c : nrr.substr(0, MaxCodeLength(ActiveRules()))) entry.text[entry.len++] = c;
  StationDb.changed = true;
}

void LearnStationDbEntry(std::string_view call, std::string_view nrr) {
  const uint16_t before = StationDb.count;
  AddStationDbEntry(call, nrr);
  if (StationDb.count == before) return;
  // After a failed write the whole file is written again, which holds this
  // station too; else the one line is appended.
  if (SideFilePending(StationDbFileName)) {
    WriteSideFile(StationDbFileName, SaveStationDb);
    return;
  }
  const std::string line(StationDb.entries[StationDb.count].view());
  WriteSideFile(StationDbFileName, [line] { AppendTextLine(StationDbFileName, line); },
                SaveStationDb);
}
