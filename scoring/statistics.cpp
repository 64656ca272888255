/*
 * Holds the single Stats object and sets it back to zeros.
 */
#include "scoring/statistics.h"

StatsState Stats;

void ResetStats() { Stats = StatsState{}; }
