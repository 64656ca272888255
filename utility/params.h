// Contest parameters: the .PAR file, the parameter screen, the name check.
#pragma once

#include <string>
#include <string_view>

// Append the six CR LF lines of the .PAR file to out.
void WriteParams(std::string& out);
// Read ParFileName into Params (a sixth line that is no number is a run-time error 106).
void ReadParams();
// The full-screen form for a new contest; writes ParFileName on Ctrl-Enter,
// ends the program (status 0, nothing written) on Escape.
void ParameterScreen();
bool IsValidContestName(std::string_view name);
