// The country prefix table read from PFXWRLD.DAT: prefix -> DXCC text and points.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scoring/contest_rules.h"

struct PrefixEntry {
  char pointsDigit = '0';  // '0'..'6'
  std::string DXCC;        // exactly 5 characters, trailing blanks kept
  std::string prefix;      // at most 9 characters
};

constexpr size_t MaxPrefixEntries = 3300;

struct PrefixTableState {
  std::vector<PrefixEntry> entries;  // in file order; the lowest number wins
  uint32_t leftOut = 0;              // entries beyond MaxPrefixEntries
  // prefix -> index of its first entry; gives exactly the linear search's result
  std::unordered_map<std::string, uint32_t> firstByPrefix;
  // DXCC text (5 characters) -> continent, from the table's "#@" lines; empty
  // for a table made before they were written.
  std::unordered_map<std::string, std::string> continentOf;
  // DXCC text without blanks -> index of its first entry.
  std::unordered_map<std::string, uint32_t> firstByDxcc;
};
extern PrefixTableState PrefixTable;

void ResetPrefixTable();

// Fill the table from the lines of a prefix file; lines holding "##" are
// passed to show (from their 4th character). Replaces the current table.
void ParsePrefixLines(const std::vector<std::string>& lines,
                      const std::function<void(std::string_view)>& show);

// Build firstByPrefix from the entries (ParsePrefixLines does it; needed only
// after the entries were changed by hand).
void RebuildPrefixIndex();

// What loading the table found, for its load screen.
struct PrefixTableLoad {
  std::vector<std::string> notes;  // the "##" lines, from their 4th character
  uint32_t leftOut = 0;            // entries beyond MaxPrefixEntries
  size_t installed = 0;
};
// Read PFXWRLD.DAT from the current directory into the table (throws
// RuntimeFailure when it cannot be read).
PrefixTableLoad LoadPrefixTable();

// The country of a call (DXCC text with its blanks, at most 6) and the
// points of a QSO with it by rules, for the station of Params; an empty DXCC
// and 0 points when no prefix matches.
struct ContestParams;
Country LookupCountry(std::string_view call, const ContestRules& rules, const ContestParams& station);
Country LookupCountry(std::string_view call, const ContestRules& rules);
// The same by the rules of the contest open in this run.
Country LookupCountry(std::string_view call);

// The part of a portable call that is looked up.
std::string ReducePortableCall(std::string_view call);
