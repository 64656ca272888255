#include "core/start_up.h"

#include "core/share.h"
#include <string>

#include "console/files.h"
#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "core/band_keys.h"
#include "core/log.h"
#include "core/message_keys.h"
#include "core/rig_watch.h"
#include "core/share.h"
#include "model/colours.h"
#include "model/contest_files.h"
#include "model/layout.h"
#include "model/notebook_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/call_history.h"
#include "scoring/master_scp.h"
#include "scoring/prefix_table.h"
#include "scoring/rule_set_file.h"
#include "scoring/tally.h"
#include "ui/score_view.h"
#include "scoring/station_db.h"
#include "ui/statistics.h"
#include "ui/commands.h"
#include "ui/contest_list.h"
#include "ui/line_editor.h"
#include "ui/log_view.h"
#include "ui/message_line.h"
#include "ui/parameter_screen.h"
#include "ui/prefix_table_screen.h"
#include "ui/screen_regions.h"

namespace {

bool contestOpen = false;

void ShowLoadProblems() {
  if (Log.ignoredBytes != 0)
    ShowMessageLine(20, ".LOG: " + std::to_string(Log.ignoredBytes) + " BYTES IGNORED");
  if (Log.recordsLeftOut != 0)
    ShowMessageLine(19, ".LOG: " + std::to_string(Log.recordsLeftOut) + " QSOS NOT LOADED");
}

const char TitleRow[] =
    "NR\xCD\xCDUTC\xCD\xCD\xCD\xCD" "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" "BAN\xCDRS\xCD\xCDRR\xCDNRR"
    "\xCD\xCDP\xCD" "DXCC\xCD\xCD\xCD" "DISTR";

void DrawTitleRow() {
  GotoXY(TitleRowX, TitleRowY);
  for (const char* c = TitleRow; *c; ++c) {
    TextColor(*c == '\xCD' ? Colour::TitleRule : Colour::TitleLabel);
    WriteChar(*c);
  }
}

void AskContestName() {
  WriteLine();
  const int row = ListArchivedContests(5, 3, 73, 19, "*.PAR", Colour::ListTitle, Colour::ListFrame);
  SetRegion(Region::Screen);
  std::string name;
  do {
    GotoXY(5, row);
    ClearToEndOfLine();
    WriteText("Enter file name (max. 8 char) : ");
    // Escape on the empty prompt is the way out: nothing has been written yet.
    if (!ReadLineOrGiveUp(8, name)) throw ProgramExit{0, {}};
  } while (!IsValidContestName(name));
  CloseWindow();
  // Capitals, as the name on the command line: the contest's files are the
  // same whichever case the operator types, as they were on a DOS disk.
  Entry.files = ContestFilesFor(UpperCaseText(name));
}

constexpr const char* MissingPrefixTableHint =
    "pdlog: copy the shipped data/PFXWRLD.DAT into the contest directory, or make one from "
    "Debian's cty.csv: pdlog --make-prefix-table /usr/share/hamradio-files/cty.csv > PFXWRLD.DAT";

// The station database, the log slots and the prefix table; the run ends
// when the prefix table is missing.
void LoadReferenceData() {
  AllocateStationDb();
  StationDb.count = 0;
  if (FileExists(StationDbFileName)) LoadStationDb();
  ActOnSignals();

  ClearWindow();
  ContestTally.Reset();
  PrepareLog(Log, ActiveRules());

  if (!FileExists(PrefixFileName)) {
    const std::string line = std::string("File ") + PrefixFileName + " missing program aborted...";
    WriteText(line);
    WriteLine();
    // A run that could not start is a failure; the second line says where a
    // table comes from.
    throw ProgramExit{2, line + "\n" + MissingPrefixTableHint};
  }
  // Before the prefix table, so that its screen can tell what it found.
  if (!Options.scpInBackground) {
    LoadMasterScp(Options.scpFile, Options.scpSystemFile);
    ActOnSignals();
    IndexMasterScp();
    ActOnSignals();
  }
  LoadCallHistory(Options.callHistoryFile);
  ActOnSignals();
  LoadPrefixTableScreen();
}

// The contest's name from the command line or the prompt, and its files.
void ChooseContest() {
  if (Options.contestArg.empty())
    AskContestName();
  else
    Entry.files = ContestFilesFor(Options.contestArg);
  // Before anything of the contest is written: a --rules that contradicts it
  // ends the run here.
  const RuleSetChoice choice = ChooseRuleSet(Entry.files, Options.rules);
  if (!choice.rules) throw ProgramExit{2, choice.refusal};
  const ContestRules& rules = *choice.rules;
  if (rules.needsContinents && PrefixTable.continentOf.empty())
    throw ProgramExit{2, std::string("pdlog: ") + PrefixFileName +
                             " gives no continents, which the " + std::string(rules.id) +
                             " rules score by: make it anew with pdlog --make-prefix-table "
                             "/usr/share/hamradio-files/cty.csv > " + PrefixFileName};
  ContestTally.Reset(rules);
  // The log's format and room are the rule set's.
  PrepareLog(Log, rules);
  OpenContestFiles();
  if (!FileExists(Entry.files.par)) {
    ParameterScreen();
    // Kept once the contest exists; a contest of the default rules needs
    // none, as the contests made before rule sets could be chosen.
    if (&rules != &DefaultRules()) StoreRuleSet(Entry.files, rules.id);
  }
}

// The log frame, then the parameters and the log read into it.
void OpenContest() {
  SetRegion(Region::Screen);
  NormVideo();
  ClearWindow();
  const Rect& f = Region::LogFrame;
  DrawDoubleBox(f.x1, f.y1, f.x2, f.y2, Colour::LogFrame);
  DrawTitleRow();

  SelectLogWindow();
  ClearWindow();
  if (FileExists(Entry.files.par)) {
    ReadParams();
    if (FileExists(Entry.files.log)) {
      LoadLog();
      ActOnSignals();
      ShowLogTail();
    }
  }
  if (FileExists(NotebookFileName())) LoadNotebook();
  contestOpen = true;
}

}  // namespace

