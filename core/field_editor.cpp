#include "core/field_editor.h"

#include <string>

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "core/band_keys.h"
#include "model/state.h"
#include "scoring/dupe.h"
#include "scoring/score_view.h"
#include "utility/line_editor.h"
#include "utility/log_view.h"
#include "utility/quit.h"

namespace {

enum class FieldKind { Call, Report, Nrr };

bool InFieldSet(FieldKind kind, uint8_t ch) {
  const bool digit = ch >= '0' && ch <= '9';
  const bool letter = ch >= 'A' && ch <= 'Z';
  switch (kind) {
    case FieldKind::Call: return digit || letter || ch == '/' || ch == '-';
    case FieldKind::Report: return digit;
    case FieldKind::Nrr: return digit || letter;
  }
  return false;
}

// Whether the editor hands the exit code back to the entry cycle.
bool LeavesField(FieldKind kind, uint8_t code) {
  if (kind == FieldKind::Call) return code <= 3 || (code >= 5 && code <= 9) || code == 254;
  return code <= 7 || code == 9 || code == 254;
}

bool OnNewLine() { return Log.CurrentQsoNr == Log.NewQsoNr; }
bool OnLoggedLine() { return Log.CurrentQsoNr < Log.NewQsoNr; }

template <size_t N>
struct FieldEdit {
  FieldKind kind;
  int x;
  int capacity;
  FixedText<N>& field;

  int row() const { return Entry.EntryRow; }
  std::string text() const { return field.str(); }
  void store(const std::string& t) { field.assign(t); }
  void cursorAt(int col) { GotoXY(col, row()); }

  void Start() {
    Editor.FieldCursor = 1;
    const std::string t = text();
    if (t.empty()) {
      cursorAt(x);
      for (int i = 0; i < capacity; ++i) WriteChar(' ');
      cursorAt(x);
    } else if (kind != FieldKind::Report) {
      Editor.FieldCursor = static_cast<uint8_t>(t.size() + 1);
      cursorAt(x);
      WriteText(t);
      int blanks = capacity - static_cast<int>(t.size()) - 2;
      for (int i = 0; i < (blanks < 1 ? 1 : blanks); ++i) WriteChar(' ');
      cursorAt(x + Editor.FieldCursor - 1);
    } else {
      Editor.FieldCursor = 2;
      cursorAt(x);
      WriteText(t);
      cursorAt(x + 1);
    }
  }

  void Type(uint8_t ch) {
    std::string t = text();
    const bool room = kind == FieldKind::Call ? static_cast<int>(t.size()) < capacity
                                              : Editor.FieldCursor <= capacity;
    if (!room) return;
    if (kind == FieldKind::Call) {
      Editor.CallChanged = true;
      if (ch == '-') ch = '/';
    }
    size_t at = Editor.FieldCursor - 1;
    if (at > t.size()) at = t.size();
    if (!Editor.InsertMode && at < t.size()) t.erase(at, 1);
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(ch));
    if (static_cast<int>(t.size()) > capacity) t.pop_back();
    store(t);
    cursorAt(x);
    WriteText(t);
    cursorAt(x + Editor.FieldCursor);
    ++Editor.FieldCursor;
  }

  void Backspace() {
    std::string t = text();
    if (!t.empty()) t.pop_back();
    store(t);
    cursorAt(x);
    for (int i = 0; i < capacity; ++i) WriteChar(' ');
    Editor.FieldCursor = static_cast<uint8_t>(t.size() + 1);
    cursorAt(x);
    WriteText(t);
    if (kind == FieldKind::Call) Editor.CallChanged = true;
  }

  void Delete() {
    std::string t = text();
    if (Editor.FieldCursor >= 1 && Editor.FieldCursor <= t.size()) t.erase(Editor.FieldCursor - 1, 1);
    store(t);
    cursorAt(x);
    WriteText(t);
    WriteChar(' ');
    cursorAt(x + Editor.FieldCursor - 1);
    if (kind == FieldKind::Call) Editor.CallChanged = true;
  }

  void MoveCursor() { cursorAt(x + Editor.FieldCursor - 1); }

