#include "console/files.h"
#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "core/field_editor.h"
#include "core/log.h"
#include "model/clock.h"
#include "model/log_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/dupe.h"
#include "scoring/score_view.h"
#include "scoring/multipliers.h"
#include "scoring/prefix_table.h"
#include "scoring/station_db.h"
#include "scoring/statistics.h"
#include "utility/commands.h"
#include "utility/contest_list.h"
#include "utility/line_editor.h"
#include "utility/log_view.h"
#include "utility/message_line.h"
#include "utility/parameter_screen.h"
#include "utility/quit.h"
#include "core/entry_cycle.h"

#include <string>
#include <vector>

namespace {

bool contestOpen = false;

void LogWindow() {
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
  TextColor(15);
}

// "X and a blank" at a column of the entry row.
void WriteAt(int col, std::string_view text, bool blank = true) {
  GotoXY(col, Entry.EntryRow);
  WriteText(text);
  if (blank) WriteChar(' ');
}

QsoRecord& Line() { return Slot(Log.CurrentQsoNr); }
bool OnNewLine() { return Log.CurrentQsoNr == Log.NewQsoNr; }

// A move out of a report field that lands on the new-QSO line goes on in its
// CALL field: a call typed there has not been looked up or dupe-checked, and
// finishing it straight away would store it with no country and 0 points.
bool MovedOntoTheNewLine(uint16_t editedLine) {
  return Log.CurrentQsoNr != editedLine && OnNewLine();
}

// A one-row magenta announcement in the lower area.
void ShowPopUp(int row, int lastCol, const std::string& text) {
  SetWindow(18, row, lastCol, row);
  TextBackground(5);
  TextColor(15);
  ClearWindow();
  WriteText(text);
  LogWindow();
}

void ShowLoadProblems() {
  if (Log.ignoredBytes != 0)
    ShowMessageLine(20, ".LOG: " + std::to_string(Log.ignoredBytes) + " BYTES IGNORED");
  if (Log.recordsLeftOut != 0)
    ShowMessageLine(19, ".LOG: " + std::to_string(Log.recordsLeftOut) + " QSOS NOT LOADED");
}

// A new QSO past LogCapacity has no slot to go to: refuse it, store nothing.
bool RefusedAsLogFull() {
  if (!OnNewLine() || Log.NewQsoNr <= Log.LogCapacity) return false;
  ShowMessageLine(19, "LOG FULL - QSO NOT STORED");
  Line().CALL.clear();
  return true;
}

std::vector<QsoBytes> LoggedRecordBytes() {
  std::vector<QsoBytes> bytes;
  bytes.reserve(Log.NewQsoNr);
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) bytes.push_back(SerializeQso(Slot(k)));
  return bytes;
}

void WriteRecordsChangedSince(const std::vector<QsoBytes>& before) {
  for (uint16_t k = 1; k <= before.size(); ++k)
    if (k != Log.CurrentQsoNr && SerializeQso(Slot(k)) != before[k - 1]) WriteLogRecord(k);
}

const char TitleRow[] =
    "NR\xCD\xCDUTC\xCD\xCD\xCD\xCD" "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" "BAN\xCDRS\xCD\xCDRR\xCDNRR"
    "\xCD\xCDP\xCD" "DXCC\xCD\xCD\xCD" "DISTR";

void DrawTitleRow() {
  GotoXY(6, 6);
  for (const char* c = TitleRow; *c; ++c) {
    TextColor(*c == '\xCD' ? 7 : 11);
    WriteChar(*c);
  }
}

void AskContestName() {
  WriteLine();
  const int row = ListArchivedContests(5, 3, 73, 19, "*.PAR", 11, 10);
  SetWindow(1, 1, 80, 25);
  std::string name;
  do {
    GotoXY(5, row);
    ClearToEndOfLine();
    WriteText("Enter file name (max. 8 char) : ");
    name = ReadLine(8);
  } while (!IsValidContestName(name));
  CloseWindow();
  // Capitals, as the name on the command line: the contest's files are the
  // same whichever case the operator types, as they were on a DOS disk.
  Entry.ContestName = UpperCaseText(name);
}

}  // namespace

