// The district lists (DISTR, CHKD) and the checks of a call against the log:
// the partial call check (Alt-P) and the live partial list under the CALL
// field. The searches are pure; the views draw what they return.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/layout.h"

struct QsoRecord;

// DISTR: the 20 abbreviations with their names; returns after a key.
void ShowDistrictTable();
// CHKD: per band 80..10 m the districts worked (green) and remaining; returns after a key.
void ShowDistrictsWorked();
// text is an abbreviation followed by "_": true when it equals, blanks
// removed, one of the keys of band b's multiplier list.
bool DistrictWorkedOnBand(uint8_t b, std::string_view text);

// The call followed by blanks up to 14 characters.
std::string PadCall14(std::string_view call);

// The QSOs 1..before-1 whose CALL contains text, in log order; none for an
// empty text.
std::vector<uint16_t> PartialCheckMatches(std::string_view text, uint16_t before);
// One line of the partial call check: NR, UTC, call, band, " SSB ", RR, NRR,
// and "   MULT" for a QSO that was a new country on its band.
std::string PartialCheckLine(const QsoRecord& q);
// Alt-P: the matching QSOs before the line being edited, six lines a page in
// the lower area; Escape at a page break stops.
void PartialCallCheck(std::string_view text);

// The QSOs of the live list: those of 1..NewQsoNr-1 but CurrentQsoNr whose
// CALL contains text, in log order, each call once (its first QSO), at most
// LiveList::MaxCalls.
struct LiveMatches {
  std::array<uint16_t, LiveList::MaxCalls> qso{};
  int count = 0;
  // After them, in the places left, the MASTER.SCP calls holding text that
  // are not listed yet, in the file's order (views into MasterScp).
  std::array<std::string_view, LiveList::MaxCalls> scp{};
  int scpCount = 0;
};
LiveMatches LivePartialMatches(std::string_view text);
// The log's matches, then MASTER.SCP's: what the live list shows.
LiveMatches LiveListMatches(std::string_view text);
// The matching calls in up to four columns of the lower area, the log's in
// white, MASTER.SCP's in light cyan; the cursor stays where it was.
void LivePartialList(std::string_view text);
// Empty the lower area again, the cursor staying where it was.
void ClearLivePartialList();
