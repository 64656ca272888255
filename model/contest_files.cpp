/*
 * Derives a contest's file names from its name, keeps its rule set id as a line of text, and
 * prepares the files at the start of a run. OpenContestFiles works on the global Entry, which must
 * be filled in before. The lock comes first, so a second copy stops before it removes temporaries
 * or applies a journal the first may still be using.
 */
#include "model/contest_files.h"

#include "console/files.h"
#include "console/program_end.h"
#include "model/clock.h"
#include "model/log_file.h"
#include "model/state.h"

ContestFiles ContestFilesFor(std::string_view name) {
  const std::string n(name);
  // In the field order of ContestFiles: a name out of place still compiles, but sends data to
  // another file.
  return ContestFiles{n,          n + ".PAR", n + ".LOG", n + ".LOG.BAD", n + ".JNL",
                      n + ".CLK", n + ".LCK", n + ".NOT", n + ".RUL",     n + ".ADI",
                      n + ".CBR", n + ".FIL", n + ".RES", n + ".html", n + ".MSG",
                      n + ".AST", n + ".PRD", n + ".SHV", n + ".SHR"};
}

std::optional<std::string> StoredRuleSet(const ContestFiles& files) {
  if (!FileExists(files.rules)) return std::nullopt;
  const std::vector<std::string> lines = ReadTextLines(files.rules);
  // A file without lines gives an empty id, distinct from the nullopt of a missing file.
  std::string id = lines.empty() ? std::string() : lines.front();
  while (!id.empty() && (id.back() == ' ' || id.back() == '\r')) id.pop_back();
  return id;
}

void StoreRuleSet(const ContestFiles& files, std::string_view id) {
  WriteFileAtomic(files.rules, std::string(id) + "\r\n");
}

void LockContest(const std::string& name) {
  long holder = 0;
  if (TryLockFile(ContestFilesFor(name).lock, holder)) return;
  std::string message = "pdlog: contest " + name + " is open in another pdlog";
  if (holder > 0) message += " (process " + std::to_string(holder) + ")";
  throw ProgramExit{ContestInUseStatus, message + "; end that one first"};
}

void ReleaseContest() { ReleaseFileLock(); }

void OpenContestFiles() {
  LockContest(Entry.files.name);
  RemoveLeftoverTemporaries(".");
  if (!Options.archiveDir.empty() && IsWritableDirectory(Options.archiveDir))
    RemoveLeftoverTemporaries(Options.archiveDir);
  ApplyLogJournal();
  ReadClockCorrection();
}
