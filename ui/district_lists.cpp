/*
 * Draws the district tables and checks typed parts of a call against the log and MASTER.SCP. The
 * district views share one page split of the active rules and take their worked marks from the
 * multiplier keys in ContestTally. The searches only return QSO numbers or views; the partial call
 * views then read the records through Slot. Whatever draws in the lower area ends by selecting the
 * log window again, because the screen calls act on the window that is current.
 */
#include "ui/district_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/log_call_index.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/tally.h"
#include "ui/screen_regions.h"

// The added 1 is the column starting at FirstCol itself. LiveMatches sizes its arrays by MaxCalls
// while LivePartialList computes places from Rows and ColStep, so changing one constant alone
// would put the two out of step.
static_assert(LiveList::MaxCalls ==
                  ((LiveList::LastCol - LiveList::FirstCol) / LiveList::ColStep + 1) * LiveList::Rows,
              "the live list holds as many calls as its columns show");

namespace {

bool Contains(std::string_view call, std::string_view text) {
  // find reports a hit at 0 for an empty text, so without the first test every call would match.
  return !text.empty() && call.find(text) != std::string_view::npos;
}

// The lower area as the current text window, cleared in blue, white text.
void OpenLowerArea() {
  SetRegion(Region::LowerArea);
  TextBackground(Colour::LowerBackground);
  ClearWindow();
  TextColor(Colour::LowerText);
}

}  // namespace

// The pages of the district lists: every code on one, or a page an area.
std::vector<std::vector<const DistrictRule*>> DistrictPages(const ContestRules& rules) {
  std::vector<std::vector<const DistrictRule*>> pages;
  for (const DistrictRule& d : rules.districts) {
    // Only a change of area between neighbours starts a page: areas 1, 1, 2 give pages of two and
    // one, so the codes of an area must stand together in the rules. The pages point into
    // rules.districts, which must outlive them; no districts means no pages.
    if (pages.empty() || (rules.codesByArea && pages.back().back()->area != d.area)) pages.emplace_back();
    pages.back().push_back(&d);
  }
  return pages;
}

void ShowDistrictTable() {
  const ContestRules& rules = ActiveRules();
  const auto pages = DistrictPages(rules);
  for (size_t page = 0; page < pages.size(); ++page) {
    const Rect& d = rules.codesByArea ? Region::DistrictTableAreaDialog : Region::DistrictTableDialog;
    const std::string title =
        rules.codesByArea ? " " + std::string(AreaName(pages[page].front()->area)) + " (" +
                                std::to_string(page + 1) + "/" + std::to_string(pages.size()) + ") "
                          : std::string(" CT PROV. ");
    OpenWindow(d.x1, d.y1, d.x2, d.y2, title, Colour::DistrictTableTitle, Colour::DistrictTableFrame);
    ClearWindow();
    int row = 1;
    for (const DistrictRule* district : pages[page]) {
      GotoXY(3, row++);
      WriteText(std::string(district->code) + " - " + std::string(district->name));
    }
    // Keys typed ahead or repeated are dropped after the wait, so that one long press does not run
    // through the following pages.
    GetKey();
    FlushKeyboard();
    CloseWindow();
  }
}

bool DistrictWorkedOnBand(uint8_t b, std::string_view text) {
  if (b < 1 || b > 6) return false;
  const auto& list = ContestTally.Keys(b);
  // Key 1 is examined even on an empty list; it is empty then and matches nothing.
  const int count = std::clamp<int>(ContestTally.KeyCount(b), 1, MultKeysPerBand);
  for (int i = 0; i < count; ++i)
    if (RemoveChar(list[i], ' ') == text) return true;
  return false;
}

void ShowDistrictsWorked() {
  const ContestRules& rules = ActiveRules();
  const auto pages = DistrictPages(rules);
  for (size_t page = 0; page < pages.size(); ++page) {
    const Rect& d = Region::DistrictsWorkedDialog;
    const std::string title =
        rules.codesByArea ? " " + std::string(AreaName(pages[page].front()->area)) +
                                " WKD/REMAINING (" + std::to_string(page + 1) + "/" +
                                std::to_string(pages.size()) + ") "
                          : std::string(" CT DISTRICTs WKD/REMAINING ");
    OpenWindow(d.x1, d.y1, d.x2, d.y2, title, Colour::DistrictsWorkedTitle,
               Colour::DistrictsWorkedFrame);
    // Blue like the other views of the lower area: on green the worked
    // districts, drawn in green, could not be seen.
    TextBackground(Colour::DistrictsWorkedBackground);
    ClearWindow();
    for (uint8_t b = 2; b <= 6; ++b) {
      TextColor(Colour::DistrictRemaining);
      // Three-letter codes leave room for one blank after the band only.
      WriteText(std::string(BandText[b]) + (rules.codesByArea ? " " : "  "));
      int worked = 0;
      for (const DistrictRule* district : pages[page]) {
        const bool done = DistrictWorkedOnBand(b, std::string(district->code) + "_");
        if (done) ++worked;
        TextColor(done ? Colour::DistrictWorked : Colour::DistrictRemaining);
        WriteText(std::string(district->code) + " ");
      }
      TextColor(Colour::DistrictRemaining);
      // With 20 codes on the page and 7 worked this reads <7/13>; with a page an area, the counts
      // are for that area's page alone.
      WriteText("<" + std::to_string(worked) + "/" + std::to_string(pages[page].size() - worked) + ">");
      if (b < 6) WriteLine();
    }
    GetKey();
    CloseWindow();
    FlushKeyboard();
  }
  SelectLogWindow();
}

