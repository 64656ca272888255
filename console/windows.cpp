#include "console/windows.h"

#include "console/input.h"

WindowStackState WindowStack;

const char SingleFrame[8] = {'\xDA', '\xC4', '\xBF', '\xB3', '\xB3', '\xC0', '\xC4', '\xD9'};
const char DoubleFrame[8] = {'\xC9', '\xCD', '\xBB', '\xBA', '\xBA', '\xC8', '\xCD', '\xBC'};

void ResetWindowStack() {
  // Unlink iteratively so a deep stack cannot recurse in the destructors.
  while (WindowStack.top) WindowStack.top = std::move(WindowStack.top->next);
  WindowStack.depth = 0;
}

TextWindowState SaveWindowState() { return Console.window; }

void RestoreWindowState(const TextWindowState& state) { Console.window = state; }

namespace {

// The border in the outer cells of x1..x2, y1..y2 and the title centred in the
// top one; a title is cut to the width less the two corners.
void DrawFrame(int x1, int y1, int x2, int y2, const char frame[8], std::string_view title,
               uint8_t titleAttr, uint8_t frameAttr) {
  const int width = x2 - x1 + 1;
  auto put = [&](int col, int row, char ch, uint8_t attr) {
    PutCell(col, row, Cell{static_cast<uint8_t>(ch), attr});
  };
  put(x1, y1, frame[0], frameAttr);
  for (int col = x1 + 1; col < x2; ++col) put(col, y1, frame[1], frameAttr);
  put(x2, y1, frame[2], frameAttr);
  for (int row = y1 + 1; row < y2; ++row) {
    put(x1, row, frame[3], frameAttr);
    put(x2, row, frame[4], frameAttr);
  }
  put(x1, y2, frame[5], frameAttr);
  for (int col = x1 + 1; col < x2; ++col) put(col, y2, frame[6], frameAttr);
  put(x2, y2, frame[7], frameAttr);

  const size_t room = width > 2 ? static_cast<size_t>(width - 2) : 0;
  if (title.size() > room) title = title.substr(0, room);
  const int start = (width - static_cast<int>(title.size())) / 2 + 1;
  for (size_t i = 0; i < title.size(); ++i)
    put(x1 + start - 1 + static_cast<int>(i), y1, title[i], titleAttr);
}

void PutCells(int x1, int y1, int x2, int y2, const std::vector<Cell>& cells) {
  size_t i = 0;
  for (int row = y1; row <= y2; ++row)
    for (int col = x1; col <= x2 && i < cells.size(); ++col) PutCell(col, row, cells[i++]);
}

}  // namespace

void FrameWindow(const char frame[8], std::string_view title, uint8_t titleAttr,
                 uint8_t frameAttr) {
  TextWindowState& w = Console.window;
  DrawFrame(w.x1, w.y1, w.x2, w.y2, frame, title, titleAttr, frameAttr);
  uint8_t attr = w.attr;
  SetWindow(w.x1 + 1, w.y1 + 1, w.x2 - 1, w.y2 - 1);
  w.attr = attr;
}

void UnframeWindow() {
  TextWindowState& w = Console.window;
  uint8_t attr = w.attr;
  SetWindow(w.x1 - 1, w.y1 - 1, w.x2 + 1, w.y2 + 1);
  w.attr = attr;
}

std::vector<Cell> CopyWindowCells() {
  const TextWindowState& w = Console.window;
  std::vector<Cell> cells;
  cells.reserve((w.x2 - w.x1 + 1) * (w.y2 - w.y1 + 1));
  for (int row = w.y1; row <= w.y2; ++row)
    for (int col = w.x1; col <= w.x2; ++col) cells.push_back(ReadCell(col, row));
  return cells;
}

void RestoreWindowCells(const std::vector<Cell>& cells) {
  const TextWindowState& w = Console.window;
  PutCells(w.x1, w.y1, w.x2, w.y2, cells);
}

// Drawn on the window's own corners rather than by unframing and framing the
// current window: that would put the cursor of the window below back to its
// upper-left cell, and the caller's cursor must survive a nested dialog.
void ReframeTopWindow(bool active) {
  const WindowNode* top = WindowStack.top.get();
  if (!top) return;
  if (active)
    DrawFrame(top->x1, top->y1, top->x2, top->y2, DoubleFrame, top->title, top->titleAttr,
              top->frameAttr);
  else
    DrawFrame(top->x1, top->y1, top->x2, top->y2, SingleFrame, top->title, top->frameAttr,
              top->frameAttr);
}

void OpenWindow(int x1, int y1, int x2, int y2, std::string_view title, uint8_t titleAttr,
                uint8_t frameAttr) {
  if (title.size() > 63) title = title.substr(0, 63);
  ReframeTopWindow(false);
  auto node = std::make_unique<WindowNode>();
  node->saved = SaveWindowState();
  node->title = std::string(title);
  node->titleAttr = titleAttr;
  node->frameAttr = frameAttr;
  SetWindow(x1, y1, x2, y2);
  const TextWindowState& w = Console.window;  // the corners SetWindow accepted
  node->x1 = w.x1;
  node->y1 = w.y1;
  node->x2 = w.x2;
  node->y2 = w.y2;
  node->contents = CopyWindowCells();
  FrameWindow(DoubleFrame, node->title, titleAttr, frameAttr);
  node->next = std::move(WindowStack.top);
  WindowStack.top = std::move(node);
  ++WindowStack.depth;
}

void CloseWindow() {
  if (!WindowStack.top) return;
  std::unique_ptr<WindowNode> node = std::move(WindowStack.top);
  WindowStack.top = std::move(node->next);
  --WindowStack.depth;
  // Back to the cells they were taken from, even when the caller has set
  // another text window meanwhile (start-up prompts in the whole screen under
  // the open contest list).
  PutCells(node->x1, node->y1, node->x2, node->y2, node->contents);
  RestoreWindowState(node->saved);
  ReframeTopWindow(true);
}

bool CoveredByWindow(int x1, int x2, int y) {
  for (const WindowNode* w = WindowStack.top.get(); w; w = w->next.get())
    if (y >= w->y1 && y <= w->y2 && x1 <= w->x2 && x2 >= w->x1) return true;
  return false;
}

void FlushKeyboard() {
  while (KeyPressed()) GetKey();
}

void DrawDoubleBox(int x1, int y1, int x2, int y2, int colour) {
  TextColor(colour);
  GotoXY(x1, y1);
  WriteChar('\xC9');
  for (int x = x1 + 1; x < x2; ++x) WriteChar('\xCD');
  WriteChar('\xBB');
  for (int y = y1 + 1; y < y2; ++y) {
    GotoXY(x2, y);
    WriteChar('\xBA');
  }
  GotoXY(x2, y2);
  WriteChar('\xBC');
  GotoXY(x1, y2);
  WriteChar('\xC8');
  for (int x = x1 + 1; x < x2; ++x) WriteChar('\xCD');
  for (int y = y1 + 1; y < y2; ++y) {
    GotoXY(x1, y);
    WriteChar('\xBA');
  }
}

void WriteField(int x, int y, int width, std::string_view text) {
  GotoXY(x, y);
  for (int i = 0; i <= width; ++i) WriteChar(' ');
  GotoXY(x, y);
  WriteText(text);
}

void SetOverwriteCursor() { SetCursorShape(CursorShape::Overwrite); }
void SetInsertCursor() { SetCursorShape(CursorShape::Insert); }
void SetPointsCursor() { SetCursorShape(CursorShape::Points); }
void HideCursor() { SetCursorShape(CursorShape::Hidden); }
