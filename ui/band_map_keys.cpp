#include "ui/band_map_keys.h"

#include <climits>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/input.h"
#include "console/screen.h"
#include "model/assisted.h"
#include "model/layout.h"
#include "model/state.h"
#include "net/cluster.h"
#include "radio/rig.h"
#include "scoring/band_map.h"
#include "scoring/contest_rules.h"
#include "scoring/prefix_table.h"
#include "scoring/tally.h"
#include "ui/band_map_view.h"
#include "ui/score_view.h"

namespace {

// Of a burst, this many spots a tick (2300 a second, far above what a node
// sends): a tick never holds a key long.
constexpr size_t SpotsPerTick = 128;
// The open map is drawn anew at most every this many ticks (a fifth of a
// second): sorting and colouring a full band costs more than taking spots.
constexpr int TicksPerDraw = 4;

// The station last taken with the next-station keys, where stepping goes on
// from when the radio is still there (or there is no radio).
struct LastTaken {
  std::string call;
  uint8_t band = 0;
  int64_t hz = 0;
  int64_t radioHz = -1;  // where the radio was when it was taken: it may not have moved yet
};
LastTaken Taken;

struct TickState {
  int64_t agedSecond = -1;
  int ticks = 0;
  ClusterStatus status = ClusterStatus::Off;
  std::string notice;
};
TickState Tick;

uint8_t BandOfTheLine() {
  const uint8_t band = OnNewLine() ? Entry.CurrentBand : BandIndexOf(Slot(Log.CurrentQsoNr).BAND.view());
  return band != 0 ? band : Entry.CurrentBand;
}

// The call put into CALL of the new line and checked as the Ins key checks
// a call typed: the dupe window, the needed bands and the dupe mark.
void PutIntoCall(const std::string& call) {
  QsoRecord& line = Slot(Log.CurrentQsoNr);
  line.CALL = call;
  GotoXY(LogCol::Call, Entry.EntryRow);
  WriteText(std::string(line.CALL.view()) + std::string(14 - line.CALL.size(), ' '));
  SetNeededBandMarks(ContestTally.NeededBands(LookupCountry(line.CALL.view()).dxcc));
  Entry.DupeFlag = CheckDupe(line.CALL.view(), line.BAND.view());
  Editor.FieldCursor = static_cast<uint8_t>(line.CALL.size() + 1);
  GotoXY(LogCol::Call + static_cast<int>(line.CALL.size()), Entry.EntryRow);
}

// The radio to the station and its call into CALL.
void TakeStation(const std::string& call, uint8_t band, int64_t hz, bool spot) {
  const RigReading radio = LastRigReading();
  if (hz > 0) RequestRigFrequency(hz);
  Taken = LastTaken{call, band, hz, radio.status == RigStatus::Answering ? radio.hz : -1};
  if (spot) RecordSpotsShown();
  PutIntoCall(call);
}

void NextStation(bool up) {
  if (!OnNewLine()) {
    RingBell();
    return;
  }
  const uint8_t band = Entry.CurrentBand;
  const RigReading radio = LastRigReading();
  int64_t hz = up ? -1 : INT64_MAX;
  std::string call;
  if (Taken.band == band) hz = Taken.hz, call = Taken.call;
  // A radio tuned away since takes the place of the station last taken (not
  // one that has not yet got there: keys come faster than the radio).
  const bool tunedAway = Taken.band != band || (radio.hz != Taken.hz && radio.hz != Taken.radioHz);
  if (radio.status == RigStatus::Answering && tunedAway) hz = radio.hz, call.clear();
  const BandMapEntry* next = NextOnBand(band, hz, call, up);
  if (next == nullptr) {
    RingBell();
    return;
  }
  TakeStation(next->call, band, next->hz, next->origin == BandMapOrigin::Spot);
}

std::string StatusText(ClusterStatus status) {
  std::string where = SafeClusterText(Options.clusterHost + ":" + Options.clusterPort, 30);
  switch (status) {
    case ClusterStatus::Off: return "NO CLUSTER (--cluster HOST:PORT)";
    case ClusterStatus::Connecting: return "CLUSTER " + where + " CONNECTING ...";
    case ClusterStatus::Connected: return "CLUSTER " + where;
  }
  return {};
}

// Connected, the node's latest line (or where it is); else the status.
void UpdateClusterLine() {
  std::string line = StatusText(Tick.status);
  if (Tick.status == ClusterStatus::Connected && !Tick.notice.empty()) line = Tick.notice;
  if (line != BandMapView.clusterLine) {
    BandMapView.clusterLine = std::move(line);
    BandMapView.changed = true;
  }
}

}  // namespace

