#include "model/log_file.h"

#include "console/files.h"
#include "console/program_end.h"
#include "model/state.h"

namespace {

constexpr char JournalMagic[] = "PDLOGJNL";
constexpr size_t MagicSize = sizeof JournalMagic - 1;
constexpr size_t EntrySize = 2 + QsoRecordSize;

uint32_t Checksum(const std::string& bytes, size_t size) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<uint8_t>(bytes[i]);
    h *= 16777619u;
  }
  return h;
}

void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittle(const std::string& in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return value;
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

namespace {

// The visited QSO's copy follows what is stored of it.
void NoteStored(uint16_t k) {
  if (k != 0 && k == Log.visitNr) Log.visitCopy = Slot(k);
}

}  // namespace

void WriteLogRecord(uint16_t k) {
  PreserveDamagedLog();
  QsoBytes record = SerializeQso(Slot(k));
  WriteRecordAt(Entry.files.log, static_cast<uint32_t>(k - 1), record.data(), record.size());
  NoteStored(k);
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
  if (FileExists(Entry.files.log))
    WriteFileAtomic(Entry.files.damagedLog, ReadWholeFile(Entry.files.log));
  Log.damagedFileKept = true;
}

void RewriteLogFile(const std::string& path) {
  if (path == Entry.files.log) PreserveDamagedLog();
  WriteFileAtomic(path, LogFileBytes());
}

std::string JournalFileName() { return Entry.files.journal; }

std::string JournalBytes(const std::vector<JournalRecord>& records) {
  std::string out(JournalMagic, MagicSize);
  PutLittle(out, static_cast<uint32_t>(records.size()), 2);
  for (const auto& [k, record] : records) {
    PutLittle(out, k, 2);
    out.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  PutLittle(out, Checksum(out, out.size()), 4);
  return out;
}

bool ParseJournal(const std::string& bytes, std::vector<JournalRecord>& records) {
  records.clear();
  if (bytes.size() < MagicSize + 2 + 4 || bytes.compare(0, MagicSize, JournalMagic) != 0) return false;
  const size_t count = GetLittle(bytes, MagicSize, 2);
  if (bytes.size() != MagicSize + 2 + count * EntrySize + 4) return false;
  const size_t sumAt = bytes.size() - 4;
  if (GetLittle(bytes, sumAt, 4) != Checksum(bytes, sumAt)) return false;
  for (size_t i = 0, at = MagicSize + 2; i < count; ++i, at += EntrySize) {
    JournalRecord r;
    r.first = static_cast<uint16_t>(GetLittle(bytes, at, 2));
    for (size_t b = 0; b < QsoRecordSize; ++b) r.second[b] = static_cast<uint8_t>(bytes[at + 2 + b]);
    records.push_back(r);
  }
  return true;
}

void WriteLogRecords(const std::vector<uint16_t>& ks) {
  if (ks.empty()) return;
  PreserveDamagedLog();
  std::vector<JournalRecord> records;
  std::vector<std::pair<uint32_t, std::string>> inPlace;
  for (uint16_t k : ks) {
    const QsoBytes bytes = SerializeQso(Slot(k));
    records.push_back({k, bytes});
    inPlace.push_back({static_cast<uint32_t>(k - 1),
                       std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
  }
  const std::string journal = JournalFileName();
  try {
    WriteFileDurably(journal, JournalBytes(records));
  } catch (const RuntimeFailure&) {
    // Reported as not stored, so it must not be applied at the next start.
    try {
      RemoveFile(journal);
    } catch (const RuntimeFailure&) {
    }
    throw;
  }
  WriteRecordsAt(Entry.files.log, QsoRecordSize, inPlace);
  for (uint16_t k : ks) NoteStored(k);
  // Not synced: should the removal be lost, the journal left holds the same
  // records, the latest of them, and applying it again changes nothing.
  RemoveFile(journal);
}

namespace {

// The records of a complete journal that belong to a .LOG of logSize bytes
// (those of whole records it holds), as record indexes and bytes; none for a
// journal that is not whole.
std::vector<std::pair<uint32_t, std::string>> JournalRecordsFor(const std::string& journalBytes,
                                                                uint64_t logSize) {
  std::vector<std::pair<uint32_t, std::string>> inPlace;
  std::vector<JournalRecord> records;
  if (!ParseJournal(journalBytes, records)) return inPlace;
  const uint64_t whole = logSize / QsoRecordSize;
  for (const auto& [k, bytes] : records)
    if (k >= 1 && k <= whole)
      inPlace.push_back({static_cast<uint32_t>(k - 1),
                         std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
  return inPlace;
}

}  // namespace

void ApplyLogJournal() {
  const std::string journal = JournalFileName();
  // A FIFO there would block the next edit's journal: the start ends instead.
  if (IsSpecialFile(journal))
    throw RuntimeFailure{RtError::FileNotFound, "open", journal, "is not a regular file"};
  if (!FileExists(journal)) return;
  if (const std::optional<uint64_t> size = FileSize(Entry.files.log)) {
    const auto inPlace = JournalRecordsFor(ReadWholeFile(journal), *size);
    if (!inPlace.empty()) WriteRecordsAt(Entry.files.log, QsoRecordSize, inPlace);
  }
  RemoveFile(journal);
}

std::string LogBytesAsTheNextStartReadsThem(const std::string& logFile,
                                            const std::string& journal) {
  std::string log = ReadWholeFile(logFile);
  if (!FileExists(journal)) return log;
  for (const auto& [index, bytes] : JournalRecordsFor(ReadWholeFile(journal), log.size()))
    log.replace(static_cast<size_t>(index) * QsoRecordSize, QsoRecordSize, bytes);
  return log;
}
