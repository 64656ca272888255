// File services of the platform: whole files, fixed-size records, safe
// rewrites, existence, free space and the contest directory listing.
// Every failure throws RuntimeFailure with the run-time error number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool FileExists(const std::string& path);
bool IsWritableDirectory(const std::string& path);

// The whole file as bytes.
std::string ReadWholeFile(const std::string& path);
// The file's lines, CR LF or LF ended, without the line ends.
std::vector<std::string> ReadTextLines(const std::string& path);

// Write bytes to a temporary file beside path, flush, fsync and rename it over
// path: a crash leaves either the old file or the new one.
void WriteFileAtomic(const std::string& path, const std::string& bytes);

// Store one record of recordSize bytes at record index, creating the file when
// it is missing, then fsync.
void WriteRecordAt(const std::string& path, uint32_t index, const void* data, size_t recordSize);

// Free bytes on the filesystem of the current directory.
uint64_t FreeSpaceBytes();

// Names of the entries of the current directory ending in suffix, in name order.
std::vector<std::string> ListFilesWithSuffix(const std::string& suffix);
