// The notebook's file: up to 300 notes of a call and a remark, kept in
// NAME.NOT as 35-byte records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/qso_record.h"

struct NoteRecord {
  FixedText<14> CALL;
  FixedText<19> REMARKS;
};

constexpr size_t NoteRecordSize = 35;
constexpr uint16_t NoteSlots = 300;
// The slot after the notes read from a file stays free for the next note.
constexpr uint16_t MaxNotesLoaded = NoteSlots - 1;

struct NotebookState {
  std::array<NoteRecord, NoteSlots + 1> notes{};  // 1..NoteSlots; index 0 unused
  uint16_t NextNote = 1;     // the empty note after the last one in use
  uint16_t CurrentNote = 1;  // the note being edited in the notebook window
  uint8_t NoteRow = 1;       // its row there
  std::string storedBytes;   // the notes as last loaded or saved, in file form
};
extern NotebookState Notebook;

void ResetNotebook();

// Note n, 1..NoteSlots.
NoteRecord& Note(uint16_t n);
std::string NotebookFileName();
// Notes 1..NextNote-1 as the .NOT holds them.
std::string NotebookFileBytes();
// The notes of a .NOT's bytes: at most MaxNotesLoaded, each length cut to its
// field, a partial last record ignored.
void ParseNotebook(std::string_view bytes);

// Start-up, when the .NOT exists.
void LoadNotebook();
// Write the .NOT now (Ctrl-N).
void WriteNotebookFile();
// The quit and the signal save: the .NOT, when the notes changed since they
// were last loaded or saved.
void SaveNotebookIfChanged();

// A note's call as the CALL field takes it: letters in capitals, "-" as "/",
// every character but A-Z, 0-9 and "/" dropped.
std::string CallFieldText(std::string_view call);
