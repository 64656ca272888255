#include "model/log_file.h"

#include "console/files.h"
#include "model/journal.h"
#include "model/state.h"

namespace {

constexpr JournalFormat LogJournal{"PDLOGJNL", QsoRecordSize};

std::string AsString(const QsoBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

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

void TrackVisit() {
  const uint16_t k = Log.CurrentQsoNr;
  if (k == Log.visitNr) return;
  Log.visitNr = k < Log.NewQsoNr && SlotExists(k) ? k : 0;
  if (Log.visitNr != 0) Log.visitCopy = Slot(k);
}

void DropUnfinishedCorrection() {
  if (Log.visitNr != 0 && Log.visitNr == Log.CurrentQsoNr && Log.visitNr < Log.NewQsoNr)
    Slot(Log.visitNr) = Log.visitCopy;
  Log.visitNr = 0;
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

std::string JournalFileName() { return Entry.ContestName + ".JNL"; }

std::string JournalBytes(const std::vector<JournalRecord>& records) {
  std::vector<JournalEntry> entries;
  for (const auto& [k, record] : records) entries.push_back({k, AsString(record)});
  return EncodeJournal(LogJournal, entries);
}

bool ParseJournal(const std::string& bytes, std::vector<JournalRecord>& records) {
  records.clear();
  std::vector<JournalEntry> entries;
  if (!DecodeJournal(LogJournal, bytes, entries)) return false;
  for (const auto& [k, text] : entries) {
    JournalRecord r{k, {}};
    for (size_t b = 0; b < QsoRecordSize; ++b) r.second[b] = static_cast<uint8_t>(text[b]);
    records.push_back(r);
  }
  return true;
}

void WriteLogRecords(const std::vector<uint16_t>& ks) {
  if (ks.empty()) return;
  PreserveDamagedLog();
  std::vector<JournalEntry> entries;
  for (uint16_t k : ks) entries.push_back({k, AsString(SerializeQso(Slot(k)))});
  StoreThroughJournal(LogJournal, Entry.LogFileName, JournalFileName(), entries);
}

void ApplyLogJournal() { ApplyJournal(LogJournal, Entry.LogFileName, JournalFileName()); }
