// Command words typed into the CALL field.
#pragma once

#include <string_view>

// Run the command word text (its first 14 characters); false when it is none.
bool RunCallFieldCommand(std::string_view text);
