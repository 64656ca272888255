/*
 * Gathers the QSOs and the tally an entry is made from, from the merged log when Shared.on is set
 * and else from the contest's own, and writes finished bytes to disk. A failed write travels as
 * ExportFailure and ends as a one-line message.
 */
#include "export/output.h"

#include <cerrno>
#include <cstring>

#include "console/files.h"
#include "console/program_end.h"
#include "model/shared_log.h"
#include "model/state.h"
#include "scoring/merged_scoring.h"

std::vector<QsoRecord> LoggedQsos() {
  std::vector<QsoRecord> qsos;
  if (Shared.on) {
    for (const MergedQso& m : MergedLog()) qsos.push_back(*m.record);
    return qsos;
  }
  qsos.reserve(Log.NewQsoNr);
  // Slots count from 1 and NewQsoNr is one past the last QSO: a value of 4 gives QSOs 1 to 3, a
  // value of 1 none.
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) qsos.push_back(Slot(k));
  return qsos;
}

Tally EntryTally() { return Shared.on ? MergedTally() : ContestTally; }

void WriteExportFile(const std::string& path, const std::string& bytes) {
  try {
    WriteFileAtomic(path, bytes);
  } catch (const RuntimeFailure& failure) {
    throw ExportFailure{path, failure.reason};
  }
}

std::string ExportFailureMessage(const ExportFailure& failure) {
  // The common reasons in words that fit the strip; any other as the system says it.
  struct Short {
    int err;
    const char* text;
  };
  static const Short shorts[] = {{ENOSPC, "disk full"},      {EDQUOT, "disk full"},
                                 {EFBIG, "file too large"},  {EACCES, "no permission"},
                                 {EPERM, "no permission"},   {EROFS, "read-only disk"},
                                 {EISDIR, "is a directory"}, {ENOENT, "no such directory"}};
  std::string reason = failure.reason;
  // The failure carries text, not errno, so it is matched against strerror's wording; without a
  // match the full text stays.
  for (const Short& s : shorts)
    if (failure.reason == std::strerror(s.err)) {
      reason = s.text;
      break;
    }
  return failure.file + " failed: " + reason;
}
