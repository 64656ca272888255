// The tally of a shared contest's merged log: this station's QSOs and the
// other stations', counted together by the contest's rules. A QSO counts on
// its record's band with its record's points; its country (looked up from its
// call) and its district are multipliers once per band, whichever station
// brought them, so every station that holds the same QSOs gets the same
// figures. The contest's own tally stays as it is; this one is counted apart.
#pragma once

#include "scoring/tally.h"

Tally MergedTally();
