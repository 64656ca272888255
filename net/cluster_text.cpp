/*
 * Turns the raw bytes of a cluster connection into bounded lines, and those into spots or plain
 * screen text. ClusterLineReader::Feed keeps its state between calls, so a chunk may end in the
 * middle of a line; the unfinished tail is the kind of text IsLoginPrompt judges. ParseDxSpot
 * takes a finished line apart from the left with TakeWord, then looks for the time from the right,
 * and what remains becomes the comment by way of SafeClusterText. ParseClusterAddress stands apart
 * from this path and splits an address.
 */
#include "net/cluster_text.h"

#include <cctype>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, and a char above 0x7F may be
  // negative; the cast to unsigned char keeps the argument in range.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The next blank-separated word of s, taken off its front.
std::string_view TakeWord(std::string_view& s) {
  // Leading blanks go first, so a run of blanks yields no empty word; an empty result means that
  // nothing but blanks was left. The word is a view into the caller's text and lives no longer
  // than it.
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && !IsSpace(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

// kHz as written by the nodes ("14025.0", "7005", "28495.12") in Hz.
bool ParseKhz(std::string_view text, int64_t& hz) {
  // Integer arithmetic keeps the value exact: "28495.12" gives khz 28495, then 1 * 100 and 2 * 10,
  // so hz = 28495 * 1000 + 120 = 28495120.
  int64_t khz = 0;
  size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (i >= 7) return false;  // more than 9999999 kHz is no frequency of ours
    khz = khz * 10 + (text[i] - '0');
  }
  if (i == 0) return false;
  int64_t fraction = 0, scale = 1000;
  if (i < text.size()) {
    if (text[i] != '.') return false;
    for (++i; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return false;
      // Digits after the third are still checked but add nothing: scale has reached 1, and they
      // are below 1 Hz.
      if (scale > 1) {
        scale /= 10;
        fraction += (text[i] - '0') * scale;
      }
    }
  }
  hz = khz * 1000 + fraction;
  // Zero is refused here, after hz has been written, so hz counts only when the result is true.
  return hz > 0;
}

// Expects upper case, since a small letter fails; ParseDxSpot converts the word first. A slash may
// stand only inside: "X1Y/P" passes, "X1Y/" does not.
bool PlausibleCall(std::string_view call) {
  if (call.size() < 3 || call.size() > 14) return false;
  bool digit = false, letter = false;
  for (char c : call) {
    if (IsDigit(c))
      digit = true;
    else if (IsUpper(c))
      letter = true;
    else if (c != '/')
      return false;
  }
  return digit && letter && call.front() != '/' && call.back() != '/';
}

bool IsSpotTime(std::string_view w) {
  return w.size() == 5 && IsDigit(w[0]) && IsDigit(w[1]) && IsDigit(w[2]) && IsDigit(w[3]) &&
         (w[4] == 'Z' || w[4] == 'z');
}

// The length of a valid UTF-8 character at s[0], or 0.
size_t Utf8Length(std::string_view s) {
  // s must not be empty, as its first byte is read unchecked; SafeClusterText calls with i inside
  // the line.
  const auto b = static_cast<unsigned char>(s[0]);
  size_t n = 0;
  uint32_t cp = 0;
  // The lead byte gives the length and the top bits. 0xC0 and 0xC1 are left out because they could
  // start only overlong forms. E2 82 AC traces as n = 3 and cp = 2, then 0x82, then 0x20AC.
  if (b >= 0xC2 && b <= 0xDF) n = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, cp = b & 0x07;
  else return 0;
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// The length of the escape sequence at s[0] (an ESC), all of it when it is
// not finished.
size_t EscapeLength(std::string_view s) {
  // The result is at least 1 for non-empty input, which keeps the loop in SafeClusterText moving.
  if (s.size() < 2) return s.size();
  const char kind = s[1];
  if (kind == '[') {  // CSI: parameters and intermediates, then a final byte
    // In ESC [ 3 1 m the digits are passed over as parameters, the m at index 4 is the final byte,
    // and the length is 5.
    for (size_t i = 2; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      if (c < 0x20 || c > 0x3F) return i;  // broken off: the rest is text again
    }
    return s.size();
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    // A string, ended by BEL or ESC backslash.
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b') return i + 1 < s.size() && s[i + 1] == '\\' ? i + 2 : i + 1;
    }
    return s.size();
  }
  return 2;
}

}  // namespace

