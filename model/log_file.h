// The contest log's slots and its .LOG file: QSOs 1..NewQsoNr-1 as 61-byte records.
#pragma once

#include <cstdint>
#include <string>

void AllocateLog();
void ClearSlot(uint16_t k);
// Store slot k as record k-1 of LogFileName, fsynced.
void WriteLogRecord(uint16_t k);

// The bytes of QSOs 1..NewQsoNr-1 in order.
std::string LogFileBytes();
// Rewrite the contest's .LOG (or a copy at path) from memory, safely.
void RewriteLogFile(const std::string& path);
// A damaged .LOG read at start-up is copied to ContestName + ".LOG.BAD" once,
// before the first write changes it.
void PreserveDamagedLog();
