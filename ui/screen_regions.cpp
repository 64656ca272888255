/*
 * Thin helpers over the console's window, colour and cursor calls; drawing code ends with
 * SelectLogWindow to hand the log window back.
 */
#include "ui/screen_regions.h"

#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/state.h"

void SetRegion(const Rect& r) { SetWindow(r.x1, r.y1, r.x2, r.y2); }

void SelectLogWindow() {
  TextBackground(Colour::LogBackground);
  SetRegion(Region::LogWindow);
  TextColor(Colour::LogText);
}

void RestoreEditingCursor() {
  if (Editor.InsertMode)
    SetInsertCursor();
  else
    SetOverwriteCursor();
}
