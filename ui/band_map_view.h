// The band map pop-up on the log frame: the stations of the current band by
// frequency, the one nearest the radio chosen and in view, each coloured as
// the contest sees it; the cluster's status and latest line at the bottom.
// Escape closes it and the screen is as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scoring/band_map.h"

struct BandMapViewState {
  bool open = false;
  uint8_t band = 0;
  std::string chosenCall;  // the chosen row's station
  size_t top = 0;          // the entry shown on the first row
  int64_t radioHz = 0;     // where the radio was when the map opened
  std::string clusterLine;  // safe text: the cluster's status and latest line
  bool changed = true;      // something to draw before the next second
  int64_t drawnSecond = -1;
};
extern BandMapViewState BandMapView;

void ResetBandMapView();

// One row of the map: kHz, call, age in minutes, MARK or the spotter, the
// comment (its start); BandMapAt::TextWidth characters.
std::string BandMapRowText(const BandMapEntry& e, int64_t now);
uint8_t BandMapRowAttr(Standing standing, bool faded, bool chosen);

struct BandMapChoice {
  std::string call;
  int64_t hz = 0;
};

// Shows the map of band until Escape (nothing) or Enter (the chosen
// station). Up/Down choose, PgUp/PgDn a page. now() gives the seconds of
// the monotonic clock the entries were stamped with.
std::optional<BandMapChoice> RunBandMapView(uint8_t band, int64_t radioHz, int64_t now);
// From the tick, while the map is open: draws it when it changed or a
// second passed (the ages).
void RefreshBandMapView(int64_t now);
