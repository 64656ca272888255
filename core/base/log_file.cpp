/*
 * Turns the QSOs in memory into fixed-size records and rewrites a whole log file from them.
 */
#include "core/base/log_file.h"

#include "console/files.h"
#include "core/base/state.h"

std::string LogFileBytes() {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(Log.NewQsoNr) * QsoRecordSize);
  // The new-QSO line is left out: with NewQsoNr 3, records 1 and 2 are written.
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) {
    QsoBytes record = SerializeQso(Slot(k));
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

void PreserveDamagedLog() {
  if (Log.damagedFileKept) return;
  if (FileExists(Entry.LogFileName))
    WriteFileAtomic(Entry.ContestName + ".LOG.BAD", ReadWholeFile(Entry.LogFileName));
  // Set even when no file existed, so a log written later is not copied as the damaged one.
  Log.damagedFileKept = true;
}

void RewriteLogFile(const std::string& path) {
  // Must precede the write, which replaces the bytes to be kept.
  if (path == Entry.LogFileName) PreserveDamagedLog();
  WriteFileAtomic(path, LogFileBytes());
}
