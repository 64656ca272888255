#include "model/log_file.h"

#include "console/files.h"
#include "model/state.h"

void ClearSlot(uint16_t k) { Slot(k) = QsoRecord{}; }

void AllocateLog() {
  // One slot more than the capacity: the new-QSO line of a full log can still
  // be typed on (and is then refused), without ever being stored.
  Log.slots.clear();
  Log.slots.resize(static_cast<size_t>(Log.LogCapacity) + 2);
  for (uint16_t k = 1; k <= Log.LogCapacity + 1; ++k) {
    Log.slots[k] = std::make_unique<QsoRecord>();
    ClearSlot(k);
    Slot(k).NR = QsoNumberText(k);
  }
}

void WriteLogRecord(uint16_t k) {
  PreserveDamagedLog();
  QsoBytes record = SerializeQso(Slot(k));
  WriteRecordAt(Entry.LogFileName, static_cast<uint32_t>(k - 1), record.data(), record.size());
}

std::string LogFileBytes() {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(Log.NewQsoNr) * QsoRecordSize);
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
  Log.damagedFileKept = true;
}

void RewriteLogFile(const std::string& path) {
  if (path == Entry.LogFileName) PreserveDamagedLog();
  WriteFileAtomic(path, LogFileBytes());
}
