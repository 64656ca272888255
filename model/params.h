// Contest parameters: the .PAR file and the contest name check.
#pragma once

#include <string>
#include <string_view>

// Append the six CR LF lines of the .PAR file to out.
void WriteParams(std::string& out);
// Read ParFileName into Params (a sixth line that is no number is a run-time error 106).
void ReadParams();
bool IsValidContestName(std::string_view name);
