// The station database ZI_VUVU.DAT: Portuguese calls and the districts they sent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint16_t StationDbCapacity = 6000;

struct StationDbState {
  std::vector<std::string> entries;  // 1..StationDbCapacity, index 0 unused
  uint16_t StationDbCount = 0;
  bool StationDbOn = true;
  bool StationDbFound = false;
  std::array<std::string, 16> StationDbCandidates{};
  uint8_t candidateCount = 0;
  bool StationDbChanged = false;
};
extern StationDbState StationDb;

void ResetStationDb();
void AllocateStationDb();
// Reads ZI_VUVU.DAT: at most 16 characters a line, upper-cased; lines that are
// empty or begin with ";" are skipped; at most StationDbCapacity entries.
void LoadStationDb();
// Rewrites ZI_VUVU.DAT (CR LF lines) through a temporary file; clears StationDbChanged.
void SaveStationDb();
// The entries of call: those that begin with the call and a blank (the call
// alone when it has 14 characters). Sets StationDbFound and the candidates
// (the first 16); an empty NRR of the new-QSO line gets the last one's district.
void LookupStationDb(std::string_view call);
bool DistrictNotKnownForCall(std::string_view nrr);
// Appends call (padded to 14) and nrr; nothing when the database is full or
// nrr is not exactly a district abbreviation.
void AddStationDbEntry(std::string_view call, std::string_view nrr);
// AddStationDbEntry, and an entry so added appended to ZI_VUVU.DAT at once
// (synced), so that a crash loses no station learned.
void LearnStationDbEntry(std::string_view call, std::string_view nrr);
