#include "model/log_file.h"

#include <algorithm>

#include "console/files.h"
#include "console/program_end.h"
#include "model/journal.h"
#include "model/qso_file.h"
#include "model/shared_log.h"
#include "model/state.h"

namespace {

constexpr JournalFormat LogJournal{"PDLOGJNL", QsoRecordSize};

std::string AsString(const QsoBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

void ClearSlot(uint16_t k) { Slot(k) = QsoRecord{}; }

void RenewLogGeneration() {
  static uint32_t generations = 0;
  Log.generation = ++generations;
}

void AllocateLog() { AllocateLog(Log); }

void AllocateLog(ContestLog& log) {
  // One slot more than the capacity: the new-QSO line of a full log can still
  // be typed on (and is then refused), without ever being stored.
  if (&log == &Log) RenewLogGeneration();
  log.slots.clear();
  log.slots.resize(static_cast<size_t>(log.LogCapacity) + 2);
  for (uint16_t k = 1; k <= log.LogCapacity + 1; ++k) {
    log.slots[k] = std::make_unique<QsoRecord>();
    log.slots[k]->NR = QsoNumberText(k);
  }
}

size_t LogRecordSize() { return Log.format == LogFormat::Records80 ? QsoFileRecordSize : QsoRecordSize; }

void ReadLogRecords(ContestLog& log, const std::string& bytes) {
  size_t n = 0;
  if (log.format == LogFormat::Records80) {
    const QsoFileContents c = ParseQsoFile(bytes, log.LogCapacity);
    n = c.qsos.size();
    for (size_t k = 1; k <= n; ++k) *log.slots.at(k) = c.qsos[k - 1];
    // A damaged record counts with the bytes ignored: its QSO is not loaded.
    log.ignoredBytes = c.ignoredBytes + c.damagedRecords * static_cast<uint32_t>(QsoFileRecordSize);
    log.recordsLeftOut = c.recordsLeftOut;
  } else {
    const size_t whole = bytes.size() / QsoRecordSize;
    n = std::min<size_t>(whole, log.LogCapacity);
    log.ignoredBytes = static_cast<uint32_t>(bytes.size() % QsoRecordSize);
    log.recordsLeftOut = static_cast<uint32_t>(whole - n);
    for (size_t k = 1; k <= n; ++k)
      *log.slots.at(k) = ParseQso(reinterpret_cast<const uint8_t*>(bytes.data()) + (k - 1) * QsoRecordSize);
  }
  // Keep the original beside the log before anything rewrites it: a rewrite
  // from memory would lose the bytes and records that were not loaded.
  log.damagedFileKept = log.ignoredBytes == 0 && log.recordsLeftOut == 0;
  log.NewQsoNr = static_cast<uint16_t>(n + 1);
}

namespace {

// The visited QSO's copy follows what is stored of it.
void NoteStored(uint16_t k) {
  if (k != 0 && k == Log.visitNr) Log.visitCopy = Slot(k);
}

}  // namespace

void StoreRecordAt(uint16_t k, const QsoRecord& q) {
  PreserveDamagedLog();
  if (Log.format == LogFormat::Records80) {
    const std::optional<uint64_t> size = FileSize(Entry.files.log);
    if (size && *size / QsoFileRecordSize >= k)
      StoreQsoChanges(Entry.files.log, JournalFileName(), {{k, q}});
    else
      StoreNewQso(Entry.files.log, q, k);
    return;
  }
  QsoBytes record = SerializeQso(q);
  WriteRecordAt(Entry.files.log, static_cast<uint32_t>(k - 1), record.data(), record.size());
}

void WriteLogRecord(uint16_t k) {
  StoreRecordAt(k, Slot(k));
  NoteStored(k);
  if (Shared.stored) Shared.stored({k});
}

void TrackVisit() {
  const uint16_t k = Log.CurrentQsoNr;
  if (k == Log.visitNr) return;
  // A QSO left with a change that no finish stored (points, time and date, a
  // call left with a move key) is stored now, as the quit would store it: a
  // kill or a power cut would otherwise lose what the screen shows.
  const uint16_t left = Log.visitNr;
  if (left != 0 && left < Log.NewQsoNr && SlotExists(left) &&
      SerializeQso(Slot(left)) != SerializeQso(Log.visitCopy))
    WriteLogRecords({left});
  Log.visitNr = k < Log.NewQsoNr && SlotExists(k) ? k : 0;
  if (Log.visitNr != 0) Log.visitCopy = Slot(k);
}

void DropUnfinishedCorrection() {
  // Restores only while the entry line is still on the visited QSO; otherwise the copy is just
  // forgotten.
  if (Log.visitNr != 0 && Log.visitNr == Log.CurrentQsoNr && Log.visitNr < Log.NewQsoNr)
    Slot(Log.visitNr) = Log.visitCopy;
  Log.visitNr = 0;
}

std::string LogFileBytes() {
  if (Log.format == LogFormat::Records80) {
    std::vector<QsoRecord> qsos;
    qsos.reserve(Log.NewQsoNr);
    for (uint16_t k = 1; k < Log.NewQsoNr; ++k) qsos.push_back(Slot(k));
    return QsoFileBytes(qsos);
  }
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
  if (FileExists(Entry.files.log))
    WriteFileAtomic(Entry.files.damagedLog, ReadWholeFile(Entry.files.log));
  Log.damagedFileKept = true;
}

void RewriteLogFile(const std::string& path) {
  // A follower's .LOG is written record by record as the QSOs come, and
  // holds more than its slots: it is never rewritten from them.
  if (path == Entry.files.log && Shared.on && Shared.station.empty()) return;
  if (path == Entry.files.log) PreserveDamagedLog();
  WriteFileAtomic(path, LogFileBytes());
  if (path != Entry.files.log || !Shared.stored) return;
  std::vector<uint16_t> all;
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) all.push_back(k);
  Shared.stored(all);
}

std::string JournalFileName() { return Entry.files.journal; }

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
  if (Log.format == LogFormat::Records80) {
    std::vector<std::pair<uint16_t, QsoRecord>> changes;
    for (uint16_t k : ks) changes.push_back({k, Slot(k)});
    StoreQsoChanges(Entry.files.log, JournalFileName(), changes);
    for (uint16_t k : ks) NoteStored(k);
    if (Shared.stored) Shared.stored(ks);
    return;
  }
  std::vector<JournalEntry> entries;
  for (uint16_t k : ks) entries.push_back({k, AsString(SerializeQso(Slot(k)))});
  StoreThroughJournal(LogJournal, Entry.files.log, JournalFileName(), entries);
  for (uint16_t k : ks) NoteStored(k);
  if (Shared.stored) Shared.stored(ks);
}

