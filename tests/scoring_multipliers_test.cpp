// Multipliers and points: registration of countries and districts per band,
// the needed-band flags, the NRR checks, the rebuild from the whole log and
// the registration at log load.
#include "console/screen.h"
#include "core/log.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "ui/score_view.h"
#include "scoring/prefix_table.h"
#include "tests/support/export_logs.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The old acting queries, as a query of the tally and an explicit count.
uint8_t BandOfSlot(uint16_t n) { return BandIndexOf(Slot(n).BAND.view()); }

bool IsNewDxccOnBand(uint16_t n, std::string_view dxcc, bool add) {
  const bool isNew = ContestTally.IsNewCountryOnBand(BandOfSlot(n), dxcc);
  if (isNew && add) CountKey(ContestTally, BandOfSlot(n), dxcc);
  return isNew;
}

bool IsNewDistrictOnBand(uint16_t n, std::string_view nrr, bool show) {
  QsoRecord& q = Slot(n);
  const bool isNew = ContestTally.IsNewDistrictOnBand(BandOfSlot(n), nrr);
  q.DIST.clear();
  if (!isNew) return false;
  q.DIST = DistrictKey(nrr).substr(0, 3);
  CountKey(ContestTally, BandOfSlot(n), DistrictKey(nrr));
  if (show && n == Log.CurrentQsoNr) ShowDistrictOnEntryRow(q.DIST.view());
  return true;
}

std::vector<std::string> Keys(int band) {
  std::vector<std::string> keys;
  for (const std::string& key : ContestTally.Keys(band))
    if (!key.empty()) keys.push_back(key);
  return keys;
}

class MultipliersTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    MakeLog(300);
    LoadExampleTable();
    Entry.EntryRow = 3;
    SetWindow(2, 7, 60, 17);
  }

  // The new-QSO line on band, numbered as the next QSO.
  uint16_t NewLine(int band) {
    Slot(Log.NewQsoNr).BAND = Band(band);
    Log.CurrentQsoNr = Log.NewQsoNr;
    return Log.NewQsoNr;
  }
};

TEST_F(MultipliersTest, CountriesRegisterOncePerBand) {
  struct Step {
    int band;
    const char* dxcc;
    bool add;
    bool isNew;
    int countAfter;  // keys on that band afterwards
  } steps[] = {
      {4, "QQA  ", true, true, 1},    // first QQA on 20 m
      {4, "QQA  ", true, false, 1},   // again on 20 m: not new
      {3, "QQA  ", true, true, 1},    // first on 40 m
      {4, "QX8  ", false, true, 1},   // announced only: nothing registered
      {4, "QX8  ", false, true, 1},
      {4, "QX8  ", true, true, 2},
      {4, "", true, false, 2},        // no country is never new
      {4, "LX   ", true, true, 3},    // a country named LX
      {4, "QQA", true, true, 4},      // blanks are part of the key
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.dxcc) + " on " + Band(s.band));
    const uint16_t n = NewLine(s.band);
    EXPECT_EQ(IsNewDxccOnBand(n, s.dxcc, s.add), s.isNew);
    EXPECT_EQ(ContestTally.KeyCount(s.band), s.countAfter);
    EXPECT_EQ(Keys(s.band).size(), static_cast<size_t>(s.countAfter));
  }
  EXPECT_EQ(Keys(4), (std::vector<std::string>{"QQA  ", "QX8  ", "LX   ", "QQA"}));
  EXPECT_EQ(Slot(Log.NewQsoNr).DXCC.view(), "");  // the record is not touched
}

