// The band keys and the points key of the entry line.
#include "core/band_keys.h"

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "ui/screen_regions.h"
#include "ui/log_view.h"
#include "ui/statistics.h"

void ChangeBand(uint8_t scan) {
  if (Log.CurrentQsoNr == Log.NewQsoNr) {
    // New QSOs cycle 80..10 m only.
    uint8_t& band = Entry.CurrentBand;
    if (scan == Key::AltF1)
      band = band >= 6 ? 2 : static_cast<uint8_t>(band + 1);
    else if (scan == Key::AltF2)
      band = band <= 2 ? 6 : static_cast<uint8_t>(band - 1);
    DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
    return;
  }
  // A logged QSO reaches all six bands; it is scored and written when its
  // line is finished.
  QsoRecord& qso = Slot(Log.CurrentQsoNr);
  uint8_t b = BandIndexOf(qso.BAND.view());
  if (scan == Key::AltF1)
    b = b >= 6 ? 1 : static_cast<uint8_t>(b + 1);
  else if (scan == Key::AltF2)
    b = b <= 1 ? 6 : static_cast<uint8_t>(b - 1);
  else
    return;  // a damaged BAND stays as it is rather than becoming empty
  qso.BAND = BandText[b];
}

void SetBandOfNewQsos(uint8_t band) {
  const TextWindowState saved = SaveWindowState();
  Entry.CurrentBand = band;
  if (SlotExists(Log.NewQsoNr)) {
    QsoRecord& line = Slot(Log.NewQsoNr);
    line.BAND = BandText[band];
    if (OnNewLine()) {
      SelectLogWindow();
      GotoXY(LogCol::Band, Entry.EntryRow);
      WriteText(line.BAND.view());
    }
  }
  DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
  RestoreWindowState(saved);
}

void DrawModeInHeader() {
  if (!ActiveRules().modePerQso) return;
  const TextWindowState saved = SaveWindowState();
  SetRegion(Region::Header);
  TextBackground(Colour::HeaderBackground);
  TextColor(Colour::HeaderText);
  GotoXY(HeaderModeCol, HeaderModeRow);
  WriteText(ModeText(Entry.CurrentMode));
  WriteText(std::string(3 - ModeText(Entry.CurrentMode).size(), ' '));
  RestoreWindowState(saved);
}

void SetModeOfNewQsos(QsoMode mode) {
  if (!ActiveRules().modePerQso) return;
  const TextWindowState saved = SaveWindowState();
  const QsoMode old = Entry.CurrentMode;
  Entry.CurrentMode = mode;
  if (SlotExists(Log.NewQsoNr)) {
    QsoRecord& line = Slot(Log.NewQsoNr);
    line.Mode = mode;
    for (FixedText<3>* report : {&line.RS, &line.RR})
      if (report->empty() || *report == DefaultReport(old)) *report = DefaultReport(mode);
    if (OnNewLine()) {
      SelectLogWindow();
      WriteField(LogCol::Rs, Entry.EntryRow, 3, line.RS.view());
      WriteField(LogCol::Rr, Entry.EntryRow, 3, line.RR.view());
      DrawModeColumn(Entry.EntryRow, mode);
    }
  }
  RestoreWindowState(saved);
  DrawModeInHeader();
}

void ChangePoints(uint16_t n) {
  QsoRecord& qso = Slot(n);
  // The tally moves the points on the band that counts the QSO now: a band
  // changed on the line but not yet finished is not it.
  SetPointsCursor();
  for (;;) {
    GotoXY(LogCol::P, Entry.EntryRow);
    const PcKey key = GetKey();
    if (key.extended()) {
      if (key.scan == Key::Up && qso.P < ActiveRules().maxPoints)
        ContestTally.SetPoints(n, qso, static_cast<uint8_t>(qso.P + 1));
      else if (key.scan == Key::Down && qso.P > 0)
        ContestTally.SetPoints(n, qso, static_cast<uint8_t>(qso.P - 1));
    }
    WritePoints(Entry.EntryRow, qso.P);
    if (!key.extended()) break;
  }
  DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
  GotoXY(LogCol::Call, Entry.EntryRow);
  RestoreEditingCursor();
}
