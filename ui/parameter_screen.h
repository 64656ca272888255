// The full-screen form for a new contest's parameters.
#pragma once

// Writes ParFileName on Ctrl-Enter; ends the program (status 0, nothing
// written) on Escape.
void ParameterScreen();
