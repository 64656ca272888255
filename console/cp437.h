// Code page 437, the character set of the screen cells and the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character of a CP437 byte, with the PC's glyphs for 00h-1Fh.
char32_t Cp437ToUnicode(uint8_t ch);

// CP437 text as UTF-8, for what pdlog writes to its standard output.
std::string Cp437ToUtf8(std::string_view text);
