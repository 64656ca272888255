// Quit, the safety copy to the archive directory, and the contest list.
#pragma once

#include <cstdint>
#include <string>

// Ask for confirmation; on Y or Enter save and end the run (status 0),
// otherwise return with the CALL column of the entry row blanked.
void QuitProgram();
// What the confirmed quit saves: .PAR, .LOG and the station database if it
// changed, with the tick handler removed first. Also used on SIGHUP/SIGTERM.
void SaveContestFiles();
// Ctrl-Enter: copy .LOG and .PAR to the archive directory (--archive DIR).
void ArchiveToDriveA();
// The box of contests (.PAR files) with the free space; returns the row below it.
int ListArchivedContests(int x1, int y1, int x2, int y2, const std::string& pattern,
                         int titleAttr, int frameAttr);
// The free-space line of that box: kilobytes (of 1000 bytes) right-aligned in 8.
std::string FreeSpaceText(uint64_t freeBytes);
