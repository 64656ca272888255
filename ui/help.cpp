/*
 * Shows the help text in a window and scrolls it until Escape. The state is top, the count of
 * lines above the window: each pass of the loop redraws the visible rows from HelpText, reads a
 * key and moves top within 0 to LastTop. The colour of a line is worked out from its first
 * character while drawing.
 */
#include "ui/help.h"

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "ui/screen_regions.h"

// \x18 and \x19 are the up and down arrows of the code page.
const std::string_view HelpText[HelpLineCount + 1] = {
    "",
    "IMPORTANT! Alt-letter keys can also be typed as Esc then the letter",
    "  C O M M A N D S               PAGE 1          ESC,PgUp,PgDn,\x18,\x19",
    " =================",
    "MEM             -  memory available",
    "MULT            -  multipliers WKD list",
    "RATE            -  QSOs per hour, last 24 h, 10/60 min rate",
    "DISTR           -  CT districts list",
    "CHKD            -  CT district wkd/remaining",
    "DBASE           -  CT station DBase ON / OFF",
    "LOG/RES         -  LOG to RES convertion",
    "ADIF            -  LOG to ADIF convertion",
    "PRINTLOG        -  log-printing + convertion to CABRILLO format",
    "HELP (Alt-H)    -  help",
    "TIME (Alt-T)    -  set sys. time / date",
    "QUIT (Alt-X)    -  save log and quit",
    "PRINTLOG procedure creates file with the same name",
    "but with .FIL ext.(i.e  Q0TEST.FIL)",
    "LOG/RES conversion create file with the same name but with .RES ext.",
    "(i.e.  Q0TEST.RES)",
    "  K E Y S                        PAGE 2          ESC,PgUp,PgDn,\x18,\x19",
    " =========",
    "PgUp,PgDn          -  page  UP / DOWN",
    "Alt-F1, Alt-F2     -  band UP/DOWN",
    "Alt-I              -  write mode (INSERT/OVERWRITE)",
    "Alt-F / Alt-T      -  DATE and TIME edit / set sys TIME /DATE",
    "Alt-F8,Alt-W,F11   -  wipe QSO",
    "Ctr-Home,Ctr-End   -  cursor scroll to BEGINING / END of the log",
    "Home,End           -  cursor jump to BEGINING / END of the field",
    "SPACE              -  cursor jump from CALL <-> NRR and back again",
    "Alt-P              -  partial call check",
    "Alt-B,Alt-E        -  jump to BEGINING / END of the log",
    "Alt-1              -  jump to #QSO",
    "Tab                -  back to the previous field",
    "Alt-S              -  search CALL and LOC field in the log",
    "Ctr-P              -  change points for QSO (use \x18,\x19,ESC)",
    "Alt-N              -  notebook, (Ctr-Ent = copy record to log)",
    "Ctr-N              -  save notebook to file",
    "Alt-M              -  scren save",
    "Always newest version at:              ",
};

// The empty test guards line[0]. The indented page titles and their underlines count as headings,
// while an empty line takes the ordinary colour.
uint8_t HelpLineColour(std::string_view line) {
  return !line.empty() && line[0] == ' ' ? Colour::HelpHeading : Colour::HelpLine;
}

void ShowHelp() {
  HideCursor();
  TextBackground(Colour::HelpBackground);
  const Rect& d = Region::HelpDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " H E L P ", Colour::HelpTitle, Colour::HelpFrame);
  ClearWindow();
  // The number of lines scrolled off the top; the last line shown is never
  // past the end of the text.
  constexpr int LastTop = HelpLineCount - HelpRows;
  int top = 0;
  for (;;) {
    // Lines differ in length, so the window is cleared before each redraw; otherwise the tail of a
    // longer line would stay behind a shorter one.
    ClearWindow();
    for (int r = 1; r <= HelpRows; ++r) {
      // Rows count from 1, so with top = 0 the unused index 0 is never read; at LastTop the bottom
      // row reads index HelpLineCount, the last entry of the table.
      const std::string_view line = HelpText[top + r];
      GotoXY(HelpTextCol, r);
      TextColor(HelpLineColour(line));
      WriteText(line);
    }
    const PcKey key = GetKey();
    if (key == Ordinary(Key::Escape)) break;
    // The scan codes below have meaning for extended keys alone; an ordinary key other than Escape
    // just leads to a redraw.
    if (!key.extended()) continue;
    switch (key.scan) {
      case Key::Up:
        if (top > 0) --top;
        break;
      case Key::Down:
        if (top < LastTop) ++top;
        break;
      // This key and PgUp go straight to the last and the first position, whatever top was, rather
      // than moving by HelpRows.
      case Key::PgDn: top = LastTop; break;
      case Key::PgUp: top = 0; break;
      default: break;
    }
  }
  CloseWindow();
  RestoreEditingCursor();
}
