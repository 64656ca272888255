/*
 * Swaps a patch of header cells for a two-row warning and back. The old cells are saved as the
 * mark goes up and put back in the same row-by-row order when it comes down.
 */
#include "ui/score_post_mark.h"

#include <array>

#include "console/screen.h"
#include "model/colours.h"
#include "model/layout.h"

namespace {

struct ScorePostMarkState {
  bool shown = false;
  std::array<Cell, 10> under{};  // the header's cells under the mark
};
ScorePostMarkState Mark;

}  // namespace

// Only forgets the mark and the saved cells; the screen stays as it is.
void ResetScorePostMark() { Mark = ScorePostMarkState{}; }

void ShowScorePostMark(bool failing) {
  if (failing == Mark.shown) return;
  Mark.shown = failing;
  const Rect& r = Region::ScorePostStatus;
  const char* const rows[] = {"SCORE", "FAIL "};
  size_t cell = 0;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x, ++cell) {
      Cell& under = Mark.under[cell];
      if (!failing) {
        PutCell(x, y, under);
        continue;
      }
      under = ReadCell(x, y);
      PutCell(x, y, Cell{static_cast<uint8_t>(rows[y - r.y1][x - r.x1]), Colour::ScorePostFailing});
    }
  }
}
