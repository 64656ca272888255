#include "core/log.h"

#include <algorithm>
#include <memory>
#include <string>

#include "console/files.h"
#include "console/screen.h"
#include "console/windows.h"
#include "core/base/log_file.h"
#include "core/base/state.h"
#include "scoring/dupe.h"
#include "scoring/multipliers.h"

void ClearSlot(uint16_t k) { Slot(k) = QsoRecord{}; }

void AllocateLog() {
  // One slot more than the capacity: the new-QSO line of a full log can still
  // be typed on (and is then refused), without ever being stored.
  Log.slots.clear();
  Log.slots.resize(static_cast<size_t>(Log.LogCapacity) + 2);
  for (uint16_t k = 1; k <= Log.LogCapacity + 1; ++k) {
    Log.slots[k] = std::make_unique<QsoRecord>();
    ClearSlot(k);
    Slot(k).NR = QsoNumberText(k);
  }
}

void LoadLog() {
  const std::string bytes = ReadWholeFile(Entry.LogFileName);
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
    const uint8_t band = BandIndexOf(qso.BAND.view());
    if (band != 0) Entry.CurrentBand = band;
    if (!IsNewDxccOnBand(k, qso.DXCC.view(), true)) qso.DXCC.clear();
    if (!IsSerialNumber(qso.NRR.view())) IsNewDistrictOnBand(k, qso.NRR.view(), false);
    if (band != 0) {
      Scoring.BandQsoCount[band] += 1;
      Scoring.BandPoints[band] += qso.P;
    }
  }
  Log.NewQsoNr = static_cast<uint16_t>(n + 1);
  Slot(Log.NewQsoNr).RS = "59";
  Slot(Log.NewQsoNr).RR = "59";
}

void DrawLogLine(uint16_t k, int row) {
  if (k < 1 || k > Log.LogCapacity || !SlotExists(k)) {
    GotoXY(1, row);
    ClearToEndOfLine();
    GotoXY(1, row);
    return;
  }
  const QsoRecord& q = Slot(k);
  WriteField(4, row, 4, q.NR.view());
  WriteField(9, row, 4, q.UTC.view());
  WriteField(14, row, 14, q.CALL.view());
  WriteField(29, row, 3, q.BAND.view());
  WriteField(32, row, 3, q.RS.view());
  WriteField(36, row, 3, q.RR.view());
  WriteField(39, row, 3, q.NRR.view());
  GotoXY(44, row);
  WriteNumber(q.P);
  WriteField(46, row, 6, q.DXCC.view());
  WriteField(53, row, 4, q.DIST.view());
}

void ShowLogTail() {
  const int n = Log.NewQsoNr - 1;
  const int start = n <= 10 ? 1 : n - 10;
  int row = 1;
  Entry.EntryRow = 1;
  for (int k = start; k <= n + 1; ++k) {
    DrawLogLine(static_cast<uint16_t>(k), row);
    if (row <= 10) {
      ++row;
      ++Entry.EntryRow;
    } else {
      WriteLine();
    }
  }
  Entry.EntryRow = static_cast<uint8_t>(Entry.EntryRow - 1);
  Log.CurrentQsoNr = Log.NewQsoNr;
}

void WriteLogRecord(uint16_t k) {
  PreserveDamagedLog();
  QsoBytes record = SerializeQso(Slot(k));
  WriteRecordAt(Entry.LogFileName, static_cast<uint32_t>(k - 1), record.data(), record.size());
}
