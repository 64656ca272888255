// Small helpers on CP437 texts.
#pragma once

#include <string>
#include <string_view>

// An ASCII letter in capitals; every other byte as it is.
constexpr char UpperCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text right-aligned in width columns; a longer text stays whole.
std::string RightAligned(std::string_view text, size_t width);

std::string RemoveChar(std::string_view text, char c);
// ASCII letters in capitals; every other byte as it is.
std::string UpperCaseText(std::string_view text);
// UTF-8 text as the character data of HTML or XML: & < > " ' escaped.
std::string MarkupEscaped(std::string_view utf8);
