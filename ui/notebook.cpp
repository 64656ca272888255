#include "ui/notebook.h"

#include <algorithm>

#include "console/keys.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/notebook_file.h"
#include "model/side_files.h"
#include "model/state.h"
#include "ui/line_editor.h"
#include "ui/message_line.h"

namespace {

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

// A note typed on the empty note behind the last one and left with Escape
// or Ctrl-Enter is a note too: saving only notes 1..NextNote-1 would drop it.
void KeepTheOfferedNote() {
  const NoteRecord& offered = Note(Notebook.NextNote);
  if (Notebook.NextNote < NoteSlots && (!offered.CALL.empty() || !offered.REMARKS.empty()))
    ++Notebook.NextNote;
}

// A field of CurrentNote in the line editor, stored into the note at every
// change; Ctrl-N saves the notes and the edit goes on. A full remark can be
// typed over, but only on a character: the field holds no more than its limit.
template <size_t N>
EditExit EditNoteField(FixedText<N> NoteRecord::*member, int x, int y, int limit, bool typeOver) {
  std::string text = (Note(Notebook.CurrentNote).*member).str();
  EditOptions options;
  options.accepts = IsNoteChar;
  options.typeOverWhenFull = typeOver;
  options.ctrlEnterExits = true;
  options.changed = [member](const std::string& t) { (Note(Notebook.CurrentNote).*member).assign(t); };
  options.hotKey = [](const PcKey& key) {
    if (key != Ordinary(Key::CtrlN)) return false;
    const TextWindowState notebookWindow = Console.window;
    KeepTheOfferedNote();
    SaveNotebook();
    Console.window = notebookWindow;
    return true;
  };
  return EditLine(x, y, limit, text, options);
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
  WriteText(" ESC     -  EXIT");
  WriteLine();
  // No line end after the last line: it would scroll the window.
  WriteText(" ENTER   -  NEXT FIELD/NEW NOTE");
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

void CopyNoteToNewQso() {
  if (!SlotExists(Log.NewQsoNr)) return;
  Slot(Log.NewQsoNr).CALL = CallFieldText(Note(Notebook.CurrentNote).CALL.view());
}

}  // namespace

void SaveNotebook() {
  const int cx = WhereX(), cy = WhereY();
  // A failure is shown on the message row by the tick and tried again; the
  // notes stay unsaved for the quit until a write succeeds.
  if (WriteSideFile(NotebookFileName(), WriteNotebookFile))
    ShowMessageLine(19, " Note-book saved -> " + Entry.files.notes + " ");
  GotoXY(cx, cy);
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

EditExit EditNoteCall(int x, int y, int limit) {
  return EditNoteField(&NoteRecord::CALL, x, y, limit, false);
}

EditExit EditNoteRemarks(int x, int y, int limit) {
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
    const EditExit exit = onCall ? EditNoteCall(NoteCallCol, Notebook.NoteRow, 14)
                                 : EditNoteRemarks(NoteRemarksCol, Notebook.NoteRow, 19);
    if (exit == EditExit::CtrlEnter) CopyNoteToNewQso();
    if (exit == EditExit::CtrlEnter || exit == EditExit::Escape) break;
    switch (exit) {
      case EditExit::Tab: onCall = !onCall; break;
      case EditExit::Enter:
        if (!onCall) NextNoteRow();
        onCall = !onCall;
        break;
      // Up and Down: the same field of the note moved to.
      case EditExit::Up:
        if (Notebook.CurrentNote > 1) MoveNoteUp();
        break;
      case EditExit::Down:
        if (Notebook.CurrentNote < Notebook.NextNote) {
          MoveNoteDown();
        } else if (!Note(Notebook.CurrentNote).CALL.empty() ||
                   !Note(Notebook.CurrentNote).REMARKS.empty()) {
          // Down on the note being written opens the next one, as Enter on
          // its remark does, so that the next note is not typed over it.
          NextNoteRow();
          onCall = true;
        }
        break;
      default: break;
    }
  }
  KeepTheOfferedNote();
  CloseWindow();
  CloseWindow();
  TextBackground(Colour::LogBackground);
}
