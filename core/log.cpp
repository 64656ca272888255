#include "core/log.h"

#include <algorithm>
#include <string>

#include "console/files.h"
#include "model/state.h"
#include "scoring/tally.h"

void LoadLog() {
  if (const uint8_t band = LoadLog(Log, ContestTally, Entry.files.log)) Entry.CurrentBand = band;
}

uint8_t LoadLog(ContestLog& log, Tally& tally, const std::string& fileName) {
  uint8_t lastBand = 0;
  const std::string bytes = ReadWholeFile(fileName);
  const size_t whole = bytes.size() / QsoRecordSize;
  log.ignoredBytes = static_cast<uint32_t>(bytes.size() % QsoRecordSize);
  const size_t n = std::min<size_t>(whole, log.LogCapacity);
  log.recordsLeftOut = static_cast<uint32_t>(whole - n);
  // Keep the original beside the log before anything rewrites it: a rewrite
  // from memory would lose the bytes and records that were not loaded.
  log.damagedFileKept = log.ignoredBytes == 0 && log.recordsLeftOut == 0;

  for (uint16_t k = 1; k <= n; ++k) {
    QsoRecord& qso = *log.slots.at(k);
    qso = ParseQso(reinterpret_cast<const uint8_t*>(bytes.data()) + (k - 1) * QsoRecordSize);
    // Points are one digit; a damaged byte would add itself to the score.
    if (qso.P > 9) qso.P = 9;
    const uint8_t band = BandIndexOf(qso.BAND.view());
    if (band != 0) lastBand = band;
    // As logging counted it: the record's own DXCC and points, its district
    // anew (a serial number's stale DIST goes).
    tally.Count(k, qso);
  }
  log.NewQsoNr = static_cast<uint16_t>(n + 1);
  log.slots.at(log.NewQsoNr)->RS = "59";
  log.slots.at(log.NewQsoNr)->RR = "59";
  return lastBand;
}
