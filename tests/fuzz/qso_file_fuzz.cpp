// libFuzzer target for the loader of a 2010 contest's log and its journal.
//
// Input: byte 0 chooses the capacity (bits 0-5: 1..64 QSOs, bit 6: the full
// 9999) and, with bit 7, that a journal follows (bytes 1-2 its length); the
// rest is the log. Checked: applying the journal keeps the log's length and
// removes it; the load takes whole records only, at most the capacity, and
// accounts for every byte; and what is
// loaded, written back and loaded again is the same.
#include <string>

#include "console/files.h"
#include "model/qso_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  EnterScratchDirectory();
  const uint8_t mode = data[0];
  std::string_view rest = AsText(data + 1, size - 1);
  std::string_view journal;
  const bool withJournal = (mode & 0x80) && rest.size() >= 2;
  if (withJournal) {
    const size_t length = (static_cast<uint8_t>(rest[0]) | static_cast<uint8_t>(rest[1]) << 8) %
                          (rest.size() - 1);
    journal = rest.substr(2, length);
    rest = rest.substr(2 + length);
  }
  const uint16_t capacity = (mode & 0x40) ? QsoFileCapacity : static_cast<uint16_t>(1 + (mode & 0x3F));

  WriteInput("FUZZ.QSO", rest);
  if (withJournal)
    WriteInput("FUZZ.J10", journal);
  else
    RemoveInput("FUZZ.J10");
  ApplyQsoFileJournal("FUZZ.QSO", "FUZZ.J10");
  Expect(!FileExists("FUZZ.J10"), "the journal is removed once applied or dropped");
  const std::string log = ReadWholeFile("FUZZ.QSO");
  Expect(log.size() == rest.size(), "a journal never changes the log's length");

  const QsoFileContents got = ReadQsoFile("FUZZ.QSO", capacity);
  Expect(got.qsos.size() <= capacity, "no more QSOs than the capacity");
  Expect(got.ignoredBytes % QsoFileRecordSize == log.size() % QsoFileRecordSize,
         "the bytes ignored are whole records and the cut one");
  Expect((got.qsos.size() + got.recordsLeftOut) * QsoFileRecordSize + got.ignoredBytes == log.size(),
         "every byte is loaded, left out or ignored");
  Expect(got.damagedRecords <= got.qsos.size(), "a damaged record stands in the log's place");

  const std::string saved = QsoFileBytes(got.qsos);
  const QsoFileContents again = ParseQsoFile(saved, capacity);
  Expect(again.Intact() && QsoFileBytes(again.qsos) == saved,
         "a log loaded, written and loaded again stays the same");
  return 0;
}
