/*
 * Holds the notes in memory and converts them to and from fixed-size records. The same bytes serve
 * as the test for changes: loading and saving keep them in storedBytes, and the save at the quit
 * writes only when a fresh conversion differs.
 */
#include "model/notebook_file.h"

#include <algorithm>

#include "console/files.h"
#include "console/text.h"
#include "model/state.h"

NotebookState Notebook;

void ResetNotebook() { Notebook = NotebookState{}; }

NoteRecord& Note(uint16_t n) { return Notebook.notes.at(n); }

std::string NotebookFileName() { return Entry.files.notes; }

namespace {

template <size_t N>
void AppendField(std::string& out, const FixedText<N>& field) {
  // The full N characters are written whatever the length, so a record is always (1 + 14) + (1 +
  // 19) = 35 bytes.
  out += static_cast<char>(field.len);
  out.append(field.data.data(), N);
}

// A length byte past the field's capacity would reach beyond it.
template <size_t N>
void ReadField(FixedText<N>& field, const char* bytes) {
  field.len = std::min<uint8_t>(static_cast<uint8_t>(bytes[0]), N);
  std::copy(bytes + 1, bytes + 1 + N, field.data.begin());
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
  // 80 bytes give two notes and leave 10 bytes unread. Slots past count are not cleared here.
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
  // Taken from the notes rather than from the file, so a shortened length or a dropped partial
  // record does not count as a change.
  Notebook.storedBytes = NotebookFileBytes();
}

void SaveNotebookIfChanged() {
  std::string bytes = NotebookFileBytes();
  // With no notes both sides are empty, and no file is created.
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
  // Cut to the 14 characters of the CALL field, after the dropped characters are gone: "ab1c-p"
  // becomes "AB1C/P".
  return out.substr(0, 14);
}

void WriteNotebookFile() {
  // Taken as saved only once written: a failed write leaves them for the quit.
  std::string bytes = NotebookFileBytes();
  WriteFileAtomic(NotebookFileName(), bytes);
  Notebook.storedBytes = std::move(bytes);
}
