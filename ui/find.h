// Find (Alt-S): the nearest earlier QSO whose number equals a text or whose
// call contains it.
#pragma once

#include <cstdint>
#include <string_view>

// Longest search text kept.
constexpr int FindTextLength = 12;

// QSO n matches when its NR without blanks equals text, or its CALL contains
// text (cut to 12 characters); an empty text matches nothing.
bool MatchesFind(uint16_t n, std::string_view text);
// The nearest QSO before `from` that matches text, or 0 when none does.
uint16_t FindBefore(uint16_t from, std::string_view text);
// Ask for a text and move the entry line up to the nearest earlier match; on
// a miss the line stays and row 19 says "NOT FOUND".
void FindInLog();