TEST_F(MultipliersTest, DistrictsRegisterOncePerBandAndSetDist) {
  struct Step {
    int band;
    const char* nrr;
    bool isNew;
    const char* dist;
  } steps[] = {
      {4, "LX", true, "LX_"},   // first LX on 20 m
      {4, "LX", false, ""},     // again: DIST emptied
      {5, "LX", true, "LX_"},   // first on 15 m
      {4, "PT", true, "PT_"},
      {4, "LXA", false, ""},    // not exactly a district
      {4, "XX", false, ""},
      {4, "L", false, ""},
      {4, "", false, ""},
      {4, "005", false, ""},
      {4, "MD", true, "MD_"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.nrr) + " on " + Band(s.band));
    const uint16_t n = NewLine(s.band);
    Slot(n).DIST = "OLD";
    EXPECT_EQ(IsNewDistrictOnBand(n, s.nrr, false), s.isNew);
    EXPECT_EQ(Slot(n).DIST.view(), s.dist);
  }
  EXPECT_EQ(Keys(4), (std::vector<std::string>{"LX_   ", "PT_   ", "MD_   "}));
  EXPECT_EQ(Keys(5), (std::vector<std::string>{"LX_   "}));
  EXPECT_EQ(ContestTally.KeyCount(4), 3);
}

TEST_F(MultipliersTest, CountryLxAndDistrictLxAreTwoMultipliers) {
  const uint16_t n = NewLine(4);
  EXPECT_TRUE(IsNewDxccOnBand(n, "LX   ", true));
  EXPECT_TRUE(IsNewDistrictOnBand(n, "LX", false));
  EXPECT_FALSE(IsNewDxccOnBand(n, "LX   ", true));
  EXPECT_FALSE(IsNewDistrictOnBand(n, "LX", false));
  EXPECT_EQ(Keys(4), (std::vector<std::string>{"LX   ", "LX_   "}));
}

TEST_F(MultipliersTest, ANewDistrictIsShownOnTheEntryRowOnlyWhenAsked) {
  AddQso("QQ1ABC", Band(4));  // QSO 1; the entry line is QSO 2
  const uint16_t n = NewLine(4);
  // Log-window column 53 of entry row 3 is screen column 54 of row 9.
  EXPECT_TRUE(IsNewDistrictOnBand(n, "PT", false));
  EXPECT_EQ(Row(9, 54, 56), "   ");
  EXPECT_TRUE(IsNewDistrictOnBand(n, "BR", true));
  EXPECT_EQ(Row(9, 54, 56), "BR_");
  // Not the line being edited: registered, not shown.
  ResetConsole();
  SetWindow(2, 7, 60, 17);
  EXPECT_TRUE(IsNewDistrictOnBand(1, "EV", true));
  EXPECT_EQ(Slot(1).DIST.view(), "EV_");
  EXPECT_EQ(Row(9, 54, 56), "   ");
}

TEST_F(MultipliersTest, CheckNeededBandsFlagsTheBandsWithoutTheCountry) {
  CountKey(ContestTally, 3, "DL   ");
  CountKey(ContestTally, 3, "QQA  ");
  CountKey(ContestTally, 5, "QQA  ");
  CountKey(ContestTally, 6, "QQA_  ");  // a district key is no country
  struct Case {
    const char* dxcc;
    bool needed[7];
  } cases[] = {
      {"QQA  ", {false, false, true, false, true, false, true}},
      {"DL   ", {false, false, true, false, true, true, true}},
      {"QX8  ", {false, false, true, true, true, true, true}},
      {"", {false, false, false, false, false, false, false}},  // no country: no band needs it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dxcc);
    const std::array<bool, 7> needed = ContestTally.NeededBands(c.dxcc);
    for (int b = 1; b <= 6; ++b) EXPECT_EQ(needed[b], c.needed[b]) << b;
  }
}

TEST_F(MultipliersTest, SerialNumbersAndDistrictAbbreviations) {
  struct Case {
    const char* nrr;
    bool serial;
    bool district;
  } cases[] = {
      {"5", true, false},   {"005", true, false}, {"0", true, false},   {"9AB", true, false},
      {"1234", true, false}, {"", false, false},  {" 5", false, false}, {"A1", false, false},
      {"LX", false, true},  {"LXA", false, false}, {"LX1", false, false}, {"L", false, false},
      {"XX", false, false}, {"lx", false, false}, {"AV", false, true},  {"MD", false, true},
      {"AC", false, true},  {"LR", false, true},  {"CT", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSerialNumber(c.nrr), c.serial) << '"' << c.nrr << '"';
    EXPECT_EQ(IsDistrictCode(DefaultRules(), c.nrr), c.district) << '"' << c.nrr << '"';
  }
}

