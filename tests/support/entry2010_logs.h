// The 2010 contest of the entry-file fixtures (tests/fixtures/export/
// entry2010.*): DL1ABC works SSB and CW on 80-10 m, 12-13 June 2027.
#pragma once

#include <string>
#include <vector>

#include "export/cabrillo3.h"
#include "model/qso_record.h"
#include "scoring/contest_rules.h"
#include "tests/support/export_logs.h"

struct Qso2010 {
  const char* date;
  const char* utc;
  const char* band;
  QsoMode mode;
  uint32_t khz;  // 0: finished without a radio
  const char* call;
  const char* rs;
  const char* rr;
  const char* nrr;
  const char* dxcc;
  const char* dist;
  uint8_t points;
};

// CT1ABC on 20 m twice, SSB then CW (no dupe); a Madeira county (FU) on a
// QSO without kHz; an Azores county (AH) on CW; a 14-character call; a
// serial from the USA on 80 m CW; the own country on 10 m the next day.
inline const std::vector<Qso2010> Entry2010Qsos = {
    {"120627", "1201", "20 ", QsoMode::Ssb, 14250, "CT1ABC", "59", "59", "LX", "CT   ", "LX ", 10},
    {"120627", "1203", "20 ", QsoMode::Cw, 14025, "CT1ABC", "599", "599", "LX", "", "", 10},
    {"120627", "1210", "20 ", QsoMode::Ssb, 0, "CT3ABC", "59", "57", "FU", "CT3  ", "FU ", 10},
    {"120627", "1215", "40 ", QsoMode::Cw, 7012, "CU2ABC", "599", "589", "AH", "CU   ", "AH ", 10},
    {"120627", "1220", "15 ", QsoMode::Ssb, 21300, "VK2/DL1ABCD/QR", "57", "59", "012", "VK   ", "", 2},
    {"120627", "1305", "80 ", QsoMode::Cw, 3520, "K1ABC", "579", "599", "123", "K    ", "", 2},
    {"130627", "0930", "10 ", QsoMode::Ssb, 0, "DL2XYZ", "59", "59", "007", "DL   ", "", 1},
};

// A QSO of a 2010 contest: MakeQso's fields, then the mode, the kHz and
// the serial sent (its number).
inline QsoRecord Make2010Qso(int nr, const std::string& date, const std::string& utc, const std::string& band,
                             QsoMode mode, uint32_t khz, const std::string& call, const std::string& rs,
                             const std::string& rr, const std::string& nrr, const std::string& dxcc,
                             const std::string& dist, uint8_t points) {
  QsoRecord q = MakeQso(QsoNumberText(static_cast<unsigned>(nr)), date, utc, band, call, rs, rr, nrr, dxcc,
                        dist, points);
  q.Mode = mode;
  q.Khz = khz;
  q.SentNr = static_cast<uint16_t>(nr);
  return q;
}

inline std::vector<QsoRecord> Entry2010Log() {
  std::vector<QsoRecord> log;
  for (const Qso2010& e : Entry2010Qsos)
    log.push_back(Make2010Qso(static_cast<int>(log.size() + 1), e.date, e.utc, e.band, e.mode, e.khz, e.call,
                              e.rs, e.rr, e.nrr, e.dxcc, e.dist, e.points));
  return log;
}

// 45 QSO points x 21 multiplier points; a club name with a '<' typed in.
inline EntryHeader Entry2010Header() {
  EntryHeader h;
  h.stationCall = "DL1ABC";
  h.operatorName = "HANS MUELLER";
  h.address = "HAUPTSTRASSE 1, BERLIN";
  h.print.RigDescription = "IC-7300";
  h.print.PowerWatts = 100;
  h.print.Antenna = "DIPOLE";
  h.print.OperatorsList = "DL1ABC";
  h.print.Club = "<DARC> OV B01";
  h.print.LinesPerPage = 30;
  h.claimedScore = 945;
  return h;
}

// The rule set of the fixtures' contest.
inline const ContestRules& RulesOf2010() { return *FindRuleSet("2010"); }

inline const UtcTime Entry2010Created{2027, 6, 13, 12, 5, 9};
