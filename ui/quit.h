// Quit and the safety copy to the archive directory.
#pragma once

// Ask for confirmation; on Y or Enter save and end the run (status 0),
// otherwise return with the CALL column of the entry row blanked.
void QuitProgram();
// What the confirmed quit saves: .PAR, .LOG, the station database and the
// notebook if they changed, with the tick handler removed first. Also used on
// SIGHUP/SIGTERM.
void SaveContestFiles();
// Ctrl-Enter: copy .LOG and .PAR to the archive directory (--archive DIR).
void CopyContestToArchive();
