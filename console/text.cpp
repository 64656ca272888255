/*
 * Builds changed copies of CP437 texts, leaving the caller's text untouched.
 */
#include "console/text.h"

std::string RemoveChar(std::string_view text, char c) {
  std::string out;
  for (char ch : text)
    if (ch != c) out += ch;
  return out;
}

std::string UpperCaseText(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = UpperCaseChar(ch);
  return out;
}

std::string RightAligned(std::string_view text, size_t width) {
  std::string out;
  // The sizes are unsigned: without this test a longer text would wrap to a huge blank count.
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}
