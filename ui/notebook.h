// The notebook window: up to 300 notes of a call and a remark beside the log;
// a note's call can be copied into the new-QSO line.
#pragma once

#include <cstdint>

#include "ui/line_editor.h"

// Ctrl-N: write the .NOT and say so on row 19; the cursor stays where it was.
void SaveNotebook();

// Alt-N: the notebook and its help window until Escape or Ctrl-Enter.
void OpenNotebook();
// The current note and up to three before it on rows 1-4, row 5 empty.
void DrawNotes();
// The two note editors on the CALL and REMARKS of CurrentNote (Ctrl-Enter
// ends them too).
EditExit EditNoteCall(int x, int y, int limit);
EditExit EditNoteRemarks(int x, int y, int limit);
