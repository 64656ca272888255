// The other stations' QSOs of a shared contest, as this station holds them:
// for each QSO id (station, that station's number) its highest version seen,
// its record, and whether it was wiped. The station's own QSOs stay in the
// contest log; together they are the merged log. Filled by the sharing code
// from the stream; read by the dupe check, the figures and the exports.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/qso_record.h"

struct OtherQso {
  std::string station;
  uint32_t number = 0;
  uint32_t version = 0;
  bool wiped = false;
  QsoRecord record{};
};

struct SharedLogState {
  bool on = false;       // this run shares the contest (or follows it)
  std::string station;   // this station's name; empty for a follower
  std::vector<OtherQso> others;                   // in the order first seen
  std::unordered_map<std::string, size_t> index;  // "STATION:NUMBER" -> others
  uint64_t changes = 0;  // one more at every change of the merged log
  // A follower's log holds every station's QSOs: the id each slot came with.
  std::vector<std::pair<std::string, uint32_t>> origin;
  // Called with the slots just stored in the .LOG (synced), after each store
  // (the quit's rewrite: every slot).
  void (*stored)(const std::vector<uint16_t>& slots) = nullptr;
};
extern SharedLogState Shared;

void ResetSharedLog();

// A QSO of the merged log: it has a call (a wiped one is an emptied call).
inline bool IsLiveRecord(const QsoRecord& q) { return !q.CALL.empty(); }

// Take version of the other station's QSO when it is newer than the one held;
// whether it was.
bool ApplyOtherQso(const OtherQso& q);

// The records of the merged log: this station's live QSOs and the others'
// live ones, each with the name of its station (empty: this station's).
struct MergedQso {
  std::string station;
  uint32_t number = 0;
  const QsoRecord* record = nullptr;
};
// In a fixed order (date, time, station, number), the same on every station
// that holds the same QSOs.
std::vector<MergedQso> MergedLog();
// A checksum (FNV-1a) over the merged log's ids and record bytes in that
// order, for comparing the stations' copies.
uint32_t MergedLogChecksum();
