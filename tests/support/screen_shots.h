// A headless backend that keeps every screen it is asked to show (once per
// change of a cell or of the cursor), so a test can read what a view showed
// while it waited for a key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/headless.h"
#include "console/screen.h"

struct ScreenShots : HeadlessBackend {
  std::vector<std::vector<Cell>> shots;
  std::vector<std::pair<int, int>> cursors;  // screen column and row of each shot

  void Present(const ConsoleState& c) override {
    HeadlessBackend::Present(c);
    std::vector<Cell> now(c.cells.begin(), c.cells.end());
    const std::pair<int, int> cursor{CursorScreenCol(), CursorScreenRow()};
    if (!shots.empty() && shots.back() == now && cursors.back() == cursor) return;
    shots.push_back(std::move(now));
    cursors.push_back(cursor);
  }
  void Clear() {
    shots.clear();
    cursors.clear();
  }
  const Cell& At(size_t shot, int col, int row) const {
    return shots.at(shot).at((row - 1) * ScreenCols + (col - 1));
  }
  std::string RowText(size_t shot, int row, int from = 1, int to = ScreenCols) const {
    std::string text;
    for (int col = from; col <= to; ++col) text += static_cast<char>(At(shot, col, row).ch);
    return text;
  }
};
