// The one-line editor of the dialogs, and the clock and QSO-time dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/keys.h"

struct LineEditorState {
  bool TextTyped = false;
  int cursor = 1;
};
extern LineEditorState LineEditor;

void ResetLineEditor();

// The text operations every line editor shares, apart from its drawing:
// a character put at a position (0-based; past the end it is appended), over
// the one there unless inserting; the character at a position erased (none
// past the end); the last character erased.
void PutCharAt(std::string& text, size_t at, char c, bool insert);
void EraseCharAt(std::string& text, size_t at);
void EraseLastChar(std::string& text);

// How an edit ended: the key that ended it.
enum class EditExit { Enter, Tab, Up, Down, Escape, CtrlEnter };

// What a field takes beyond the common keys (Enter, Tab and Escape end the
// edit; Left, Right, Backspace and Delete edit).
struct EditOptions {
  // The characters the field takes, after upper-casing; by default letters,
  // digits, "/" and the blank.
  bool (*accepts)(uint8_t c) = nullptr;
  // A full text can be typed over on a character (never made longer).
  bool typeOverWhenFull = false;
  // Up and Down end the edit (otherwise they are ignored).
  bool upDownExits = true;
  // Ctrl-Enter ends the edit too (otherwise it is ignored).
  bool ctrlEnterExits = false;
  // A key the field's owner handles first; true when it took the key, and
  // the edit goes on where it was.
  std::function<bool(const PcKey&)> hotKey;
  // Called after each change of the text, with the text.
  std::function<void(const std::string&)> changed;
};

// Edit text in place at (x, y) of the current text window, at most limit
// characters, in capitals. The cursor position (1..limit, and one past a
// character appended at the end) is kept in LineEditor.cursor.
EditExit EditLine(int x, int y, int limit, std::string& text, const EditOptions& options = {});

// " GMT OK? ": confirm or correct the program's clock.
void SetClockDialog();
// Correct UTC and DATE of the logged QSO CurrentQsoNr.
void EditQsoTimeDialog();
