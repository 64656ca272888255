// The one-line editor of the dialogs, and the clock and QSO-time dialogs.
#pragma once

#include <cstdint>
#include <string>

struct LineEditorState {
  bool TextTyped = false;
  int cursor = 1;
};
extern LineEditorState LineEditor;

void ResetLineEditor();

// Exit codes: 0 Enter, 1 Tab, 3 Up, 4 Down, 5 Escape.
void EditLine(int x, int y, int limit, std::string& text, uint8_t& exitCode);

// " GMT OK? ": confirm or correct the program's clock.
void SetClockDialog();
// Correct UTC and DATE of the logged QSO CurrentQsoNr.
void EditQsoTimeDialog();