bool ContestOpen() { return contestOpen; }

void ClockTick() {
  ++Clock.DisplayTicks;
  if (Clock.ClockCounting) ++Params.OperatingTicks;
  if (Clock.DisplayTicks > 17) {
    const std::string text = ClockText();
    for (int i = 0; i < 8; ++i) PutCellChar(71 + i, 1, static_cast<uint8_t>(text[i]));
    Clock.DisplayTicks = 0;
  }
  WakeInTicks(18 - Clock.DisplayTicks);  // the clock is all this handler shows
}

void DrawMainFrame() {
  TextBackground(3);
  SetWindow(62, 1, 80, 1);
  ClearWindow();
  WriteText(" TIME -");
  SetWindow(62, 24, 80, 25);
  ClearWindow();
  WriteText("    Alt-H   HELP");
  WriteLine();
  WriteText("  pdlog for Linux");
  TextBackground(4);
  SetWindow(2, 1, 60, 5);
  ClearWindow();
  DrawDoubleBox(5, 1, 54, 3, 15);
  GotoXY(8, 2);
  TextColor(15);
  WriteText(std::string("PORTUGAL DAY DX CONTEST (WW USERS) ver ") + VersionText);
  TextColor(15);
  GotoXY(5, 4);
  WriteText("F I L E   :   " + UpperCaseText(Entry.ContestName));
  GotoXY(5, 5);
  WriteText("C A L L   :   " + Params.StationCall);
  GotoXY(30, 4);
  WriteText("CLASS   : SOMB SSB");
  GotoXY(30, 5);
  WriteText("DBASE   : ON");
  GotoXY(46, 5);
  WriteText(" \xDA\xC4MULTIP\xC4\xBF");
}

void StartUp() {
  contestOpen = false;
  SetWindow(1, 1, 80, 25);
  NormVideo();
  ClearWindow();

  AllocateStationDb();
  StationDb.StationDbCount = 0;
  if (FileExists(StationDbFileName)) LoadStationDb();

  Log.LogCapacity = MaxLogCapacity;
  ClearWindow();
  ResetScoring();
  AllocateLog();

  if (!FileExists(PrefixFileName)) {
    const std::string line = std::string("File ") + PrefixFileName + " missing program aborted...";
    WriteText(line);
    WriteLine();
    throw ProgramExit{0, line};
  }
  LoadPrefixTable();

  Log.CurrentQsoNr = 1;
  Log.NewQsoNr = 1;
  Entry.EntryRow = 1;
  Entry.CurrentBand = 4;
  ClearWindow();

  if (Options.contestArg.empty())
    AskContestName();
  else
    Entry.ContestName = Options.contestArg;
  Entry.ParFileName = Entry.ContestName + ".PAR";
  Entry.LogFileName = Entry.ContestName + ".LOG";

  if (!FileExists(Entry.ParFileName)) ParameterScreen();

  SetWindow(1, 1, 80, 25);
  NormVideo();
  ClearWindow();
  DrawDoubleBox(1, 6, 61, 18, 7);
  DrawTitleRow();

  LogWindow();
  ClearWindow();
  if (FileExists(Entry.ParFileName)) {
    ReadParams();
    if (FileExists(Entry.LogFileName)) {
      LoadLog();
      ShowLogTail();
    }
  }
  contestOpen = true;

  DrawMainFrame();
  DrawStatsFrame();
  DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
  bool handled = false;
  RunCallFieldCommand("HELP", handled);
  CheckDupe("", "");
  ShowLoadProblems();
  SetClockDialog();
  InstallTickHandler(ClockTick);
}

