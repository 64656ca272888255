#include "ui/print_dialog.h"

#include <algorithm>
#include <string>

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/windows.h"
#include "export/output.h"
#include "export/print_values.h"
#include "export/printed_log.h"
#include "model/clock.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/tally.h"

namespace {

// Line input at a field: keeps at most capacity characters and echoes them
// only in the columns from the field to echoEnd (the cursor may stand on
// echoEnd), showing the end of a text that is longer. Backspace erases the
// last character, Escape the whole text, Enter ends.
std::string ReadField(PrintAt::Pos at, size_t capacity, int echoEnd, const std::string& initial = {}) {
  const size_t width = std::min(capacity, static_cast<size_t>(echoEnd - at.x));
  std::string text = initial.substr(0, capacity);
  auto show = [&] {
    const std::string_view visible =
        text.size() > width ? std::string_view(text).substr(text.size() - width) : text;
    GotoXY(at.x, at.y);
    WriteText(visible);
    WriteText(std::string(width - visible.size(), ' '));
    GotoXY(at.x + static_cast<int>(visible.size()), at.y);
  };
  show();
  for (;;) {
    const PcKey key = GetKey();
    if (key.extended()) continue;
    if (key.ch == Key::Enter) return text;
    if (key.ch == Key::Backspace) {
      if (!text.empty()) text.pop_back();
    } else if (key.ch == Key::Escape) {
      text.clear();
    } else if (key.ch >= 0x20 && key.ch != 0x7F && text.size() < capacity) {
      text += static_cast<char>(key.ch);
    } else {
      continue;
    }
    show();
  }
}

std::string ReadText(PrintAt::Pos at, const std::string& initial, int echoEnd = PrintAt::EchoEnd) {
  return ReadField(at, PrintTextCapacity, echoEnd, initial);
}

// A whole number read at a field wiped over its width, until accept takes it.
template <typename Accept>
int16_t ReadWholeNumber(PrintAt::Pos at, Accept accept, int initial) {
  for (;;) {
    GotoXY(at.x, at.y);
    WriteText(std::string(PrintAt::NumberWidth, ' '));
    int16_t value = 0;
    const std::string offered = initial > 0 ? std::to_string(initial) : std::string();
    initial = 0;  // offered once: a refused entry is asked again from empty
    if (ConvertWholeNumber(ReadField(at, PrintAt::NumberWidth, PrintAt::EchoEnd, offered), value) &&
        accept(value))
      return value;
  }
}

void Label(PrintAt::Pos at, std::string_view text) {
  GotoXY(at.x, at.y);
  WriteText(text);
}

void AskPrintValues() {
  const Rect& r = Region::PrintDialog;
  OpenWindow(r.x1, r.y1, r.x2, r.y2, " C O N T E S T   L O G   P R I N T ", Colour::PrintTitle,
             Colour::PrintFrame);
  ClearWindow();
  TextColor(Colour::PrintLabel);
  Label(PrintAt::RigTitle, "RIG DESCRIPTION");
  Label(PrintAt::RigLabel, "TX/RX :");
  Label(PrintAt::PowerLabel, "POWER :       W");
  Label(PrintAt::AntLabel, "A N T :");
  Label(PrintAt::OperatorsLabel, "OPERATORS :");
  Label(PrintAt::ClubLabel, "CLUB :");

  TextColor(Colour::PrintEntry);
  const char* certificate[] = {" This is to certify that in the contest I have",
                               " have operated my station in accordance to the",
                               " license resolution, contest rules and",
                               " ham-spirit principle`s."};
  for (int i = 0; i < 4; ++i)
    Label({PrintAt::Certificate.x, PrintAt::Certificate.y + i}, certificate[i]);

  // A contest whose values are kept offers them again; another asks afresh.
  const bool kept = ActiveRules().entryFiles3;
  const PrintDialogValues offered = kept ? PrintValuesForExport() : PrintDialogValues{};
  PrintDialog.RigDescription = ReadText(PrintAt::Rig, offered.RigDescription, PrintAt::RigEchoEnd);
  // Below 1 is no power, a negative entry included.
  PrintDialog.PowerWatts = static_cast<uint16_t>(
      ReadWholeNumber(PrintAt::Power, [](int16_t v) { return v >= 1; }, offered.PowerWatts));
  PrintDialog.Antenna = ReadText(PrintAt::Ant, offered.Antenna);
  PrintDialog.OperatorsList = ReadText(PrintAt::Operators, offered.OperatorsList);
  PrintDialog.Club = ReadText(PrintAt::Club, offered.Club);

  TextColor(Colour::PrintLabel);
  Label(PrintAt::LinesLabel, "Lines / page   :       (range 30 - 70)");
  PrintDialog.LinesPerPage = static_cast<uint8_t>(ReadWholeNumber(
      PrintAt::Lines, [](int16_t v) { return v >= 30 && v <= 70; }, offered.LinesPerPage));
  CloseWindow();
}

}  // namespace

void PrintLogDialog() {
  AskPrintValues();
  std::string file;
  const Tally tally = EntryTally();
  WritePrintedLog(file, LoggedQsos(), Params, PrintDialog, tally, tally.Totals(),
                  ProgramUtcNow());
  WriteExportFile(Entry.files.printed, file);
  // After the printed log: failing to keep the values must not cost it.
  if (ActiveRules().entryFiles3) SavePrintValues(Entry.files.printValues, PrintDialog);
}
