// Dupe check: earlier QSOs with the same station, listed band by band.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// BandIndex 1..6 of a band text; 0 for a text that is no band (a damaged
// record), which is never used as a tally index.
uint8_t BandIndexOf(std::string_view bandText);

// The form of a call used for dupe comparison.
std::string CallForDupe(std::string_view call);

// Redraw the dupe window for call on band, mark a dupe on the entry line; true
// when QSOs 1..CurrentQsoNr-1 hold the station on that band.
bool CheckDupe(std::string_view call, std::string_view band);
