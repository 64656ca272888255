// The side files: the .PAR's minute save, the notebook's .NOT, the station
// database ZI_VUVU.DAT and the clock correction's .CLK. While the .LOG takes
// QSOs, a failing write of one of them must not end the run: the failure is
// kept, with the write to try again, and the program shows it on the message
// row and tries again later. The quit's writes are not side writes: there a
// failure ends the run with its report, as a failing .LOG write does.
#pragma once

#include <functional>
#include <string>

// Run write for file. A RuntimeFailure it throws is kept, with retry (write
// itself when empty) to try again; a write that succeeds clears what was
// kept for file. True when written.
bool WriteSideFile(const std::string& file, const std::function<void()>& write,
                   std::function<void()> retry = {});
// The line for the message row about the latest failure not shown yet, e.g.
// "TEST.PAR NOT SAVED: No space left on device", or empty; given once.
std::string TakeSideFileMessage();
// Try the kept writes again; one that still fails is given anew by
// TakeSideFileMessage.
void RetrySideFiles();
// Called once a tick: true every SideFileRetryTicks, when writes are kept.
bool SideFileRetryDue();
// About ten seconds: a disk made free again is used soon, a full one is not
// hammered.
constexpr int SideFileRetryTicks = 182;
// True while a failed write of file is kept to be tried again.
bool SideFilePending(const std::string& file);
void ResetSideFiles();
