#include "model/state.h"

ContestLog Log;
EntryState Entry;
EditorState Editor;
ClockState Clock;
ContestParams Params;
RunOptions Options;

// at() throws past the table's end, but index 0 holds no record, so k must be at least 1.
QsoRecord& Slot(uint16_t k) { return *Log.slots.at(k); }

bool SlotExists(uint16_t k) { return k >= 1 && k < Log.slots.size() && Log.slots[k]; }

bool OnNewLine() { return Log.CurrentQsoNr == Log.NewQsoNr; }
bool OnLoggedLine() { return Log.CurrentQsoNr < Log.NewQsoNr; }

void ResetBaseState() {
  // Frees the slots too, so AllocateLog must run before Slot is used again.
  Log = ContestLog{};
  Entry = EntryState{};
  Editor = EditorState{};
  Clock = ClockState{};
  Params = ContestParams{};
  // Options are set by the caller before the run and kept.
}
