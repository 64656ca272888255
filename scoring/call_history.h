// Call history: a file of calls and what each sent last time, in the format
// of the field's most used Windows logger. A "!!Order!!," line names the
// columns (Call, Exch1, Name, ...); without one the columns are Call,Exch1.
// Lines starting with "#" and blank lines are comments. Only Call and Exch1
// are kept: Exch1 is what pre-fills NRR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// A larger file is refused whole: the list lives in memory for the run.
constexpr uint64_t MaxCallHistoryBytes = 16u << 20;
constexpr size_t MaxCallHistoryLine = 1024;

struct CallHistoryState {
  std::unordered_map<std::string, std::string> exchange;  // call -> Exch1, upper-cased
  uint32_t districts = 0;     // entries whose Exch1 is a district abbreviation
  uint32_t skippedLines = 0;  // no call, a bad call, no Exch1, an Exch1 NRR cannot hold
  bool loaded = false;        // --call-history was given and read
  std::string path;
  std::string problem;        // why it could not be read (nothing loaded then)
};
extern CallHistoryState CallHistory;

void ResetCallHistory();
// Fill the list from a file's bytes (LF or CR LF lines). A later line of a
// call replaces an earlier one.
void ParseCallHistory(std::string_view bytes);
// Read --call-history FILE at start-up; a file that cannot be read leaves the
// list empty and says why on the load screen.
void LoadCallHistory(const std::string& path);
// The load screen's line about it; empty without --call-history.
std::string CallHistoryLoadLine();
// The district the file gives for call, or empty.
std::string CallHistoryDistrict(std::string_view call);
