#include "console/renderer.h"

#include <cstring>

#include "console/cp437.h"

namespace {

using Pen = RendererState::Pen;

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey)
// to the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int8_t PcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A run of unchanged cells this short may be written again instead of
// moving over it, when that is cheaper.
constexpr int RewriteGap = 4;

struct Glyph {
  char bytes[4];
  uint8_t size;
};

// The UTF-8 form of every CP437 byte, made once.
const std::array<Glyph, 256>& Glyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> g{};
    for (int i = 0; i < 256; ++i) {
      const std::string s = Cp437ToUtf8(std::string(1, static_cast<char>(i)));
      g[i].size = static_cast<uint8_t>(s.size());
      for (size_t k = 0; k < s.size() && k < 4; ++k) g[i].bytes[k] = s[k];
    }
    return g;
  }();
  return table;
}

Pen PenOf(uint8_t attr, int colours) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  Pen p;
  p.blink = (attr & 0x80) != 0;
  if (colours == 16) {
    p.fg = static_cast<int8_t>(PcToAnsi[fg & 7] + (fg & 8));
    p.bg = PcToAnsi[bg];
  } else if (colours == 8) {
    p.fg = PcToAnsi[fg & 7];
    p.bg = PcToAnsi[bg];
    p.bold = (fg & 8) != 0;
  } else {
    p.bold = (fg & 8) != 0;
    p.reverse = bg != 0;
  }
  return p;
}

// Only what changes: a mode can be turned off only by turning all off, and
// then the colours are set again.
void SetPen(RendererState& r, const TerminalStrings& t, const Pen& want, std::string& out) {
  if (r.penKnown && r.pen == want) return;
  Pen now = r.pen;
  if (!r.penKnown || (now.bold && !want.bold) || (now.blink && !want.blink) ||
      (now.reverse && !want.reverse)) {
    out += t.normal;
    now = Pen{};
  }
  if (want.bold && !now.bold) out += t.bold;
  if (want.reverse && !now.reverse) out += t.reverse;
  if (want.blink && !now.blink) out += t.blink;
  if (want.fg >= 0 && want.fg != now.fg) out += t.foreground[want.fg];
  if (want.bg >= 0 && want.bg != now.bg) out += t.background[want.bg];
  r.pen = want;
  r.penKnown = true;
}

// The shortest of the moves the terminal has to (row, col) from where its
// cursor is.
std::string Move(const RendererState& r, const TerminalStrings& t, int row, int col) {
  std::string best = t.moveTo(row, col);
  if (!r.cursorKnown || r.row != row) return best;
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  const int by = col - r.col;
  if (by < 0 && !t.left.empty() && static_cast<size_t>(-by) * t.left.size() < best.size()) {
    std::string s;
    for (int i = 0; i < -by; ++i) s += t.left;
    consider(std::move(s));
  }
  if (by > 0 && t.right) consider(t.right(by));
  if (t.toColumn) consider(t.toColumn(col));
  return best;
}

// The same, from any row: a row move alone when the column is the same.
std::string MoveFrom(const RendererState& r, const TerminalStrings& t, int row, int col) {
  if (r.cursorKnown && r.row != row && r.col == col && t.toRow) {
    std::string down = t.toRow(row);
    if (down.size() < t.moveTo(row, col).size()) return down;
  }
  return Move(r, t, row, col);
}

void MoveCursor(RendererState& r, const TerminalStrings& t, int row, int col, std::string& out) {
  if (r.cursorKnown && r.row == row && r.col == col) return;
  out += MoveFrom(r, t, row, col);
  r.row = row;
  r.col = col;
  r.cursorKnown = true;
}

size_t Index(int row, int col) { return static_cast<size_t>(row * ScreenCols + col); }

static_assert(sizeof(Cell) == 2, "cells compare as bytes");

bool SameCells(const Cell* a, const Cell* b, size_t count) {
  return std::memcmp(a, b, count * sizeof(Cell)) == 0;
}

void WriteGlyph(RendererState& r, uint8_t ch, std::string& out) {
  const Glyph& g = Glyphs()[ch];
  out.append(g.bytes, g.size);
  // In the last column the terminal's cursor waits to wrap: where it stands
  // then differs between terminals.
  if (++r.col >= r.termCols) r.cursorKnown = false;
}

// The cells from the cursor up to col on its row, written again, when they
// are unchanged, need no other attribute and cost less than the move.
bool RewriteGapTo(RendererState& r, const TerminalStrings& t, int row, int col, std::string& out) {
  if (!r.cursorKnown || !r.penKnown || r.row != row || col <= r.col || col - r.col > RewriteGap)
    return false;
  size_t bytes = 0;
  for (int c = r.col; c < col; ++c) {
    const Cell cell = r.shown[Index(row, c)];
    if (!(PenOf(cell.attr, t.colours) == r.pen)) return false;
    bytes += Glyphs()[cell.ch].size;
  }
  if (bytes >= Move(r, t, row, col).size()) return false;
  while (r.col < col) WriteGlyph(r, r.shown[Index(row, r.col)].ch, out);
  return true;
}

