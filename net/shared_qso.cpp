/*
 * Turns a shared QSO into its text form and back, and builds the ids under which it travels. The
 * encoder escapes only values, while the decoder is strict: one bad line refuses the whole
 * message, and a result is returned only when station, number and version were all present.
 * Neither side keeps any state, so the functions can be called in any order.
 */
#include "net/shared_qso.h"

#include <charconv>

namespace {

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// The cast matters where char is signed: a UTF-8 byte above 0x7F would be negative and count as a
// control byte. Such bytes are written as they are.
bool NeedsEscape(char c) {
  const auto u = static_cast<unsigned char>(c);
  return c == '%' || u < 0x20 || u == 0x7F;
}

constexpr char Hex[] = "0123456789ABCDEF";

// Takes upper case only, as the encoder writes it; "%0a" is refused.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%41" gives 4 * 16 + 1 = 65, the letter A. A "%" with fewer than two characters after it, as in
// "%4", refuses the value.
std::optional<std::string> Unescape(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '%') {
      out += v[i];
      continue;
    }
    if (i + 2 >= v.size()) return std::nullopt;
    const int hi = HexValue(v[i + 1]), lo = HexValue(v[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// The whole text must be a number from 1 to 4294967295: a sign, trailing characters ("12x"),
// overflow, an empty text and 0 are all refused.
std::optional<uint32_t> Number(std::string_view v) {
  uint32_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc{} || end != v.data() + v.size() || v.empty() || n == 0) return std::nullopt;
  return n;
}

}  // namespace

// The colon is not allowed, so the parts of an id such as ST1:12:3 can be told apart.
bool IsValidStationName(std::string_view name) {
  if (name.empty() || name.size() > MaxStationNameLength) return false;
  for (char c : name)
    if (!(IsNameChar(c) || c == '-')) return false;
  return true;
}

std::string SharedQso::Id() const { return station + ":" + std::to_string(number); }

std::string SharedQso::MessageId() const { return Id() + ":" + std::to_string(version); }

// The view points into this QSO and is valid only while its fields are unchanged. The first of
// several equal names wins, and a missing field looks the same as an empty one.
std::string_view SharedQso::Field(std::string_view name) const {
  for (const auto& [n, v] : fields)
    if (n == name) return v;
  return {};
}

std::string EncodeSharedQso(const SharedQso& q) {
  std::string out = "STATION=" + q.station + "\nNUMBER=" + std::to_string(q.number) +
                    "\nVERSION=" + std::to_string(q.version) + "\nWIPED=" + (q.wiped ? "1" : "0") +
                    "\n";
  for (const auto& [name, value] : q.fields) {
    out += "F_" + name + "=";
    for (char c : value) {
      if (NeedsEscape(c)) {
        out += '%';
        // The high four bits, then the low four: a line end, 0x0A, becomes %0A.
        out += Hex[static_cast<unsigned char>(c) >> 4];
        out += Hex[static_cast<unsigned char>(c) & 15];
      } else {
        out += c;
      }
    }
    out += '\n';
  }
  return out;
}

// The last line may lack its line end, but an empty line has no "=" and refuses the message. WIPED
// may be left out and then means not wiped.
std::optional<SharedQso> DecodeSharedQso(std::string_view text) {
  if (text.size() > MaxSharedQsoBytes) return std::nullopt;
  SharedQso q;
  bool station = false, number = false, version = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The first "=" separates, so a value may hold more of them: F_X=a=b is the field X with the
    // value a=b.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    const std::string_view name = line.substr(0, eq), raw = line.substr(eq + 1);
    for (char c : name)
      if (!IsNameChar(c)) return std::nullopt;
    const std::optional<std::string> value = Unescape(raw);
    if (!value) return std::nullopt;
    if (name == "STATION") {
      if (!IsValidStationName(*value)) return std::nullopt;
      q.station = *value;
      station = true;
    } else if (name == "NUMBER" || name == "VERSION") {
      const std::optional<uint32_t> n = Number(*value);
      if (!n) return std::nullopt;
      (name == "NUMBER" ? q.number : q.version) = *n;
      (name == "NUMBER" ? number : version) = true;
    } else if (name == "WIPED") {
      if (*value != "0" && *value != "1") return std::nullopt;
      q.wiped = *value == "1";
    } else if (name.size() > 2 && name.substr(0, 2) == "F_") {
      q.fields.emplace_back(std::string(name.substr(2)), *value);
    }  // other names: from a later version, skipped
  }
  if (!station || !number || !version) return std::nullopt;
  return q;
}
