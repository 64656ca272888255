// MASTER.SCP, the contest community's list of active calls, for the super
// check partial: the calls that contain a typed text, in the file's order.
//
// The calls are kept back to back in one buffer. An index of posting lists
// (for every text of two and three characters, the numbers of the calls
// holding it, ascending) lets a search look only at the calls of its rarest
// piece; its result is exactly that of a scan of every call in file order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where the calls came from, for the load screen.
enum class ScpSource : uint8_t {
  NotLoaded,     // LoadMasterScp has not run
  Off,           // --scp off
  None,          // no file found
  Unreadable,    // the file was there but could not be read
  ContestDir,    // MASTER.SCP in the contest directory
  SystemFile,    // the file of the hamradio-files package
  Named,         // --scp FILE
};

constexpr const char* MasterScpFileName = "MASTER.SCP";
// A call the CALL field could not hold is no call.
constexpr size_t MaxScpCallLength = 14;
// The most calls kept (the real list holds under 100 000), and the largest
// file read for them: a wrong file named with --scp cannot fill memory.
constexpr uint32_t MaxScpCalls = 10000000;
constexpr uint64_t MaxScpFileBytes = uint64_t{MaxScpCalls} * 16;

// A list of posting lists: list g is items[first[g]] .. items[first[g + 1]] - 1.
struct PostingLists {
  std::vector<uint32_t> first;
  std::vector<uint32_t> items;
};

struct MasterScpState {
  std::string calls;            // every call, upper-cased, back to back
  std::vector<uint32_t> start;  // call i is calls[start[i] .. start[i + 1]); one more than calls
  uint32_t damagedLines = 0;    // lines skipped as no call
  uint32_t callsLeftOut = 0;    // calls past MaxScpCalls
  // Posting lists of the texts of 2 and 3 characters, by their code, and
  // the list of every call for a text of one.
  PostingLists pairs;
  PostingLists triples;
  std::vector<uint32_t> everyCall;
  bool indexed = false;  // the lists above are built at the first search
  ScpSource source = ScpSource::NotLoaded;
  std::string path;     // the file read (or tried)
  std::string problem;  // why it could not be read
};
extern MasterScpState MasterScp;

void ResetMasterScp();

// Fill the list from the bytes of a MASTER.SCP: lines (LF or CR LF ended)
// starting with "#" and blank lines are skipped, blanks around a call are
// dropped, calls are upper-cased; a line holding anything but letters, digits
// and "/", or longer than MaxScpCallLength, is skipped and counted as damaged;
// calls past MaxScpCalls are counted and left out.
// Replaces the current list. The index is built at the first search, so that
// the start-up screen does not wait for it.
void ParseMasterScp(std::string_view bytes);
// Build the index now (a no-op when it is built).
void IndexMasterScp();

// Read the list at start-up. option is the --scp value: empty to look for
// MASTER.SCP in the contest directory and then at systemFile, "off" to read
// none, or the file to read. A file that cannot be read (no regular file, or
// larger than MaxScpFileBytes) leaves the list empty.
void LoadMasterScp(const std::string& option, const std::string& systemFile);

// The line the prefix table's load screen shows about the list.
std::string MasterScpLoadLine();

uint32_t MasterScpCount();
std::string_view MasterScpCall(uint32_t i);

// The calls to look at for text: a posting list, and whether each of its calls
// must still be checked for the whole text. Empty for an empty text and for
// one holding a character no call has.
struct ScpCandidates {
  const uint32_t* begin = nullptr;
  const uint32_t* end = nullptr;
  bool check = false;
};
ScpCandidates MasterScpCandidates(std::string_view text);

// Visit, in file order, the calls that contain text (an empty text occurs
// nowhere); visit(call) returns false to stop.
template <class Visit>
void ForEachMasterScpMatch(std::string_view text, Visit&& visit) {
  const ScpCandidates c = MasterScpCandidates(text);
  for (const uint32_t* p = c.begin; p != c.end; ++p) {
    const std::string_view call = MasterScpCall(*p);
    if (c.check && call.find(text) == std::string_view::npos) continue;
    if (!visit(call)) return;
  }
}
