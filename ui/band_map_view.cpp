/*
 * Draws the band map pop-up and runs its key loop, with BandMapView as the state shared between
 * that loop and the timer tick. RunBandMapView opens the window, draws once and then redraws after
 * each key that moves the choice. RefreshBandMapView redraws from the tick while the window is
 * open, when something changed or the second is a new one. Both go through Draw, which fetches the
 * band's entries afresh, so the choice is remembered by call and not by row.
 */
#include "ui/band_map_view.h"

#include <algorithm>
#include <cstdio>

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/assisted.h"
#include "model/colours.h"
#include "model/layout.h"
#include "scoring/contest_rules.h"
#include "ui/screen_regions.h"

BandMapViewState BandMapView;

void ResetBandMapView() { BandMapView = BandMapViewState{}; }

namespace {

// Cuts as well as pads: the result has exactly width characters, which keeps the columns aligned.
std::string Fit(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Seven characters for frequencies below 100 MHz, like the dashes for an unknown one. The digits
// below 100 Hz are dropped, not rounded: 14025370 gives "14025.3", 3500000 gives " 3500.0".
std::string KhzText(int64_t hz) {
  if (hz <= 0) return "   ----";
  char buf[24];
  std::snprintf(buf, sizeof buf, "%5lld.%lld", static_cast<long long>(hz / 1000),
                static_cast<long long>(hz % 1000 / 100));
  return buf;
}

// Cells of one inside row, written as cells: nothing wraps or scrolls.
void PutRow(int row, const std::string& text, uint8_t attr) {
  const Rect& w = Region::BandMapDialog;
  const int y = w.y1 + row;
  const int width = w.x2 - w.x1 - 1;
  for (int i = 0; i < width; ++i) {
    // Negative left of TextCol and past the end right of the text; both give blanks, so the whole
    // row gets attr.
    const int at = i - (BandMapAt::TextCol - 1);
    const char c = at >= 0 && at < static_cast<int>(text.size()) ? text[at] : ' ';
    const Cell want{static_cast<uint8_t>(c), attr};
    if (!(ReadCell(w.x1 + 1 + i, y) == want)) PutCell(w.x1 + 1 + i, y, want);
  }
}

// The chosen row's index in sorted: the chosen station's, or the one nearest
// hz when it is gone.
size_t ChosenIndex(const std::vector<const BandMapEntry*>& sorted, int64_t hz) {
  for (size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i]->call == BandMapView.chosenCall) return i;
  return NearestIndex(sorted, hz);
}

// Scrolls no further than needed. If Rows were 10, choosing index 12 with top 0 would give top 3,
// putting the choice on the last row. The closing checks pull top back when the list has shrunk,
// so no rows stay empty below a long list.
void KeepInView(size_t chosen, size_t count) {
  const size_t rows = BandMapAt::Rows;
  if (chosen < BandMapView.top) BandMapView.top = chosen;
  if (chosen >= BandMapView.top + rows) BandMapView.top = chosen + 1 - rows;
  if (count <= rows) BandMapView.top = 0;
  else if (BandMapView.top > count - rows) BandMapView.top = count - rows;
}

void Draw(int64_t now) {
  const int64_t radioHz = BandMapView.radioHz;
  const std::vector<const BandMapEntry*> sorted = BandMapOnBand(BandMapView.band);
  size_t chosen = 0;
  if (!sorted.empty()) {
    chosen = ChosenIndex(sorted, radioHz);
    // Stored again because the earlier station may have left the map; from here the choice follows
    // this call when new entries shift the rows.
    BandMapView.chosenCall = sorted[chosen]->call;
    KeepInView(chosen, sorted.size());
  }
  bool spotShown = false;
  for (int row = 0; row < BandMapAt::Rows; ++row) {
    const size_t i = BandMapView.top + row;
    // Rows past the last station are written too, which wipes what a longer list left there.
    if (i >= sorted.size()) {
      PutRow(row + 1, i == 0 && row == 0 ? "no stations on this band" : "",
             Pc::Attr(Colour::BandMapPlainFaded, Colour::BandMapBackground));
      continue;
    }
    const BandMapEntry& e = *sorted[i];
    spotShown |= e.origin == BandMapOrigin::Spot;
    PutRow(row + 1, BandMapRowText(e, now),
           BandMapRowAttr(StandingOnBand(e.call, e.band), IsFaded(e, now), i == chosen));
  }
  PutRow(BandMapAt::ClusterRow, Fit(BandMapView.clusterLine, BandMapAt::TextWidth),
         Pc::Attr(Colour::BandMapCluster, Colour::BandMapBackground));
  // The operator has now seen cluster spots: the entry says it was assisted.
  if (spotShown) RecordSpotsShown();
  BandMapView.changed = false;
  BandMapView.drawnSecond = now;
}

// The chosen station moved by step rows (negative: up), within the band.
void Choose(int step) {
  const std::vector<const BandMapEntry*> sorted = BandMapOnBand(BandMapView.band);
  if (sorted.empty()) return;
  // Signed, since a page up can pass the start: index 2 with step -10 gives -8, which the clamp
  // turns into 0.
  const long at = static_cast<long>(ChosenIndex(sorted, 0)) + step;
  const long last = static_cast<long>(sorted.size()) - 1;
  BandMapView.chosenCall = sorted[static_cast<size_t>(std::clamp(at, 0L, last))]->call;
  BandMapView.changed = true;
}

}  // namespace

