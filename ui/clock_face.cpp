#include "ui/clock_face.h"

#include <string>

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/clock.h"
#include "model/layout.h"

void ClockTick() {
  const int sinceFace = CountClockTick();
  // Under a window the face waits: the window's closing puts back the cells,
  // and the next second draws it again.
  const int row = Region::ClockBar.y1;
  if (sinceFace == 0 && !CoveredByWindow(ClockFaceCol, ClockFaceCol + 7, row)) {
    const std::string text = ClockText();
    for (int i = 0; i < 8; ++i) PutCellChar(ClockFaceCol + i, row, static_cast<uint8_t>(text[i]));
  }
  WakeInTicks(ClockFaceTicks - sinceFace);  // the clock is all this handler shows
}
