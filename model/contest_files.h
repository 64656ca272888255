// One copy per contest, and what a killed run left behind.
#pragma once

#include <string>

// Exit status of a second copy on a contest that is open (EX_TEMPFAIL).
constexpr int ContestInUseStatus = 75;

// Lock the contest name (ContestName + ".LCK", held for the run). When
// another copy holds it the run ends at once with ContestInUseStatus and a
// message naming the contest and that copy's process, having written nothing.
void LockContest(const std::string& name);
void ReleaseContest();

// With the contest named: lock it, remove the temporaries a killed run left
// (here and in the archive directory), apply or drop the .LOG's redo
// journal, and take the clock correction. Before any file of the contest is
// read or written.
void OpenContestFiles();
