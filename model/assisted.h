// Whether the operator was assisted: spots from a DX cluster were shown
// during the contest. Kept as a fact of the contest in NAME.AST
// (one line), written once, atomically, when it first becomes true, so that
// a later start, a crash or the entry written after the contest knows it.
#pragma once

#include <string>

std::string AssistedFileName();
// True once cluster spots were shown for the open contest, in this run or
// an earlier one.
bool SpotsWereShown();
// What the entry's CATEGORY-ASSISTED says: "ASSISTED" or "NON-ASSISTED".
const char* AssistedCategory();
// Records that cluster spots were shown (a file write the first time only).
void RecordSpotsShown();
// Forgets what this run knows, for the next contest opened.
void ResetAssisted();