TEST_F(MultipliersTest, TheTwentyDistricts) {
  const char* abbrevs[] = {"AV", "BJ", "BR", "BG", "CB", "CO", "EV", "FR", "GD", "LR",
                           "LX", "PG", "PT", "SR", "ST", "VC", "VR", "VS", "AC", "MD"};
  const char* names[] = {"AVEIRO",     "BEJA",      "BRAGA",    "BRAGANCA", "CAST.BRANCO",
                         "COIMBRA",    "EVORA",     "FARO",     "GUARDA",   "LEIRIA",
                         "LISBOA",     "PORTALEGRE", "PORTO",   "SANTAREM", "SETUBAL",
                         "VIANA DO C.", "VILA REAL", "VISEU",   "ACORES",   "MADEIRA"};
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(DefaultRules().districts[i - 1].code, abbrevs[i - 1]);
    EXPECT_EQ(DefaultRules().districts[i - 1].name, names[i - 1]);
    EXPECT_TRUE(IsDistrictCode(DefaultRules(), abbrevs[i - 1]));
  }
}

TEST_F(MultipliersTest, AFullBandListKeepsItsKeysAndTakesNoMore) {
  const uint16_t n = NewLine(4);
  for (int i = 0; i < MultKeysPerBand; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "C%03d ", i);
    ASSERT_TRUE(IsNewDxccOnBand(n, key, true)) << i;
  }
  ASSERT_EQ(ContestTally.KeyCount(4), MultKeysPerBand);
  EXPECT_FALSE(IsNewDxccOnBand(n, "QQA  ", false));
  EXPECT_FALSE(IsNewDxccOnBand(n, "QQA  ", true));
  Slot(n).DIST = "OLD";
  EXPECT_FALSE(IsNewDistrictOnBand(n, "LX", true));
  EXPECT_EQ(Slot(n).DIST.view(), "");
  EXPECT_FALSE(IsNewDxccOnBand(n, "C249 ", true));  // the last key is still found
  EXPECT_EQ(ContestTally.KeyCount(4), MultKeysPerBand);
  EXPECT_EQ(ContestTally.Keys(4)[0], "C000 ");
  EXPECT_EQ(ContestTally.Keys(4)[MultKeysPerBand - 1], "C249 ");
  // The other bands are not affected.
  Slot(n).BAND = Band(5);
  EXPECT_TRUE(IsNewDxccOnBand(n, "QQA  ", true));
}

TEST_F(MultipliersTest, RebuildMakesTheEarliestQsoTheMultiplier) {
  // Example table: QQ -> QQ 3, QQ1 -> QQA 2, QX8 -> QX8 4.
  AddQso("QQ1ABC", Band(4), "001", 2, "QQA  ");  // 1
  AddQso("QQ1ABD", Band(4), "002", 2);           // 2
  AddQso("QX8AA", Band(4), "003", 4, "QX8  ");   // 3
  AddQso("QQ1ABC", Band(3), "LX", 2, "QQA  ");   // 4
  AddQso("QQ2XX", Band(4), "LX", 3, "QQ   ");    // 5
  AddQso("QQ1ABE", Band(4), "LX", 2);            // 6
  // QSO 2 is corrected to a QX8 station; the first QSO with QX8 on 20 m is now 2.
  Slot(2).CALL = "QX8ZZ";
  Log.CurrentQsoNr = 2;
  RecomputeScoring(2);

  struct Expect {
    const char* dxcc;
    const char* dist;
    int p;
  } expected[] = {
      {"QQA  ", "", 2}, {"QX8  ", "", 4}, {"", "", 4},
      {"QQA  ", "LX_", 2}, {"QQ   ", "LX_", 3}, {"", "", 2},
  };
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Slot(k).DXCC.view(), expected[k - 1].dxcc);
    EXPECT_EQ(Slot(k).DIST.view(), expected[k - 1].dist);
    EXPECT_EQ(Slot(k).P, expected[k - 1].p);
  }
  EXPECT_EQ(Keys(4), (std::vector<std::string>{"QQA  ", "QX8  ", "QQ   ", "LX_   "}));
  EXPECT_EQ(Keys(3), (std::vector<std::string>{"QQA  ", "LX_   "}));
  EXPECT_EQ(ContestTally.Qsos(4), 5);
  EXPECT_EQ(ContestTally.Qsos(3), 1);
  EXPECT_EQ(ContestTally.Points(4), 2 + 4 + 4 + 3 + 2);
  EXPECT_EQ(ContestTally.Points(3), 2);
  EXPECT_EQ(ContestTally.KeyCount(4), 4);
  EXPECT_EQ(ContestTally.KeyCount(3), 2);
}