bool ContestOpen() { return contestOpen; }

void DrawMainFrame() {
  TextBackground(Colour::SideBackground);
  SetRegion(Region::ClockBar);
  ClearWindow();
  WriteText(" TIME -");
  SetRegion(Region::HelpHint);
  ClearWindow();
  WriteText("    Alt-H   HELP");
  WriteLine();
  WriteText("  pdlog for Linux");
  TextBackground(Colour::HeaderBackground);
  SetRegion(Region::Header);
  ClearWindow();
  DrawDoubleBox(5, 1, 54, 3, Colour::HeaderText);
  GotoXY(8, 2);
  TextColor(Colour::HeaderText);
  WriteText(std::string("PORTUGAL DAY DX CONTEST (WW USERS) ver ") + VersionText);
  GotoXY(5, 4);
  WriteText("F I L E   :   " + UpperCaseText(Entry.files.name));
  GotoXY(5, 5);
  WriteText("C A L L   :   " + Params.StationCall);
  GotoXY(30, 4);
  WriteText(std::string(ActiveRules().classLine));
  GotoXY(30, 5);
  WriteText("DBASE   : ON");
  GotoXY(46, 5);
  WriteText(" \xDA\xC4MULTIP\xC4\xBF");
}

void StartUp() {
  contestOpen = false;
  SetRegion(Region::Screen);
  NormVideo();
  ClearWindow();
  LoadReferenceData();

  Log.CurrentQsoNr = 1;
  Log.NewQsoNr = 1;
  Entry.EntryRow = 1;
  Entry.CurrentBand = 4;
  ClearWindow();
  ChooseContest();
  OpenContest();
  StartSharing();

  DrawMainFrame();
  DrawStatsFrame();
  DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
  DrawModeInHeader();
  RunCallFieldCommand("HELP");
  CheckDupe("", "");
  ShowLoadProblems();
  LoadMessages();
  SetClockDialog();
  InstallTickHandler(ProgramTick);
}