  // One key of the editing keys common to the three editors; false when the
  // key is not one of them.
  bool CommonKey(const PcKey& key, uint8_t& exit) {
    if (!key.extended()) {
      switch (key.ch) {
        case Key::Enter: exit = Exit::Accepted; return true;
        case Key::Tab: exit = Exit::Back; return true;
        case Key::Space: exit = Exit::Jump; return true;
        case Key::Backspace: Backspace(); return true;
        case '+':
          if (kind != FieldKind::Nrr) return false;
          exit = Exit::Accepted;
          return true;
        default: return false;
      }
    }
    const bool call = kind == FieldKind::Call;
    switch (key.scan) {
      case Key::Del: Delete(); return true;
      case Key::Left:
        if (Editor.FieldCursor > 1) --Editor.FieldCursor;
        MoveCursor();
        return true;
      case Key::Right: {
        const int limit = call ? static_cast<int>(text().size()) + 1 : capacity;
        if (Editor.FieldCursor < limit) ++Editor.FieldCursor;
        MoveCursor();
        return true;
      }
      case Key::Home:
        Editor.FieldCursor = 1;
        MoveCursor();
        return true;
      case Key::End: {
        int pos = call ? static_cast<int>(text().size()) + 1 : static_cast<int>(text().size());
        // An empty report or NRR field would put the cursor left of the field.
        Editor.FieldCursor = static_cast<uint8_t>(pos < 1 ? 1 : pos);
        MoveCursor();
        return true;
      }
      case Key::AltI:
        Editor.InsertMode = !Editor.InsertMode;
        RestoreEditingCursor();
        return true;
      case Key::AltX: exit = Exit::Quit; return true;
      case Key::Up:
        if (Log.CurrentQsoNr > 1) {
          LineUp();
          exit = Exit::Reopen;
        }
        return true;
      case Key::Down:
        if (Log.CurrentQsoNr < Log.NewQsoNr) {
          LineDown();
          exit = Exit::Reopen;
        }
        return true;
      case Key::CtrlHome:
        if (Log.CurrentQsoNr > 1) {
          ScrollToFirst();
          exit = Exit::Reopen;
        }
        return true;
      case Key::CtrlEnd:
        if (Log.CurrentQsoNr < Log.NewQsoNr) {
          ScrollToLast();
          exit = Exit::Reopen;
        }
        return true;
      case Key::PgUp:
        if (Log.CurrentQsoNr > 1) {
          PageUp();
          exit = call ? Exit::ReopenAfterPage : Exit::Reopen;
        }
        return true;
      case Key::PgDn:
        if (Log.CurrentQsoNr < Log.NewQsoNr) {
          PageDown();
          exit = call ? Exit::ReopenAfterPage : Exit::Reopen;
        }
        return true;
      case Key::AltF8:
      case Key::AltW:
      case Key::F11:
        if (OnNewLine()) {
          WipeQso(Log.CurrentQsoNr);
          exit = Exit::Wiped;
        }
        return true;
      default: return false;
    }
  }

  // The keys of the CALL editor only.
  void CallKey(const PcKey& key, uint8_t& exit) {
    if (!key.extended()) {
      switch (key.ch) {
        case Key::CtrlP:
          if (OnLoggedLine()) ChangePoints(Log.CurrentQsoNr);
          return;
        case Key::CtrlEnter: {
          const int cx = WhereX(), cy = WhereY();
          ArchiveToDriveA();
          GotoXY(cx, cy);
          return;
        }
        default: return;
      }
    }
    switch (key.scan) {
      case Key::Ins: {
        const int cx = WhereX(), cy = WhereY();
        QsoRecord& line = Slot(Log.CurrentQsoNr);
        Entry.DupeFlag = CheckDupe(line.CALL.view(), line.BAND.view());
        exit = Exit::KeepEditing;
        GotoXY(cx, cy);
        return;
      }
      case Key::AltT:
        SetClockDialog();
        exit = Exit::Reopen;
        return;
      case Key::AltF:
        if (OnLoggedLine()) {
          EditQsoTimeDialog();
          TextBackground(2);
          exit = Exit::Reopen;
        }
        return;
      case Key::AltB:
        JumpToFirst();
        exit = Exit::Reopen;
        return;
      case Key::AltE:
        JumpToLast();
        exit = Exit::Reopen;
        return;
      case Key::Alt1:
        JumpToQso();
        exit = Exit::Reopen;
        return;
      case Key::AltF1:
      case Key::AltF2:
      case Key::CtrlF1:
      case Key::CtrlF2:
      case Key::CtrlF3:
      case Key::CtrlF4:
      case Key::CtrlPgUp:
      case Key::CtrlPgDn:
        ChangeBand(key.scan);
        exit = Exit::ReopenAfterPage;
        return;
      default: return;
    }
  }

  uint8_t Run() {
    uint8_t exit = Exit::None;
    if (kind == FieldKind::Call) Entry.DupeFlag = false;
    Start();
    for (;;) {
      PcKey key = GetKey();
      if (!key.extended()) key.ch = static_cast<uint8_t>(UpperCaseChar(static_cast<char>(key.ch)));
      if (!CommonKey(key, exit)) {
        if (!key.extended() && InFieldSet(kind, key.ch))
          Type(key.ch);
        else if (kind == FieldKind::Call)
          CallKey(key, exit);
      }
      if (kind == FieldKind::Call) Editor.CallChanged = false;
      if (LeavesField(kind, exit)) return exit;
    }
  }
};

template <size_t N>
void RunEditor(FieldKind kind, int x, int capacity, FixedText<N>& text) {
  FieldEdit<N> edit{kind, x, capacity, text};
  Entry.EditorExit = edit.Run();
}

}  // namespace

void EditCallField(int x, int /*row*/, int capacity, FixedText<14>& text) {
  RunEditor(FieldKind::Call, x, capacity, text);
}

void EditReportField(int x, int /*row*/, int capacity, FixedText<3>& text) {
  RunEditor(FieldKind::Report, x, capacity, text);
}

void EditNrrField(int x, int /*row*/, int capacity, FixedText<4>& text) {
  RunEditor(FieldKind::Nrr, x, capacity, text);
}

void WipeQso(uint16_t n) {
  QsoRecord& q = Slot(n);
  q.P = 0;
  GotoXY(44, Entry.EntryRow);
  WriteText("0");
  q.DATE.clear();
  q.UTC.clear();
  q.CALL.clear();
  q.NRR.clear();
  q.RS = "59";
  q.RR = "59";
  GotoXY(39, Entry.EntryRow);
  WriteText("    ");
}