std::string BandMapRowText(const BandMapEntry& e, int64_t now) {
  const int64_t minutes = EntryAge(e, now) / 60;
  char age[24];
  // The cap at 999 keeps the age four characters wide; 150 seconds show as "  2'".
  std::snprintf(age, sizeof age, "%3lld'", static_cast<long long>(minutes > 999 ? 999 : minutes));
  // Nine characters at most, so that the field of ten leaves a blank before the comment.
  const std::string who = e.origin == BandMapOrigin::Mark ? "MARK" : e.spotter.substr(0, 9);
  std::string text = KhzText(e.hz) + "  " + Fit(e.call, 14) + age + "  " + Fit(who, 10) + e.comment;
  return Fit(std::move(text), BandMapAt::TextWidth);
}

// Standing and fading pick the text colour, the choice only the background, so a chosen row still
// shows its standing.
uint8_t BandMapRowAttr(Standing standing, bool faded, bool chosen) {
  uint8_t text = faded ? Colour::BandMapPlainFaded : Colour::BandMapPlain;
  if (standing == Standing::Worked) text = faded ? Colour::BandMapWorkedFaded : Colour::BandMapWorked;
  if (standing == Standing::NeededMult)
    text = faded ? Colour::BandMapNeededFaded : Colour::BandMapNeeded;
  return Pc::Attr(text, chosen ? Colour::BandMapChosenBackground : Colour::BandMapBackground);
}

std::optional<BandMapChoice> RunBandMapView(uint8_t band, int64_t radioHz, int64_t now) {
  const Rect& w = Region::BandMapDialog;
  // Cursor and window state are saved before OpenWindow changes them, and put back after
  // CloseWindow.
  const int cx = WhereX(), cy = WhereY();
  const TextWindowState caller = SaveWindowState();
  TextBackground(Colour::BandMapBackground);
  std::string title = std::string(" BAND MAP ") + BandText[band];
  while (!title.empty() && title.back() == ' ') title.pop_back();
  title += " m ";
  OpenWindow(w.x1, w.y1, w.x2, w.y2, title,
             Pc::Attr(Colour::BandMapTitle, Colour::BandMapBackground),
             Pc::Attr(Colour::BandMapFrame, Colour::BandMapBackground));
  ClearWindow();
  HideCursor();
  // Set before the first key is awaited and cleared before the window closes, so the tick draws
  // only while the window is there.
  BandMapView.open = true;
  BandMapView.band = band;
  BandMapView.chosenCall.clear();  // the station nearest the radio first
  BandMapView.top = 0;
  BandMapView.radioHz = radioHz;
  Draw(now);
  std::optional<BandMapChoice> choice;
  for (;;) {
    const PcKey key = GetKey();
    if (key == Ordinary(Key::Escape)) break;
    if (key == Ordinary(Key::Enter)) {
      for (const BandMapEntry* e : BandMapOnBand(band))
        if (e->call == BandMapView.chosenCall) choice = BandMapChoice{e->call, e->hz};
      // The chosen station may have aged out since the last draw, or the band may be empty; then
      // Enter does nothing and the map stays open.
      if (choice) break;
      continue;
    }
    if (!key.extended()) continue;
    switch (key.scan) {
      case Key::Up: Choose(-1); break;
      case Key::Down: Choose(1); break;
      case Key::PgUp: Choose(-BandMapAt::Rows); break;
      case Key::PgDn: Choose(BandMapAt::Rows); break;
      // Continues the key loop, not the switch: other keys cause no redraw.
      default: continue;
    }
    // Reuses the second last drawn: a key press leaves the ages alone, and the tick still sees the
    // next second as new.
    Draw(BandMapView.drawnSecond);
  }
  BandMapView.open = false;
  CloseWindow();
  RestoreWindowState(caller);
  GotoXY(cx, cy);
  RestoreEditingCursor();
  return choice;
}

void RefreshBandMapView(int64_t now) {
  if (!BandMapView.open) return;
  if (!BandMapView.changed && now == BandMapView.drawnSecond) return;
  Draw(now);
}
