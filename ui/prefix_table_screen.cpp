#include "ui/prefix_table_screen.h"

#include <string>

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/state.h"
#include "scoring/call_history.h"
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
  const int scpRow = WhereY();
  const std::string scp = MasterScpLoadLine();
  if (!scp.empty()) ShowLine(scp);
  if (const std::string history = CallHistoryLoadLine(); !history.empty()) ShowLine(history);
  ShowLine(file + std::to_string(facts.installed) + " prefixes installed.           ...any key...");
  // A list still being read gets its count on its line as soon as it is
  // counted (a millisecond or two), unless a key comes first.
  if (MasterScpLoading()) {
    bool key = false;
    while (!key && !MasterScpCounted()) key = WaitMillisecondsOrKey(1);
    if (!key && MasterScpLoadLine() != scp) {
      const int x = WhereX(), y = WhereY();
      GotoXY(1, scpRow);
      ClearToEndOfLine();
      WriteText(MasterScpLoadLine());
      GotoXY(x, y);
    }
  }
  GetKey();
  FlushKeyboard();
}