// The rebuild's facts: exactly the QSOs whose DXCC, DIST or P it changed, and
// nothing on the screen.
TEST_F(MultipliersTest, RebuildReturnsTheQsosItChangedAndDrawsNothing) {
  AddQso("QQ1ABC", Band(4), "001", 2, "QQA  ");  // 1: stays the multiplier
  AddQso("QQ1ABD", Band(4), "002", 2);           // 2: becomes QX8, a multiplier
  AddQso("QX8AA", Band(4), "003", 4, "QX8  ");   // 3: loses QX8 to QSO 2
  AddQso("QQ2XX", Band(4), "LX", 3, "QQ   ");    // 4: DIST LX_ is new
  AddQso("QQ1ABE", Band(4), "BR", 2);            // 5: DIST BR_ is new
  Slot(4).DIST = "LX_";
  Slot(2).CALL = "QX8ZZ";
  const auto screen = Console.cells;
  EXPECT_EQ(ContestTally.Rebuild(Log), (std::vector<uint16_t>{2, 3, 5}));
  EXPECT_EQ(Console.cells, screen);
  EXPECT_EQ(ContestTally.Rebuild(Log), std::vector<uint16_t>{});  // nothing left to change
}

TEST_F(MultipliersTest, RebuildResetsThePointsOfMultipliersOnly) {
  AddQso("QQ1ABC", Band(4), "001", 9, "QQA  ");  // multiplier, changed by hand
  AddQso("QQ1ABD", Band(4), "002", 0);           // a dupe-like 0
  AddQso("QQ1ABE", Band(4), "003", 7);           // changed by hand
  AddQso("QQ1ABC", Band(1), "004", 5);           // 160 m multiplier
  Log.CurrentQsoNr = Log.NewQsoNr;
  RecomputeScoring(3);
  EXPECT_EQ(Slot(1).P, 2);
  EXPECT_EQ(Slot(2).P, 0);
  EXPECT_EQ(Slot(3).P, 7);
  EXPECT_EQ(Slot(4).P, 2);
  EXPECT_EQ(ContestTally.Points(4), 9);
  EXPECT_EQ(ContestTally.Qsos(1), 1);
  EXPECT_EQ(ContestTally.Points(1), 2);
  EXPECT_EQ(Keys(1), (std::vector<std::string>{"QQA  "}));
}

