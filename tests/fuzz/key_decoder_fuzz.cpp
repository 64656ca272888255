// libFuzzer target for the key decoder (built only with clang).
//
// Input: the first byte chooses the read sizes, the rest are terminal bytes.
// Checked: no crash; nothing above ASCII is ever typed; pending bytes stay
// bounded; reads split at one instant decode as one read; a late poll leaves
// nothing pending.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

std::vector<PcKey> Drain(KeyDecoder& d, int64_t at) {
  std::vector<PcKey> keys;
  PcKey k;
  while (NextKey(d, k, at)) {
    if (k.extended() ? k.scan == 0 : k.ch >= 0x80) std::abort();
    keys.push_back(k);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned split = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder whole;
  FeedKeyBytes(whole, bytes, 0);
  std::vector<PcKey> a = Drain(whole, 0);

  KeyDecoder pieces;
  std::vector<PcKey> b;
  for (size_t at = 0, i = 0; at < bytes.size(); ++i) {
    size_t n = 1 + ((split >> (i % 8)) & 3);
    FeedKeyBytes(pieces, bytes.substr(at, n), 0);
    at += n;
    if (pieces.pending.size() > 64) std::abort();
    for (const PcKey& k : Drain(pieces, 0)) b.push_back(k);
  }
  if (a != b) std::abort();

  Drain(pieces, 10 * SequenceTimeoutMicros);
  if (!pieces.pending.empty()) std::abort();
  return 0;
}
