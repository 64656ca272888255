/*
 * Each helper builds and returns a new string, leaving the viewed text untouched.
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
  // The sizes are unsigned, so without this test a text longer than width would wrap the
  // difference to a huge count.
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string MarkupEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Bytes of multibyte UTF-8 characters are all above 0x7F, so they match no case and pass through
  // whole.
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}