int64_t BandMapNow() {
  return Console.backend ? Console.backend->MonotonicMicros() / 1000000 : 0;
}

// A call has a letter and a digit: a number typed to tune the radio or a
// command word is no station.
bool LooksLikeACall(std::string_view text) {
  bool letter = false, digit = false;
  for (char c : text) {
    letter |= c >= 'A' && c <= 'Z';
    digit |= c >= '0' && c <= '9';
  }
  return letter && digit;
}

void MarkCall() {
  const QsoRecord& line = Slot(Log.CurrentQsoNr);
  if (!LooksLikeACall(line.CALL.view())) {
    RingBell();
    return;
  }
  const RigReading radio = LastRigReading();
  const uint8_t radioBand = radio.status == RigStatus::Answering ? ContestBandOfHz(radio.hz) : 0;
  if (radioBand != 0)
    AddMark(line.CALL.view(), radioBand, radio.hz, BandMapNow());
  else
    AddMark(line.CALL.view(), BandOfTheLine(), 0, BandMapNow());
  BandMapView.changed = true;
}

void ShowBandMap() {
  const RigReading radio = LastRigReading();
  const int64_t hz = radio.status == RigStatus::Answering ? radio.hz : 0;
  const uint8_t band = BandOfTheLine();
  Tick.status = CurrentClusterStatus();
  UpdateClusterLine();
  const std::optional<BandMapChoice> choice = RunBandMapView(band, hz, BandMapNow());
  if (choice && OnNewLine()) {
    bool spot = false;
    for (const BandMapEntry* e : BandMapOnBand(band))
      if (e->call == choice->call) spot = e->origin == BandMapOrigin::Spot;
    TakeStation(choice->call, band, choice->hz, spot);
  }
}

void NextStationUp() { NextStation(true); }
void NextStationDown() { NextStation(false); }

size_t BandMapTick() {
  const int64_t now = BandMapNow();
  static std::vector<ClusterSpot> batch;
  batch.clear();
  TakeClusterSpots(batch, SpotsPerTick);
  for (const ClusterSpot& spot : batch) {
    const uint8_t band = ContestBandOfHz(spot.hz);
    if (band == 0) continue;  // outside the contest's bands
    AddSpot(spot.call, band, spot.hz, now, spot.spotter, spot.comment);
    if (band == BandMapView.band) BandMapView.changed = true;
  }
  const ClusterStatus status = CurrentClusterStatus();
  std::string notice;
  const bool newNotice = TakeClusterNotice(notice);
  if (newNotice) Tick.notice = std::move(notice);
  if (newNotice || status != Tick.status) {
    Tick.status = status;
    UpdateClusterLine();
  }
  if (now != Tick.agedSecond) {
    Tick.agedSecond = now;
    const size_t before = BandMap.entries.size();
    AgeBandMap(now);
    if (BandMap.entries.size() != before) BandMapView.changed = true;
  }
  if (++Tick.ticks % TicksPerDraw == 0) RefreshBandMapView(now);
  if (batch.size() == SpotsPerTick) WakeInTicks(1);  // more of a burst waits
  else if (BandMapView.open && status != ClusterStatus::Off) WakeInTicks(3);
  return batch.size();
}

void ResetBandMapKeys() {
  Taken = LastTaken{};
  Tick = TickState{};
}
