// Reading the log window of the logging screen in tests.
#pragma once

#include <string>

// Text of log-window row r (1..11), log-window columns from..to.
std::string LogRow(int r, int from = 1, int to = 59);

// Line CurrentQsoNr stands on row EntryRow with its neighbours in number
// order, read from the NR column: row r shows QSO CurrentQsoNr - EntryRow + r.
// A slot below the new-QSO line may still be blank from the tail view drawn at
// start-up; a row with no slot at all is blank.
void ExpectEntryLineInPlace();
