// libFuzzer target for the notebook's .NOT reader.
//
// Input: the file. Checked: at most MaxNotesLoaded notes, each field within
// its capacity; the notes written back are whole 35-byte records, and read
// again give the same bytes.
#include <algorithm>
#include <string>

#include "core/reset.h"
#include "model/notebook_file.h"
#include "model/state.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  ResetProgramState();
  Entry.files = ContestFilesFor("FUZZ");
  WriteInput(NotebookFileName(), AsText(data, size));
  LoadNotebook();
  Expect(Notebook.NextNote >= 1 && Notebook.NextNote <= MaxNotesLoaded + 1, "at most 299 notes");
  Expect(Notebook.NextNote - 1 == std::min<size_t>(size / NoteRecordSize, MaxNotesLoaded),
         "every whole record is a note, up to 299");
  for (uint16_t n = 1; n < Notebook.NextNote; ++n)
    Expect(Note(n).CALL.size() <= 14 && Note(n).REMARKS.size() <= 19, "fields within their capacity");
  const std::string bytes = NotebookFileBytes();
  Expect(bytes.size() == static_cast<size_t>(Notebook.NextNote - 1) * NoteRecordSize,
         "the notes written back are whole records");
  ResetNotebook();
  ParseNotebook(bytes);
  Expect(NotebookFileBytes() == bytes, "written and read again, the notes are the same");
  return 0;
}
