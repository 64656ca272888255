// The terminal renderer: the bytes that make a terminal show the virtual
// screen, sending only what differs from what it already shows.
//
// Data model: `shown` is what the terminal displays in the 80x25 cells at its
// top left (valid once a whole frame has been drawn). `pen` is the terminal's
// current colours and modes, `row`/`col` its cursor (0-based, as terminals
// count), `shape` the cursor shape last set; each may be unknown (at the
// start, after a clear, after writing into the last column). All three are
// kept across frames, so a frame sets only the attributes its cells need
// and moves the cursor only where it must. The control strings come from the
// terminal's terminfo entry (TerminalStrings): the renderer makes no escape
// sequence of its own, and holds no terminal: it only builds bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

struct TerminalStrings {
  // 16: the PC colours as the 16 ANSI ones; 8: the bright text colours as
  // bold; 0: bold for bright text, reverse for a coloured background.
  int colours = 0;
  std::array<std::string, 16> foreground;  // by ANSI colour number
  std::array<std::string, 8> background;
  std::string normal;  // every mode and colour off
  std::string bold, blink, reverse;
  std::string clear;  // the whole screen blank, cursor home
  std::string left;   // one column left, when cheap
  // The whole sequence that sets each cursor shape (CursorShape order).
  std::array<std::string, 4> cursorShapes;
  // Parameterised moves, 0-based; moveTo is required, the others may be null.
  std::string (*moveTo)(int row, int col) = nullptr;
  std::string (*toColumn)(int col) = nullptr;
  std::string (*toRow)(int row) = nullptr;
  std::string (*right)(int count) = nullptr;
  // Blanks count cells from the cursor in the current background, the
  // cursor staying (null when erasing does not use the background).
  std::string (*erase)(int count) = nullptr;
  // The terminal scrolls when its last cell is written (automatic margins
  // without the wrap glitch): that cell is never written.
  bool scrollsAtLastCell = false;
};

struct RendererState {
  std::array<Cell, ScreenCols * ScreenRows> shown{};
  bool shownValid = false;
  int termRows = ScreenRows, termCols = ScreenCols;  // the terminal's size

  struct Pen {
    int8_t fg = -1, bg = -1;  // ANSI colour numbers, -1 none set
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  Pen pen;
  bool penKnown = false;
  int row = 0, col = 0;
  bool cursorKnown = false;
  CursorShape shape = CursorShape::Overwrite;
  bool shapeKnown = false;
};

// Everything the terminal shows is unknown (after a clear by someone else, a
// resize, a stop): the next frame draws the whole screen.
void ForgetTerminal(RendererState& r);

// Appends the bytes of one frame to out: the cells that differ from what the
// terminal shows, then the cursor's shape and place. Nothing when the
// terminal shows the screen already.
void RenderFrame(RendererState& r, const TerminalStrings& t, const ConsoleState& screen,
                 std::string& out);

// Appends a screen that holds only text (ASCII), wrapped at the terminal's
// width, with the cursor hidden; the terminal's contents are forgotten.
void RenderNotice(RendererState& r, const TerminalStrings& t, std::string_view text,
                  std::string& out);
