#include "ui/notebook.h"

#include <algorithm>

#include "console/files.h"
#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/side_files.h"
#include "model/state.h"
#include "ui/line_editor.h"
#include "ui/message_line.h"

NotebookState Notebook;

void ResetNotebook() { Notebook = NotebookState{}; }

NoteRecord& Note(uint16_t n) { return Notebook.notes.at(n); }

std::string NotebookFileName() { return Entry.ContestName + ".NOT"; }

namespace {

// Exit codes of the note editors.
constexpr uint8_t NoteEnter = 0, NoteTab = 1, NoteCopy = 2, NoteMoved = 3, NoteEscape = 5;

template <size_t N>
void AppendField(std::string& out, const FixedText<N>& field) {
  out += static_cast<char>(field.len);
  out.append(field.data.data(), N);
}

// A length byte past the field's capacity would reach beyond it.
template <size_t N>
void ReadField(FixedText<N>& field, const char* bytes) {
  field.len = std::min<uint8_t>(static_cast<uint8_t>(bytes[0]), N);
  std::copy(bytes + 1, bytes + 1 + N, field.data.begin());
}

const NoteRecord EmptyNote{};

// Notes past the last slot show as empty ones.
const NoteRecord& NoteOrEmpty(int n) {
  return n >= 1 && n <= NoteSlots ? Note(static_cast<uint16_t>(n)) : EmptyNote;
}

void DrawNoteRow(int n, int row) {
  const NoteRecord& note = NoteOrEmpty(n);
  WriteField(NoteCallCol, row, 14, note.CALL.view());
  WriteField(NoteRemarksCol, row, 19, note.REMARKS.view());
}

void MoveNoteUp() {
  --Notebook.CurrentNote;
  if (Notebook.NoteRow > 1) {
    --Notebook.NoteRow;
    return;
  }
  for (int r = 1; r <= NoteRows; ++r) DrawNoteRow(Notebook.CurrentNote + r - 1, r);
}

void MoveNoteDown() {
  ++Notebook.CurrentNote;
  if (Notebook.NoteRow < NoteRows) {
    ++Notebook.NoteRow;
    return;
  }
  for (int r = 1; r <= NoteRows; ++r) DrawNoteRow(Notebook.CurrentNote - NoteRows + r, r);
}

bool IsNoteChar(uint8_t c) { return c == ' ' || (c >= 38 && c <= 122); }

// EditLine's keys on a field of CurrentNote, stored into the note at every
// change. A full remark can be typed over, but only on a character: the
// field holds no more than its limit.
template <size_t N>
uint8_t EditNoteField(FixedText<N> NoteRecord::*member, int x, int y, int limit, bool fullTypedOver) {
  uint8_t exitCode = 255;
  int& cursor = LineEditor.cursor;
  cursor = 1;
  std::string text = (Note(Notebook.CurrentNote).*member).str();
  auto store = [&] { (Note(Notebook.CurrentNote).*member).assign(text); };
  auto blanks = [&] {
    GotoXY(x, y);
    for (int i = 0; i < limit; ++i) WriteChar(' ');
  };
  if (text.empty()) blanks();
  GotoXY(x, y);
  WriteText(text);
  GotoXY(x, y);

  while (exitCode == 255) {
    const PcKey key = GetKey();
    if (!key.extended()) {
      const auto c = static_cast<uint8_t>(UpperCaseChar(static_cast<char>(key.ch)));
      const int length = static_cast<int>(text.size());
      if (c == Key::Enter) {
        exitCode = NoteEnter;
      } else if (c == Key::Escape) {
        exitCode = NoteEscape;
      } else if (c == Key::Tab) {
        exitCode = NoteTab;
      } else if (c == Key::CtrlEnter) {
        exitCode = NoteCopy;
      } else if (IsNoteChar(c)) {
        const bool room = length < limit || (fullTypedOver && length == limit && cursor <= length);
        if (room) {
          LineEditor.TextTyped = true;
          const size_t at = static_cast<size_t>(cursor - 1);
          if (at < text.size()) text.erase(at, 1);
          text.insert(std::min(at, text.size()), 1, static_cast<char>(c));
          store();
          GotoXY(x, y);
          WriteText(text);
          ++cursor;
        }
      } else if (c == Key::Backspace) {
        if (!text.empty()) text.pop_back();
        store();
        blanks();
        GotoXY(x, y);
        WriteText(text);
        cursor = static_cast<int>(text.size()) + 1;
      }
    } else {
      switch (key.scan) {
        case Key::Del:
          if (static_cast<size_t>(cursor - 1) < text.size()) text.erase(cursor - 1, 1);
          store();
          GotoXY(x, y);
          WriteText(text);
          WriteChar(' ');
          break;
        case Key::Left:
          if (cursor > 1) --cursor;
          break;
        case Key::Right:
          if (cursor < limit) ++cursor;
          break;
        case Key::Up:
          if (Notebook.CurrentNote > 1) MoveNoteUp();
          exitCode = NoteMoved;
          break;
        case Key::Down:
          if (Notebook.CurrentNote < Notebook.NextNote) MoveNoteDown();
          exitCode = NoteMoved;
          break;
        default: break;
      }
    }
    if (exitCode != NoteMoved) GotoXY(x + cursor - 1, y);
  }
  return exitCode;
}

void WriteNotebookHelp() {
  const Rect& d = Region::NotebookHelpDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " NOTEBOOK HELP ", Colour::NotebookTitle, Colour::NotebookFrame);
  ClearWindow();
  WriteText(" \x18       -  ONE UP");
  WriteLine();
  WriteText(" \x19       -  ONE DOWN");
  WriteLine();
  WriteText(" TAB     -  JUMP TO NEXT FIELD");
  WriteLine();
  WriteText(" CTR-ENT -  COPY RECORD TO LOG");
  WriteLine();
  // No line end after the last line: it would scroll the window.
  WriteText(" ESC     -  EXIT");
}

