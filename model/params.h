// Contest parameters: the .PAR file and the contest name check.
#pragma once

#include <string>
#include <string_view>

// Append the six CR LF lines of the .PAR file to out.
void WriteParams(std::string& out);
// Read the contest's .PAR into Params (a sixth line that is no number is a run-time error 106).
void ReadParams();
// The parameters a .PAR file holds.
struct ContestParams;
ContestParams ReadParamsFile(const std::string& fileName);
// Rewrite the contest's .PAR from Params, safely.
void SaveParFile();
// Letters, digits, "-" and "_" only, at least one (of the first 12 characters).
bool IsValidContestName(std::string_view name);

// Operating ticks per minute at the PC rate (65535 ticks to the hour): the
// .PAR is saved at each such minute and the worked time counts them; 1094
// rather than 1092 keeps the minutes of an hour at 0..59.
constexpr int32_t TicksPerMinute = 1094;
// One tick more of operating time; the counter stops at its largest value.
// True when another whole minute has been counted (time to save the .PAR).
bool AddOperatingTick();
