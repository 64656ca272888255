// What a DX cluster sends, taken apart without trusting it: the lines cut
// from the byte stream (bounded), the "DX de" spots parsed from them, and
// any other line made into plain text that is safe to put on the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A line longer than this is dropped whole, up to its newline.
constexpr size_t ClusterLineLimit = 512;

// Cuts a byte stream into lines (CR, LF or CR LF end one). The unfinished
// tail is kept, up to ClusterLineLimit bytes; past that, the bytes up to the
// next line end are dropped and counted.
class ClusterLineReader {
 public:
  // Append data; the finished lines go to lines (their ends removed).
  void Feed(std::string_view data, std::vector<std::string>& lines);
  // The unfinished line so far (a login prompt has no line end).
  const std::string& Pending() const { return pending_; }
  void ClearPending() { pending_.clear(); }
  uint64_t DroppedLines() const { return dropped_; }

 private:
  std::string pending_;
  bool skipping_ = false;  // inside an overlong line
  bool lastWasCr_ = false;
  uint64_t dropped_ = 0;
};

// True when an unfinished line is the node asking for a call: "login:",
// "Please enter your call:" and the like.
bool IsLoginPrompt(std::string_view pending);

struct ClusterSpot {
  std::string spotter;  // without the ":"
  int64_t hz = 0;
  std::string call;     // upper-cased
  std::string comment;  // safe text
  std::string time;     // "1234Z", or empty when the line had none
};

// A "DX de SPOTTER: KHZ CALL comment HHMMZ" line; nothing for any other line
// or for a spot whose frequency or call is not plausible.
std::optional<ClusterSpot> ParseDxSpot(std::string_view line);

// The line as printable ASCII: escape sequences (CSI, OSC and the two-byte
// ones) removed, other control bytes and every byte that is not ASCII (a
// valid UTF-8 character counts once) shown as "?". Cut to maxChars.
std::string SafeClusterText(std::string_view line, size_t maxChars = ClusterLineLimit);

// "HOST:PORT" (a numeric IPv6 host in brackets): false, with the reason,
// when either part is missing or the port is no number 1..65535.
bool ParseClusterAddress(std::string_view text, std::string& host, std::string& port,
                         std::string& problem);
