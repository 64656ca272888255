// Command words typed into the CALL field. Every command leaves the text
// window on the log area (columns 2-60, rows 7-17) with a green background.
#include <algorithm>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "export/adif.h"
#include "export/cabrillo.h"
#include "export/output.h"
#include "export/res.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "scoring/station_db.h"
#include "ui/district_lists.h"
#include "ui/help.h"
#include "ui/line_editor.h"
#include "ui/message_line.h"
#include "ui/print_dialog.h"
#include "ui/quit.h"
#include "ui/rate_view.h"
#include "ui/commands.h"
#include "ui/screen_regions.h"

namespace {

// Ordering by the first two characters only, a blank counting as 47, so a
// one-letter country comes before the two-letter keys of its letter.
int MultSortValue(const std::string& key) {
  auto code = [&](size_t i) {
    const auto c = i < key.size() ? static_cast<unsigned char>(key[i]) : ' ';
    return c == ' ' ? 47 : static_cast<int>(c);
  };
  return 100 * code(0) + code(1);
}

// The multipliers of CurrentBand in the lower area, paged after 52 entries.
void ShowMultipliers() {
  TextBackground(Colour::LogBackground);
  SetRegion(Region::LowerArea);
  ClearWindow();
  TextColor(Colour::LogText);

  const auto& list = ContestTally.Keys(Entry.CurrentBand);
  std::vector<const std::string*> entries;
  for (const std::string& key : list) {
    if (key.empty()) break;
    entries.push_back(&key);
  }
  std::vector<const std::string*> sorted;
  for (const std::string* key : entries) {
    const int value = MultSortValue(*key);
    if (value >= 4747 && value < 9999) sorted.push_back(key);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string* a, const std::string* b) {
    return MultSortValue(*a) < MultSortValue(*b);
  });

  int position = 1;
  for (const std::string* key : sorted) {
    if (position == 53) {
      WriteText(" --> ");
      GetKey();
      position = 1;
      WriteText(" " + *key + " ");
    } else {
      WriteText(*key);
      ++position;
    }
  }
  WriteText(" (" + std::to_string(entries.size()) + ")");
  FlushKeyboard();
  SelectLogWindow();
}

void ToggleStationDb() {
  StationDb.on = !StationDb.on;
  TextBackground(Colour::HeaderBackground);
  SetRegion(Region::Header);
  TextColor(Colour::HeaderText);
  GotoXY(40, 5);
  WriteText(StationDb.on ? "ON " : "OFF");
  SelectLogWindow();
}

void ShowFreeLogSlots() {
  SetRegion(Region::MemoryLine);
  TextBackground(Colour::MemoryBackground);
  TextColor(Colour::MessageText);
  ClearWindow();
  const int free = static_cast<int>(Log.LogCapacity) - static_cast<int>(Log.NewQsoNr) + 1;
  WriteText("  Memory available for " + std::to_string(free) + " QSO`s");
  SelectLogWindow();
}

// Run one export and show its result strip; a failed write is shown instead
// and the contest goes on.
template <typename Export>
void ExportWithResult(int row, Export write, const std::string& done) {
  try {
    write();
    ShowMessageLine(row, done);
  } catch (const ExportFailure& failure) {
    ShowMessageLine(row, ExportFailureMessage(failure));
  }
}


void Quit() { QuitProgram(); }
void Time() { SetClockDialog(); }
void Adif() { ExportWithResult(ResultRow, WriteAdifFile, "Conversion ready -> " + Entry.files.adif + " !"); }
void Help() {
  ShowHelp();
  TextBackground(Colour::LogBackground);
}
// The Cabrillo file is the entry itself: it is written even when the printed log failed.
void PrintLog() {
  ExportWithResult(ResultRow, PrintLogDialog, "Contest log  OK -> " + Entry.files.printed + " !");
  ExportWithResult(SecondResultRow, WriteCabrilloLog, "Cabrillo file OK -> " + Entry.files.cabrillo + " !");
}
void LogRes() {
  ExportWithResult(ResultRow, WriteResFile, "Conversion ready   -> " + Entry.files.res + " !");
}

struct Command {
  std::string_view word;
  void (*run)();
};

constexpr Command Commands[] = {
    {"QUIT", Quit},
    {"TIME", Time},
    {"ADIF", Adif},
    {"MULT", ShowMultipliers},
    {"RATE", ShowRateView},
    {"HELP", Help},
    {"DISTR", ShowDistrictTable},
    {"CHKD", ShowDistrictsWorked},
    {"PRINTLOG", PrintLog},
    {"DBASE", ToggleStationDb},
    {"LOG/RES", LogRes},
    {"MEM", ShowFreeLogSlots},
};

}  // namespace

bool RunCallFieldCommand(std::string_view text) {
  text = text.substr(0, 14);
  for (const Command& c : Commands) {
    if (c.word != text) continue;
    c.run();
    return true;
  }
  return false;
}
