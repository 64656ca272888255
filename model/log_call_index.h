// The calls of the logged QSOs by their pieces of two and three characters,
// for the live list under the CALL field: a search looks only at the QSOs
// holding the text's rarest piece, and finds exactly what a scan of the log
// finds.
//
// The index is brought in step with the log at each search: a new log (its
// generation), QSOs added or taken off its end, and the line the entry line
// leaves (the only logged line whose call can have been typed over) are
// re-indexed; every QSO found is checked against its call as it is now.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The logged QSOs 1..NewQsoNr-1 whose CALL contains text, ascending; none for
// an empty text. The line being edited is among them when it matches.
std::vector<uint16_t> LoggedCallMatches(std::string_view text);

// Visit them one by one; visit(k) returns false to stop.
template <class Visit>
void ForEachLoggedCallMatch(std::string_view text, Visit&& visit);

// Drop the index (tests; a new log is noticed by itself).
void ResetLogCallIndex();

// --- the implementation of the visit -----------------------------------------

namespace log_call_index {
// The slots to look at for text, ascending, and whether each must still be
// checked; all the logged QSOs for a text the index cannot serve.
struct Candidates {
  const uint32_t* begin = nullptr;
  const uint32_t* end = nullptr;
  uint16_t scanTo = 0;  // when not 0: every slot 1..scanTo-1 instead
};
Candidates Find(std::string_view text);
uint16_t SlotOf(uint32_t entry);
bool Holds(uint16_t k, std::string_view text);
}  // namespace log_call_index

template <class Visit>
void ForEachLoggedCallMatch(std::string_view text, Visit&& visit) {
  using namespace log_call_index;
  if (text.empty()) return;
  const Candidates c = Find(text);
  for (uint16_t k = 1; k < c.scanTo; ++k)
    if (Holds(k, text) && !visit(k)) return;
  for (const uint32_t* p = c.begin; p != c.end; ++p) {
    const uint16_t k = SlotOf(*p);
    if (Holds(k, text) && !visit(k)) return;
  }
}
