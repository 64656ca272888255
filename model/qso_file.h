// The log of a 2010 contest: one 80-byte record per QSO, holding all a QSO
// of that contest has (the 61 bytes of the 2007 record, then the mode, the
// kHz and the serial sent) and a checksum, so that a record is either whole
// or known to be damaged. New QSOs are appended one record at a time, each
// fsynced; a change to records already stored goes through a redo journal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/qso_record.h"
#include "model/state.h"

constexpr size_t QsoFileRecordSize = 80;
// The four digits of the NR column.
constexpr uint16_t QsoFileCapacity = LargestLogCapacity;

using QsoFileRecord = std::array<uint8_t, QsoFileRecordSize>;

// QSO number nr (1-based) as its record.
QsoFileRecord EncodeQsoFileRecord(const QsoRecord& qso, uint16_t nr);
// The QSO of a record stored as number nr; nothing for a record that is
// damaged, of another number or of an unknown version.
std::optional<QsoRecord> DecodeQsoFileRecord(const uint8_t* bytes, uint16_t nr);

struct QsoFileContents {
  std::vector<QsoRecord> qsos;  // QSOs 1..n in order
  // Bytes after the last whole record: an append that a crash cut short.
  uint32_t ignoredBytes = 0;
  // Damaged records before a whole one: each stands as a blank QSO of its
  // number, so the numbers after it stay.
  uint32_t damagedRecords = 0;
  uint32_t recordsLeftOut = 0;  // past the capacity
  // Nothing left out: a rewrite from memory keeps every byte that counts.
  bool Intact() const { return ignoredBytes == 0 && damagedRecords == 0 && recordsLeftOut == 0; }
};
// The QSOs of a file's bytes, at most capacity of them.
QsoFileContents ParseQsoFile(std::string_view bytes, uint16_t capacity);
QsoFileContents ReadQsoFile(const std::string& path, uint16_t capacity);

// Store QSO nr as the record after the nr-1 stored ones, fsynced (throws
// RuntimeFailure; a failed append leaves no part of the record).
void StoreNewQso(const std::string& path, const QsoRecord& qso, uint16_t nr);
// Store records already in the file, numbers with their QSOs, through the
// journal: after a crash at any step they are all stored or none is.
void StoreQsoChanges(const std::string& path, const std::string& journal,
                     const std::vector<std::pair<uint16_t, QsoRecord>>& changes);
// At start-up, before the file is read: apply a complete journal, drop an
// incomplete one; the journal is removed.
void ApplyQsoFileJournal(const std::string& path, const std::string& journal);

// The journal's format: its first bytes tell it from a 2007 journal.
struct JournalFormat;
const JournalFormat& QsoFileJournalFormat();

// The whole file's bytes for QSOs 1..n.
std::string QsoFileBytes(const std::vector<QsoRecord>& qsos);
