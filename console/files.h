// File services of the platform: whole files, fixed-size records, safe
// rewrites, appended lines, a lock held for the run, existence, free space and
// the contest directory listing. Every failure throws RuntimeFailure with the
// run-time error number.
//
// No write goes through a symbolic link: a link where a file is to be
// written is refused (run-time error 5) rather than replaced or followed; so
// is a FIFO or a device written in place, without waiting on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

bool FileExists(const std::string& path);
// True when something other than a regular file or a symbolic link stands at
// path: a FIFO, a device, a socket or a directory.
bool IsSpecialFile(const std::string& path);
bool IsWritableDirectory(const std::string& path);
// The size of a regular file, or nothing when there is none.
std::optional<uint64_t> FileSize(const std::string& path);
// True when both paths name the same directory (device and inode).
bool IsSameDirectory(const std::string& a, const std::string& b);

// What a read takes of one file at most, unless its reader says otherwise:
// far above any contest file, low enough that a wrong file cannot fill memory.
constexpr uint64_t DefaultReadLimit = uint64_t{64} << 20;

// The whole file as bytes. Only a regular file is read (a FIFO, a device or
// a directory fails as a missing file, error 2, without blocking); one larger
// than limit fails with error 100 naming the bound.
std::string ReadWholeFile(const std::string& path, uint64_t limit = DefaultReadLimit);
// A side file read whole, without the run-time error report: nothing, with
// the reason, when path is no regular file (a FIFO or a device could hang the
// read), cannot be read, or is longer than maxBytes. With othersMayRead false
// a file that its group or other users may read is refused too (secrets).
std::optional<std::string> ReadBoundedFile(const std::string& path, uint64_t maxBytes,
                                           std::string& problem, bool othersMayRead = true);
// The file's lines, CR LF or LF ended, without the line ends.
std::vector<std::string> ReadTextLines(const std::string& path, uint64_t limit = DefaultReadLimit);

// Write bytes to a temporary file beside path (a unique name, the mode of
// the file it replaces), flush, fsync and rename it over path: a crash
// leaves either the old file or the new one, and at most a temporary that
// RemoveLeftoverTemporaries finds.
void WriteFileAtomic(const std::string& path, const std::string& bytes);

// Store one record of recordSize bytes at record index, creating the file
// (and syncing its directory) when it is missing, then fsync. A write that
// fails while extending the file cuts it back to where the record began, so
// no part of a record is left behind.
void WriteRecordAt(const std::string& path, uint32_t index, const void* data, size_t recordSize);
// Several records of one file in place, in one open and one fsync.
void WriteRecordsAt(const std::string& path, size_t recordSize,
                    const std::vector<std::pair<uint32_t, std::string>>& records);

// Append one text line (CR LF added) and fsync; a file whose last line has no
// line end gets one first. A failing append is cut back off.
void AppendTextLine(const std::string& path, const std::string& line);

// Create or replace path with bytes in place (no temporary), fsync it and its
// directory. For a file whose whole content is checked when read back.
void WriteFileDurably(const std::string& path, const std::string& bytes);
// Remove path if it is there; no error when it is not.
void RemoveFile(const std::string& path);

// Free bytes on the filesystem of the current directory; nothing when the
// filesystem cannot tell.
std::optional<uint64_t> FreeSpaceBytes();

// Names of the entries of the current directory ending in suffix, in name order.
std::vector<std::string> ListFilesWithSuffix(const std::string& suffix);

// An exclusive lock on path (created when missing, this process's id written
// into it), held until ReleaseFileLock or the end of the process. False when
// another process holds it; holderPid is then the id that process wrote (0
// when none can be read).
bool TryLockFile(const std::string& path, long& holderPid);
void ReleaseFileLock();

// Remove the temporaries that WriteFileAtomic left in dir when a run was
// killed halfway (those of processes no longer running).
void RemoveLeftoverTemporaries(const std::string& dir);

// Test-only fault injection, off in normal runs: the failAt-th counted
// operation (each write, fsync and rename of a file written here) fails, a
// write after storing half of its bytes. Set from the environment
// (PDLOG_TEST_FAULT_AT=N; PDLOG_TEST_FAULT_TRACE=FILE lists every counted
// operation) or by a test.
struct FileFaultState {
  long failAt = 0;  // 0: none
  long count = 0;   // operations counted so far
  std::string tracePath;
};
extern FileFaultState FileFaults;
