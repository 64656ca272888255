// Test support for the scoring tests: a log filled directly in memory and
// small prefix tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/log_file.h"
#include "model/qso_record.h"
#include "model/state.h"
#include "scoring/prefix_table.h"

// A log of capacity slots (plus the new-QSO line of a full log), all blank and
// numbered, no QSO logged.
inline void MakeLog(uint16_t capacity = 100) {
  Log.LogCapacity = capacity;
  RenewLogGeneration();
  Log.slots.clear();
  Log.slots.resize(static_cast<size_t>(capacity) + 2);
  for (uint16_t k = 1; k <= capacity + 1; ++k) {
    Log.slots[k] = std::make_unique<QsoRecord>();
    Log.slots[k]->NR = QsoNumberText(k);
  }
  Log.NewQsoNr = 1;
  Log.CurrentQsoNr = 1;
}

// Log one QSO on the next slot; the entry line moves to the new-QSO line.
inline QsoRecord& AddQso(const std::string& call, const std::string& band,
                         const std::string& nrr = "", uint8_t points = 3,
                         const std::string& dxcc = "") {
  QsoRecord& q = Slot(Log.NewQsoNr);
  q.DATE = "140626";
  q.UTC = "1200";
  q.BAND = band;
  q.CALL = call;
  q.RS = "59";
  q.RR = "59";
  q.NRR = nrr;
  q.DXCC = dxcc;
  q.P = points;
  ++Log.NewQsoNr;
  Log.CurrentQsoNr = Log.NewQsoNr;
  return q;
}

// A data line of a prefix file: points, DXCC text in columns 3-7, the list from column 10.
inline std::string DataLine(char points, std::string dxcc, const std::string& list) {
  dxcc.resize(5, ' ');
  return std::string(1, points) + ' ' + dxcc + "  " + list;
}

// The table of the lookup examples: QQ (3, QQ), QQ1 (2, QQA), QX8 (4, QX8), QQ (1, QZ).
inline void LoadExampleTable() {
  ParsePrefixLines({DataLine('3', "QQ", "QQ,"), DataLine('2', "QQA", "QQ1,"),
                    DataLine('4', "QX8", "QX8,"), DataLine('1', "QZ", "QQ,")},
                   nullptr);
}

// A call's country as LookupCountry gives it.
struct CountryLookup {
  std::string dxcc;
  int points;
};
inline CountryLookup FindCountry(const std::string& call) {
  const Country found = LookupCountry(call);
  return CountryLookup{found.dxcc, found.points};
}

// A screen row without its trailing blanks.
inline std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Band texts by index, for readable tests.
inline std::string Band(int index) { return BandText[index]; }
