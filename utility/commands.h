// Command words typed into the CALL field, and the one-row result message.
#pragma once

#include <string_view>

void RunCallFieldCommand(std::string_view text, bool& handled);
void ShowMessageLine(int row, std::string_view message);
