// The one-row result message of the commands and the archive copy.
#pragma once

#include <string_view>

void ShowMessageLine(int row, std::string_view message);

// For the tick: a side file's failed write shown on the message row (in
// cells, leaving the window and the cursor as they are), and the kept writes
// tried again every RetryTicks.
void SideFileTick();
