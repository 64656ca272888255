// The radio on the logging screen: its frequency in the header and, while
// the new-QSO line's CALL field waits for a key, its band (and, in a contest
// with a mode per QSO, its mode) for new QSOs.
// Runs from the timer tick, so it only reads the rig worker's last value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/qso_record.h"

struct RigWatchState {
  bool watching = false;     // a field editor is waiting for a key
  bool followBand = false;   // ... in the CALL field of the new-QSO line
  uint8_t radioBand = 0;     // the radio's contest band last seen while following (0: outside)
  std::optional<QsoMode> radioMode;  // the radio's mode last seen while following
};
extern RigWatchState RigWatch;

void ResetRigWatch();

// The tick handler of the logging screen: the clock, the radio, the shared contest.
void ProgramTick();
// The radio's part of a tick.
void RigTick();

// Marks an editor's wait for a key, for as long as it lives.
struct WatchingRig {
  explicit WatchingRig(bool followBand);
  ~WatchingRig();
  WatchingRig(const WatchingRig&) = delete;
  WatchingRig& operator=(const WatchingRig&) = delete;
};
