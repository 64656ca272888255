// Start-up and the main entry cycle.
#pragma once

// The start-up sequence, up to the point where the entry cycle begins.
void StartUp();
// Edit one QSO line after the other, field by field; never returns (the run
// ends by unwinding from the quit or an error).
[[noreturn]] void EntryCycle();
void DrawMainFrame();
// Once per timer tick: operating time and the clock face on row 1.
void ClockTick();
// True once the contest's files have been read, so that a signal may save them.
bool ContestOpen();
