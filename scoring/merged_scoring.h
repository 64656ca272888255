// The tallies of a shared contest's merged log: this station's QSOs and the
// other stations', counted together. A QSO counts on its record's band with
// its record's points; its country (looked up from its call) and its
// district are multipliers once per band, whichever station brought them, so
// every station that holds the same QSOs gets the same figures. The local
// tally stays as it is; these are counted apart from it.
#pragma once

#include "scoring/multipliers.h"

ScoringState MergedScoring();