TEST_F(MultipliersTest, RebuildRegistersOnlyExactDistrictsAndEmptiesTheRestOfDist) {
  struct Case {
    const char* nrr;
    const char* dist;  // of the QSO after the rebuild
  } cases[] = {
      {"LX", "LX_"},   // the district
      {"005", ""},     // changed from LX to a serial number
      {"", ""},        // emptied
      {"LXA", ""},     // no district: registers nothing
      {"1AB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nrr);
    MakeLog(10);
    ContestTally.Reset();
    AddQso("QQ1ABC", Band(4), c.nrr, 2, "QQA  ").DIST = "LX_";
    AddQso("QQ1ABD", Band(4), "PT", 2).DIST = "PT_";
    Log.CurrentQsoNr = 1;
    RecomputeScoring(1);
    EXPECT_EQ(Slot(1).DIST.view(), c.dist);
    EXPECT_EQ(Slot(1).NRR.view(), c.nrr);
    EXPECT_EQ(Slot(2).DIST.view(), "PT_");
    std::vector<std::string> keys = {"QQA  "};
    if (c.dist[0] != '\0') keys.push_back("LX_   ");
    keys.push_back("PT_   ");
    EXPECT_EQ(Keys(4), keys);
  }
}

TEST_F(MultipliersTest, RebuildRedrawsTheEditedLineDxccAndDist) {
  AddQso("QQ1ABC", Band(4), "LX", 2, "QQA  ");
  AddQso("QX8AB", Band(4), "001", 4);
  Log.CurrentQsoNr = 2;
  Entry.EntryRow = 2;
  // Old text in the DXCC and DIST columns of the entry row (screen row 8).
  SetWindow(2, 7, 60, 17);
  GotoXY(46, 2);
  WriteText("OLDOLD OLD_");
  RecomputeScoring(2);
  EXPECT_EQ(Row(8, 47, 57), "QX8        ");
  Slot(2).CALL = "QQ1ABD";
  RecomputeScoring(2);
  EXPECT_EQ(Row(8, 47, 57), "           ");
}

// Loading a .LOG rebuilds the lists in log order from the stored DXCC and NRR.
TEST_F(MultipliersTest, LogLoadRegistersInLogOrder) {
  std::vector<QsoRecord> records(7);
  auto set = [&](int i, const char* band, const char* call, const char* nrr, const char* dxcc,
                 const char* dist, int p) {
    QsoRecord& q = records[static_cast<size_t>(i)];
    q.NR = QsoNumberText(static_cast<unsigned>(i + 1));
    q.BAND = band;
    q.CALL = call;
    q.NRR = nrr;
    q.DXCC = dxcc;
    q.DIST = dist;
    q.P = static_cast<uint8_t>(p);
  };
  set(0, "20 ", "QQ1ABC", "LX", "QQA  ", "LX_", 2);
  set(1, "20 ", "QQ1ABD", "LX", "QQA  ", "LX_", 2);   // both hold the keys in the file
  set(2, "20 ", "QQ1ABE", "LXA", "", "LXA", 2);      // no district
  set(3, "20 ", "QQ1ABF", "005", "", "", 2);         // serial: not checked
  set(4, "20 ", "QQ1ABG", "", "", "PT_", 2);          // empty NRR: DIST emptied
  set(5, "40 ", "QQ1ABH", "LX", "QQA  ", "", 2);
  set(6, "40 ", "QQ1ABI", "007", "", "PT_", 2);       // serial with a stale DIST: emptied
  std::string bytes;
  for (const QsoRecord& q : records) {
    const QsoBytes b = SerializeQso(q);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  WriteFile("TEST.LOG", bytes);
  Entry.files.log = "TEST.LOG";
  MakeLog(100);
  LoadLog();

  ASSERT_EQ(Log.NewQsoNr, 8);
  const char* dxcc[] = {"QQA  ", "", "", "", "", "QQA  ", ""};
  const char* dist[] = {"LX_", "", "", "", "", "LX_", ""};
  for (int k = 1; k <= 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Slot(k).DXCC.view(), dxcc[k - 1]);
    EXPECT_EQ(Slot(k).DIST.view(), dist[k - 1]);
  }
  EXPECT_EQ(Keys(4), (std::vector<std::string>{"QQA  ", "LX_   "}));
  EXPECT_EQ(Keys(3), (std::vector<std::string>{"QQA  ", "LX_   "}));
  EXPECT_EQ(ContestTally.Qsos(4), 5);
  EXPECT_EQ(ContestTally.Points(4), 10);
  EXPECT_EQ(Entry.CurrentBand, 3);
}

}  // namespace
