// The window stack of pop-up dialogs and the small screen helpers.
//
// A framed window saves the caller's text window state and the cells it
// covers; closing it puts both back, so the screen under a dialog comes back
// unchanged. The top window has a double frame, the ones below a single one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

struct WindowNode {
  std::unique_ptr<WindowNode> next;  // the window below
  TextWindowState saved;             // the caller's window, cursor and attribute
  std::string title;                 // at most 63 characters
  uint8_t titleAttr = 0;
  uint8_t frameAttr = 0;
  std::vector<Cell> contents;  // cells under the window and its frame
  // Screen corners of the window with its frame: where contents came from and
  // where the frame is redrawn, whatever text window the caller has set since.
  uint8_t x1 = 1, y1 = 1, x2 = 1, y2 = 1;
};

struct WindowStackState {
  std::unique_ptr<WindowNode> top;
  int depth = 0;
};

extern WindowStackState WindowStack;

void ResetWindowStack();

// Screen columns x1..x2, rows y1..y2 become a framed window; the current text
// window is then its inside. The cursor is not placed.
void OpenWindow(int x1, int y1, int x2, int y2, std::string_view title, uint8_t titleAttr,
                uint8_t frameAttr);
// Remove the top window, restoring the cells it covered and the caller's
// window, cursor and attribute.
void CloseWindow();
// True when an open window (frame included) covers any of the cells x1..x2 of
// row y: what is drawn there on its own, as the clock is, would land on it.
bool CoveredByWindow(int x1, int x2, int y);
// Frame the top window double (active) or single (inactive); the current text
// window and its cursor stay as they are.
void ReframeTopWindow(bool active);

// The text-window facility underneath.
extern const char SingleFrame[8];
extern const char DoubleFrame[8];
TextWindowState SaveWindowState();
void RestoreWindowState(const TextWindowState& state);
// Draw the frame in the window's outer cells, title centred; shrink the window.
void FrameWindow(const char frame[8], std::string_view title, uint8_t titleAttr,
                 uint8_t frameAttr);
void UnframeWindow();  // grow the window by one cell on every side
std::vector<Cell> CopyWindowCells();
void RestoreWindowCells(const std::vector<Cell>& cells);

// Helpers.
void FlushKeyboard();
void DrawDoubleBox(int x1, int y1, int x2, int y2, int colour);
void WriteField(int x, int y, int width, std::string_view text);

void SetOverwriteCursor();
void SetInsertCursor();
void SetPointsCursor();
void HideCursor();
