// A redo journal beside a file of fixed-size records: the records that one
// change writes reach the file together. The journal (the records with their
// numbers and a checksum) is written and synced first, then the records in
// place, then it is removed; a complete journal found at the next start is
// applied again, an incomplete one dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JournalFormat {
  std::string_view magic;  // the journal's first bytes
  size_t recordSize;
};

// Record number k (1-based; record index k-1 in the file) and its bytes.
using JournalEntry = std::pair<uint16_t, std::string>;

std::string EncodeJournal(const JournalFormat& format, const std::vector<JournalEntry>& entries);
// False for a journal that is not whole (cut short, damaged, not a journal).
bool DecodeJournal(const JournalFormat& format, const std::string& bytes,
                   std::vector<JournalEntry>& entries);

// The records of a complete journal that belong to a file of fileSize bytes
// (whole records it holds, never record 0), as record indexes and bytes;
// none for a journal that is not whole.
std::vector<std::pair<uint32_t, std::string>> JournalRecordsIn(const JournalFormat& format,
                                                               const std::string& journalBytes,
                                                               uint64_t fileSize);

// Store the entries in file through journal (throws RuntimeFailure; a
// journal that could not be stored whole is removed, so that a change
// reported as not stored is never applied later).
void StoreThroughJournal(const JournalFormat& format, const std::string& file,
                         const std::string& journal, const std::vector<JournalEntry>& entries);
// Apply a complete journal to the records file holds (never past its end,
// never record 0); the journal is removed whatever it held.
void ApplyJournal(const JournalFormat& format, const std::string& file, const std::string& journal);
