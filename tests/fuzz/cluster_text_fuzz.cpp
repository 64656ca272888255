// libFuzzer target for what a DX cluster sends (built only with clang).
//
// Input: the first byte chooses the read sizes, the rest is the stream.
// Checked: no crash; every line is bounded; reads split anywhere give the
// same lines; no text made safe, and no field of a spot, holds a byte that
// is no printable ASCII; a spot's frequency and call are plausible.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/cluster_text.h"

namespace {

void CheckPrintable(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned split = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  ClusterLineReader whole;
  std::vector<std::string> a;
  whole.Feed(bytes, a);
  ClusterLineReader pieces;
  std::vector<std::string> b;
  for (size_t at = 0, i = 0; at < bytes.size(); ++i) {
    const size_t n = 1 + ((split >> (i % 8)) & 7);
    pieces.Feed(bytes.substr(at, n), b);
    at += n;
  }
  if (a != b || whole.Pending() != pieces.Pending()) std::abort();
  if (whole.Pending().size() > ClusterLineLimit) std::abort();
  a.push_back(whole.Pending());
  IsLoginPrompt(whole.Pending());

  for (const std::string& line : a) {
    if (line.size() > ClusterLineLimit) std::abort();
    const std::string safe = SafeClusterText(line);
    CheckPrintable(safe);
    if (safe.size() > ClusterLineLimit) std::abort();
    if (auto spot = ParseDxSpot(line)) {
      CheckPrintable(spot->spotter);
      CheckPrintable(spot->call);
      CheckPrintable(spot->comment);
      CheckPrintable(spot->time);
      if (spot->hz <= 0 || spot->call.size() < 3 || spot->call.size() > 14) std::abort();
    }
  }
  std::string host, port, problem;
  ParseClusterAddress(bytes, host, port, problem);
  return 0;
}
