#include "scoring/station_db.h"

#include "console/files.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/state.h"
#include "scoring/multipliers.h"

StationDbState StationDb;

void ResetStationDb() { StationDb = StationDbState{}; }

namespace {

constexpr size_t EntryLength = 16;
constexpr size_t CallLength = 14;

}  // namespace

void AllocateStationDb() {
  StationDb.entries.assign(StationDbCapacity + 1, std::string());
  // Room for a whole entry in each, so that learning never allocates.
  for (std::string& e : StationDb.entries) e.reserve(EntryLength);
  StationDb.StationDbCount = 0;
}

void LoadStationDb() {
  if (StationDb.entries.size() < StationDbCapacity + 1u) AllocateStationDb();
  StationDb.StationDbCount = 0;
  for (const std::string& line : ReadTextLines(StationDbFileName)) {
    if (StationDb.StationDbCount >= StationDbCapacity) break;
    if (line.empty() || line[0] == ';') continue;
    StationDb.entries[++StationDb.StationDbCount] = UpperCaseText(line.substr(0, EntryLength));
  }
}

void SaveStationDb() {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(StationDb.StationDbCount) * (EntryLength + 2));
  for (uint16_t i = 1; i <= StationDb.StationDbCount; ++i) {
    bytes += StationDb.entries[i];
    bytes += "\r\n";
  }
  WriteFileAtomic(StationDbFileName, bytes);
  StationDb.StationDbChanged = false;
}

void LookupStationDb(std::string_view call) {
  StationDb.StationDbFound = false;
  StationDb.candidateCount = 0;
  std::string lastDistrict;
  if (call.size() > CallLength) call = call.substr(0, CallLength);
  std::string search(call);
  if (search.size() < CallLength) search += ' ';
  // Only an entry whose call is this call: the text must stand at its start.
  for (uint16_t i = 1; i <= StationDb.StationDbCount; ++i) {
    const std::string& entry = StationDb.entries[i];
    if (entry.compare(0, search.size(), search) != 0) continue;
    StationDb.StationDbFound = true;
    lastDistrict = entry.size() > CallLength ? entry.substr(CallLength, 2) : std::string();
    if (StationDb.candidateCount < StationDb.StationDbCandidates.size())
      StationDb.StationDbCandidates[StationDb.candidateCount++] = lastDistrict;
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
    if (StationDb.StationDbCandidates[i] == district) return false;
  return true;
}

void AddStationDbEntry(std::string_view call, std::string_view nrr) {
  if (StationDb.StationDbCount >= StationDbCapacity) return;
  // Only a district is learned: a serial number would later fill a false one.
  if (!IsDistrictAbbrev(nrr)) return;
  if (StationDb.entries.size() < StationDbCapacity + 1u) AllocateStationDb();
  std::string& entry = StationDb.entries[++StationDb.StationDbCount];
  entry.assign(call.substr(0, CallLength));
  entry.resize(CallLength, ' ');
  entry += nrr.substr(0, 2);
  StationDb.StationDbChanged = true;
}

void LearnStationDbEntry(std::string_view call, std::string_view nrr) {
  const uint16_t before = StationDb.StationDbCount;
  AddStationDbEntry(call, nrr);
  if (StationDb.StationDbCount != before)
    AppendTextLine(StationDbFileName, StationDb.entries[StationDb.StationDbCount]);
}
