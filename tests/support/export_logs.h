// Test support for the contest files: the logs, parameters, print-dialog
// values and multiplier lists of the fixtures in tests/fixtures/export, and a
// reader for those fixtures.
#pragma once

#include <string>
#include <vector>

#include "export/printed_log.h"
#include "model/clock.h"
#include "model/qso_record.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/test_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

// The bytes of tests/fixtures/export/name, compared as a string. With
// GENERATE=1 in the environment the comparison instead rewrites the fixture
// with the bytes made and passes: run the tests, then review the fixtures'
// diff before committing it.
struct ExportFixtureBytes {
  std::string name;
  std::string bytes;

  size_t size() const { return bytes.size(); }
  friend bool operator==(const std::string& made, const ExportFixtureBytes& fixture) {
    if (!GeneratingFixtures()) return made == fixture.bytes;
    const std::string path = SourcePath("tests/fixtures/export/" + fixture.name);
    // Tests that make the same fixture may run at once: each writes whole.
    const std::string temp = path + ".new." + std::to_string(::getpid());
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << made;
      EXPECT_TRUE(out.good()) << "cannot write " << temp;
    }
    EXPECT_EQ(std::rename(temp.c_str(), path.c_str()), 0) << "cannot replace " << path;
    return true;
  }
  friend std::ostream& operator<<(std::ostream& out, const ExportFixtureBytes& fixture) {
    return out << ::testing::PrintToString(fixture.bytes);
  }

  static bool GeneratingFixtures() {
    const char* generate = std::getenv("GENERATE");
    return generate && std::string(generate) == "1";
  }
};

