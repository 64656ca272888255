/*
 * Makes layout rectangles the current text window, with the log window's own colours.
 */
#include "model/layout.h"

#include "console/screen.h"
#include "model/colours.h"

void SetRegion(const Rect& r) { SetWindow(r.x1, r.y1, r.x2, r.y2); }

void SelectLogWindow() {
  TextBackground(Colour::LogBackground);
  SetRegion(Region::LogWindow);
  TextColor(Colour::LogText);
}
