/*
 * Holds the one global Console and changes its cells, window and cursor in place. Text output
 * funnels into WriteChar, which stores a cell at the window's cursor and hands wrapping and
 * scrolling to NextRow. The writers share the window and its attribute, so both must be set before
 * the text they are meant for.
 */
#include "console/screen.h"

#include <algorithm>
#include <cstdio>

ConsoleState Console;

// The backend pointer is carried over the assignment, which would otherwise null it.
void ResetConsole() {
  Backend* backend = Console.backend;
  Console = ConsoleState{};
  Console.backend = backend;
  for (Cell& c : Console.cells) c = Cell{' ', 7};
}

namespace {

TextWindowState& Win() { return Console.window; }

// Unchecked, so callers must keep within the screen: column 80 of row 25 gives 24 * 80 + 79 =
// 1999, the last cell.
Cell& At(int col, int row) { return Console.cells[(row - 1) * ScreenCols + (col - 1)]; }

// Rows are copied top down, so each is read before it is overwritten. A one-row window is just
// blanked.
void ScrollWindowUp() {
  TextWindowState& w = Win();
  for (int row = w.y1; row < w.y2; ++row)
    for (int col = w.x1; col <= w.x2; ++col) At(col, row) = At(col, row + 1);
  for (int col = w.x1; col <= w.x2; ++col) At(col, w.y2) = Cell{' ', w.attr};
}

void NextRow() {
  TextWindowState& w = Win();
  w.cursorX = 1;
  // With y1 = 5, y2 = 10 and cursorY = 6 the screen row is 10: the contents scroll and cursorY
  // stays 6.
  if (w.y1 + w.cursorY - 1 >= w.y2)
    ScrollWindowUp();
  else
    ++w.cursorY;
}

}  // namespace

void SetWindow(int x1, int y1, int x2, int y2) {
  // A bad rectangle is ignored whole, leaving the old window and cursor.
  if (x1 < 1 || y1 < 1 || x2 > ScreenCols || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
  TextWindowState& w = Win();
  w.x1 = x1;
  w.y1 = y1;
  w.x2 = x2;
  w.y2 = y2;
  w.cursorX = 1;
  w.cursorY = 1;
}

int WindowWidth() { return Win().x2 - Win().x1 + 1; }
int WindowHeight() { return Win().y2 - Win().y1 + 1; }

void ClearWindow() {
  TextWindowState& w = Win();
  for (int row = w.y1; row <= w.y2; ++row)
    for (int col = w.x1; col <= w.x2; ++col) At(col, row) = Cell{' ', w.attr};
  w.cursorX = 1;
  w.cursorY = 1;
}

void ClearToEndOfLine() {
  TextWindowState& w = Win();
  int row = w.y1 + w.cursorY - 1;
  for (int col = w.x1 + w.cursorX - 1; col <= w.x2; ++col) At(col, row) = Cell{' ', w.attr};
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > WindowWidth() || y > WindowHeight()) return;
  Win().cursorX = x;
  Win().cursorY = y;
}

int WhereX() { return Win().cursorX; }
int WhereY() { return Win().cursorY; }

void TextColor(int colour) {
  uint8_t& a = Win().attr;
  // Blink comes from the colour too, so a colour below 128 switches it off: 0x1F with 0x8C gives
  // 0x9C.
  a = (a & 0x70) | (colour & 0x8F);
}

void TextBackground(int colour) {
  uint8_t& a = Win().attr;
  a = (a & 0x8F) | ((colour & 0x07) << 4);
}

void SetTextAttr(uint8_t attr) { Win().attr = attr; }
uint8_t TextAttr() { return Win().attr; }
void NormVideo() { Win().attr = Console.startAttr; }

void WriteChar(char c) {
  TextWindowState& w = Win();
  At(w.x1 + w.cursorX - 1, w.y1 + w.cursorY - 1) = Cell{static_cast<uint8_t>(c), w.attr};
  // The wrap happens at once, keeping the cursor inside the window; a WriteLine after exactly
  // full-width text therefore leaves an empty row.
  if (w.x1 + w.cursorX - 1 >= w.x2)
    NextRow();
  else
    ++w.cursorX;
}

void WriteText(std::string_view text) {
  for (char c : text) WriteChar(c);
}

void WriteCharWidth(char c, int width) {
  for (int i = 1; i < width; ++i) WriteChar(' ');
  WriteChar(c);
}

void WriteNumber(long long value, int width) {
  std::string digits = std::to_string(value);
  // The minus sign counts towards the width, and longer numbers are written whole.
  for (int i = static_cast<int>(digits.size()); i < width; ++i) WriteChar(' ');
  WriteText(digits);
}

void WriteReal(double value, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  WriteText(buf);
}

void WriteLine() { NextRow(); }

Cell ReadCell(int col, int row) {
  if (col < 1 || row < 1 || col > ScreenCols || row > ScreenRows) return Cell{};
  return At(col, row);
}

void PutCell(int col, int row, Cell cell) {
  if (col < 1 || row < 1 || col > ScreenCols || row > ScreenRows) return;
  At(col, row) = cell;
}

void PutCellChar(int col, int row, uint8_t ch) {
  if (col < 1 || row < 1 || col > ScreenCols || row > ScreenRows) return;
  At(col, row).ch = ch;
}

void SetCursorShape(CursorShape shape) { Console.cursorShape = shape; }

int CursorScreenCol() { return std::min<int>(Win().x1 + Win().cursorX - 1, ScreenCols); }
int CursorScreenRow() { return std::min<int>(Win().y1 + Win().cursorY - 1, ScreenRows); }

std::string ScreenRowText(int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(At(col, row).ch);
  return text;
}
