// The entry cycle: each step edits or checks one field of the line on the
// entry row and returns the step that comes next. The line is taken anew at
// every step, since a move key may have put the entry line on another QSO.
#include "core/entry_cycle.h"

#include <optional>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "core/band_keys.h"
#include "core/feeds.h"
#include "core/field_editor.h"
#include "core/message_keys.h"
#include "model/clock.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/log_file.h"
#include "model/shared_log.h"
#include "model/state.h"
#include "scoring/merged_scoring.h"
#include "scoring/prefix_table.h"
#include "scoring/station_db.h"
#include "scoring/tally.h"
#include "ui/commands.h"
#include "ui/district_lists.h"
#include "ui/log_view.h"
#include "ui/message_line.h"
#include "ui/quit.h"
#include "ui/score_view.h"
#include "ui/statistics.h"
#include "radio/rig.h"
#include "ui/screen_regions.h"

namespace {

enum class Step { Call, AcceptCall, Rs, Rr, Nrr, CheckNrr, Finish };

struct Cycle {
  Step step = Step::Call;
  std::string callBeforeEdit;  // the CALL as it was when its field was opened
  Exit callExit = Exit::Accepted;
};

QsoRecord& Line() { return Slot(Log.CurrentQsoNr); }

// "X and a blank" at a column of the entry row.
void WriteAt(int col, std::string_view text, bool blank = true) {
  GotoXY(col, Entry.EntryRow);
  WriteText(text);
  if (blank) WriteChar(' ');
}

// A move out of a report field that lands on the new-QSO line goes on in its
// CALL field: a call typed there has not been looked up or dupe-checked, and
// finishing it straight away would store it with no country and 0 points.
bool MovedOntoTheNewLine(uint16_t editedLine) {
  return Log.CurrentQsoNr != editedLine && OnNewLine();
}

// A one-row magenta announcement in the lower area.
void ShowPopUp(int row, int lastCol, const std::string& text) {
  SetWindow(PopUpCol, row, lastCol, row);
  TextBackground(Colour::MessageBackground);
  TextColor(Colour::MessageText);
  ClearWindow();
  WriteText(text);
  SelectLogWindow();
}

// A new QSO past LogCapacity has no slot to go to: refuse it, store nothing.
// A follower logs nothing: its .LOG is the shared contest's.
bool RefusedAsLogFull() {
  if (!OnNewLine()) return false;
  if (Options.follow) {
    ShowMessageLine(19, "FOLLOWING - QSO NOT STORED");
  } else {
    if (Log.NewQsoNr <= Log.LogCapacity) return false;
    ShowMessageLine(19, "LOG FULL - QSO NOT STORED");
  }
  Line().CALL.clear();
  return true;
}

// The edited line and every other record the rebuild changed (a multiplier
// may move to another QSO): they reach the disk together, through the
// journal, or a resume after a crash between them would lose the multiplier.
void WriteEditedRecords(const std::vector<uint16_t>& rebuilt) {
  std::vector<uint16_t> records{Log.CurrentQsoNr};
  for (uint16_t k : rebuilt)
    if (k != Log.CurrentQsoNr) records.push_back(k);
  WriteLogRecords(records);
}

Step CallStep(Cycle& cycle) {
  QsoRecord& line = Line();
  const bool modes = ActiveRules().modePerQso;
  if (OnNewLine()) {
    line.BAND = BandText[Entry.CurrentBand];
    if (modes) line.Mode = Entry.CurrentMode;
    if (line.RS.empty()) line.RS = DefaultReport(line.Mode);
    if (line.RR.empty()) line.RR = DefaultReport(line.Mode);
  }
  if (modes) DrawModeColumn(Entry.EntryRow, line.Mode);
  WriteAt(LogCol::Nr, line.NR.view());
  WriteAt(LogCol::Utc, line.UTC.view());
  WriteAt(LogCol::Band, line.BAND.view());
  WriteAt(LogCol::Rs, line.RS.view());
  WriteAt(LogCol::Rr, line.RR.view());
  cycle.callBeforeEdit = line.CALL.str();
  cycle.callExit = EditCallField(LogCol::Call, Entry.EntryRow, 14, line.CALL);
  WriteAt(LogCol::Call, Line().CALL.view(), false);
  switch (cycle.callExit) {
    case Exit::Accepted:
    case Exit::Back:
    case Exit::Jump: return Step::AcceptCall;
    case Exit::Quit: QuitProgram(); return Step::Call;
    case Exit::PartialCheck: PartialCallCheck(Line().CALL.view()); return Step::Call;
    default: return Step::Call;  // the line may now be another one
  }
}

// The station database's code for a call that the contest's rules do not
// know for it: said, not filled in.
void ShowCodeNotFilled(const QsoRecord& line, const std::string& code) {
  const ContestRules& rules = ActiveRules();
  const std::optional<DistrictArea> area = AreaOfEntity(line.DXCC.view());
  const std::string why = FindDistrict(rules, code) != nullptr && area
                              ? "NO " + std::string(AreaName(*area)) + " CODE"
                              : std::string("UNKNOWN");
  ShowMessageLine(25, "DBASE SAYS " + code + ": " + why + " BY THE " + std::string(rules.id) + " RULES");
}

// The dupe check, the station database and the new-country announcement of
// an accepted call.
void CheckAcceptedCall(QsoRecord& line) {
  Entry.DupeFlag = CheckDupe(line.CALL.view(), line.BAND.view(), line.Mode);
  // A district filled in, by the station database or the call history, is a
  // suggestion the operator may type over.
  const bool nrrWasEmpty = line.NRR.empty();
  if (StationDb.count > 0 && IsPortugueseQso(ActiveRules(), line.P)) {
    if (!Entry.DupeFlag && StationDb.on) LookupStationDb(line.CALL.view());
    if (StationDb.found) WriteAt(NrrColumn(), line.NRR.view(), false);
    if (!StationDb.codeNotFilled.empty()) ShowCodeNotFilled(line, StationDb.codeNotFilled);
  }
  PrefillFromCallHistory(line);
  if (nrrWasEmpty && !line.NRR.empty() && OnNewLine()) Editor.NrrSuggestedOn = Log.CurrentQsoNr;
  if (Entry.DupeFlag) line.P = 0;
  WritePoints(Entry.EntryRow, line.P);
  const uint8_t band = BandIndexOf(line.BAND.view());
  if (ContestTally.IsNewCountryOnBand(band, line.DXCC.view())) {
    // In a shared contest announced only when no station has it yet.
    if (!Shared.on || MergedTally().IsNewCountryOnBand(band, line.DXCC.view()))
      ShowPopUp(19, static_cast<int>(line.DXCC.size()) + 41,
                "  " + line.DXCC.str() + "new multipl. on " + line.BAND.str());
  } else if (OnNewLine()) {
    line.DXCC.clear();
  }
}

// CW or SSB typed in CALL, in a contest with a mode per QSO.
std::optional<QsoMode> ModeWord(const std::string& text) {
  if (!ActiveRules().modePerQso) return std::nullopt;
  if (text == "CW") return QsoMode::Cw;
  if (text == "SSB") return QsoMode::Ssb;
  return std::nullopt;
}

// The kHz a new QSO is stored with. A radio on another frequency than the
// line's band is shown first: Enter stores the QSO with the band's edge,
// Escape goes back to the line. False when the operator went back.
bool TakeFrequency(QsoRecord& line) {
  const RigReading reading = LastRigReading();
  const uint8_t band = Entry.CurrentBand;
  const FinishedFrequency f = FrequencyOfFinishedQso(reading, ContestBandOfHz(reading.hz), band,
                                                     static_cast<uint32_t>(BandEdgesHz[band].lowHz / 1000));
  if (f.radioElsewhere) {
    ShowMessageLine(ResultRow, "RIG " + std::to_string(KhzOfHz(reading.hz)) + " KHZ, NOT " +
                                   RemoveChar(BandText[band], ' ') + " M: ENTER=LOG");
    RingBell();
    for (;;) {
      const PcKey key = GetKey();
      if (key.extended()) continue;
      if (key.ch == Key::Escape) return false;
      if (key.ch == Key::Enter) break;
    }
  }
  line.Khz = f.khz;
  return true;
}

// A number of 4 or 5 digits, no call: the kHz to tune the radio to.
bool IsFrequencyEntry(const std::string& text) {
  if (text.size() < 4 || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void RedrawOtherRows(const std::vector<uint16_t>& changed);

// In a shared contest a logged QSO's call emptied and accepted is its wipe:
// stored at once (as the quit would store it) and sent as a tombstone; the
// QSO leaves the merged log. The line keeps its place in the .LOG.
Step WipeStep(QsoRecord& line) {
  line.DXCC.clear();
  line.DIST.clear();
  line.P = 0;
  const std::vector<uint16_t> rebuilt = RecomputeScoring(Log.CurrentQsoNr);
  RedrawOtherRows(rebuilt);
  WriteEditedRecords(rebuilt);
  DrawLogLine(Log.CurrentQsoNr, Entry.EntryRow);
  DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
  return Step::Call;
}

Step AcceptCallStep(Cycle& cycle) {
  QsoRecord& line = Line();
  // A command typed over a logged QSO is no edit: the QSO keeps its call
  // while the command runs, so a quit or a signal saves the real one.
  const std::string typed = line.CALL.str();
  if (!OnNewLine()) line.CALL = cycle.callBeforeEdit;
  if (RecordCommand(typed)) {
    if (OnNewLine()) line.CALL.clear();
    return Step::Call;
  }
  if (IsFrequencyEntry(typed)) {
    // Sent to the radio and never logged. With no radio answering it is
    // refused like a command word this build lacks: the new line keeps the
    // number to be corrected, a logged QSO its call.
    const bool sent = RequestRigFrequency(std::stoll(typed) * 1000);
    if (!sent) RefuseInput();
    if (OnNewLine()) line.CALL = sent ? std::string() : typed;
    return Step::Call;
  }
  if (const std::optional<QsoMode> mode = ModeWord(typed)) {
    // On the new line the mode of new QSOs, on a logged QSO its own (stored
    // when its line is finished).
    if (OnNewLine()) {
      SetModeOfNewQsos(*mode);
      line.CALL.clear();
    } else {
      line.Mode = *mode;
      DrawModeColumn(Entry.EntryRow, line.Mode);
    }
    return Step::Call;
  }
  const bool handled = RunCallFieldCommand(typed);
  WriteAt(LogCol::Band, line.BAND.view(), false);
  if (handled) {
    if (OnNewLine()) line.CALL.clear();
    return Step::Call;
  }
  line.CALL = typed;
  if (typed.empty() && Shared.on && OnLoggedLine()) return WipeStep(line);
  if (RefusedAsLogFull()) return Step::Call;
  const Country country = LookupCountry(line.CALL.view());
  line.DXCC = country.dxcc;
  line.P = country.points;
  if (OnNewLine()) {
    SetNeededBandMarks(ContestTally.NeededBands(line.DXCC.view()));
    line.BAND = BandText[Entry.CurrentBand];
  }
  if (Log.CurrentQsoNr > 1) CheckAcceptedCall(line);
  switch (cycle.callExit) {
    case Exit::Accepted: return Step::Rs;
    case Exit::Back: return Step::Rr;
    default: return Step::Nrr;
  }
}

// RS or RR: the report editor at col, and where each exit leads.
Step ReportStep(Step self, int col, FixedText<3> QsoRecord::*field) {
  const uint16_t editedLine = Log.CurrentQsoNr;
  const Exit exit = EditReportField(col, Entry.EntryRow, 3, Line().*field);
  WriteAt(col, (Line().*field).view());
  if (MovedOntoTheNewLine(editedLine)) return Step::Call;
  const bool rs = self == Step::Rs;
  switch (exit) {
    case Exit::Accepted:
    case Exit::Jump: return rs ? Step::Rr : Step::Nrr;
    case Exit::Back: return rs ? Step::Call : Step::Rs;
    case Exit::Reopen: return self == Step::Rr ? Step::Rs : self;
    case Exit::Wiped: return Step::Call;
    case Exit::Quit: QuitProgram(); return self;
    default: return self;
  }
}

Step NrrStep(Cycle&) {
  const uint16_t editedLine = Log.CurrentQsoNr;
  const Exit exit = EditNrrField(NrrColumn(), Entry.EntryRow, 4, Line().NRR);
  if (Line().CALL.empty() || MovedOntoTheNewLine(editedLine)) return Step::Call;
  switch (exit) {
    case Exit::Accepted: return Step::CheckNrr;
    case Exit::Back: return Step::Rr;
    case Exit::Jump:
    case Exit::Wiped: return Step::Call;
    case Exit::Quit: QuitProgram(); return Step::Nrr;
    default: return Step::Nrr;
  }
}

// A code of another area than the call's entity (ST for a CU call) is taken,
// with a warning: the call may be a portable one the table does not know.
void WarnOfACodeOutOfItsArea(const QsoRecord& line) {
  const ContestRules& rules = ActiveRules();
  if (!rules.codesByArea) return;
  const DistrictRule* district = FindDistrict(rules, line.NRR.view());
  const std::optional<DistrictArea> area = AreaOfEntity(LookupCountry(line.CALL.view()).dxcc);
  if (district == nullptr || !area || district->area == *area) return;
  ShowMessageLine(19, std::string(district->code) + ": " + std::string(AreaName(district->area)) +
                          " CODE, " + line.CALL.str() + ": " + std::string(AreaName(*area)));
}

Step CheckNrrStep(Cycle&) {
  // A move out of a report field can bring a typed call onto the new-QSO
  // line without the accept step; a full log is refused here too, before
  // the district is registered.
  if (RefusedAsLogFull()) return Step::Call;
  QsoRecord& line = Line();
  const std::string nrr = line.NRR.str();
  if (nrr.empty()) return Step::Finish;
  if (IsSerialNumber(nrr)) {
    line.NRR = std::string(nrr.size() < 3 ? 3 - nrr.size() : 0, '0') + nrr;
    return Step::Finish;
  }
  if (!IsDistrictCode(ActiveRules(), nrr)) {
    line.NRR.clear();
    RefuseInput();  // or keys typed ahead land in the field asked for again unnoticed
    return Step::Nrr;
  }
  WarnOfACodeOutOfItsArea(line);
  // The district is counted when the line is finished, on the band it is
  // finished on; here it is only announced.
  const uint8_t band = OnNewLine() ? Entry.CurrentBand : BandIndexOf(line.BAND.view());
  if (ContestTally.IsNewDistrictOnBand(band, nrr)) {
    const std::string dist = DistrictKey(nrr).substr(0, 3);
    ShowDistrictOnEntryRow(dist);
    if (OnNewLine() && (!Shared.on || MergedTally().IsNewDistrictOnBand(band, nrr)))
      ShowPopUp(25, static_cast<int>(dist.size()) + 43,
                "  " + dist + "  new multipl. on " + line.BAND.str());
  }
  return Step::Finish;
}

// Only a district teaches the station database; a serial number would store a false one.
void LearnStation(const QsoRecord& line) {
  if (!StationDb.on || !IsPortugueseQso(ActiveRules(), line.P)) return;
  if ((!StationDb.found || DistrictNotKnownForCall(line.NRR.view())) &&
      IsDistrictCode(ActiveRules(), line.NRR.view()))
    LearnStationDbEntry(line.CALL.view(), line.NRR.view());
  for (std::string& c : StationDb.candidates) c.clear();
}

// The rows of the page, other than the entry row, whose QSO the rebuild changed.
void RedrawOtherRows(const std::vector<uint16_t>& changed) {
  const int first = Log.CurrentQsoNr - Entry.EntryRow + 1;  // the QSO on row 1
  for (uint16_t k : changed) {
    const int row = k - first + 1;
    if (k != Log.CurrentQsoNr && row >= 1 && row <= LogPageRows) DrawLogLine(k, row);
  }
}

Step FinishStep(Cycle&) {
  QsoRecord& line = Line();
  const bool wasNew = OnNewLine();
  const int row = Entry.EntryRow;
  if (wasNew && ActiveRules().modePerQso) {
    if (!TakeFrequency(line)) return Step::Nrr;
    line.Mode = Entry.CurrentMode;
    line.SentNr = Log.CurrentQsoNr;
  }
  WriteAt(NrrColumn(), line.NRR.view(), false);
  line.NR = QsoNumberText(Log.CurrentQsoNr);
  WriteAt(LogCol::Nr, line.NR.view(), false);
  if (wasNew) {
    line.UTC = QsoTimeText();
    line.DATE = QsoDateText();
    line.BAND = BandText[Entry.CurrentBand];
    WriteAt(LogCol::Utc, line.UTC.view(), false);
  }
  GotoXY(LogCol::Dxcc, row);
  std::vector<uint16_t> rebuilt;  // the QSOs whose DXCC, DIST or P the rebuild changed
  if (wasNew) {
    if (ContestTally.Count(Log.CurrentQsoNr, line, KeyOrder::DistrictFirst).newCountry)
      WriteText(line.DXCC.view());
    else
      WriteText("      ");
  } else {
    rebuilt = RecomputeScoring(Log.CurrentQsoNr);
    RedrawOtherRows(rebuilt);
  }
  WritePoints(row, line.P);
  WriteLine();
  if (wasNew)
    WriteLogRecord(Log.CurrentQsoNr);
  else
    WriteEditedRecords(rebuilt);
  FeedQsoStored(wasNew, Log.CurrentQsoNr, rebuilt);
  // After the QSO is stored: a failure to store the station must not cost it.
  LearnStation(line);
  const uint16_t qsoCount = wasNew ? Log.NewQsoNr : static_cast<uint16_t>(Log.NewQsoNr - 1);
  ++Log.CurrentQsoNr;
  if (Log.CurrentQsoNr > Log.NewQsoNr) Log.NewQsoNr = Log.CurrentQsoNr;
  // Drawn once the QSO is in the log: a shared contest's figures count it from there.
  DrawStatistics(qsoCount);
  Entry.EntryRow = static_cast<uint8_t>(Entry.EntryRow < LogPageRows - 1 ? Entry.EntryRow + 1
                                                                          : LogPageRows);
  // The line end on the last row scrolled the window: the row the entry line
  // moved to is empty, and the call step draws only some of a logged QSO's
  // fields.
  if (row == LogPageRows && OnLoggedLine()) DrawLogLine(Log.CurrentQsoNr, LogPageRows);
  Entry.DupeFlag = false;
  return Step::Call;
}

Step RunStep(Cycle& cycle) {
  switch (cycle.step) {
    case Step::Call: return CallStep(cycle);
    case Step::AcceptCall: return AcceptCallStep(cycle);
    case Step::Rs: return ReportStep(Step::Rs, LogCol::Rs, &QsoRecord::RS);
    case Step::Rr: return ReportStep(Step::Rr, LogCol::Rr, &QsoRecord::RR);
    case Step::Nrr: return NrrStep(cycle);
    case Step::CheckNrr: return CheckNrrStep(cycle);
    case Step::Finish: return FinishStep(cycle);
  }
  return Step::Call;
}

}  // namespace

void EntryCycle() {
  Cycle cycle;
  for (;;) {
    // Every step may have moved the entry line; a visit to a logged QSO
    // starts with a copy of its record, for a signal to fall back on.
    TrackVisit();
    cycle.step = RunStep(cycle);
  }
}
