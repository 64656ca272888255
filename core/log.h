// Reading the contest's .LOG at start-up.
#pragma once

#include <string>

// Read LogFileName into the slots and rebuild the tallies.
void LoadLog();
// The same from the bytes of a .LOG.
void LoadLogBytes(const std::string& bytes);
