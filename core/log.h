// Reading the contest's .LOG at start-up.
#pragma once

// Read LogFileName into the slots and rebuild the tallies.
void LoadLog();
