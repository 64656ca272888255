// Making a region of the screen the current text window, and the editing
// cursor's shape.
#pragma once

#include "model/layout.h"

// Make region r the current text window.
void SetRegion(const Rect& r);
// The log window as the current text window: green, white text.
void SelectLogWindow();
// Put back the editing cursor after hiding it or showing the points cursor.
void RestoreEditingCursor();
