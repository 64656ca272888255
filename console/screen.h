// The virtual 80x25 text screen and the text-console operations on it.
//
// Data model: 2000 cells, each a code-page-437 character byte and an
// attribute byte (text colour + 16 * background, bit 7 blink). Screen
// positions are 1-based columns 1..80 and rows 1..25. All text output goes
// through a current text window given by its corners in screen coordinates;
// cursor positions and GotoXY are 1-based and relative to that window.
// Output reaching the right edge wraps to the next row; wrapping or a line end
// on the window's last row scrolls the window's contents up one row.
// Nothing here knows about the terminal: a backend mirrors the cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// The state that a framed window saves and restores.
struct TextWindowState {
  uint8_t x1 = 1, y1 = 1, x2 = ScreenCols, y2 = ScreenRows;  // screen corners
  uint8_t cursorX = 1, cursorY = 1;                           // window-relative
  uint8_t attr = 7;
};

enum class CursorShape : uint8_t { Overwrite, Insert, Points, Hidden };

struct Backend;

// Everything the console layer keeps, in one struct so that a test can start
// from a fresh one (ResetConsole).
struct ConsoleState {
  std::array<Cell, ScreenCols * ScreenRows> cells{};
  TextWindowState window{};
  CursorShape cursorShape = CursorShape::Overwrite;
  uint8_t startAttr = 7;  // the attribute in force when the program started

  // Keyboard: a decoded extended key is handed out as 0 and then its scan code.
  bool scanPending = false;
  uint8_t pendingScan = 0;
  bool lookaheadFull = false;  // a key taken by KeyPressed, kept until read
  PcKey lookahead;

  // Tick pump: ticks at the PC rate counted from the backend's monotonic clock.
  void (*tickHandler)() = nullptr;
  int64_t ticksDone = 0;       // ticks already run since the handler was installed
  int64_t tickEpochMicros = 0;  // monotonic time of installation
  int64_t wakeTick = 0;         // the tick the handler next changes the screen at
  int64_t wakeAskedOn = -1;     // the tick on which it asked

  // Called on the key wait when the backend reports a signal; expected not to return.
  void (*signalHandler)(int) = nullptr;

  Backend* backend = nullptr;
  bool bellOff = false;  // RingBell does nothing (--quiet)
};

extern ConsoleState Console;

void ResetConsole();  // fresh screen and state, backend kept

// Text window and cursor.
void SetWindow(int x1, int y1, int x2, int y2);
void ClearWindow();  // in the current background, cursor to (1,1)
void ClearToEndOfLine();
void GotoXY(int x, int y);
int WhereX();
int WhereY();
int WindowWidth();
int WindowHeight();

// Colours: text colour 0..15 (+128 blink), background 0..7.
void TextColor(int colour);
void TextBackground(int colour);
void SetTextAttr(uint8_t attr);
uint8_t TextAttr();
void NormVideo();  // back to the start attribute

// Output at the cursor in the current attribute.
void WriteText(std::string_view text);
void WriteChar(char c);
void WriteCharWidth(char c, int width);  // right-justified in width
void WriteNumber(long long value, int width = 0);
void WriteReal(double value, int width, int decimals);
void WriteLine();  // line end: column 1 of the next row, scrolling at the bottom

// Direct cell access in screen coordinates; no cursor or attribute change.
Cell ReadCell(int col, int row);
void PutCell(int col, int row, Cell cell);
void PutCellChar(int col, int row, uint8_t ch);

void SetCursorShape(CursorShape shape);

// Screen cursor in screen coordinates (for renderers and tests).
int CursorScreenCol();
int CursorScreenRow();

// Text of a screen row, columns from..to (tests, debugging).
std::string ScreenRowText(int row, int from = 1, int to = ScreenCols);
