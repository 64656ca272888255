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
#include <utility>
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

// A list of posting lists: list g is the bytes[first[g]] .. bytes[first[g + 1]] - 1,
// the gaps between its ascending call numbers (the first counted from -1),
// seven bits a byte, low first, the top bit set on every byte but a gap's
// last: most gaps of a list of a common piece take one byte, not four.
struct PostingLists {
  std::vector<uint32_t> first;
  std::vector<uint8_t> bytes;
};

struct MasterScpState {
  std::string calls;            // every call, upper-cased, back to back
  std::vector<uint32_t> start;  // call i is calls[start[i] .. start[i + 1]); one more than calls
  uint32_t damagedLines = 0;    // lines skipped as no call
  // Posting lists of the texts of 2 and 3 characters, by their code.
  PostingLists pairs;
  PostingLists triples;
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
// and "/", or longer than MaxScpCallLength, is skipped and counted as damaged.
// Replaces the current list. The index is built at the first search, so that
// the start-up screen does not wait for it. More than MaxScpCalls calls throw
// RuntimeFailure.
void ParseMasterScp(std::string_view bytes);
// The calls and the damaged lines of a file's bytes, by the quick first look
// whose count the load screen shows while the list is still being built.
std::pair<size_t, uint32_t> CountMasterScpLines(std::string_view bytes);
// Build the index now (a no-op when it is built).
void IndexMasterScp();

// Read the list at start-up. option is the --scp value: empty to look for
// MASTER.SCP in the contest directory and then at systemFile, "off" to read
// none, or the file to read. A file that cannot be read (no regular file,
// larger than MaxScpFileBytes, more than MaxScpCalls calls) leaves the list
// empty.
void LoadMasterScp(const std::string& option, const std::string& systemFile);
// The same, read, parsed and indexed in a thread of its own, so that the
// first screen does not wait for it: until it is done the list is empty and
// the load line says it is being read; the first query after it is done takes
// the list over (only the main thread ever touches MasterScp).
void StartMasterScpLoad(const std::string& option, const std::string& systemFile);
// True while a StartMasterScpLoad has not been taken over yet.
bool MasterScpLoading();
// True once the load line has its count (long before the list is built).
bool MasterScpCounted();
// Take a finished load over; true when it was taken over now.
bool TakeMasterScpLoad();
// Wait until the load is done and take it over (tests, benchmarks).
void WaitForMasterScpLoad();

// The line the prefix table's load screen shows about the list.
std::string MasterScpLoadLine();

uint32_t MasterScpCount();
std::string_view MasterScpCall(uint32_t i);

// The calls to look at for text: a posting list, or for a text of one
// character every call (0 .. all - 1), and whether each of them must still be
// checked for the whole text. Empty for an empty text and for one holding a
// character no call has.
struct ScpCandidates {
  const uint8_t* begin = nullptr;
  const uint8_t* end = nullptr;
  uint32_t all = 0;
  bool check = false;
};
ScpCandidates MasterScpCandidates(std::string_view text);

// Visit, in file order, the numbers of the calls MasterScpCandidates gives for
// text, unchecked; visit(i) returns false to stop.
template <class Visit>
void ForEachMasterScpCandidate(const ScpCandidates& c, Visit&& visit) {
  for (uint32_t i = 0; i < c.all; ++i)
    if (!visit(i)) return;
  uint32_t call = UINT32_MAX;  // -1: the first gap counts from before call 0
  for (const uint8_t* p = c.begin; p != c.end;) {
    uint32_t gap = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = *p++;
      gap |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    call += gap;
    if (!visit(call)) return;
  }
}

// Visit, in file order, the numbers of the calls that contain text (an empty
// text occurs nowhere); visit(i) returns false to stop.
template <class Visit>
void ForEachMasterScpMatchNr(std::string_view text, Visit&& visit) {
  const ScpCandidates c = MasterScpCandidates(text);
  ForEachMasterScpCandidate(c, [&](uint32_t i) {
    return (c.check && MasterScpCall(i).find(text) == std::string_view::npos) || visit(i);
  });
}

// The same, visiting the calls themselves.
template <class Visit>
void ForEachMasterScpMatch(std::string_view text, Visit&& visit) {
  ForEachMasterScpMatchNr(text, [&](uint32_t i) { return visit(MasterScpCall(i)); });
}
