// The band map's keys in the CALL field (editing goes on after each) and its
// part of the timer tick.
#pragma once

#include <cstddef>
#include <cstdint>

// Alt-K: mark the call typed at the radio's frequency (its band; without a
// radio the band of the line, no frequency).
void MarkCall();
// Alt-V: the band map pop-up; Enter there takes the chosen station.
void ShowBandMap();
// Ctrl-Up / Alt-U, Ctrl-Down / Alt-D: the next station up or down the band:
// the radio is tuned to it and its call put into CALL of the new line.
void NextStationUp();
void NextStationDown();

// The cluster's spots (those in the contest bands) into the map, the spots
// that are too old out of it, and the open map redrawn. Returns the spots
// taken from the cluster.
size_t BandMapTick();

// Seconds of the monotonic clock the map's entries are stamped with.
int64_t BandMapNow();

void ResetBandMapKeys();
