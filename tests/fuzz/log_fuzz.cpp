// libFuzzer target for the .LOG loader and its redo journal.
//
// Input: byte 0 chooses the log's capacity (bits 0-5: 1..64 slots, bit 6:
// the full 1800) and, with bit 7, that a .JNL follows (bytes 1-2 its length);
// the rest is the .LOG. Checked: applying the journal keeps the .LOG's length
// and removes it; the load takes min(records, capacity) QSOs and reports the
// rest; points are 0..9; the tallies add up; each band's first QSO with a
// country alone holds its DXCC; and what is loaded, written back and loaded
// again is the same.
#include <algorithm>
#include <string>

#include "console/files.h"
#include "core/log.h"
#include "core/reset.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void Fresh(uint16_t capacity) {
  ResetProgramState();
  Entry.files = ContestFilesFor("FUZZ");
  Entry.files.log = "FUZZ.LOG";
  Log.LogCapacity = capacity;
  AllocateLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  EnterScratchDirectory();
  const LogFuzzInput in = SplitLogFuzzInput(data, size);
  const uint8_t mode = in.mode;
  const std::string_view rest = in.log;
  const uint16_t capacity = (mode & 0x40) ? MaxLogCapacity : static_cast<uint16_t>(1 + (mode & 0x3F));

  Fresh(capacity);
  WriteInput("FUZZ.LOG", rest);
  WriteJournalInput("FUZZ.JNL", in);
  ApplyLogJournal();
  Expect(!FileExists("FUZZ.JNL"), "the journal is removed once applied or dropped");
  const std::string log = ReadWholeFile("FUZZ.LOG");
  Expect(log.size() == rest.size(), "a journal never changes the .LOG's length");

  LoadLog();
  const size_t whole = log.size() / QsoRecordSize;
  const size_t loaded = std::min<size_t>(whole, capacity);
  Expect(Log.NewQsoNr == loaded + 1, "NewQsoNr follows the records loaded");
  Expect(Log.ignoredBytes == log.size() % QsoRecordSize, "the bytes of a partial record are reported");
  Expect(Log.recordsLeftOut == whole - loaded, "the records past the capacity are reported");
  Expect(Log.damagedFileKept == (log.size() % QsoRecordSize == 0 && whole == loaded),
         "a damaged .LOG is to be kept before it is rewritten");

  int qsos = 0, points = 0, bandQsos = 0, bandPoints = 0;
  std::vector<std::string> firsts;
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) {
    const QsoRecord& q = Slot(k);
    Expect(q.P <= 9, "points are one digit");
    const uint8_t band = BandIndexOf(q.BAND.view());
    if (band != 0) {
      ++qsos;
      points += q.P;
    }
    if (!q.DXCC.empty()) {
      const std::string key = std::to_string(band) + "/" + q.DXCC.str();
      Expect(std::find(firsts.begin(), firsts.end(), key) == firsts.end(),
             "only the first QSO with a country on a band holds its DXCC");
      firsts.push_back(key);
    }
  }
  for (int b = 1; b <= 6; ++b) {
    bandQsos += ContestTally.Qsos(b);
    bandPoints += ContestTally.Points(b);
    Expect(ContestTally.KeyCount(b) <= MultKeysPerBand, "a band holds at most its multiplier keys");
  }
  Expect(bandQsos == qsos && bandPoints == points, "the tallies add up");

  const std::string saved = LogFileBytes();
  Expect(saved.size() == loaded * QsoRecordSize, "the log written back holds the QSOs loaded");
  Fresh(capacity);
  WriteInput("FUZZ.LOG", saved);
  LoadLog();
  Expect(LogFileBytes() == saved, "a log loaded, written and loaded again stays the same");
  return 0;
}
