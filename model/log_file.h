// The contest log's slots and its .LOG file: QSOs 1..NewQsoNr-1 as records
// of the log's format (61 bytes, or the 80 of model/qso_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/qso_record.h"
#include "model/state.h"

// The slots 1..LogCapacity+1 of log, empty and numbered.
void AllocateLog(ContestLog& log);
void AllocateLog();
void ClearSlot(uint16_t k);
// Mark the slots as made anew (AllocateLog does): whatever is kept beside
// the log starts again.
void RenewLogGeneration();
// Store slot k as record k-1 of the contest's .LOG, fsynced. In the 80-byte
// format a new record is appended and one already stored changes through the
// journal.
void WriteLogRecord(uint16_t k);
// Store q as record k of the .LOG, in the contest's format, synced; the
// slots are not touched (a follower's QSOs past its loaded log).
void StoreRecordAt(uint16_t k, const QsoRecord& q);
// The size of one record of the log's format.
size_t LogRecordSize();
// Fill log's slots 1.. from the .LOG's bytes in its format (at most
// LogCapacity) and set NewQsoNr, ignoredBytes, recordsLeftOut and
// damagedFileKept; the QSOs are as stored (no scoring, points unchecked).
void ReadLogRecords(ContestLog& log, const std::string& bytes);

// The redo journal NAME.JNL: the records that one edit changes
// reach the .LOG together. The journal (the records with their numbers and a
// checksum) is written and synced first, then the records in place, then it
// is removed; a complete journal found at the next start is applied again.
std::string JournalFileName();
// Store the logged slots ks (each below NewQsoNr) through the journal.
void WriteLogRecords(const std::vector<uint16_t>& ks);
// At start-up, before the .LOG is read: apply a complete journal to the .LOG
// (only to records it holds), drop an incomplete one; the journal is removed.
// The journal's format is its own: it needs no Log.format.
void ApplyLogJournal();
// The .LOG's bytes with a complete journal applied in memory, as the next
// start will read them; nothing is written.
std::string LogBytesAsTheNextStartReadsThem(const std::string& logFile,
                                            const std::string& journal);

using JournalRecord = std::pair<uint16_t, QsoBytes>;  // slot number and its bytes
std::string JournalBytes(const std::vector<JournalRecord>& records);
// False for a journal that is not whole (cut short, damaged, not a journal).
bool ParseJournal(const std::string& bytes, std::vector<JournalRecord>& records);

// The bytes of QSOs 1..NewQsoNr-1 in order.
std::string LogFileBytes();
// Rewrite the contest's .LOG (or a copy at path) from memory, safely.
void RewriteLogFile(const std::string& path);
// A visit to a logged QSO starts when the entry line comes to it: its record
// is kept as last stored, so that an end by a signal can drop a correction
// that was never finished. When the entry line leaves a QSO whose record
// differs from that copy, the record is stored then, through the journal.
// Called whenever the entry line may have moved.
void TrackVisit();
// Put the visited QSO back as it was when the visit started.
void DropUnfinishedCorrection();

// A damaged .LOG read at start-up is copied to NAME.LOG.BAD once,
// before the first write changes it.
void PreserveDamagedLog();
