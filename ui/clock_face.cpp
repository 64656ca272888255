#include "ui/clock_face.h"

#include <string>

#include "console/input.h"
#include "console/screen.h"
#include "model/clock.h"
#include "model/layout.h"

void ClockTick() {
  const int sinceFace = CountClockTick();
  if (sinceFace == 0) {
    const std::string text = ClockText();
    for (int i = 0; i < 8; ++i) PutCellChar(ClockFaceCol + i, Region::ClockBar.y1, static_cast<uint8_t>(text[i]));
  }
  WakeInTicks(ClockFaceTicks - sinceFace);  // the clock is all this handler shows
}
