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

void PutCharAt(std::string& text, size_t at, char c, bool insert) {
  if (at > text.size()) at = text.size();
  if (!insert && at < text.size()) text.erase(at, 1);
  text.insert(at, 1, c);
}

void EraseCharAt(std::string& text, size_t at) {
  if (at < text.size()) text.erase(at, 1);
}

void EraseLastChar(std::string& text) {
  if (!text.empty()) text.pop_back();
}

EditExit EditLine(int x, int y, int limit, std::string& text, const EditOptions& options) {
  int& cursor = LineEditor.cursor;
  cursor = 1;
  auto changed = [&] {
    if (options.changed) options.changed(text);
  };
  GotoXY(x, y);
  if (!text.empty())
    WriteText(text);
  else
    WriteBlanks(limit);
  GotoXY(x, y);

  for (;;) {
    const PcKey key = GetKey();
    if (options.hotKey && options.hotKey(key)) {
      GotoXY(x + cursor - 1, y);
      continue;
    }
    if (!key.extended()) {
      const auto c = static_cast<uint8_t>(UpperCaseChar(static_cast<char>(key.ch)));
      const int length = static_cast<int>(text.size());
      if (key.ch == Key::Enter) return EditExit::Enter;
      if (key.ch == Key::Escape) return EditExit::Escape;
      if (key.ch == Key::Tab) return EditExit::Tab;
      if (options.ctrlEnterExits && key.ch == Key::CtrlEnter) return EditExit::CtrlEnter;
      if (options.accepts ? options.accepts(c) : IsFieldChar(static_cast<char>(c))) {
        // Once the text is full nothing more is taken, not even over a
        // character in the middle, unless the field is typed over.
        const bool room =
            length < limit || (options.typeOverWhenFull && length == limit && cursor <= length);
        if (room) {
          LineEditor.TextTyped = true;
          PutCharAt(text, static_cast<size_t>(cursor - 1), static_cast<char>(c), false);
          changed();
          GotoXY(x, y);
          WriteText(text);
          ++cursor;
        }
      } else if (key.ch == Key::Backspace) {
        // Always the last character, wherever the cursor stands.
        EraseLastChar(text);
        changed();
        GotoXY(x, y);
        WriteBlanks(limit);
        GotoXY(x, y);
        WriteText(text);
        cursor = static_cast<int>(text.size()) + 1;
      }
    } else {
      switch (key.scan) {
        case Key::Del:
          EraseCharAt(text, static_cast<size_t>(cursor - 1));
          changed();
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
        case Key::Up:
          if (options.upDownExits) return EditExit::Up;
          break;
        case Key::Down:
          if (options.upDownExits) return EditExit::Down;
          break;
        default: break;
      }
    }
    GotoXY(x + cursor - 1, y);
  }
}

namespace {

// A time (HHMM) over a date (DDMMYY) in a window of its own: Enter hands a
// field to its action; Up or Down on the date goes back to the time; Escape
// on the time, or any other way off the date, closes it.
void TimeAndDateDialog(const Rect& d, const std::string& title, int background, std::string time,
                       std::string date, const std::function<void(const std::string&)>& timeEntered,
                       const std::function<void(const std::string&)>& dateEntered) {
  TextBackground(background);
  OpenWindow(d.x1, d.y1, d.x2, d.y2, title, Colour::ClockTitle, Colour::ClockFrame);
  ClearWindow();
  GotoXY(2, 1);
  WriteText("TIME : " + time);
  GotoXY(2, 2);
  WriteText("DATE : " + date);

  for (;;) {
    EditExit exit = EditLine(9, 1, 5, time);
    if (exit == EditExit::Escape) break;
    if (exit == EditExit::Enter) timeEntered(time);

    exit = EditLine(9, 2, 7, date);
    if (exit == EditExit::Up || exit == EditExit::Down) continue;
    if (exit == EditExit::Enter) dateEntered(date);
    break;
  }
  CloseWindow();
}

}  // namespace

void SetClockDialog() {
  LineEditor.TextTyped = false;
  const int64_t correctionBefore = Clock.CorrectionSeconds;
  TimeAndDateDialog(
      Region::ClockDialog, " GMT OK? ", Colour::ClockBackground, QsoTimeText(), QsoDateText(),
      [](const std::string& time) {
        // Only a typed time is set, so that confirming does not reset the seconds.
        if (LineEditor.TextTyped) SetProgramTime(TwoCharNumber(time, 1), TwoCharNumber(time, 3));
      },
      [](const std::string& date) {
        int year = TwoCharNumber(date, 5);
        year += year <= 50 ? 2000 : 1900;
        // An impossible date is refused and the clock stays as it was.
        SetProgramDate(year, TwoCharNumber(date, 3), TwoCharNumber(date, 1));
      });
  // Kept with the contest, as a set PC clock stayed set for the next start.
  if (Clock.CorrectionSeconds != correctionBefore && !Entry.files.name.empty())
    WriteSideFile(ClockFileName(), SaveClockCorrection);
}

void EditQsoTimeDialog() {
  QsoRecord& qso = Slot(Log.CurrentQsoNr);
  TimeAndDateDialog(
      Region::QsoTimeDialog, " " + qso.CALL.str() + " ", Colour::QsoTimeBackground, qso.UTC.str(),
      qso.DATE.str(), [&](const std::string& utc) { qso.UTC = std::string_view(utc).substr(0, 4); },
      [&](const std::string& date) { qso.DATE = std::string_view(date).substr(0, 6); });
}
