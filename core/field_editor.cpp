#include "core/field_editor.h"

#include <optional>
#include <string>

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "core/band_keys.h"
#include "core/message_keys.h"
#include "core/rig_watch.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/tally.h"
#include "scoring/prefix_table.h"
#include "ui/band_map_keys.h"
#include "ui/score_view.h"
#include "ui/district_lists.h"
#include "ui/find.h"
#include "ui/help.h"
#include "ui/line_editor.h"
#include "ui/log_view.h"
#include "ui/notebook.h"
#include "ui/quit.h"
#include "ui/screen_regions.h"
#include "ui/screen_saver.h"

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

// The CALL editor's hot keys: each runs its operation and gives the exit that
// leaves the field, or nothing when editing goes on.
using HotKeyAction = std::optional<Exit> (*)();

struct HotKey {
  PcKey key;
  HotKeyAction action;
};

// An operation after which the cursor is put back where it was.
template <void (*Operation)()>
std::optional<Exit> KeepingTheCursor() {
  const int cx = WhereX(), cy = WhereY();
  Operation();
  GotoXY(cx, cy);
  return std::nullopt;
}

// An operation after which the field is opened again.
template <void (*Operation)()>
std::optional<Exit> Reopening() {
  Operation();
  return Exit::Reopen;
}

// An operation after which editing goes on.
template <void (*Operation)()>
std::optional<Exit> Continuing() {
  Operation();
  return std::nullopt;
}

template <Exit Leave>
std::optional<Exit> Leaving() {
  return Leave;
}

// The help over the log; the call goes on being typed where it was.
void HelpOverTheLog() {
  ShowHelp();
  TextBackground(Colour::LogBackground);
}

// Operating time does not count while the screen is dark.
std::optional<Exit> ScreenSaverKey() {
  Clock.ClockCounting = false;
  RunScreenSaver(ScreenSaverBanner());
  GetKey();  // the key that wakes the screen is not meant for the call
  Clock.ClockCounting = true;
  TextBackground(Colour::LogBackground);
  TextColor(Colour::LogText);
  return std::nullopt;
}

void DupeCheckOfTheCallTyped() {
  QsoRecord& line = Slot(Log.CurrentQsoNr);
  // The dupe window marks the bands the country still counts on: those of
  // this call, not of the last call accepted. The line itself is not changed.
  SetNeededBandMarks(ContestTally.NeededBands(LookupCountry(line.CALL.view()).dxcc));
  Entry.DupeFlag = CheckDupe(line.CALL.view(), line.BAND.view(), line.Mode);
}

std::optional<Exit> PointsOfALoggedQso() {
  if (OnLoggedLine()) ChangePoints(Log.CurrentQsoNr);
  return std::nullopt;
}

std::optional<Exit> TimeOfALoggedQso() {
  if (!OnLoggedLine()) return std::nullopt;
  EditQsoTimeDialog();
  TextBackground(Colour::LogBackground);
  return Exit::Reopen;
}

template <uint8_t Scan>
std::optional<Exit> BandKey() {
  ChangeBand(Scan);
  return Exit::ReopenAfterPage;
}

const HotKey CallHotKeys[] = {
    {Extended(Key::Ins), KeepingTheCursor<DupeCheckOfTheCallTyped>},
    {Ordinary(Key::CtrlP), PointsOfALoggedQso},
    {Ordinary(Key::CtrlEnter), KeepingTheCursor<CopyContestToArchive>},
    {Extended(Key::AltT), Reopening<SetClockDialog>},
    {Extended(Key::AltF), TimeOfALoggedQso},
    {Extended(Key::AltB), Reopening<JumpToFirst>},
    {Extended(Key::AltE), Reopening<JumpToLast>},
    {Extended(Key::Alt1), Reopening<JumpToQso>},
    {Extended(Key::AltP), Leaving<Exit::PartialCheck>},
    {Extended(Key::AltN), Reopening<OpenNotebook>},
    {Ordinary(Key::CtrlN), Continuing<SaveNotebook>},
    {Extended(Key::AltH), KeepingTheCursor<HelpOverTheLog>},
    {Extended(Key::AltS), Reopening<FindInLog>},
    {Extended(Key::AltM), ScreenSaverKey},
    // The band keys, and the Ctrl keys that ChangeBand takes like them.
    {Extended(Key::AltF1), BandKey<Key::AltF1>},
    {Extended(Key::AltF2), BandKey<Key::AltF2>},
    {Extended(Key::CtrlF1), BandKey<Key::CtrlF1>},
    {Extended(Key::CtrlF2), BandKey<Key::CtrlF2>},
    {Extended(Key::CtrlF3), BandKey<Key::CtrlF3>},
    {Extended(Key::CtrlF4), BandKey<Key::CtrlF4>},
    {Extended(Key::CtrlPgUp), BandKey<Key::CtrlPgUp>},
    {Extended(Key::CtrlPgDn), BandKey<Key::CtrlPgDn>},
    // The band map.
    {Extended(Key::AltA), Continuing<MarkCall>},
    {Extended(Key::AltV), Continuing<ShowBandMap>},
    {Extended(Key::CtrlUp), Continuing<NextStationUp>},
    {Extended(Key::AltG), Continuing<NextStationUp>},
    {Extended(Key::CtrlDown), Continuing<NextStationDown>},
    {Extended(Key::AltL), Continuing<NextStationDown>},
};

