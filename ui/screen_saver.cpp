/*
 * Saves the whole screen, then animates one line of text over it. Each pass draws a frame, waits
 * and moves the banner down by adding one row's width to pos, since cells are numbered row by row;
 * once pos is past the last cell, NewSaverPlace picks a new start.
 */
#include "ui/screen_saver.h"

#include <algorithm>
#include <vector>

#include "console/input.h"
#include "console/screen.h"
#include "model/colours.h"
#include "model/state.h"

ScreenSaverState ScreenSaver;

void ResetScreenSaver() { ScreenSaver.random.seed(std::random_device{}()); }

namespace {
constexpr int CellCount = ScreenCols * ScreenRows;
}  // namespace

std::string ScreenSaverBanner() {
  return std::string("pdlog(WW) ver ") + VersionText + "  op." + Params.StationCall;
}

SaverPlace NewSaverPlace(int length) {
  // A banner of 40 gives span 39 and a pos of 1 to 39; from 79 characters on pos is 1, which also
  // avoids a modulo by zero.
  const int span = 79 - length;  // the starting cells 1 .. 79 - length
  SaverPlace place;
  place.pos = 1 + (span > 0 ? static_cast<int>(ScreenSaver.random() % static_cast<unsigned>(span)) : 0);
  const unsigned colours = Colour::SaverLastColour - Colour::SaverFirstColour + 1;
  place.colour = static_cast<uint8_t>(Colour::SaverFirstColour + ScreenSaver.random() % colours);
  return place;
}

// Whole-number division: 2640 ms at pos 1, 165 ms at pos 100. pos must not be 0.
int SaverStepMs(int pos) { return 2500 / pos + 140; }

void DrawSaverFrame(std::string_view banner, const SaverPlace& place) {
  // Hiding every cell also wipes the banner of the frame before.
  for (int n = 0; n < CellCount; ++n) Console.cells[n].attr = Colour::SaverHidden;
  // Only the part of the banner that falls on the screen is drawn.
  for (size_t i = 0; i < banner.size(); ++i) {
    const int n = place.pos + 1 + static_cast<int>(i);
    if (n >= CellCount) break;
    Console.cells[n] = Cell{static_cast<uint8_t>(banner[i]), place.colour};
  }
}

void RunScreenSaver(std::string_view banner) {
  const std::vector<Cell> saved(Console.cells.begin(), Console.cells.end());
  const int length = static_cast<int>(banner.size());
  SaverPlace place = NewSaverPlace(length);
  for (;;) {
    DrawSaverFrame(banner, place);
    // A key cuts the wait short, so the saver answers at once.
    WaitMillisecondsOrKey(SaverStepMs(place.pos));
    place.pos += ScreenCols;
    if (place.pos > CellCount) place = NewSaverPlace(length);
    if (KeyPressed()) break;
  }
  std::copy(saved.begin(), saved.end(), Console.cells.begin());
  NormVideo();
}
