// The notebook window: up to 300 notes of a call and a remark beside the log;
// a note's call can be copied into the new-QSO line.
#pragma once

#include <cstdint>

#include "model/notebook_file.h"

// Ctrl-N: write the .NOT and say so on row 19; the cursor stays where it was.
void SaveNotebook();

// Alt-N: the notebook and its help window until Escape or Ctrl-Enter.
void OpenNotebook();
// The current note and up to three before it on rows 1-4, row 5 empty.
void DrawNotes();
// The two note editors on the CALL and REMARKS of CurrentNote. Exit codes:
// 0 Enter, 1 Tab, 2 Ctrl-Enter, 3 Up or Down (after the move), 5 Escape.
uint8_t EditNoteCall(int x, int y, int limit);
uint8_t EditNoteRemarks(int x, int y, int limit);
