#include "scoring/prefix_table.h"

#include "console/files.h"
#include "model/state.h"

PrefixTableState PrefixTable;

void ResetPrefixTable() { PrefixTable = PrefixTableState{}; }

namespace {

constexpr size_t MaxLineLength = 255;
constexpr size_t MaxPrefixLength = 9;
constexpr size_t PrefixColumn = 10;  // 1-based column where the prefix list starts

const char* const PortableSuffixes[] = {"MM", "AM", "QRP"};

void AddEntry(char points, const std::string& dxcc, const std::string& prefix) {
  if (PrefixTable.entries.size() >= MaxPrefixEntries) {
    ++PrefixTable.leftOut;
    return;
  }
  PrefixTable.entries.push_back(PrefixEntry{points, dxcc, prefix});
}

void ParseDataLine(std::string_view line) {
  const char points = line[0];
  const std::string dxcc(line.substr(2, 5));
  std::string prefix;
  for (char c : line.substr(PrefixColumn - 1)) {
    if (c == ',') {
      AddEntry(points, dxcc, prefix);
      prefix.clear();
    } else if (prefix.size() < MaxPrefixLength) {
      prefix += c;
    }
  }
  // Text after the last comma makes no entry.
}

// Points of an entry: its digit, but 0 for the operator's own country.
uint8_t EntryPoints(const PrefixEntry& e) {
  // The DXCC text with its blanks removed, compared without building a copy.
  const std::string& own = Params.OwnPrefix;
  size_t k = 0;
  bool same = true;
  for (char c : e.DXCC) {
    if (c == ' ') continue;
    if (k >= own.size() || own[k] != c) {
      same = false;
      break;
    }
    ++k;
  }
  if (same && k == own.size()) return 0;
  return static_cast<uint8_t>(e.pointsDigit - '0');
}

std::string SearchTextOf(std::string_view call) {
  if (call.find('/') != std::string_view::npos) return ReducePortableCall(call);
  return std::string(call);
}

}  // namespace

void RebuildPrefixIndex() {
  PrefixTable.firstByPrefix.clear();
  PrefixTable.firstByPrefix.reserve(PrefixTable.entries.size());
  for (uint32_t i = 0; i < PrefixTable.entries.size(); ++i)
    PrefixTable.firstByPrefix.emplace(PrefixTable.entries[i].prefix, i);  // keeps the first
}

void ParsePrefixLines(const std::vector<std::string>& lines,
                      const std::function<void(std::string_view)>& show) {
  PrefixTable.entries.clear();
  PrefixTable.leftOut = 0;
  for (const std::string& whole : lines) {
    const std::string_view line = std::string_view(whole).substr(0, MaxLineLength);
    if (line.find("##") != std::string_view::npos && show)
      show(line.size() > 3 ? line.substr(3) : std::string_view());
    if (line.empty() || line[0] == '#') continue;
    if (line[0] < '0' || line[0] > '6') continue;
    if (line.size() < PrefixColumn) continue;
    ParseDataLine(line);
  }
  RebuildPrefixIndex();
}

PrefixTableLoad LoadPrefixTable() {
  PrefixTableLoad facts;
  ParsePrefixLines(ReadTextLines(PrefixFileName),
                   [&](std::string_view note) { facts.notes.emplace_back(note); });
  facts.leftOut = PrefixTable.leftOut;
  facts.installed = PrefixTable.entries.size();
  return facts;
}

std::string ReducePortableCall(std::string_view call) {
  const size_t slash = call.find('/');
  if (slash == std::string_view::npos) return std::string(call);
  const std::string_view a = call.substr(0, slash);
  const std::string_view b = call.substr(slash + 1);
  if (a.size() <= b.size()) return std::string(a);
  if (b.size() >= 2) {
    for (const char* suffix : PortableSuffixes)
      if (b == suffix) return std::string(a);
    return std::string(b);
  }
  // One character or none after the "/": only a digit changes the call area.
  std::string result(a);
  if (b.size() == 1 && b[0] >= '0' && b[0] <= '9' && result.size() >= 3) result[2] = b[0];
  return result;
}

void LookupCountryLinear(std::string_view call, std::string& dxcc, uint8_t& points) {
  dxcc.clear();
  points = 0;
  std::string s = SearchTextOf(call);
  for (;;) {
    for (const PrefixEntry& e : PrefixTable.entries) {
      if (e.prefix == s) {
        dxcc = e.DXCC;
        points = EntryPoints(e);
        return;
      }
    }
    if (s.empty()) return;
    s.pop_back();
    if (s.empty()) return;
  }
}

void LookupCountry(std::string_view call, std::string& dxcc, uint8_t& points) {
  dxcc.clear();
  points = 0;
  if (PrefixTable.firstByPrefix.empty() && !PrefixTable.entries.empty()) RebuildPrefixIndex();
  std::string s = SearchTextOf(call);
  const auto& index = PrefixTable.firstByPrefix;
  for (;;) {
    const auto found = index.find(s);
    if (found != index.end()) {
      const PrefixEntry& e = PrefixTable.entries[found->second];
      dxcc = e.DXCC;
      points = EntryPoints(e);
      return;
    }
    if (s.empty()) return;
    s.pop_back();
    if (s.empty()) return;
  }
}
