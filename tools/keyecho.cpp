// pdlog_keyecho: a test program for the terminal backend, run by the
// real-terminal tests. It draws a few fixed code-page-437 strings in colour,
// then shows every key read as "#NN KEY cc ss" (character, scan code in hex)
// on successive rows of a scrolling window (screen rows 6-25), until 'q'.
// The keys o, i, p and h set the overwrite, insert, points and hidden cursor.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/terminal_curses.h"

namespace {

void OnSignal(int sig) { throw ProgramExit{128 + sig, "keyecho: signal " + std::to_string(sig)}; }

void DrawFixedScreen() {
  SetWindow(1, 1, ScreenCols, ScreenRows);
  TextBackground(0);
  TextColor(7);
  ClearWindow();
  TextBackground(1);
  TextColor(14);
  GotoXY(1, 1);
  WriteText("\xC9\xCD\xBB");  // double box top
  GotoXY(1, 2);
  WriteText("\xBA\x01\xBA");  // its sides round a smiley
  GotoXY(1, 3);
  WriteText("\xC8\xCD\xBC");
  TextBackground(0);
  TextColor(15);
  GotoXY(5, 1);
  WriteText("KEYECHO 1.2\xE1");  // the version text ends in CP437 sharp s
  GotoXY(5, 2);
  WriteText("\x7F \xB0\xB1\xB2\xDB \x80\x81\x82 \xE0\xE3\xF1");
  GotoXY(5, 3);
  TextColor(4);
  WriteText("RED");
  TextColor(12);
  WriteText(" LIGHTRED");
  TextColor(2 + 128);
  WriteText(" BLINK");
  TextColor(7);
  GotoXY(1, 4);
  WriteText("READY");
  SetWindow(1, 6, ScreenCols, ScreenRows);
}

void EchoKeys() {
  for (int n = 1;; ++n) {
    PcKey key = GetKey();
    char line[32];
    std::snprintf(line, sizeof line, "#%02d KEY %02X %02X", n % 100, key.ch, key.scan);
    WriteText(line);
    WriteLine();
    switch (key.ch) {
      case 'q': return;
      case 'o': SetCursorShape(CursorShape::Overwrite); break;
      case 'i': SetCursorShape(CursorShape::Insert); break;
      case 'p': SetCursorShape(CursorShape::Points); break;
      case 'h': SetCursorShape(CursorShape::Hidden); break;
      default: break;
    }
  }
}

}  // namespace

int main() {
  std::unique_ptr<Backend> terminal = MakeCursesBackend();
  Console.backend = terminal.get();
  ResetConsole();
  Console.signalHandler = OnSignal;
  std::string report;
  const int status = RunToEnd(
      [&terminal] {
        terminal->Begin();
        DrawFixedScreen();
        EchoKeys();
      },
      report);
  terminal->End();
  if (!report.empty()) std::cerr << report << "\n";
  return status;
}
