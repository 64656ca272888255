// The .PAR file: six CR LF lines (call, own prefix, operator, home and
// portable address, operating time in ticks), and the contest name check.
#include "model/params.h"

#include <cstdint>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "model/state.h"

namespace {

constexpr size_t TextCapacity = 35;
constexpr size_t PrefixCapacity = 5;

std::string Cut(const std::string& text, size_t capacity) { return text.substr(0, capacity); }

// The operating time on line 6: a decimal integer after leading blanks, read
// like a number from a text file. Nothing but blanks reads as 0; anything
// that is not a number ends the run with "invalid numeric format".
int32_t ParseTicks(const std::string& line, const std::string& fileName) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return 0;
  size_t end = i;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  const std::string token = line.substr(i, end - i);

  size_t k = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    k = 1;
  }
  bool ok = k < token.size();
  int64_t value = 0;
  for (; ok && k < token.size(); ++k) {
    if (token[k] < '0' || token[k] > '9') {
      ok = false;
      break;
    }
    value = value * 10 + (token[k] - '0');
    if (value > int64_t{INT32_MAX} + 1) ok = false;
  }
  if (negative) value = -value;
  if (!ok || value > INT32_MAX || value < INT32_MIN)
    throw RuntimeFailure{RtError::InvalidNumeric, "read", fileName,
                         "invalid numeric format in line 6"};
  return static_cast<int32_t>(value);
}

}  // namespace

void WriteParams(std::string& out) {
  for (const std::string* line : {&Params.StationCall, &Params.OwnPrefix, &Params.OperatorName,
                                  &Params.HomeAddress, &Params.PortableAddress}) {
    out += *line;
    out += "\r\n";
  }
  out += std::to_string(Params.OperatingTicks);
  out += "\r\n";
}

void ReadParams() { Params = ReadParamsFile(Entry.files.par); }

ContestParams ReadParamsFile(const std::string& fileName) {
  std::vector<std::string> lines = ReadTextLines(fileName);
  lines.resize(6);  // a short file reads as empty lines
  ContestParams p;
  p.StationCall = Cut(lines[0], TextCapacity);
  p.OwnPrefix = Cut(lines[1], PrefixCapacity);
  p.OperatorName = Cut(lines[2], TextCapacity);
  p.HomeAddress = Cut(lines[3], TextCapacity);
  p.PortableAddress = Cut(lines[4], TextCapacity);
  p.OperatingTicks = ParseTicks(lines[5], fileName);
  return p;
}

void SaveParFile() {
  std::string bytes;
  WriteParams(bytes);
  WriteFileAtomic(Entry.files.par, bytes);
}

bool IsValidContestName(std::string_view name) {
  name = name.substr(0, 12);
  if (name.empty()) return false;
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
  }
  return true;
}

bool AddOperatingTick() {
  if (Params.OperatingTicks == INT32_MAX) return false;
  ++Params.OperatingTicks;
  return Params.OperatingTicks > 0 && Params.OperatingTicks % TicksPerMinute == 0;
}
