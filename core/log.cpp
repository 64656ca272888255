#include "core/log.h"

#include <algorithm>
#include <string>

#include "console/files.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/tally.h"

void LoadLog() {
  if (const uint8_t band = LoadLog(Log, ContestTally, Entry.files.log)) Entry.CurrentBand = band;
  Entry.CurrentMode = Slot(Log.NewQsoNr).Mode;
}

void PrepareLog(ContestLog& log, const ContestRules& rules) {
  log.format = rules.logFormat;
  log.LogCapacity = rules.logCapacity;
  AllocateLog(log);
}

uint8_t LoadLog(ContestLog& log, Tally& tally, const std::string& fileName) {
  return LoadLogBytes(log, tally, ReadWholeFile(fileName));
}

uint8_t LoadLogBytes(ContestLog& log, Tally& tally, const std::string& bytes) {
  uint8_t lastBand = 0;
  ReadLogRecords(log, bytes);
  for (uint16_t k = 1; k < log.NewQsoNr; ++k) {
    QsoRecord& qso = *log.slots.at(k);
    // A damaged points byte would add itself to the score.
    if (qso.P > tally.rules().maxPoints) qso.P = tally.rules().maxPoints;
    const uint8_t band = BandIndexOf(qso.BAND.view());
    if (band != 0) lastBand = band;
    // As logging counted it: the record's own DXCC and points, its district
    // anew (a serial number's stale DIST goes).
    tally.Count(k, qso);
  }
  // The new line goes on in the mode of the last QSO, with its report.
  QsoRecord& line = *log.slots.at(log.NewQsoNr);
  if (tally.rules().modePerQso && log.NewQsoNr > 1) line.Mode = log.slots.at(log.NewQsoNr - 1)->Mode;
  line.RS = DefaultReport(line.Mode);
  line.RR = DefaultReport(line.Mode);
  return lastBand;
}