// Enter on a remark: the next note, on the next row; the last slot is never
// passed.
void NextNoteRow() {
  if (Notebook.CurrentNote >= NoteSlots) return;
  WriteLine();
  ++Notebook.CurrentNote;
  if (Notebook.CurrentNote > Notebook.NextNote) Notebook.NextNote = Notebook.CurrentNote;
  Notebook.NoteRow = static_cast<uint8_t>(std::min(Notebook.NoteRow + 1, NoteRows));
  // A row scrolled in is blank; a note already there must show whole.
  DrawNoteRow(Notebook.CurrentNote, Notebook.NoteRow);
}

// A note typed on the empty note behind the last one and left with Escape
// or Ctrl-Enter is a note too: saving only notes 1..NextNote-1 would drop it.
void KeepTheOfferedNote() {
  const NoteRecord& offered = Note(Notebook.NextNote);
  if (Notebook.NextNote < NoteSlots && (!offered.CALL.empty() || !offered.REMARKS.empty()))
    ++Notebook.NextNote;
}

void CopyNoteToNewQso() {
  if (!SlotExists(Log.NewQsoNr)) return;
  Slot(Log.NewQsoNr).CALL = CallFieldText(Note(Notebook.CurrentNote).CALL.view());
}

}  // namespace

std::string NotebookFileBytes() {
  std::string bytes;
  bytes.reserve(NoteRecordSize * Notebook.NextNote);
  for (uint16_t n = 1; n < Notebook.NextNote; ++n) {
    AppendField(bytes, Note(n).CALL);
    AppendField(bytes, Note(n).REMARKS);
  }
  return bytes;
}

void ParseNotebook(std::string_view bytes) {
  const size_t count = std::min<size_t>(bytes.size() / NoteRecordSize, MaxNotesLoaded);
  for (size_t i = 0; i < count; ++i) {
    const char* record = bytes.data() + i * NoteRecordSize;
    NoteRecord& note = Note(static_cast<uint16_t>(i + 1));
    ReadField(note.CALL, record);
    ReadField(note.REMARKS, record + 15);
  }
  Notebook.NextNote = static_cast<uint16_t>(count + 1);
}

void LoadNotebook() {
  ParseNotebook(ReadWholeFile(NotebookFileName()));
  Notebook.storedBytes = NotebookFileBytes();
}

void SaveNotebook() {
  const int cx = WhereX(), cy = WhereY();
  // A failure is shown on the message row by the tick and tried again; the
  // notes stay unsaved for the quit until a write succeeds.
  const bool saved = WriteSideFile(NotebookFileName(), [] {
    std::string bytes = NotebookFileBytes();
    WriteFileAtomic(NotebookFileName(), bytes);
    Notebook.storedBytes = std::move(bytes);
  });
  if (saved) ShowMessageLine(19, " Note-book saved -> " + Entry.ContestName + ".NOT ");
  GotoXY(cx, cy);
}

void SaveNotebookIfChanged() {
  std::string bytes = NotebookFileBytes();
  if (bytes == Notebook.storedBytes) return;
  WriteFileAtomic(NotebookFileName(), bytes);
  Notebook.storedBytes = std::move(bytes);
}

std::string CallFieldText(std::string_view call) {
  std::string out;
  for (char c : call) {
    c = UpperCaseChar(c);
    if (c == '-') c = '/';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/') out += c;
  }
  return out.substr(0, 14);
}

void DrawNotes() {
  const int first = std::max(1, Notebook.CurrentNote - (NoteRows - 1));
  const int count = Notebook.CurrentNote - first + 1;
  for (int i = 0; i < count; ++i) DrawNoteRow(first + i, i + 1);
  // A fifth note is followed by a line end, which scrolls the window: the
  // current note ends on row 4 with row 5 empty for the next one.
  if (count == NoteRows) WriteLine();
  Notebook.NoteRow = static_cast<uint8_t>(count == NoteRows ? NoteRows - 1 : count);
}

uint8_t EditNoteCall(int x, int y, int limit) {
  return EditNoteField(&NoteRecord::CALL, x, y, limit, false);
}

uint8_t EditNoteRemarks(int x, int y, int limit) {
  return EditNoteField(&NoteRecord::REMARKS, x, y, limit, true);
}

void OpenNotebook() {
  WriteNotebookHelp();
  Notebook.CurrentNote = Notebook.NextNote;
  TextBackground(Colour::NotebookBackground);
  const Rect& d = Region::NotebookDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCDREMARKS",
             Colour::NotebookTitle, Colour::NotebookFrame);
  ClearWindow();
  DrawNotes();

  bool onCall = true;
  for (;;) {
    const uint8_t exit = onCall ? EditNoteCall(NoteCallCol, Notebook.NoteRow, 14)
                                : EditNoteRemarks(NoteRemarksCol, Notebook.NoteRow, 19);
    if (exit == NoteCopy) CopyNoteToNewQso();
    if (exit == NoteCopy || exit == NoteEscape) break;
    if (exit == NoteTab) {
      onCall = !onCall;
    } else if (exit == NoteEnter) {
      if (!onCall) NextNoteRow();
      onCall = !onCall;
    }
    // NoteMoved: the same field of the note moved to.
  }
  KeepTheOfferedNote();
  CloseWindow();
  CloseWindow();
  TextBackground(Colour::LogBackground);
}