namespace {

// The journal's format, by its first bytes.
const JournalFormat& JournalFormatOf(const std::string& journalBytes) {
  const JournalFormat& of80 = QsoFileJournalFormat();
  return journalBytes.compare(0, of80.magic.size(), of80.magic) == 0 ? of80 : LogJournal;
}

}  // namespace

void ApplyLogJournal() {
  // Taken by its first bytes: the journal is applied before the contest's
  // rule set, and so its format, is read.
  const std::string journal = JournalFileName();
  // A FIFO there would block the next edit's journal: the start ends instead.
  if (IsSpecialFile(journal))
    throw RuntimeFailure{RtError::FileNotFound, "open", journal, "is not a regular file"};
  if (!FileExists(journal)) return;
  if (const std::optional<uint64_t> size = FileSize(Entry.files.log)) {
    const std::string bytes = ReadWholeFile(journal);
    const JournalFormat& format = JournalFormatOf(bytes);
    const auto inPlace = JournalRecordsIn(format, bytes, *size);
    if (!inPlace.empty()) WriteRecordsAt(Entry.files.log, format.recordSize, inPlace);
  }
  RemoveFile(journal);
}

std::string LogBytesAsTheNextStartReadsThem(const std::string& logFile,
                                            const std::string& journal) {
  std::string log = ReadWholeFile(logFile);
  if (!FileExists(journal)) return log;
  const std::string bytes = ReadWholeFile(journal);
  const JournalFormat& format = JournalFormatOf(bytes);
  for (const auto& [index, record] : JournalRecordsIn(format, bytes, log.size()))
    log.replace(static_cast<size_t>(index) * format.recordSize, format.recordSize, record);
  return log;
}