std::optional<Exit> RunCallHotKey(const PcKey& key) {
  for (const HotKey& hot : CallHotKeys)
    if (hot.key == key) return hot.action();
  return std::nullopt;  // any other key does nothing
}

// A move of the entry line through the log, when there is a line to move to.
template <void (*Move)()>
std::optional<Exit> MoveIf(bool possible, Exit exit) {
  if (!possible) return std::nullopt;
  Move();
  return exit;
}

template <size_t N>
struct FieldEdit {
  FieldKind kind;
  int x;
  int capacity;
  FixedText<N>& field;
  bool liveListShown = false;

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
    if (!room) {
      if (kind == FieldKind::Call) RefuseInput();  // a call cut short unnoticed would be logged
      return;
    }
    if (kind == FieldKind::Call) {
      Editor.CallChanged = true;
      if (ch == '-') ch = '/';
    }
    PutCharAt(t, Editor.FieldCursor - 1u, static_cast<char>(ch), Editor.InsertMode);
    if (static_cast<int>(t.size()) > capacity) EraseLastChar(t);
    store(t);
    cursorAt(x);
    WriteText(t);
    cursorAt(x + Editor.FieldCursor);
    ++Editor.FieldCursor;
  }

  void Backspace() {
    std::string t = text();
    EraseLastChar(t);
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
    if (Editor.FieldCursor >= 1) EraseCharAt(t, Editor.FieldCursor - 1u);
    store(t);
    cursorAt(x);
    WriteText(t);
    WriteChar(' ');
    cursorAt(x + Editor.FieldCursor - 1);
    if (kind == FieldKind::Call) Editor.CallChanged = true;
  }

  void MoveCursor() { cursorAt(x + Editor.FieldCursor - 1); }

  // A district the station database filled in is only a suggestion: the
  // operator types what he hears, so the first character typed replaces it.
  // A key that leaves the field keeps it; any other key makes it his to edit.
  void TakeSuggestion(const PcKey& key) {
    if (kind != FieldKind::Nrr || Editor.NrrSuggestedOn != Log.CurrentQsoNr || !OnNewLine())
      return;
    const bool leaves = !key.extended() && (key.ch == Key::Enter || key.ch == Key::Tab ||
                                            key.ch == Key::Space || key.ch == '+');
    if (leaves) return;
    Editor.NrrSuggestedOn = 0;
    if (key.extended() || !InFieldSet(kind, key.ch)) return;
    store(std::string());
    Editor.FieldCursor = 1;
    cursorAt(x);
    for (int i = 0; i < capacity; ++i) WriteChar(' ');
    cursorAt(x);
  }

  // The moves through the log, shared by the three editors; a page move in
  // CALL reopens it after the page.
  std::optional<Exit> MoveKey(uint8_t scan) const {
    const bool up = Log.CurrentQsoNr > 1, down = Log.CurrentQsoNr < Log.NewQsoNr;
    const Exit page = kind == FieldKind::Call ? Exit::ReopenAfterPage : Exit::Reopen;
    switch (scan) {
      case Key::Up: return MoveIf<LineUp>(up, Exit::Reopen);
      case Key::Down: return MoveIf<LineDown>(down, Exit::Reopen);
      case Key::CtrlHome: return MoveIf<ScrollToFirst>(up, Exit::Reopen);
      case Key::CtrlEnd: return MoveIf<ScrollToLast>(down, Exit::Reopen);
      case Key::PgUp: return MoveIf<PageUp>(up, page);
      case Key::PgDn: return MoveIf<PageDown>(down, page);
      default: return std::nullopt;
    }
  }

  // The extended editing keys common to the three editors; false when the key
  // is not one of them.
  bool CommonExtendedKey(uint8_t scan, std::optional<Exit>& exit) {
    const bool call = kind == FieldKind::Call;
    const int length = static_cast<int>(text().size());
    switch (scan) {
      case Key::Del: Delete(); return true;
      case Key::Left:
        if (Editor.FieldCursor > 1) --Editor.FieldCursor;
        break;
      case Key::Right:
        if (Editor.FieldCursor < (call ? length + 1 : capacity)) ++Editor.FieldCursor;
        break;
      case Key::Home: Editor.FieldCursor = 1; break;
      case Key::End: {
        const int pos = call ? length + 1 : length;
        // An empty report or NRR field would put the cursor left of the field.
        Editor.FieldCursor = static_cast<uint8_t>(pos < 1 ? 1 : pos);
        break;
      }
      case Key::AltI:
        Editor.InsertMode = !Editor.InsertMode;
        RestoreEditingCursor();
        return true;
      case Key::AltX: exit = Exit::Quit; return true;
      case Key::Up:
      case Key::Down:
      case Key::CtrlHome:
      case Key::CtrlEnd:
      case Key::PgUp:
      case Key::PgDn: exit = MoveKey(scan); return true;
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
    MoveCursor();
    return true;
  }

  // One of the editing keys common to the three editors; false when the key
  // is not one of them.
  bool CommonKey(const PcKey& key, std::optional<Exit>& exit) {
    if (key.extended()) return CommonExtendedKey(key.scan, exit);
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

  // Read keys until one asks to leave the field.
  Exit Run() {
    if (kind == FieldKind::Call) Entry.DupeFlag = false;
    Start();
    for (;;) {
      PcKey key;
      {
        // The radio's band is taken where the band keys work: in the new
        // line's CALL field, before the call is checked on its band.
        WatchingRig watch(kind == FieldKind::Call && OnNewLine());
        key = GetKey();
      }
      if (MessageKey(key)) continue;
      if (!key.extended()) key.ch = static_cast<uint8_t>(UpperCaseChar(static_cast<char>(key.ch)));
      TakeSuggestion(key);
      std::optional<Exit> exit;
      if (!CommonKey(key, exit)) {
        if (!key.extended() && InFieldSet(kind, key.ch))
          Type(key.ch);
        else if (kind == FieldKind::Call)
          exit = RunCallHotKey(key);
      }
      if (kind == FieldKind::Call) {
        const std::string call = text();
        // With MASTER.SCP there is something to list from the first QSO on.
        const bool anything = Log.NewQsoNr > 1 || MasterScpCount() > 0;
        if (Editor.CallChanged && anything && call.size() > 1) {
          LivePartialList(call);
          liveListShown = true;
        } else if (Editor.CallChanged && liveListShown && call.size() <= 1) {
          // Cut back below two characters: the list no longer belongs to the call.
          ClearLivePartialList();
          liveListShown = false;
        }
        Editor.CallChanged = false;
      }
      if (exit) return *exit;
    }
  }
};

}  // namespace

EditorExit EditCallField(int x, int /*row*/, int capacity, FixedText<14>& text) {
  return FieldEdit<14>{FieldKind::Call, x, capacity, text}.Run();
}

EditorExit EditReportField(int x, int /*row*/, int capacity, FixedText<3>& text) {
  return FieldEdit<3>{FieldKind::Report, x, capacity, text}.Run();
}

EditorExit EditNrrField(int x, int /*row*/, int capacity, FixedText<4>& text) {
  return FieldEdit<4>{FieldKind::Nrr, x, capacity, text}.Run();
}

void WipeQso(uint16_t n) {
  QsoRecord& q = Slot(n);
  q.P = 0;
  WritePoints(Entry.EntryRow, 0);
  q.DATE.clear();
  q.UTC.clear();
  q.CALL.clear();
  q.NRR.clear();
  q.RS = "59";
  q.RR = "59";
  GotoXY(NrrColumn(), Entry.EntryRow);
  WriteText("    ");
}