void EntryCycle() {
  enum class Step { Call, AcceptCall, Rs, Rr, Nrr, CheckNrr, Finish };
  Step step = Step::Call;
  std::string callBeforeEdit;

  for (;;) {
    QsoRecord& line = Line();
    const int row = Entry.EntryRow;
    switch (step) {
      case Step::Call: {
        if (OnNewLine()) {
          line.BAND = BandText[Entry.CurrentBand];
          if (line.RS.empty()) line.RS = "59";
          if (line.RR.empty()) line.RR = "59";
        }
        WriteAt(4, line.NR.view());
        WriteAt(9, line.UTC.view());
        WriteAt(29, line.BAND.view());
        WriteAt(32, line.RS.view());
        WriteAt(36, line.RR.view());
        callBeforeEdit = line.CALL.str();
        EditCallField(14, row, 14, line.CALL);
        // A move key may have put the entry line on another QSO.
        WriteAt(14, Line().CALL.view(), false);
        switch (Entry.EditorExit) {
          case Exit::Accepted:
          case Exit::Back:
          case Exit::Jump: step = Step::AcceptCall; break;
          case Exit::Quit: QuitProgram(); break;
          default: break;  // the line may now be another one
        }
        break;
      }

      case Step::AcceptCall: {
        // A command typed over a logged QSO is no edit: the QSO keeps its call
        // while the command runs, so a quit or a signal saves the real one.
        const std::string typed = line.CALL.str();
        if (!OnNewLine()) line.CALL = callBeforeEdit;
        bool handled = false;
        RunCallFieldCommand(typed, handled);
        WriteAt(29, line.BAND.view(), false);
        if (handled) {
          if (OnNewLine()) line.CALL.clear();
          step = Step::Call;
          break;
        }
        line.CALL = typed;
        if (RefusedAsLogFull()) {
          step = Step::Call;
          break;
        }
        std::string dxcc;
        uint8_t points = 0;
        LookupCountry(line.CALL.view(), dxcc, points);
        line.DXCC = dxcc;
        line.P = points;
        if (OnNewLine()) {
          CheckNeededBands(line.DXCC.view());
          line.BAND = BandText[Entry.CurrentBand];
        }
        if (Log.CurrentQsoNr > 1) {
          Entry.DupeFlag = CheckDupe(line.CALL.view(), line.BAND.view());
          if (StationDb.StationDbCount > 0 && line.P == 6) {
            if (!Entry.DupeFlag && StationDb.StationDbOn) LookupStationDb(line.CALL.view());
            if (StationDb.StationDbFound) WriteAt(39, line.NRR.view(), false);
          }
          if (Entry.DupeFlag) line.P = 0;
          GotoXY(44, row);
          WriteNumber(line.P);
          if (IsNewDxccOnBand(Log.CurrentQsoNr, line.DXCC.view(), false)) {
            ShowPopUp(19, static_cast<int>(line.DXCC.size()) + 41,
                      "  " + line.DXCC.str() + "new multipl. on " + line.BAND.str());
          } else if (OnNewLine()) {
            line.DXCC.clear();
          }
        }
        switch (Entry.EditorExit) {
          case Exit::Accepted: step = Step::Rs; break;
          case Exit::Back: step = Step::Rr; break;
          default: step = Step::Nrr; break;
        }
        break;
      }

      case Step::Rs: {
        const uint16_t editedLine = Log.CurrentQsoNr;
        EditReportField(32, row, 3, line.RS);
        WriteAt(32, Line().RS.view());
        switch (Entry.EditorExit) {
          case Exit::Accepted:
          case Exit::Jump: step = Step::Rr; break;
          case Exit::Back:
          case Exit::Wiped: step = Step::Call; break;
          case Exit::Quit: QuitProgram(); break;
          default: break;
        }
        if (MovedOntoTheNewLine(editedLine)) step = Step::Call;
        break;
      }

      case Step::Rr: {
        const uint16_t editedLine = Log.CurrentQsoNr;
        EditReportField(36, row, 3, line.RR);
        WriteAt(36, Line().RR.view());
        switch (Entry.EditorExit) {
          case Exit::Accepted:
          case Exit::Jump: step = Step::Nrr; break;
          case Exit::Back:
          case Exit::Reopen: step = Step::Rs; break;
          case Exit::Wiped: step = Step::Call; break;
          case Exit::Quit: QuitProgram(); break;
          default: break;
        }
        if (MovedOntoTheNewLine(editedLine)) step = Step::Call;
        break;
      }

      case Step::Nrr: {
        const uint16_t editedLine = Log.CurrentQsoNr;
        EditNrrField(39, row, 4, line.NRR);
        if (Line().CALL.empty() || MovedOntoTheNewLine(editedLine)) {
          step = Step::Call;
          break;
        }
        switch (Entry.EditorExit) {
          case Exit::Accepted: step = Step::CheckNrr; break;
          case Exit::Back: step = Step::Rr; break;
          case Exit::Jump:
          case Exit::Wiped: step = Step::Call; break;
          case Exit::Quit: QuitProgram(); break;
          default: break;
        }
        break;
      }

      case Step::CheckNrr: {
        // A move out of a report field can bring a typed call onto the
        // new-QSO line without the accept step; a full log is refused here
        // too, before the district is registered.
        if (RefusedAsLogFull()) {
          step = Step::Call;
          break;
        }
        const std::string nrr = line.NRR.str();
        if (nrr.empty()) {
          step = Step::Finish;
        } else if (IsSerialNumber(nrr)) {
          line.NRR = std::string(nrr.size() < 3 ? 3 - nrr.size() : 0, '0') + nrr;
          step = Step::Finish;
        } else if (!IsDistrictAbbrev(nrr)) {
          line.NRR.clear();
          step = Step::Nrr;
        } else {
          if (IsNewDistrictOnBand(Log.CurrentQsoNr, line.NRR.view(), true) && OnNewLine())
            ShowPopUp(25, static_cast<int>(line.DIST.size()) + 43,
                      "  " + line.DIST.str() + "  new multipl. on " + line.BAND.str());
          step = Step::Finish;
        }
        break;
      }

      case Step::Finish: {
        const bool wasNew = OnNewLine();
        std::vector<QsoBytes> before;
        WriteAt(39, line.NRR.view(), false);
        line.NR = QsoNumberText(Log.CurrentQsoNr);
        WriteAt(4, line.NR.view(), false);
        if (wasNew) {
          line.UTC = QsoTimeText();
          line.DATE = QsoDateText();
          line.BAND = BandText[Entry.CurrentBand];
          Scoring.BandPoints[Entry.CurrentBand] += line.P;
          WriteAt(9, line.UTC.view(), false);
        }
        GotoXY(46, row);
        if (StationDb.StationDbOn && line.P == 6) {
          // Only a district teaches the database; a serial number would store a false one.
          if ((!StationDb.StationDbFound || DistrictNotKnownForCall(line.NRR.view())) &&
              IsDistrictAbbrev(line.NRR.view()))
            AddStationDbEntry(line.CALL.view(), line.NRR.view());
          for (std::string& c : StationDb.StationDbCandidates) c.clear();
        }
        if (wasNew) {
          Scoring.BandQsoCount[Entry.CurrentBand] += 1;
          if (IsNewDxccOnBand(Log.CurrentQsoNr, line.DXCC.view(), true))
            WriteText(line.DXCC.view());
          else
            WriteText("      ");
        } else {
          before = LoggedRecordBytes();
          RecomputeScoring(Log.CurrentQsoNr);
        }
        GotoXY(44, row);
        WriteNumber(line.P);
        WriteLine();
        WriteLogRecord(Log.CurrentQsoNr);
        // The rebuild may move a multiplier to another QSO; that record goes
        // to disk too, or a resume after a crash would lose the multiplier.
        if (!wasNew) WriteRecordsChangedSince(before);
        DrawStatistics(wasNew ? Log.NewQsoNr : static_cast<uint16_t>(Log.NewQsoNr - 1));
        ++Log.CurrentQsoNr;
        if (Log.CurrentQsoNr > Log.NewQsoNr) Log.NewQsoNr = Log.CurrentQsoNr;
        Entry.EntryRow = static_cast<uint8_t>(Entry.EntryRow < 10 ? Entry.EntryRow + 1 : 11);
        Entry.DupeFlag = false;
        step = Step::Call;
        break;
      }
    }
  }
}
