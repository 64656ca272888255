// Command words typed into the CALL field. Every command leaves the text
// window on the log area (columns 2-60, rows 7-17) with a green background.
#include <algorithm>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/multipliers.h"
#include "scoring/station_db.h"
#include "utility/line_editor.h"
#include "utility/quit.h"
#include "utility/commands.h"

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

  const auto& list = Scoring.BandMultList[Entry.CurrentBand];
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
  StationDb.StationDbOn = !StationDb.StationDbOn;
  TextBackground(Colour::HeaderBackground);
  SetRegion(Region::Header);
  TextColor(Colour::HeaderText);
  GotoXY(40, 5);
  WriteText(StationDb.StationDbOn ? "ON " : "OFF");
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

}  // namespace

void RunCallFieldCommand(std::string_view text, bool& handled) {
  handled = false;
  text = text.substr(0, 14);
  if (text == "QUIT") {
    handled = true;
    QuitProgram();
  } else if (text == "TIME") {
    handled = true;
    SetClockDialog();
  } else if (text == "ADIF") {
    handled = true;
    // WriteAdifFile(), then "Conversion ready -> " + ContestName + ".ADI !" on row 19.
  } else if (text == "MULT") {
    handled = true;
    ShowMultipliers();
  } else if (text == "HELP") {
    handled = true;
    // ShowHelp() goes here.
    TextBackground(Colour::LogBackground);
  } else if (text == "DISTR") {
    handled = true;
    // ShowDistrictTable() goes here.
  } else if (text == "CHKD") {
    handled = true;
    // ShowDistrictsWorked() goes here.
  } else if (text == "PRINTLOG") {
    handled = true;
    // PrintLogDialog() and WriteCabrilloLog(), then the .FIL and .CBR messages on rows 19 and 20.
  } else if (text == "DBASE") {
    handled = true;
    ToggleStationDb();
  } else if (text == "LOG/RES") {
    handled = true;
    // WriteResFile(), then "Conversion ready   -> " + ContestName + ".RES !" on row 19.
  } else if (text == "MEM") {
    handled = true;
    ShowFreeLogSlots();
  }
}