inline ExportFixtureBytes ExportFixture(const std::string& name) {
  if (ExportFixtureBytes::GeneratingFixtures()) return {name, {}};
  std::ifstream in(SourcePath("tests/fixtures/export/" + name), std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::ostringstream s;
  s << in.rdbuf();
  return {name, s.str()};
}

inline QsoRecord MakeQso(const std::string& nr, const std::string& date, const std::string& utc,
                         const std::string& band, const std::string& call, const std::string& rs,
                         const std::string& rr, const std::string& nrr,
                         const std::string& dxcc = "", const std::string& dist = "",
                         uint8_t points = 3) {
  QsoRecord q;
  q.NR = nr;
  q.DATE = date;
  q.UTC = utc;
  q.BAND = band;
  q.CALL = call;
  q.RS = rs;
  q.RR = rr;
  q.NRR = nrr;
  q.DXCC = dxcc;
  q.DIST = dist;
  q.P = points;
  return q;
}

inline const std::string CancelMark = "\xFE\xFE\xFE\xFE";

// --- "example": one QSO on 20 m, 10 June 2024 at 1234 with Q0ABC, 59 both
// ways, NRR LX, logged by Q0TEST; 42 multipliers and 310 points.
inline std::vector<QsoRecord> ExampleLog() {
  return {MakeQso("   1", "100624", "1234", "20 ", "Q0ABC", "59", "59", "LX", "Q0   ")};
}
inline ContestParams ExampleParams() {
  ContestParams p;
  p.StationCall = "Q0TEST";
  p.OwnPrefix = "Q0";
  p.OperatorName = "JOHN SMITH";
  p.HomeAddress = "1 MAIN STREET, LISBON";
  return p;
}
inline PrintDialogValues ExamplePrint() {
  PrintDialogValues v;
  v.RigDescription = "IC-7300";
  v.PowerWatts = 100;
  v.Antenna = "DIPOLE";
  v.OperatorsList = "Q0TEST";
  v.LinesPerPage = 30;
  return v;  // no club: the bare "CLUB: " tag
}
// One QSO of points on band that brings key: a district's key through its
// NRR, any other as its DXCC.
inline void CountKey(Tally& t, uint8_t band, std::string_view key, uint8_t points = 0) {
  QsoRecord q;
  q.BAND = BandText[band];
  q.P = points;
  std::string_view bare = key;
  while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
  if (DistrictOfKey(t.rules(), key) != 0)
    q.NRR = bare.substr(0, bare.size() - 1);
  else
    q.DXCC = key;
  t.Count(0, q);
}
inline Tally ExampleScoring() {
  Tally s;
  CountKey(s, 4, "Q0   ");
  return s;
}
inline ScoreFigures ExampleTotals() {
  ScoreFigures f;
  f.totalMults = 42;
  f.totalPoints = 310;
  f.score = 13020;
  return f;
}
inline const UtcTime ExampleToday{2024, 6, 5, 9, 30, 0};  // "050624", 5-6-2024

// --- "edges": 160 m, a 14-character call, years 99/90/00, 599 reports, the
// cancel mark, NRRs to right-justify, a short DATE and UTC, an empty record
// and an own call with a blank inside.
inline std::vector<QsoRecord> EdgeLog() {
  return {
      MakeQso("   1", "311299", "0001", "160", "Q0ABCDEFGHIJKL", "599", "599", "007", "Q0   "),
      MakeQso("   2", "010190", "2359", "80 ", "CT1ABC", "59", "57", "LX", "CT   ", "LX_", 6),
      MakeQso(CancelMark, "150600", "1200", "40 ", "DL1ABC", "59", "59", "1234"),
      MakeQso("   4", "1406", "12", "20 ", "K1ABC", "59", "59", "1 2", "K    "),
      MakeQso("   5", "", "", "15 ", "G4ABC", "5", "", "", "", "", 0),
      MakeQso("   6", "140626", "1530", "10 ", "F/Q0XY", "59", "59", "12", "F    "),
  };
}
inline ContestParams EdgeParams() {
  ContestParams p;
  p.StationCall = "Q0 ABCDEFGHIJKL";
  p.OwnPrefix = "Q0";
  p.PortableAddress = "ON BOARD";
  return p;
}
inline PrintDialogValues EdgePrint() {
  PrintDialogValues v;
  v.RigDescription = "TEN-TEC OMNI VII AND A LINEAR AMPLI";  // 35 characters
  v.PowerWatts = 5;
  v.OperatorsList = "Q0ABC Q0XYZ";
  v.Club = "PORTUGAL DX CLUB";
  v.LinesPerPage = 30;
  return v;
}
// Keys on 160 m (listed, never counted), none on 40 m, 11 on 20 m, 10 on 15 m.
inline Tally EdgeScoring() {
  Tally s;
  const std::vector<std::vector<std::string>> keys = {
      {},
      {"Q0   "},
      {"CT   ", "LX_   "},
      {},
      {"K    ", "DL   ", "F    ", "G    ", "I    ", "EA   ", "ON   ", "PA   ", "OK   ", "SP   ",
       "HA   "},
      {"JA   ", "VK   ", "ZL   ", "W    ", "VE   ", "LU   ", "PY   ", "CE   ", "ZS   ", "UA   "},
      {"F    "},
  };
  const uint8_t points[] = {0, 3, 6, 0, 3, 0, 3};  // on each band's first key
  for (size_t b = 1; b <= 6; ++b)
    for (size_t i = 0; i < keys[b].size(); ++i)
      CountKey(s, static_cast<uint8_t>(b), keys[b][i], i == 0 ? points[b] : 0);
  return s;
}
inline const UtcTime EdgeToday{2026, 6, 14, 12, 0, 0};  // "140626"

// --- "pagesN": N QSOs DL1A.. on 20 m, 30 lines per page.
inline std::vector<QsoRecord> ManyQsos(int count) {
  std::vector<QsoRecord> qsos;
  for (int k = 1; k <= count; ++k)
    qsos.push_back(MakeQso(QsoNumberText(static_cast<unsigned>(k)), "140626", "1100", "20 ",
                           "DL" + std::to_string(k) + "A", "59", "59", "001"));
  return qsos;
}

// --- "hostile": texts from a hand-edited .PAR and a damaged record, holding
// line ends, ESC sequences, DEL and an ADIF header that ends itself early.
inline std::vector<QsoRecord> HostileLog() {
  return {
      MakeQso("   1", "100624", "1234", "20 ", "Q0\x1b[2JABC", "59", "59", "LX", "Q0   "),
      MakeQso("   2", "10\r\n24", "12\x1b" "4", "40 ", "K1\rQSO:", "5\x7f", "59", "0\n1", "K    "),
  };
}
inline ContestParams HostileParams() {
  ContestParams p;
  p.StationCall = "<eoh><call:4>FAKE<eor>";
  p.OwnPrefix = "Q0";
  p.OperatorName = "JOHN\rCLAIMED-SCORE: 999999";
  p.HomeAddress = "STREET\r\nQSO: 14000 PH 2024-06-10 1234 FAKE";
  p.PortableAddress = "\x1b]0;title\x07";
  return p;
}
inline PrintDialogValues HostilePrint() {
  PrintDialogValues v = ExamplePrint();
  v.Club = "CLUB\x1b[31m\r\nEND-OF-LOG:";
  v.Antenna = "DIPOLE\x0c";
  return v;
}
// The bytes below 20h or 7Fh that are not a CR LF line end (nor, where
// allowed, the form feed line of a page break).
inline size_t StrayControlBytes(const std::string& file, bool formFeeds = false) {
  size_t stray = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    const auto b = static_cast<unsigned char>(file[i]);
    if (b == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (formFeeds && b == 0x0C && i >= 2 && file.compare(i - 2, 2, "\r\n") == 0) continue;
    if (b < 0x20 || b == 0x7F) ++stray;
  }
  return stray;
}