void DrawCell(RendererState& r, const TerminalStrings& t, int row, int col, Cell cell,
              std::string& out) {
  r.shown[Index(row, col)] = cell;
  if (t.scrollsAtLastCell && row == r.termRows - 1 && col == r.termCols - 1) return;
  if (!RewriteGapTo(r, t, row, col, out)) MoveCursor(r, t, row, col, out);
  SetPen(r, t, PenOf(cell.attr, t.colours), out);
  WriteGlyph(r, cell.ch, out);
}

// Cells from col on this row that are to become the same blank, changed
// from what the terminal shows, up to the screen's edge.
int BlankRun(const RendererState& r, const ConsoleState& screen, int row, int col, bool whole) {
  const Cell first = screen.cells[Index(row, col)];
  if (first.ch != ' ') return 0;
  int n = 0;
  while (col + n < ScreenCols) {
    const Cell c = screen.cells[Index(row, col + n)];
    if (!(c == first) || (!whole && r.shown[Index(row, col + n)] == c)) break;
    ++n;
  }
  return n;
}

// A run of blanks erased instead of written, when that is shorter counting
// the move past it; the cursor stays at the run's start.
bool EraseRun(RendererState& r, const TerminalStrings& t, int row, int col, int n, std::string& out) {
  if (!t.erase || n < 2 || t.colours < 8) return false;
  const std::string erase = t.erase(n);
  if (erase.size() + (t.right ? t.right(n).size() : t.moveTo(row, col + n).size()) >=
      static_cast<size_t>(n))
    return false;
  MoveCursor(r, t, row, col, out);
  // Only the background shows in a blank.
  Pen want = r.penKnown ? r.pen : Pen{};
  want.bg = PenOf(r.shown[Index(row, col)].attr, t.colours).bg;
  SetPen(r, t, want, out);
  out += erase;
  return true;
}

}  // namespace

void ForgetTerminal(RendererState& r) {
  r.shownValid = false;
  r.penKnown = false;
  r.cursorKnown = false;
  r.shapeKnown = false;
}

void RenderFrame(RendererState& r, const TerminalStrings& t, const ConsoleState& screen,
                 std::string& out) {
  const bool whole = !r.shownValid;
  if (whole) {
    // What a cleared terminal shows is no PC cell: every cell is drawn.
    out += t.normal;
    out += t.clear;
    r.pen = Pen{};
    r.penKnown = true;
    r.row = r.col = 0;
    r.cursorKnown = true;
  }
  if (whole || !SameCells(r.shown.data(), screen.cells.data(), r.shown.size())) {
    for (int row = 0; row < ScreenRows; ++row) {
      if (!whole && SameCells(&r.shown[Index(row, 0)], &screen.cells[Index(row, 0)], ScreenCols))
        continue;
      for (int col = 0; col < ScreenCols; ++col) {
        const Cell cell = screen.cells[Index(row, col)];
        if (!whole && r.shown[Index(row, col)] == cell) continue;
        if (const int n = BlankRun(r, screen, row, col, whole); n > 1) {
          for (int i = 0; i < n; ++i) r.shown[Index(row, col + i)] = cell;
          if (EraseRun(r, t, row, col, n, out)) {
            col += n - 1;
            continue;
          }
          for (int i = 0; i < n; ++i) DrawCell(r, t, row, col + i, cell, out);
          col += n - 1;
          continue;
        }
        DrawCell(r, t, row, col, cell, out);
      }
    }
    r.shownValid = true;
  }
  if (!r.shapeKnown || r.shape != screen.cursorShape) {
    out += t.cursorShapes[static_cast<size_t>(screen.cursorShape)];
    r.shape = screen.cursorShape;
    r.shapeKnown = true;
  }
  const TextWindowState& w = screen.window;
  int col = w.x1 + w.cursorX - 1, row = w.y1 + w.cursorY - 1;
  col = col < 1 ? 1 : col > ScreenCols ? ScreenCols : col;
  row = row < 1 ? 1 : row > ScreenRows ? ScreenRows : row;
  MoveCursor(r, t, row - 1, col - 1, out);
}

void RenderNotice(RendererState& r, const TerminalStrings& t, std::string_view text,
                  std::string& out) {
  out += t.normal;
  out += t.clear;
  // Cut anywhere: the notice must show on however narrow a terminal.
  const size_t width = r.termCols > 0 ? static_cast<size_t>(r.termCols) : 1;
  int row = 0;
  for (size_t at = 0; at < text.size() && row < r.termRows; at += width, ++row) {
    out += t.moveTo(row, 0);
    out += text.substr(at, width);
  }
  out += t.cursorShapes[static_cast<size_t>(CursorShape::Hidden)];
  ForgetTerminal(r);
}
