// libFuzzer target for the loader of a 2010 contest's .LOG (80-byte
// records) and its redo journal.
//
// Input: byte 0 chooses the capacity (bits 0-5: 1..64 QSOs, bit 6: the full
// 9999) and, with bit 7, that a journal follows (bytes 1-2 its length); the
// rest is the .LOG. Checked: applying the journal keeps the .LOG's length
// and removes it; the load takes whole records only, at most the capacity,
// and accounts for every byte; a damaged .LOG is to be kept before it is
// rewritten; and what is loaded, written back and loaded again is the same.
#include <string>

#include "console/files.h"
#include "core/reset.h"
#include "model/contest_files.h"
#include "model/log_file.h"
#include "model/qso_file.h"
#include "model/state.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void Fresh(uint16_t capacity) {
  ResetProgramState();
  Entry.files = ContestFilesFor("FUZZ");
  Log.format = LogFormat::Records80;
  Log.LogCapacity = capacity;
  AllocateLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  EnterScratchDirectory();
  const LogFuzzInput in = SplitLogFuzzInput(data, size);
  const uint16_t capacity = (in.mode & 0x40) ? QsoFileCapacity : static_cast<uint16_t>(1 + (in.mode & 0x3F));

  Fresh(capacity);
  WriteInput("FUZZ.LOG", in.log);
  WriteJournalInput("FUZZ.JNL", in);
  ApplyLogJournal();
  Expect(!FileExists("FUZZ.JNL"), "the journal is removed once applied or dropped");
  const std::string log = ReadWholeFile("FUZZ.LOG");
  Expect(log.size() == in.log.size(), "a journal never changes the log's length");

  ReadLogRecords(Log, log);
  const size_t loaded = Log.NewQsoNr - 1u;
  Expect(loaded <= capacity, "no more QSOs than the capacity");
  Expect(Log.ignoredBytes % QsoFileRecordSize == log.size() % QsoFileRecordSize,
         "the bytes ignored are whole records and the cut one");
  Expect(Log.recordsLeftOut == 0 || loaded == capacity, "records are left out only past the capacity");
  Expect(Log.damagedFileKept == (Log.ignoredBytes == 0 && Log.recordsLeftOut == 0),
         "a damaged .LOG is to be kept before it is rewritten");
  const QsoFileContents direct = ParseQsoFile(log, capacity);
  Expect((direct.qsos.size() + direct.recordsLeftOut) * QsoFileRecordSize + direct.ignoredBytes == log.size(),
         "every byte is loaded, left out or ignored");

  const std::string saved = LogFileBytes();
  Expect(saved.size() == loaded * QsoFileRecordSize, "the log written back holds the QSOs loaded");
  Fresh(capacity);
  ReadLogRecords(Log, saved);
  Expect(Log.damagedFileKept && LogFileBytes() == saved, "a log loaded, written and loaded again stays the same");
  return 0;
}
