// The full-screen form for a new contest's parameters.
#pragma once

// Writes the contest's .PAR on Ctrl-Enter; ends the program (status 0, nothing
// written) on Escape.
void ParameterScreen();
