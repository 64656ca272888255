// The RATE pop-up over the log area: QSOs per clock hour of the last 24 hours
// as bars, and the rates of the last 10 and 60 minutes.
#pragma once

#include "scoring/figures.h"

// Draw the figures into the current text window (the pop-up's inside).
void DrawRateView(const RateFigures& r);
// Figures of the log in memory at the program's clock; waits for any key,
// then the screen under the pop-up comes back cell for cell.
void ShowRateView();
