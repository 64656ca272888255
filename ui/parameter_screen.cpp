// The full-screen form for a new contest's particulars. Screen columns and
// rows; the window is the whole screen.
#include <string>

#include "console/files.h"
#include "console/input.h"
#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "scoring/tally.h"
#include "ui/line_editor.h"
#include "ui/parameter_screen.h"
#include "ui/screen_regions.h"

namespace {

void WriteAt(int x, int y, const std::string& text) {
  GotoXY(x, y);
  WriteText(text);
}

void DrawParameterFrame() {
  const std::string bar(77, '\xCD');
  TextColor(Colour::FormFrame);
  WriteAt(1, 1, "\xC9" + bar + "\xBB");
  for (int row = 2; row <= 20; ++row) {
    WriteAt(1, row, "\xBA");
    WriteAt(79, row, "\xBA");
  }
  WriteAt(1, 3, "\xCC" + bar + "\xB9");
  WriteAt(1, 21, "\xC8" + bar + "\xBC");

  TextColor(Colour::FormTitle);
  WriteAt(12, 2, std::string("D O R O V E Z O  R U D  E Z  A Z O Z O D I  ver. ") + VersionText);
  TextColor(Colour::FormLabel);
  WriteAt(5, 5, "C  A  L  L      :");
  WriteAt(5, 7, "MODE            :    " + std::string(ActiveRules().modeText));
  WriteAt(5, 9, "OPERATOR        :");
  WriteAt(5, 11, "HOME ADRESS     :");
  WriteAt(5, 13, "PORTABLE ADRESS :");
  TextColor(Colour::FormNote);
  WriteAt(5, 18, "FILE NAME  :  " + Entry.files.log + "  &  " + Entry.files.par);
}

// The own country from the call; only the DXCC text counts, without blanks.
void DeriveOwnPrefix() {
  // Blanks go before the cut to five characters, so they take none of the five places: "AB CD EF"
  // gives "ABCDE", where cutting first would leave only "ABCD".
  const std::string dxcc = LookupCountry(std::string_view(Params.StationCall).substr(0, 14)).dxcc;
  Params.OwnPrefix = RemoveChar(dxcc, ' ').substr(0, 5);
}

// Leaves by exception from inside whichever field loop is running, so the write at the end of
// ParameterScreen is not reached.
[[noreturn]] void Abandon() { throw ProgramExit{0, {}}; }

}  // namespace

void ParameterScreen() {
  SetRegion(Region::Screen);
  TextBackground(Colour::FormBackground);
  ClearWindow();
  DrawParameterFrame();

  // One pass asks for the four fields and then for confirmation. What was typed stays in Params,
  // so a further pass offers it for correction.
  for (;;) {
    FlushKeyboard();
    TextColor(Colour::FormText);

    for (;;) {
      const EditExit exit = EditLine(26, 5, 14, Params.StationCall);
      if (exit == EditExit::Escape) Abandon();
      if (exit == EditExit::Enter || exit == EditExit::Down) {
        if (Params.StationCall.empty()) continue;
        DeriveOwnPrefix();
      }
      break;
    }
    // Tab and Up open the same field again; any other exit except Escape moves on.
    for (std::string* field : {&Params.OperatorName, &Params.HomeAddress}) {
      const int row = field == &Params.OperatorName ? 9 : 11;
      for (;;) {
        const EditExit exit = EditLine(26, row, 35, *field);
        if (exit == EditExit::Escape) Abandon();
        if (exit != EditExit::Tab && exit != EditExit::Up) break;
      }
    }
    if (EditLine(26, 13, 35, Params.PortableAddress) == EditExit::Escape) Abandon();

    WriteLine();
    WriteAt(10, 20, "          Ctrl/Enter to accept above...");
    // Any key but Ctrl-Enter starts again at the call, Escape included: it abandons the form only
    // inside a field.
    if (GetKey() == Ordinary(Key::CtrlEnter)) break;
  }

  // The parameters are put together in memory first, so the file is written in one call.
  std::string bytes;
  WriteParams(bytes);
  WriteFileAtomic(Entry.files.par, bytes);
}
