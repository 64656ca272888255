// Start-up: the files of the contest read, the logging screen drawn.
#pragma once

// The start-up sequence, up to the point where the entry cycle begins.
void StartUp();
// The header, the clock bar and the help hint of the logging screen.
void DrawMainFrame();
// True once the contest's files have been read, so that a signal may save them.
bool ContestOpen();
