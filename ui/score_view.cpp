#include "ui/score_view.h"

#include <string>

#include "console/screen.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/shared_log.h"
#include "model/state.h"
#include "scoring/dupe.h"
#include "scoring/tally.h"
#include "ui/screen_regions.h"

namespace {

// Dupe-window column of the listed QSOs.
constexpr int ListColumn = 8;
// A listed QSO is cut at the window's right edge: wrapping would run into the
// next band's row.
constexpr size_t ListWidth =
    Region::LowerArea.x2 - Region::LowerArea.x1 + 1 - (ListColumn - 1);
// The dupe mark fills the entry line's call column to this column.
constexpr size_t MarkEnd = 11;

std::array<bool, 7> NeededMarks{};

void WriteDxccColumn(const QsoRecord& q) {
  GotoXY(LogCol::Dxcc, Entry.EntryRow);
  WriteText(q.DXCC.view());
  for (size_t i = q.DXCC.size(); i < 6; ++i) WriteChar(' ');
}

}  // namespace

void ResetScoreView() { NeededMarks = {}; }
void SetNeededBandMarks(const std::array<bool, 7>& needed) { NeededMarks = needed; }
const std::array<bool, 7>& NeededBandMarks() { return NeededMarks; }

void DrawDupeWindow(const DupeFacts& facts) {
  TextBackground(Colour::LowerBackground);
  SetRegion(Region::LowerArea);
  ClearWindow();
  TextColor(Colour::LowerText);
  for (uint8_t b = 2; b <= 6; ++b) {
    GotoXY(2, b);
    WriteText(BandText[b]);
    if (NeededMarks[b]) WriteChar('\x01');
  }
  for (uint8_t b = 1; b <= 6; ++b) {
    // This station's own QSO first; else another station's, marked with its name.
    std::string line;
    bool onBand = false;
    if (facts.latest[b] != 0) {
      line = DupeListLine(Slot(facts.latest[b]), ActiveRules().modePerQso);
      onBand = facts.onBand[b];
    } else if (facts.other[b] != 0 && facts.other[b] <= Shared.others.size()) {
      const OtherQso& o = Shared.others[facts.other[b] - 1];
      line = OtherDupeListLine(o.station, o.record, ActiveRules().modePerQso);
      onBand = facts.otherOnBand[b];
    } else {
      continue;
    }
    TextColor(onBand ? Colour::DupeOnBand : Colour::LowerText);
    // Clear the row first, so that a shorter later QSO leaves nothing of an earlier one.
    GotoXY(ListColumn, b);
    ClearToEndOfLine();
    WriteText(line.substr(0, ListWidth));
  }
  SelectLogWindow();
  if (facts.dupe) {
    const QsoRecord& line = Slot(Log.CurrentQsoNr);
    GotoXY(LogCol::Call, Entry.EntryRow);
    TextColor(Colour::DupeMark);
    WriteText(line.CALL.view());
    WriteChar(' ');
    for (size_t p = line.CALL.size() + 1; p <= MarkEnd; ++p) WriteChar('\xDB');
    TextColor(Colour::LogText);
  }
}

bool CheckDupe(std::string_view call, std::string_view band, QsoMode mode) {
  const bool perMode = ActiveRules().modePerQso;
  const DupeFacts facts = FindDupes(call, band, perMode ? std::optional<QsoMode>(mode) : std::nullopt);
  DrawDupeWindow(facts);
  return facts.dupe;
}

void ShowDistrictOnEntryRow(std::string_view dist) {
  GotoXY(LogCol::Dist, Entry.EntryRow);
  WriteText(dist);
}

std::vector<uint16_t> RecomputeScoring(uint16_t edited) {
  std::vector<uint16_t> changed = ContestTally.Rebuild(Log);
  if (edited >= 1 && edited < Log.NewQsoNr) {
    GotoXY(LogCol::Dist, Entry.EntryRow);
    WriteText("    ");
  }
  if (Log.CurrentQsoNr >= 1 && Log.CurrentQsoNr < Log.NewQsoNr) {
    // The whole column, so that a DXCC this QSO lost does not stay on screen.
    const QsoRecord& q = Slot(Log.CurrentQsoNr);
    WriteDxccColumn(q);
    if (!q.DIST.empty()) {
      GotoXY(LogCol::Dist, Entry.EntryRow);
      WriteText(q.DIST.view());
    }
  }
  return changed;
}