std::string PadCall14(std::string_view call) {
  std::string out(call);
  // The size is tested first because 14 minus a longer size would wrap round; a call over 14
  // characters stays whole and pushes the later columns right.
  if (out.size() < 14) out.append(14 - out.size(), ' ');
  return out;
}

std::vector<uint16_t> PartialCheckMatches(std::string_view text, uint16_t before) {
  std::vector<uint16_t> found;
  if (text.empty()) return found;
  // The bound is exclusive, so before = 0 or 1 gives an empty result.
  for (uint16_t k = 1; k < before; ++k)
    if (Contains(Slot(k).CALL.view(), text)) found.push_back(k);
  return found;
}

std::string PartialCheckLine(const QsoRecord& q) {
  std::string line = RightAligned(q.NR.view(), 4);
  line += ' ';
  line += q.UTC.view();
  line += ' ';
  line += PadCall14(q.CALL.view());
  line += ' ';
  line += q.BAND.view();
  line += ' ';
  line += ActiveRules().modePerQso ? ModeText(q.Mode) : ActiveRules().modeText;
  line += ' ';
  line += q.RR.view();
  line += ' ';
  line += q.NRR.view();
  if (!q.DXCC.empty()) line += "   MULT";
  return line;
}

void PartialCallCheck(std::string_view text) {
  const std::vector<uint16_t> found = PartialCheckMatches(text, Log.CurrentQsoNr);
  OpenLowerArea();
  int lines = 0;
  for (uint16_t k : found) {
    WriteText(PartialCheckLine(Slot(k)));
    WriteLine();
    // With six lines a page, seven matches stop once, after the sixth; the seventh is then written
    // and the function returns without waiting for a key.
    if (++lines % PartialCheckPageLines != 0) continue;
    // The whole key, so the second code of an extended key is not left behind.
    const PcKey key = GetKey();
    ClearWindow();
    if (key == Ordinary(Key::Escape)) break;
  }
  SelectLogWindow();
}

LiveMatches LivePartialMatches(std::string_view text) {
  LiveMatches m;
  // A station worked on several bands is listed once, at its first QSO.
  auto listed = [&m](std::string_view call) {
    for (int i = 0; i < m.count; ++i)
      if (Slot(m.qso[i]).CALL.view() == call) return true;
    return false;
  };
  ForEachLoggedCallMatch(text, [&](uint16_t k) {
    // The entry line is skipped because it would match the very text typed into it. Returning
    // false at MaxCalls ends the walk, which keeps the next qso[m.count++] inside the array.
    if (k != Log.CurrentQsoNr && !listed(Slot(k).CALL.view())) m.qso[m.count++] = k;
    return m.count < LiveList::MaxCalls;
  });
  return m;
}

LiveMatches LiveListMatches(std::string_view text) {
  LiveMatches m = LivePartialMatches(text);
  // A list filled by the log has to leave here: the callback below stores a call before it looks
  // at the room left, so one would be placed past the last column.
  if (m.count == LiveList::MaxCalls || MasterScpCount() == 0) return m;
  auto listed = [&m](std::string_view call) {
    for (int i = 0; i < m.count; ++i)
      if (Slot(m.qso[i]).CALL.view() == call) return true;
    for (int i = 0; i < m.scpCount; ++i)
      if (m.scp[i] == call) return true;
    return false;
  };
  ForEachMasterScpMatch(text, [&](std::string_view call) {
    if (!listed(call)) m.scp[m.scpCount++] = call;
    return m.count + m.scpCount < LiveList::MaxCalls;
  });
  return m;
}

void LivePartialList(std::string_view text) {
  // The position is relative to the log window, so it is read before the region changes and set
  // again only after that window is selected.
  const int cx = WhereX(), cy = WhereY();
  const LiveMatches m = LiveListMatches(text);
  OpenLowerArea();
  auto place = [](int i) {
    // Columns fill downwards: i = 0 to Rows - 1 make the first one, and i = Rows starts the second
    // at its top.
    GotoXY(LiveList::FirstCol + (i / LiveList::Rows) * LiveList::ColStep, 1 + i % LiveList::Rows);
  };
  for (int i = 0; i < m.count; ++i) {
    place(i);
    WriteText(Slot(m.qso[i]).CALL.view());
  }
  TextColor(Colour::ScpCall);
  for (int j = 0; j < m.scpCount; ++j) {
    place(m.count + j);
    WriteText(m.scp[j]);
  }
  SelectLogWindow();
  GotoXY(cx, cy);
}

void ClearLivePartialList() {
  const int cx = WhereX(), cy = WhereY();
  // Opening the area is what blanks it; nothing is drawn afterwards.
  OpenLowerArea();
  SelectLogWindow();
  GotoXY(cx, cy);
}
