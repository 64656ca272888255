// The renderer's frames with xterm's control strings: a typed letter, a
// clock tick, a wake-up with nothing changed, and a whole screen.
#include <benchmark/benchmark.h>

#include <string>

#include "console/renderer.h"
#include "console/screen.h"

namespace {

// Times RenderFrame on the shared Console with escape sequences built here by hand, so no terminal
// takes part. PutCell, PutCellChar and GotoXY change the Console, and RenderFrame turns it into
// bytes in a string. Where the RendererState outlives the loop, a first frame is drawn before
// timing starts, so the loop pays for later changes alone.
std::string Cup(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}
std::string Hpa(int col) { return "\x1b[" + std::to_string(col + 1) + "G"; }
std::string Vpa(int row) { return "\x1b[" + std::to_string(row + 1) + "d"; }
std::string Cuf(int n) { return "\x1b[" + std::to_string(n) + "C"; }
std::string Ech(int n) { return "\x1b[" + std::to_string(n) + "X"; }

TerminalStrings Xterm() {
  TerminalStrings t;
  t.colours = 16;
  // Colours 0 to 7 take the codes 30 to 37, and 8 to 15 take 90 to 97: 9 gives 90 + 9 - 8 = 91.
  for (int i = 0; i < 16; ++i)
    t.foreground[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 90 + i - 8) + "m";
  for (int i = 0; i < 8; ++i) t.background[i] = "\x1b[" + std::to_string(40 + i) + "m";
  t.normal = "\x1b(B\x1b[m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.reverse = "\x1b[7m";
  t.clear = "\x1b[H\x1b[2J";
  t.left = "\b";
  t.cursorShapes = {"\x1b[?12l\x1b[?25h\x1b[4 q", "\x1b[?12l\x1b[?25h\x1b[2 q",
                    "\x1b[?12l\x1b[?25h\x1b[5 q", "\x1b[?25l"};
  t.moveTo = Cup;
  t.toColumn = Hpa;
  t.toRow = Vpa;
  t.right = Cuf;
  t.erase = Ech;
  return t;
}

// A screen like the logging screen: coloured regions and text in them.
void FillScreen() {
  ResetConsole();
  const uint8_t attrs[] = {0x4F, 0x3F, 0x2F, 0x07, 0x1E};
  for (int row = 1; row <= ScreenRows; ++row)
    for (int col = 1; col <= ScreenCols; ++col) {
      // Right of column 61 the index is one further on, so the attribute changes there in each
      // row: row 5 has 0x3F up to column 61 and 0x2F after it.
      const uint8_t attr = attrs[(row / 5 + (col > 61 ? 1 : 0)) % 5];
      const char ch = (col * 7 + row) % 3 == 0 ? ' ' : static_cast<char>('A' + (col + row) % 26);
      PutCell(col, row, Cell{static_cast<uint8_t>(ch), attr});
    }
}

void BM_RenderTypedLetter(benchmark::State& state) {
  const TerminalStrings t = Xterm();
  RendererState r;
  FillScreen();
  SetWindow(2, 7, 60, 17);
  std::string out;
  RenderFrame(r, t, Console, out);
  size_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    out.clear();
    // Along a 10-character field, the cursor after the letter.
    PutCell(14 + i % 10, 16, Cell{static_cast<uint8_t>('A' + i % 26), 0x2F});
    // GotoXY counts within the window and PutCell on the screen: window row 10 is screen row 7 +
    // 10 - 1 = 16, and window column 14 is screen column 15, right after the letter at 14.
    GotoXY(14 + i % 10, 10);
    RenderFrame(r, t, Console, out);
    bytes += out.size();
    ++i;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderTypedLetter);

void BM_RenderClockTick(benchmark::State& state) {
  const TerminalStrings t = Xterm();
  RendererState r;
  FillScreen();
  std::string out;
  RenderFrame(r, t, Console, out);
  int i = 0;
  for (auto _ : state) {
    out.clear();
    // Consecutive digits differ, 9 going round to 0, so each pass has a changed cell to send.
    PutCellChar(78, 1, static_cast<uint8_t>('0' + i++ % 10));
    RenderFrame(r, t, Console, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderClockTick);

void BM_RenderNothingChanged(benchmark::State& state) {
  const TerminalStrings t = Xterm();
  RendererState r;
  FillScreen();
  std::string out;
  RenderFrame(r, t, Console, out);
  for (auto _ : state) {
    out.clear();
    RenderFrame(r, t, Console, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderNothingChanged);

void BM_RenderWholeScreen(benchmark::State& state) {
  const TerminalStrings t = Xterm();
  FillScreen();
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    // A new state for each pass makes the renderer send the whole screen again; making it is timed
    // too.
    RendererState r;
    out.clear();
    RenderFrame(r, t, Console, out);
    bytes += out.size();
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderWholeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
