// The one-line editor of the dialogs and the two time dialogs built on it.
//
// EditLine works in the current text window at window coordinates; the text
// is overwritten in place, the cursor position (1..limit, and one past a
// character appended at the end) is kept in LineEditor.cursor.
#include "ui/line_editor.h"

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/clock.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/side_files.h"
#include "model/state.h"

LineEditorState LineEditor;

void ResetLineEditor() { LineEditor = LineEditorState{}; }

namespace {

bool IsFieldChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == ' ';
}

void WriteBlanks(int count) {
  for (int i = 0; i < count; ++i) WriteChar(' ');
}

// The number in the two characters from position pos (1-based): leading
// blanks skipped; anything else that is not all digits (a letter, a slash, a
// trailing blank, nothing at all) counts as 0.
int TwoCharNumber(const std::string& text, size_t pos) {
  std::string part = pos - 1 < text.size() ? text.substr(pos - 1, 2) : std::string();
  size_t i = 0;
  while (i < part.size() && part[i] == ' ') ++i;
  if (i == part.size()) return 0;
  int value = 0;
  for (; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return 0;
    value = value * 10 + (part[i] - '0');
  }
  return value;
}

}  // namespace

void EditLine(int x, int y, int limit, std::string& text, uint8_t& exitCode) {
  exitCode = 255;
  int& cursor = LineEditor.cursor;
  cursor = 1;
  GotoXY(x, y);
  if (!text.empty())
    WriteText(text);
  else
    WriteBlanks(limit);
  GotoXY(x, y);

  while (exitCode > 5) {
    PcKey key = GetKey();
    if (!key.extended()) {
      char c = static_cast<char>(key.ch);
      c = UpperCaseChar(c);
      if (key.ch == Key::Enter) {
        exitCode = 0;
      } else if (key.ch == Key::Escape) {
        exitCode = 5;
      } else if (key.ch == Key::Tab) {
        exitCode = 1;
      } else if (IsFieldChar(c)) {
        // Overwrite only: once the text is full nothing more is taken, not
        // even over a character in the middle.
        if (static_cast<int>(text.size()) < limit) {
          LineEditor.TextTyped = true;
          const size_t at = static_cast<size_t>(cursor - 1);
          if (at < text.size()) text.erase(at, 1);
          text.insert(at < text.size() ? at : text.size(), 1, c);
          GotoXY(x, y);
          WriteText(text);
          ++cursor;
        }
      } else if (key.ch == Key::Backspace) {
        // Always the last character, wherever the cursor stands.
        if (!text.empty()) text.pop_back();
        GotoXY(x, y);
        WriteBlanks(limit);
        GotoXY(x, y);
        WriteText(text);
        cursor = static_cast<int>(text.size()) + 1;
      }
    } else {
      switch (key.scan) {
        case Key::Del:
          if (static_cast<size_t>(cursor - 1) < text.size()) text.erase(cursor - 1, 1);
          GotoXY(x, y);
          WriteText(text);
          WriteChar(' ');  // wipes the old last character
          break;
        case Key::Left:
          if (cursor > 1) --cursor;
          break;
        case Key::Right:
          if (cursor < limit) ++cursor;
          break;
        case Key::Up: exitCode = 3; break;
        case Key::Down: exitCode = 4; break;
        default: break;
      }
    }
    GotoXY(x + cursor - 1, y);
  }
}

void SetClockDialog() {
  LineEditor.TextTyped = false;
  const int64_t correctionBefore = Clock.CorrectionSeconds;
  std::string date = QsoDateText();
  std::string time = QsoTimeText();

  TextBackground(Colour::ClockBackground);
  const Rect& d = Region::ClockDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " GMT OK? ", Colour::ClockTitle, Colour::ClockFrame);
  ClearWindow();
  GotoXY(2, 1);
  WriteText("TIME : " + time);
  GotoXY(2, 2);
  WriteText("DATE : " + date);

  uint8_t exit = 255;
  for (;;) {
    EditLine(9, 1, 5, time, exit);
    if (exit == 5) break;
    // Only a typed time is set, so that confirming does not reset the seconds.
    if (exit == 0 && LineEditor.TextTyped)
      SetProgramTime(TwoCharNumber(time, 1), TwoCharNumber(time, 3));

    EditLine(9, 2, 7, date, exit);
    if (exit == 3 || exit == 4) continue;
    if (exit == 0) {
      int year = TwoCharNumber(date, 5);
      year += year <= 50 ? 2000 : 1900;
      // An impossible date is refused and the clock stays as it was.
      SetProgramDate(year, TwoCharNumber(date, 3), TwoCharNumber(date, 1));
    }
    break;
  }
  CloseWindow();
  // Kept with the contest, as a set PC clock stayed set for the next start.
  if (Clock.CorrectionSeconds != correctionBefore && !Entry.ContestName.empty())
    WriteSideFile(ClockFileName(), SaveClockCorrection);
}

void EditQsoTimeDialog() {
  QsoRecord& qso = Slot(Log.CurrentQsoNr);
  std::string utc = qso.UTC.str();
  std::string date = qso.DATE.str();

  TextBackground(Colour::QsoTimeBackground);
  const Rect& d = Region::QsoTimeDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " " + qso.CALL.str() + " ", Colour::ClockTitle,
             Colour::ClockFrame);
  ClearWindow();
  GotoXY(2, 1);
  WriteText("TIME : " + utc);
  GotoXY(2, 2);
  WriteText("DATE : " + date);

  uint8_t exit = 255;
  for (;;) {
    EditLine(9, 1, 5, utc, exit);
    if (exit == 5) break;
    if (exit == 0) qso.UTC = std::string_view(utc).substr(0, 4);

    EditLine(9, 2, 7, date, exit);
    if (exit == 3 || exit == 4) continue;
    if (exit == 0) qso.DATE = std::string_view(date).substr(0, 6);
    break;
  }
  CloseWindow();
}
