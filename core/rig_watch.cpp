#include "core/rig_watch.h"

#include "console/input.h"
#include "console/screen.h"
#include "core/band_keys.h"
#include "core/feeds.h"
#include "core/message_keys.h"
#include "core/share.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "radio/rig.h"
#include "ui/band_map_keys.h"
#include "ui/clock_face.h"
#include "ui/message_line.h"

RigWatchState RigWatch;

void ResetRigWatch() { RigWatch = RigWatchState{}; }

namespace {

// The reading right-aligned in its cells; only cells that differ are written,
// so that a tick without news changes nothing on the screen.
void ShowReading(const RigReading& reading) {
  const Rect& r = Region::RigFrequency;
  const int width = r.x2 - r.x1 + 1;
  std::string text = RigDisplayText(reading);
  if (static_cast<int>(text.size()) > width) text.resize(width);
  text.insert(0, width - text.size(), ' ');
  const uint8_t attr = reading.status == RigStatus::Answering ? Colour::RigFrequency : Colour::RigSilent;
  for (int i = 0; i < width; ++i) {
    const Cell want{static_cast<uint8_t>(text[i]), attr};
    if (!(ReadCell(r.x1 + i, r.y1) == want)) PutCell(r.x1 + i, r.y1, want);
  }
}

}  // namespace

void RigTick() {
  if (!RigWatch.watching) return;
  const RigReading reading = LastRigReading();
  if (reading.status == RigStatus::NoRig) return;
  WakeInTicks(1);  // the radio may have moved by the next tick
  ShowReading(reading);
  if (!RigWatch.followBand || reading.status != RigStatus::Answering) return;
  // The mode follows a change of the radio's mode; CW or SSB typed stays
  // until the radio's mode changes again.
  if (reading.mode && reading.mode != RigWatch.radioMode) {
    RigWatch.radioMode = reading.mode;
    if (*reading.mode != Entry.CurrentMode) SetModeOfNewQsos(*reading.mode);
  }
  // The band follows a move of the radio into a band; a band chosen with the
  // keys stays until the radio goes to another one.
  const uint8_t band = ContestBandOfHz(reading.hz);
  if (band == RigWatch.radioBand) return;
  RigWatch.radioBand = band;
  if (band != 0 && band != Entry.CurrentBand) SetBandOfNewQsos(band);
}

void ProgramTick() {
  ClockTick();
  RigTick();
  BandMapTick();
  FeedTick();
  KeyerTick();
  SideFileTick();
  ShareTick();
}

WatchingRig::WatchingRig(bool followBand) {
  RigWatch.watching = true;
  RigWatch.followBand = followBand;
}

WatchingRig::~WatchingRig() {
  RigWatch.watching = false;
  RigWatch.followBand = false;
}
