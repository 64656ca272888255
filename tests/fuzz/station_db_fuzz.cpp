// libFuzzer target for the station database ZI_VUVU.DAT.
//
// Input: the file. Checked: at most StationDbCapacity entries of at most 16
// characters, in capitals; saved and loaded again the same entries; lookups
// of calls from the file keep at most 16 candidates; a station learned
// reaches the file as one more whole line.
#include <string>
#include <vector>

#include "console/files.h"
#include "core/reset.h"
#include "model/state.h"
#include "scoring/station_db.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  ResetProgramState();
  AllocateStationDb();
  WriteInput(StationDbFileName, AsText(data, size));
  LoadStationDb();
  Expect(StationDb.count <= StationDbCapacity, "at most the capacity is loaded");
  std::vector<std::string> entries;
  for (uint16_t i = 1; i <= StationDb.count; ++i) {
    const std::string& e = StationDb.entries[i];
    Expect(e.size() <= 16, "an entry has at most 16 characters");
    for (char c : e) Expect(c < 'a' || c > 'z', "an entry is in capitals");
    entries.push_back(e);
  }

  SaveStationDb();
  AllocateStationDb();
  LoadStationDb();
  std::vector<std::string> again;
  for (uint16_t i = 1; i <= StationDb.count; ++i) again.push_back(StationDb.entries[i]);
  Expect(again == entries, "saved and loaded again, the entries are the same");

  for (size_t i = 0; i < entries.size() && i < 20; ++i) {
    LookupStationDb(entries[i].substr(0, 14));
    Expect(StationDb.candidateCount <= 16, "at most 16 candidates");
    Expect(entries[i].size() < 14 || StationDb.found, "an entry's own call finds it");
  }

  const std::string before = ReadWholeFile(StationDbFileName);
  const uint16_t count = StationDb.count;
  LearnStationDbEntry(entries.empty() ? "CT1FUZ" : entries[0].substr(0, 10), "LX");
  const std::string after = ReadWholeFile(StationDbFileName);
  if (count < StationDbCapacity) {
    Expect(StationDb.count == count + 1, "a station is learned while there is room");
    Expect(after.size() > before.size() && after.compare(0, before.size(), before) == 0 &&
               after.size() >= 18 && after.compare(after.size() - 4, 4, "LX\r\n") == 0,
           "a learned station is appended as one whole line");
  } else {
    Expect(after == before, "a full database learns nothing");
  }
  return 0;
}
