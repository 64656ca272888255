// The station database ZI_VUVU.DAT: Portuguese calls and the districts they sent.
//
// Data model: the entries live in one block of fixed-size slots, made once
// at start-up, so that neither loading nor learning allocates per entry. An
// entry is at most 16 characters: the call padded to 14, then the district.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

constexpr uint16_t StationDbCapacity = 6000;

// One entry of at most 16 characters, held in place.
struct StationDbEntry {
  // The call padded to 14 and a code of up to 3 letters.
  static constexpr size_t Capacity = 17;
  uint8_t len = 0;
  std::array<char, Capacity> text{};

  std::string_view view() const { return {text.data(), len}; }
  operator std::string() const { return std::string(view()); }
  // The first 16 characters of s.
  StationDbEntry& operator=(std::string_view s);
  friend bool operator==(const StationDbEntry& e, std::string_view s) { return e.view() == s; }
};
std::ostream& operator<<(std::ostream& out, const StationDbEntry& e);

struct StationDbState {
  std::vector<StationDbEntry> entries;  // 1..StationDbCapacity in one block, index 0 unused
  uint16_t count = 0;
  // The code the last lookup found and did not fill in: one the contest's
  // rules do not know for the call (AC, or MD taken for Madeira, under the
  // rules since 2010); empty when none.
  std::string codeNotFilled;
  bool on = true;      // switched by its command, shown ON or OFF
  bool found = false;  // the last call looked up is in it
  std::array<std::string, 16> candidates{};  // its districts
  uint8_t candidateCount = 0;
  bool changed = false;  // entries learned since it was last saved
};
extern StationDbState StationDb;

void ResetStationDb();
void AllocateStationDb();
// Reads ZI_VUVU.DAT: at most 16 characters a line, upper-cased; lines that are
// empty or begin with ";" are skipped; at most StationDbCapacity entries.
void LoadStationDb();
// Rewrites ZI_VUVU.DAT (CR LF lines) through a temporary file; clears
// changed. The entries the file holds by then that memory lacks (appended by
// a pdlog on another contest in this directory) are taken in first, after
// those of memory, so that the rewrite keeps them.
void SaveStationDb();
// The entries of call: those that begin with the call and a blank (the call
// alone when it has 14 characters). Sets found and the candidates
// (the first 16); an empty NRR of the new-QSO line gets the last one's district.
void LookupStationDb(std::string_view call);
bool DistrictNotKnownForCall(std::string_view nrr);
// Appends call (padded to 14) and nrr; nothing when the database is full or
// nrr is not exactly a district abbreviation.
void AddStationDbEntry(std::string_view call, std::string_view nrr);
// AddStationDbEntry, and an entry so added appended to ZI_VUVU.DAT at once
// (synced), so that a crash loses no station learned.
void LearnStationDbEntry(std::string_view call, std::string_view nrr);