void ClusterLineReader::Feed(std::string_view data, std::vector<std::string>& lines) {
  for (char c : data) {
    if (c == '\r' || c == '\n') {
      // The LF of a CR LF ends no second, empty line, even when the pair is split between two
      // calls, because lastWasCr_ is a member. Real blank lines are handed on as empty strings.
      const bool secondOfPair = c == '\n' && lastWasCr_;
      lastWasCr_ = c == '\r';
      if (secondOfPair) continue;
      if (skipping_) {
        skipping_ = false;
        ++dropped_;
      } else {
        lines.push_back(std::move(pending_));
      }
      // The content of a moved-from string is unspecified, so it must be cleared before it takes
      // the next line.
      pending_.clear();
      continue;
    }
    lastWasCr_ = false;
    if (skipping_) continue;
    // Exactly ClusterLineLimit bytes still fit; one more discards the start of the line as well,
    // and Pending stays empty until the next line begins.
    if (pending_.size() >= ClusterLineLimit) {
      pending_.clear();
      skipping_ = true;
      continue;
    }
    pending_.push_back(c);
  }
}

bool IsLoginPrompt(std::string_view pending) {
  const std::string text = Lower(Trim(pending));
  if (text.empty() || (text.back() != ':' && text.back() != '>')) return false;
  return text.find("login") != std::string::npos || text.find("call") != std::string::npos;
}

std::optional<ClusterSpot> ParseDxSpot(std::string_view line) {
  if (line.size() < 6 || Lower(line.substr(0, 6)) != "dx de ") return std::nullopt;
  std::string_view rest = line.substr(6);
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view spotter = Trim(rest.substr(0, colon));
  if (spotter.empty() || spotter.size() > 16) return std::nullopt;
  for (char c : spotter)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '-' && c != '#')
      return std::nullopt;
  rest.remove_prefix(colon + 1);
  ClusterSpot spot;
  if (!ParseKhz(TakeWord(rest), spot.hz)) return std::nullopt;
  std::string call(TakeWord(rest));
  for (char& c : call) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!PlausibleCall(call)) return std::nullopt;
  spot.spotter = spotter;
  spot.call = std::move(call);
  // The time is the last word, or the one before a locator ("1234Z JN58").
  rest = Trim(rest);
  // "CQ TEST 1234Z JN58": the first pass finds JN58 behind a time and cuts it off, the second
  // takes 1234Z, and "CQ TEST" is left for the comment.
  for (int words = 0; words < 2; ++words) {
    const size_t blank = rest.find_last_of(" \t");
    if (blank == std::string_view::npos) {
      if (IsSpotTime(rest)) spot.time = rest, rest = {};
      break;
    }
    const std::string_view last = rest.substr(blank + 1), before = Trim(rest.substr(0, blank));
    if (IsSpotTime(last)) {
      spot.time = last;
      rest = before;
      break;
    }
    if (words == 0) {
      const size_t b2 = before.find_last_of(" \t");
      // A last word counts as a locator only with a time before it; otherwise the loop stops and
      // the word stays in the comment.
      if (!IsSpotTime(b2 == std::string_view::npos ? before : before.substr(b2 + 1))) break;
      rest = before;  // the locator goes with the time
    }
  }
  // Index 4 exists because IsSpotTime demands five characters; this turns "1234z" into "1234Z".
  if (!spot.time.empty()) spot.time[4] = 'Z';
  spot.comment = SafeClusterText(rest, 30);
  return spot;
}

std::string SafeClusterText(std::string_view line, size_t maxChars) {
  std::string out;
  size_t i = 0;
  // A pass adds at most one ASCII byte, so maxChars bounds bytes and characters alike; removed
  // escape sequences do not count towards it.
  while (i < line.size() && out.size() < maxChars) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b == 0x1B) {
      i += EscapeLength(line.substr(i));
      continue;
    }
    if (b == '\t') {
      out.push_back(' ');
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      out.push_back('?');
      ++i;
    } else if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else {
      const size_t n = Utf8Length(line.substr(i));
      out.push_back('?');
      // A byte that starts no valid character is stepped over alone, so decoding resumes at the
      // very next byte.
      i += n == 0 ? 1 : n;
    }
  }
  return out;
}

bool ParseClusterAddress(std::string_view text, std::string& host, std::string& port,
                         std::string& problem) {
  size_t colon = text.rfind(':');
  std::string_view h, p;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      problem = "expected [HOST]:PORT";
      return false;
    }
    // For "[::1]:7300" close is 4, which makes h "::1" and p "7300"; the brackets are not part of
    // the host.
    h = text.substr(1, close - 1);
    p = text.substr(close + 2);
  } else {
    if (colon == std::string_view::npos) {
      problem = "expected HOST:PORT";
      return false;
    }
    h = text.substr(0, colon);
    p = text.substr(colon + 1);
  }
  if (h.empty()) {
    problem = "no host";
    return false;
  }
  int value = 0;
  for (char c : p) {
    // The test on value comes before the next digit is added, so value stays below 655360 and
    // cannot overflow however long the port text is.
    if (!IsDigit(c) || value > 65535) {
      value = -1;
      break;
    }
    value = value * 10 + (c - '0');
  }
  if (p.empty() || value < 1 || value > 65535) {
    problem = "the port must be a number 1-65535";
    return false;
  }
  // Both outputs are written only here, so a failed call leaves host and port as they were.
  host = h;
  port = p;
  return true;
}
