// The box of known contests shown above the start-up prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The box of contests (.PAR files) with the free space; returns the row below it.
int ListArchivedContests(int x1, int y1, int x2, int y2, const std::string& pattern,
                         int titleAttr, int frameAttr);
// The free-space line of that box: kilobytes (of 1000 bytes) right-aligned in
// 8, or "?" there when the filesystem does not tell.
std::string FreeSpaceText(std::optional<uint64_t> freeBytes);
