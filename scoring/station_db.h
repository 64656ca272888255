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
void LoadStationDb();
void SaveStationDb();
void LookupStationDb(std::string_view call);
bool DistrictNotKnownForCall(std::string_view nrr);
void AddStationDbEntry(std::string_view call, std::string_view nrr);
