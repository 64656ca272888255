// The program as one call: start-up, the entry cycle, and every way a run
// ends, unwound to here. Runs against any backend.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/backend.h"

// Parse the command line into Options. Returns -1 to go on, or the exit
// status when the program should end now (--help, --version, a bad name).
int ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Run one session on backend with Options; returns the exit status. The
// terminal is restored before anything is written to err.
int RunProgram(Backend& backend, std::ostream& err);
