#include "model/assisted.h"

#include "console/files.h"
#include "model/state.h"

namespace {

struct AssistedState {
  std::string contest;  // the contest the fact below is about
  bool known = false;   // the file has been looked at
  bool shown = false;
};
AssistedState Assisted;

void KnowFor(const std::string& contest) {
  if (Assisted.known && Assisted.contest == contest) return;
  Assisted.contest = contest;
  Assisted.known = true;
  Assisted.shown = FileExists(contest + ".AST");
}

}  // namespace

std::string AssistedFileName() { return Entry.ContestName + ".AST"; }

bool SpotsWereShown() {
  if (Entry.ContestName.empty()) return false;
  KnowFor(Entry.ContestName);
  return Assisted.shown;
}

const char* AssistedCategory() { return SpotsWereShown() ? "ASSISTED" : "NON-ASSISTED"; }

void RecordSpotsShown() {
  if (Entry.ContestName.empty() || SpotsWereShown()) return;
  WriteFileAtomic(AssistedFileName(), "ASSISTED\r\n");
  Assisted.shown = true;
}

void ResetAssisted() { Assisted = AssistedState{}; }
