// The one-row result message of the commands and the archive copy.
#pragma once

#include <string_view>

void ShowMessageLine(int row, std::string_view message);
