// The program's clock: the system clock in UTC plus a correction that the
// clock dialog sets (the system clock itself is never changed).
#pragma once

#include <cstdint>
#include <string>

struct UtcTime {
  int year, month, day, hour, minute, second;
};

int64_t ProgramUtcSeconds();
UtcTime ProgramUtcNow();

// Days from 1970-01-01 of a civil date (proleptic Gregorian), and whether a
// date is one the program's clock can be set to (years 1980..2099).
int64_t DaysFromCivil(int year, int month, int day);
bool IsValidDate(int year, int month, int day);

std::string QsoDateText();  // DDMMYY
std::string QsoTimeText();  // HHMM
std::string ClockText();    // HH:MM:SS
std::string BcdByteText(uint8_t b);

// Move the program's clock so that it now reads the given time of day
// (seconds 0) or date; false, and nothing changed, for an impossible value.
bool SetProgramTime(int hours, int minutes);
bool SetProgramDate(int year, int month, int day);

// The correction is kept beside the contest's files in NAME.CLK,
// one line: the seconds the program's clock is ahead of the system clock.
std::string ClockFileName();
// Take the correction from the file when it is there (a line that is no
// number of seconds within a century is a run-time error 106).
void ReadClockCorrection();
void SaveClockCorrection();

// The clock face is drawn every ClockFaceTicks timer ticks (once a second).
constexpr int ClockFaceTicks = 18;
// Once per timer tick: operating time (the .PAR rewritten after each whole
// minute of it, so that a crash loses less than a minute). Gives the ticks
// since the clock face was last due: 0 on every ClockFaceTicks-th tick, when
// it is due.
int CountClockTick();
