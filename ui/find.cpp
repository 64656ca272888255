/*
 * Searches the log upwards from the entry line and moves that line to the hit. FindInLog reads the
 * text, FindBefore walks back asking MatchesFind about each QSO, and LineUp is repeated until the
 * found number is the current one.
 */
#include "ui/find.h"

#include <string>

#include "console/input.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "ui/log_view.h"
#include "ui/message_line.h"
#include "ui/screen_regions.h"

bool MatchesFind(uint16_t n, std::string_view text) {
  text = text.substr(0, FindTextLength);
  if (text.empty() || !SlotExists(n)) return false;
  const QsoRecord& q = Slot(n);
  // The number must be equal, but the call need only contain the text: "12" finds QSO 12 and a
  // call with 12 in it, but not QSO 112 by its number.
  return RemoveChar(q.NR.view(), ' ') == text || q.CALL.view().find(text) != std::string_view::npos;
}

uint16_t FindBefore(uint16_t from, std::string_view text) {
  if (text.empty()) return 0;
  // k is lowered before the body runs, so from = 5 tries 4 down to 1, and from = 0 or 1 tries
  // nothing.
  for (uint16_t k = from; k-- > 1;)
    if (MatchesFind(k, text)) return k;
  return 0;
}

void FindInLog() {
  const Rect& d = Region::FindDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " FIND ", Colour::FindTitle, Colour::FindFrame);
  ClearWindow();
  TextColor(Colour::DialogText);
  GotoXY(3, 1);
  // Escape closes the box with nothing to find: the entry line stays.
  std::string typed;
  ReadLineOrEscape(FindTextLength, typed);
  const std::string text = UpperCaseText(typed);
  CloseWindow();
  HideCursor();

  if (!text.empty()) {
    // The line itself is no candidate; QSO 1 is one like every other.
    const uint16_t found = FindBefore(Log.CurrentQsoNr, text);
    if (found != 0) {
      while (Log.CurrentQsoNr > found) LineUp();
    }
    FlushKeyboard();
    if (found == 0) ShowMessageLine(19, "NOT FOUND");
  }
  TextBackground(Colour::LogBackground);
  RestoreEditingCursor();
  SelectLogWindow();
}
