// Command words typed into the CALL field.
#pragma once

#include <string_view>

void RunCallFieldCommand(std::string_view text, bool& handled);
