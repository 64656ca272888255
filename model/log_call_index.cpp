#include "model/log_call_index.h"

#include <algorithm>
#include <string>

#include "model/state.h"

namespace log_call_index {
namespace {

// A call's characters: A-Z, 0-9 and "/"; anything else is in no piece.
constexpr uint32_t Alphabet = 37;
constexpr uint32_t PairCount = Alphabet * Alphabet;
constexpr uint32_t NoCode = 255;

constexpr uint32_t CodeOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(26 + c - '0');
  if (c == '/') return 36;
  return NoCode;
}

// An entry is a piece's number (pairs first, then triples) above a slot
// number; the entries sorted are the posting lists, each ascending by slot.
constexpr int SlotBits = 14;
// The NR column has four digits: no log has more slots than 9999 and its new line.
static_assert(9999 + 1 < (1u << SlotBits), "a slot number must fit its bits");

uint32_t Entry(uint32_t piece, uint16_t k) { return piece << SlotBits | k; }

// The pieces of a call, each once.
template <class Use>
void ForEachPiece(std::string_view call, Use&& use) {
  uint32_t seen[2 * 16];
  size_t count = 0;
  auto once = [&](uint32_t piece) {
    if (std::find(seen, seen + count, piece) != seen + count) return;
    if (count < std::size(seen)) seen[count++] = piece;
    use(piece);
  };
  for (size_t at = 0; at + 1 < call.size(); ++at) {
    const uint32_t a = CodeOf(call[at]), b = CodeOf(call[at + 1]);
    if (a == NoCode || b == NoCode) continue;
    once(a * Alphabet + b);
    if (at + 2 >= call.size()) continue;
    const uint32_t c = CodeOf(call[at + 2]);
    if (c != NoCode) once(PairCount + (a * Alphabet + b) * Alphabet + c);
  }
}

struct Index {
  uint32_t generation = 0;
  uint16_t newNr = 1;    // the log's NewQsoNr when last in step
  uint16_t current = 0;  // and its CurrentQsoNr
  std::vector<std::string> indexed;  // by slot: the call its entries are for
  std::vector<uint32_t> entries;     // sorted
};
Index TheIndex;

void Remove(uint16_t k) {
  if (k >= TheIndex.indexed.size() || TheIndex.indexed[k].empty()) return;
  ForEachPiece(TheIndex.indexed[k], [&](uint32_t piece) {
    const auto at = std::lower_bound(TheIndex.entries.begin(), TheIndex.entries.end(), Entry(piece, k));
    if (at != TheIndex.entries.end() && *at == Entry(piece, k)) TheIndex.entries.erase(at);
  });
  TheIndex.indexed[k].clear();
}

// Index slot k as its call is now.
void Resync(uint16_t k) {
  if (k == 0 || !SlotExists(k)) return;
  const std::string_view call = Slot(k).CALL.view();
  if (k >= Log.NewQsoNr) {
    Remove(k);
    return;
  }
  if (k < TheIndex.indexed.size() && TheIndex.indexed[k] == call) return;
  Remove(k);
  if (call.empty()) return;
  if (k >= TheIndex.indexed.size()) TheIndex.indexed.resize(static_cast<size_t>(k) + 1);
  TheIndex.indexed[k] = std::string(call);
  ForEachPiece(call, [&](uint32_t piece) {
    const uint32_t e = Entry(piece, k);
    TheIndex.entries.insert(std::upper_bound(TheIndex.entries.begin(), TheIndex.entries.end(), e), e);
  });
}

void Rebuild() {
  TheIndex = Index{};
  TheIndex.generation = Log.generation;
  TheIndex.indexed.resize(Log.NewQsoNr);
  for (uint16_t k = 1; k < Log.NewQsoNr && SlotExists(k); ++k) {
    const std::string_view call = Slot(k).CALL.view();
    TheIndex.indexed[k] = std::string(call);
    ForEachPiece(call, [&](uint32_t piece) { TheIndex.entries.push_back(Entry(piece, k)); });
  }
  std::sort(TheIndex.entries.begin(), TheIndex.entries.end());
  TheIndex.newNr = Log.NewQsoNr;
  TheIndex.current = Log.CurrentQsoNr;
}

void BringInStep() {
  if (TheIndex.generation != Log.generation || Log.generation == 0) {
    Rebuild();
    return;
  }
  if (Log.NewQsoNr < TheIndex.newNr)
    for (uint16_t k = Log.NewQsoNr; k < TheIndex.newNr; ++k) Remove(k);
  for (uint16_t k = TheIndex.newNr; k < Log.NewQsoNr; ++k) Resync(k);
  TheIndex.newNr = Log.NewQsoNr;
  if (Log.CurrentQsoNr != TheIndex.current) {
    Resync(TheIndex.current);
    Resync(Log.CurrentQsoNr);
    TheIndex.current = Log.CurrentQsoNr;
  }
}

}  // namespace

uint16_t SlotOf(uint32_t entry) { return static_cast<uint16_t>(entry & ((1u << SlotBits) - 1)); }

bool Holds(uint16_t k, std::string_view text) {
  return k < Log.NewQsoNr && SlotExists(k) && Slot(k).CALL.view().find(text) != std::string_view::npos;
}

Candidates Find(std::string_view text) {
  // One character, or one no piece holds: the log is looked at whole.
  bool coded = text.size() >= 2;
  for (char c : text) coded = coded && CodeOf(c) != NoCode;
  if (!coded) return {nullptr, nullptr, Log.NewQsoNr};
  BringInStep();
  const size_t n = text.size() < 3 ? 2 : 3;
  Candidates best;
  for (size_t at = 0; at + n <= text.size(); ++at) {
    uint32_t piece = CodeOf(text[at]) * Alphabet + CodeOf(text[at + 1]);
    if (n == 3) piece = PairCount + piece * Alphabet + CodeOf(text[at + 2]);
    const uint32_t* data = TheIndex.entries.data();
    const uint32_t* b = std::lower_bound(data, data + TheIndex.entries.size(), Entry(piece, 0));
    const uint32_t* e = std::lower_bound(b, data + TheIndex.entries.size(), Entry(piece + 1, 0));
    if (at == 0 || e - b < best.end - best.begin) {
      best.begin = b;
      best.end = e;
    }
  }
  return best;
}

}  // namespace log_call_index

std::vector<uint16_t> LoggedCallMatches(std::string_view text) {
  std::vector<uint16_t> found;
  ForEachLoggedCallMatch(text, [&](uint16_t k) {
    found.push_back(k);
    return true;
  });
  return found;
}

void ResetLogCallIndex() { log_call_index::TheIndex = log_call_index::Index{}; }
