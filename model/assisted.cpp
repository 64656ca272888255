/*
 * Answers whether spots were shown from the existence of the contest's file, looked up once per
 * contest name and then remembered in Assisted.
 */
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

void KnowFor(const ContestFiles& files) {
  if (Assisted.known && Assisted.contest == files.name) return;
  Assisted.contest = files.name;
  Assisted.known = true;
  Assisted.shown = FileExists(files.assisted);
}

}  // namespace

std::string AssistedFileName() { return Entry.files.assisted; }

bool SpotsWereShown() {
  if (Entry.files.name.empty()) return false;
  KnowFor(Entry.files);
  return Assisted.shown;
}

const char* AssistedCategory() { return SpotsWereShown() ? "ASSISTED" : "NON-ASSISTED"; }

void RecordSpotsShown() {
  // SpotsWereShown has already filled Assisted for the open contest, so setting shown below is
  // enough to keep memory and file in step.
  if (Entry.files.name.empty() || SpotsWereShown()) return;
  WriteFileAtomic(AssistedFileName(), "ASSISTED\r\n");
  Assisted.shown = true;
}

void ResetAssisted() { Assisted = AssistedState{}; }
