#include "ui/prefix_table_screen.h"

#include <string>

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/prefix_table.h"

namespace {

void ShowLine(const std::string& text) {
  WriteText(text);
  WriteLine();
}

}  // namespace

void LoadPrefixTableScreen() {
  const PrefixTableLoad facts = LoadPrefixTable();
  for (const std::string& note : facts.notes) ShowLine(note);
  const std::string file = std::string(PrefixFileName) + " -> ";
  if (facts.leftOut != 0)
    ShowLine(file + std::to_string(facts.leftOut) + " prefixes left out: the table holds " +
             std::to_string(MaxPrefixEntries) + ".");
  // The super check partial's list, read just before, has its line here too.
  if (const std::string scp = MasterScpLoadLine(); !scp.empty()) ShowLine(scp);
  ShowLine(file + std::to_string(facts.installed) + " prefixes installed.           ...any key...");
  GetKey();
  FlushKeyboard();
}
