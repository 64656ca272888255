#include "scoring/multipliers.h"

ScoringState Scoring;

void ResetScoring() { Scoring = ScoringState{}; }
