/*
 * Turns the lines of a prefix file into the shared PrefixTable and finds a call's country by its
 * longest matching prefix. Parsing fills the entries in file order and then builds two hash
 * indexes that hold positions in that vector, so the indexes must be rebuilt whenever entries
 * change. A lookup reduces a portable call, shortens the text until the prefix index holds it,
 * attaches the continent and lets the contest's rules set the points.
 */
#include "scoring/prefix_table.h"

#include "console/files.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/tally.h"

PrefixTableState PrefixTable;

void ResetPrefixTable() { PrefixTable = PrefixTableState{}; }

namespace {

constexpr size_t MaxLineLength = 255;
constexpr size_t MaxPrefixLength = 9;
constexpr size_t PrefixColumn = 10;  // 1-based column where the prefix list starts

const char* const PortableSuffixes[] = {"MM", "AM", "QRP"};

// Past the limit, entries are counted instead of stored, so that the load can report how many were
// dropped.
void AddEntry(char points, const std::string& dxcc, const std::string& prefix) {
  if (PrefixTable.entries.size() >= MaxPrefixEntries) {
    ++PrefixTable.leftOut;
    return;
  }
  PrefixTable.entries.push_back(PrefixEntry{points, dxcc, prefix});
}

// Needs at least PrefixColumn characters, which the caller checks. "6 CT     CT1,CT2," gives two
// entries, CT1 and CT2, both with digit 6 and the DXCC text "CT" padded to 5.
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

std::string SearchTextOf(std::string_view call) {
  if (call.find('/') != std::string_view::npos) return ReducePortableCall(call);
  return std::string(call);
}

}  // namespace

// emplace ignores a key already present, so the earliest entry wins for a repeated prefix or DXCC
// text.
void RebuildPrefixIndex() {
  PrefixTable.firstByPrefix.clear();
  PrefixTable.firstByPrefix.reserve(PrefixTable.entries.size());
  for (uint32_t i = 0; i < PrefixTable.entries.size(); ++i)
    PrefixTable.firstByPrefix.emplace(PrefixTable.entries[i].prefix, i);  // keeps the first
  PrefixTable.firstByDxcc.clear();
  for (uint32_t i = 0; i < PrefixTable.entries.size(); ++i) {
    std::string bare = PrefixTable.entries[i].DXCC;
    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    PrefixTable.firstByDxcc.emplace(std::move(bare), i);
  }
}

void ParsePrefixLines(const std::vector<std::string>& lines,
                      const std::function<void(std::string_view)>& show) {
  PrefixTable.entries.clear();
  PrefixTable.leftOut = 0;
  PrefixTable.continentOf.clear();
  for (const std::string& whole : lines) {
    const std::string_view line = std::string_view(whole).substr(0, MaxLineLength);
    if (line.find("##") != std::string_view::npos && show)
      show(line.size() > 3 ? line.substr(3) : std::string_view());
    // "#@ DXCCC CC": an entity's continent.
    if (line.size() >= 11 && line.substr(0, 3) == "#@ ")
      PrefixTable.continentOf[std::string(line.substr(3, 5))] = std::string(line.substr(9, 2));
    // Notes and continent lines begin with "#" and end here; a data line that holds "##" is shown
    // and still parsed.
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
  // The shorter side is taken as the prefix, the left one on a tie: EA8/CT1ABC gives EA8,
  // CT1ABC/EA8 gives EA8 further down, and CT1ABC/QRP gives CT1ABC.
  if (a.size() <= b.size()) return std::string(a);
  if (b.size() >= 2) {
    for (const char* suffix : PortableSuffixes)
      if (b == suffix) return std::string(a);
    return std::string(b);
  }
  // One character or none after the "/": only a digit changes the call area.
  std::string result(a);
  // The digit replaces the third character: CT1ABC/7 becomes CT7ABC. Calls shorter than three
  // characters stay as they are.
  if (b.size() == 1 && b[0] >= '0' && b[0] <= '9' && result.size() >= 3) result[2] = b[0];
  return result;
}

namespace {

// The entry of a call: the longest prefix of its search text that the table
// holds; nullptr for none.
const PrefixEntry* FindEntry(std::string_view call) {
  if (PrefixTable.firstByPrefix.empty() && !PrefixTable.entries.empty()) RebuildPrefixIndex();
  std::string s = SearchTextOf(call);
  const auto& index = PrefixTable.firstByPrefix;
  // Dropping one character at a time from the end makes the first hit the longest prefix: CT3XY
  // tries CT3XY, CT3X, CT3, CT, C. The pointer returned is into entries and holds only until they
  // change.
  for (;;) {
    const auto found = index.find(s);
    if (found != index.end()) return &PrefixTable.entries[found->second];
    if (s.empty()) return nullptr;
    s.pop_back();
    if (s.empty()) return nullptr;
  }
}

Country CountryOf(const PrefixEntry* e) {
  Country c;
  if (e == nullptr) return c;
  c.dxcc = e->DXCC;
  c.pointsDigit = e->pointsDigit;
  // The key is the 5-character text with its blanks, as in the "#@" lines; without such a line the
  // continent stays empty.
  if (const auto found = PrefixTable.continentOf.find(e->DXCC); found != PrefixTable.continentOf.end())
    c.continent = found->second;
  return c;
}

// The station's own country: the entity of its OwnPrefix (the DXCC text
// without blanks), else that of its call.
Country OwnCountry(const ContestParams& station) {
  // firstByDxcc is filled together with firstByPrefix, so an empty prefix index means both need
  // building.
  if (PrefixTable.firstByPrefix.empty() && !PrefixTable.entries.empty()) RebuildPrefixIndex();
  if (const auto found = PrefixTable.firstByDxcc.find(station.OwnPrefix);
      !station.OwnPrefix.empty() && found != PrefixTable.firstByDxcc.end())
    return CountryOf(&PrefixTable.entries[found->second]);
  return CountryOf(FindEntry(station.StationCall));
}

}  // namespace

Country LookupCountry(std::string_view call, const ContestRules& rules, const ContestParams& station) {
  Country c = CountryOf(FindEntry(call));
  // Without a match the rules are not asked: Points2010, for one, returns at least 1 for whatever
  // it is given.
  if (c.dxcc.empty()) return c;
  // The own station's country matters only to rules by continent.
  const Country own = rules.needsContinents ? OwnCountry(station) : Country{};
  c.points = rules.points(c, station.OwnPrefix, own);
  return c;
}

Country LookupCountry(std::string_view call, const ContestRules& rules) {
  return LookupCountry(call, rules, Params);
}

Country LookupCountry(std::string_view call) { return LookupCountry(call, ActiveRules()); }
