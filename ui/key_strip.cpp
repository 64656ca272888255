/*
 * Draws the message key labels, the keyer's status strip and the recording level from values
 * handed in. The pop-up opens, waits for a key and closes within one call, while the recording
 * window is spread over three: it is opened, its level is redrawn as often as wanted while it is
 * the current window, and it is closed last. The status strip is written cell by cell at its
 * region's coordinates and opens no window.
 */
#include "ui/key_strip.h"

#include "console/input.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "ui/screen_regions.h"

namespace {

// The result has exactly width characters: longer text is cut and shorter text filled with blanks,
// so that a redraw also wipes what stood there.
std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

constexpr int LevelBarWidth = 30;

}  // namespace

void ShowKeyStrip(const MessageSet& messages, MessageMode mode, int cwWpm) {
  const Rect& d = Region::KeyStripDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " MESSAGE KEYS ", Colour::KeyStripTitle, Colour::KeyStripFrame);
  TextBackground(Colour::KeyStripBackground);
  TextColor(Colour::DialogText);
  ClearWindow();
  // The two border columns are not counted. Text starts in column 2 and is held to width - 2,
  // which leaves a blank column on each side.
  const int width = d.x2 - d.x1 - 1;
  GotoXY(2, 1);
  WriteText(mode == MessageMode::Ssb ? "KEY  SSB (sent)   CW" : "KEY  SSB          CW (sent)");
  for (int k = 1; k <= MessageKeyCount; ++k) {
    GotoXY(2, k + 1);
    auto label = [&](MessageMode m) {
      const Message& msg = messages.at(k, m);
      if (msg.label.empty()) return std::string("-");
      // The "!" marks a message that has a label but is not usable.
      return msg.usable ? msg.label : msg.label + "!";
    };
    WriteText(Padded("F" + std::to_string(k), 5) + Padded(label(MessageMode::Ssb), 13) +
              label(MessageMode::Cw));
  }
  GotoXY(2, 13);
  WriteText(Padded("REPEAT " + std::to_string(messages.repeatSeconds) + " s   CW " +
                       std::to_string(cwWpm) + " WPM   VOICE " + messages.voiceFolder,
                   static_cast<size_t>(width - 2)));
  GotoXY(2, 14);
  WriteText("Alt-R auto CQ  F12 again  Alt-U/D CW speed  Esc stop");
  TextColor(Colour::KeyStripProblem);
  // With five problems, rows 15 to 17 take the first three and row 18 says "... 2 more".
  const size_t shown = messages.problems.size() < 3 ? messages.problems.size() : 3;
  for (size_t i = 0; i < shown; ++i) {
    GotoXY(2, static_cast<int>(15 + i));
    WriteText(Padded(messages.problems[i], static_cast<size_t>(width - 2)));
  }
  if (messages.problems.size() > shown) {
    GotoXY(2, 18);
    WriteText("... " + std::to_string(messages.problems.size() - shown) + " more");
  }
  HideCursor();
  GetKey();
  CloseWindow();
  RestoreEditingCursor();
}

void ShowKeyerStatus(std::string_view text, bool alarm) {
  const Rect& r = Region::KeyerStatus;
  const int width = r.x2 - r.x1 + 1;
  const std::string shown = Padded(text, static_cast<size_t>(width));
  const uint8_t attr = text.empty()  ? Pc::Attr(Colour::LowerText, Colour::LowerBackground)
                       : alarm       ? Colour::KeyerAlarm
                                     : Colour::KeyerSending;
  for (int i = 0; i < width; ++i) {
    const Cell want{static_cast<uint8_t>(shown[static_cast<size_t>(i)]), attr};
    if (!(ReadCell(r.x1 + i, r.y1) == want)) PutCell(r.x1 + i, r.y1, want);
  }
}

void OpenRecordWindow(std::string_view key, std::string_view file) {
  const Rect& d = Region::RecordDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " RECORDING ", Colour::KeyStripTitle, Colour::KeyStripFrame);
  TextBackground(Colour::KeyStripBackground);
  TextColor(Colour::DialogText);
  ClearWindow();
  GotoXY(2, 1);
  WriteText(Padded(std::string(key) + " -> " + std::string(file), static_cast<size_t>(d.x2 - d.x1 - 3)));
  GotoXY(2, 3);
  WriteText("Enter keeps it, Escape keeps the old one");
  HideCursor();
}

void ShowRecordLevel(int percent, double seconds) {
  // Integer division rounds down: 50 per cent gives 15 of the 30 blocks, 3 gives none and 4 gives
  // one. Above 100 the bar is simply full, as the loop stops at LevelBarWidth.
  const int bars = percent * LevelBarWidth / 100;
  GotoXY(2, 2);
  TextColor(Colour::RecordLevel);
  for (int i = 0; i < LevelBarWidth; ++i) WriteChar(i < bars ? '\xDB' : '\xFA');
  TextColor(Colour::DialogText);
  WriteText(" ");
  WriteReal(seconds, 5, 1);
  WriteText(" s");
}

void CloseRecordWindow() {
  CloseWindow();
  RestoreEditingCursor();
}
