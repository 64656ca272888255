/*
 * Packs numbered records into one checksummed block and carries them to their places in a file.
 * The block is the magic, a 2-byte count, a 2-byte number and the bytes of each record, then a
 * 4-byte checksum. StoreThroughJournal writes it before touching the file; ApplyJournal reads it
 * back through JournalRecordsIn and DecodeJournal, so a block that fails a check changes no
 * record.
 */
#include "model/journal.h"

#include "console/files.h"
#include "console/program_end.h"

namespace {

uint32_t Checksum(const std::string& bytes, size_t size) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<uint8_t>(bytes[i]);
    h *= 16777619u;
  }
  return h;
}

// Low byte first, whatever the machine: 300 in 2 bytes becomes 44, 1.
void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittle(const std::string& in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return value;
}

}  // namespace

std::string EncodeJournal(const JournalFormat& format, const std::vector<JournalEntry>& entries) {
  std::string out(format.magic);
  // At most 65535 entries fit the count, and each record must be exactly recordSize bytes:
  // DecodeJournal works out the expected length from both.
  PutLittle(out, static_cast<uint32_t>(entries.size()), 2);
  for (const auto& [k, record] : entries) {
    PutLittle(out, k, 2);
    out += record;
  }
  PutLittle(out, Checksum(out, out.size()), 4);
  return out;
}

bool DecodeJournal(const JournalFormat& format, const std::string& bytes,
                   std::vector<JournalEntry>& entries) {
  entries.clear();
  const size_t magicSize = format.magic.size();
  const size_t entrySize = 2 + format.recordSize;
  if (bytes.size() < magicSize + 2 + 4 || bytes.compare(0, magicSize, format.magic) != 0) return false;
  const size_t count = GetLittle(bytes, magicSize, 2);
  // The length must match exactly, which also keeps the reads below in bounds: an 8-byte magic and
  // two 80-byte records need 8 + 2 + 2 * 82 + 4 = 178 bytes.
  if (bytes.size() != magicSize + 2 + count * entrySize + 4) return false;
  const size_t sumAt = bytes.size() - 4;
  if (GetLittle(bytes, sumAt, 4) != Checksum(bytes, sumAt)) return false;
  for (size_t i = 0, at = magicSize + 2; i < count; ++i, at += entrySize)
    entries.push_back({static_cast<uint16_t>(GetLittle(bytes, at, 2)), bytes.substr(at + 2, format.recordSize)});
  return true;
}

void StoreThroughJournal(const JournalFormat& format, const std::string& file,
                         const std::string& journal, const std::vector<JournalEntry>& entries) {
  if (entries.empty()) return;
  std::vector<std::pair<uint32_t, std::string>> inPlace;
  // Numbers start at 1, indexes at 0; a number 0 would wrap to 4294967295, so it must not be
  // passed in.
  for (const auto& [k, bytes] : entries) inPlace.push_back({static_cast<uint32_t>(k - 1), bytes});
  try {
    WriteFileDurably(journal, EncodeJournal(format, entries));
  } catch (const RuntimeFailure&) {
    try {
      RemoveFile(journal);
    } catch (const RuntimeFailure&) {
    }
    // Rethrows the failed write, not a failed removal, which the inner handler has swallowed.
    throw;
  }
  WriteRecordsAt(file, format.recordSize, inPlace);
  // Not synced: should the removal be lost, the journal left holds the same
  // records, the latest of them, and applying it again changes nothing.
  RemoveFile(journal);
}

std::vector<std::pair<uint32_t, std::string>> JournalRecordsIn(const JournalFormat& format,
                                                               const std::string& journalBytes,
                                                               uint64_t fileSize) {
  std::vector<std::pair<uint32_t, std::string>> inPlace;
  std::vector<JournalEntry> entries;
  if (!DecodeJournal(format, journalBytes, entries)) return inPlace;
  // A partial record at the end does not count: 250 bytes hold 3 records of 80, so k = 4 is left
  // out.
  const uint64_t whole = fileSize / format.recordSize;
  for (const auto& [k, bytes] : entries)
    if (k >= 1 && k <= whole) inPlace.push_back({static_cast<uint32_t>(k - 1), bytes});
  return inPlace;
}

void ApplyJournal(const JournalFormat& format, const std::string& file, const std::string& journal) {
  if (!FileExists(journal)) return;
  if (const std::optional<uint64_t> size = FileSize(file)) {
    const auto inPlace = JournalRecordsIn(format, ReadWholeFile(journal), *size);
    if (!inPlace.empty()) WriteRecordsAt(file, format.recordSize, inPlace);
  }
  // Removed only after the records are written: a run cut off in between finds the journal again
  // and repeats the same writes.
  RemoveFile(journal);
}
