#include "core/log.h"

#include <algorithm>
#include <string>

#include "console/files.h"
#include "model/state.h"
#include "scoring/dupe.h"
#include "scoring/multipliers.h"

void LoadLog() { LoadLogBytes(ReadWholeFile(Entry.LogFileName)); }

void LoadLogBytes(const std::string& bytes) {
  const size_t whole = bytes.size() / QsoRecordSize;
  Log.ignoredBytes = static_cast<uint32_t>(bytes.size() % QsoRecordSize);
  const size_t n = std::min<size_t>(whole, Log.LogCapacity);
  Log.recordsLeftOut = static_cast<uint32_t>(whole - n);
  // Keep the original beside the log before anything rewrites it: a rewrite
  // from memory would lose the bytes and records that were not loaded.
  Log.damagedFileKept = Log.ignoredBytes == 0 && Log.recordsLeftOut == 0;

  for (uint16_t k = 1; k <= n; ++k) {
    QsoRecord& qso = Slot(k);
    qso = ParseQso(reinterpret_cast<const uint8_t*>(bytes.data()) + (k - 1) * QsoRecordSize);
    // Points are one digit; a damaged byte would add itself to the score.
    if (qso.P > 9) qso.P = 9;
    const uint8_t band = BandIndexOf(qso.BAND.view());
    if (band != 0) Entry.CurrentBand = band;
    SetCountedBand(k, band);
    if (!IsNewDxccOnBand(k, qso.DXCC.view(), true)) qso.DXCC.clear();
    // A serial number is no district: its DIST goes, as at every rebuild, or
    // a stale district would show until the first edit.
    if (IsSerialNumber(qso.NRR.view()))
      qso.DIST.clear();
    else
      RegisterDistrict(k, qso.NRR.view());
    if (band != 0) {
      Scoring.BandQsoCount[band] += 1;
      Scoring.BandPoints[band] += qso.P;
    }
  }
  Log.NewQsoNr = static_cast<uint16_t>(n + 1);
  Slot(Log.NewQsoNr).RS = "59";
  Slot(Log.NewQsoNr).RR = "59";
}
