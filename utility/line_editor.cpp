/*
 * Holds the shared LineEditor state and resets it to its defaults.
 */
#include "utility/line_editor.h"

LineEditorState LineEditor;

void ResetLineEditor() { LineEditor = LineEditorState{}; }
