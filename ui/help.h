// The help screen: the command words and the keys of the logging screen on
// one scrollable page.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int HelpLineCount = 39;
// Lines 1..HelpLineCount; index 0 unused.
extern const std::string_view HelpText[HelpLineCount + 1];

// A line starting with a blank is a heading.
uint8_t HelpLineColour(std::string_view line);

// The help screen over the whole screen until Escape; the cursor of the
// write mode afterwards. The caller sets the background green.
void ShowHelp();
