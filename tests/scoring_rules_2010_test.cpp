// REP's rules since 2010: the QSOs of the rule text with their points and
// multiplier points, a rescore that moves a multiplier, the choice and the
// keeping of a contest's rule set, the continents of the prefix table.
#include "console/files.h"
#include "model/clock.h"
#include "model/contest_files.h"
#include "model/state.h"
#include "scoring/prefix_converter.h"
#include "scoring/prefix_table.h"
#include "scoring/rule_set_file.h"
#include "scoring/station_db.h"
#include "scoring/tally.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ContestRules& Rules2010() { return *FindRuleSet("2010"); }

QsoRecord Qso(const std::string& call, const char* band, const std::string& nrr) {
  QsoRecord q;
  q.CALL = call;
  q.BAND = band;
  q.NRR = nrr;
  return q;
}

class Rules2010Test : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ParsePrefixLines(ReadTextLines(SourcePath("data/PFXWRLD.DAT")), nullptr);
    Params.StationCall = "DL1XYZ";
    Params.OwnPrefix = "DL";
    ContestTally.Reset(Rules2010());
  }
  // Log q as the entry cycle scores it: looked up, a dupe 0, counted.
  CountFacts LogQso(uint16_t n, QsoRecord q, bool dupe = false) {
    const Country c = LookupCountry(q.CALL.view());
    q.DXCC = c.dxcc;
    q.P = dupe ? 0 : c.points;
    return ContestTally.Count(n, q, KeyOrder::DistrictFirst);
  }
};

// A DL station on 20 m, then CT1ABC again on 40 m: 10 points and 6
// multiplier points (the district 5, the entity CT 1) on a new band.
TEST_F(Rules2010Test, TheQsosOfTheRuleText) {
  struct Case {
    const char* call;
    const char* band;
    const char* nrr;
    bool dupe;
    int points;      // of the QSO
    int multPoints;  // it brings
  } cases[] = {
      {"CT1ABC", "20 ", "LX", false, 10, 5 + 1},   // a mainland district and the entity CT
      {"CT1XYZ", "20 ", "PT", false, 10, 5},       // CT is worked on 20 m
      {"CU2ABC", "20 ", "AH", false, 10, 5 + 1},   // an Azores county and CU
      {"CT3ABC", "20 ", "FU", false, 10, 5 + 1},   // a Madeira county and CT3
      {"DL1ABC", "20 ", "001", false, 1, 1},       // the own country: own continent
      {"K1ABC", "20 ", "002", false, 2, 1},        // another continent
      {"CT1ABC", "20 ", "LX", true, 0, 0},         // the dupe
      {"CT1ABC", "40 ", "LX", false, 10, 5 + 1},   // again on a new band
  };
  int32_t points = 0, mults = 0;
  uint16_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " on " + c.band);
    const ScoreFigures before = ContestTally.Totals();
    LogQso(++n, Qso(c.call, c.band, c.nrr), c.dupe);
    const ScoreFigures after = ContestTally.Totals();
    EXPECT_EQ(after.totalPoints - before.totalPoints, c.points);
    EXPECT_EQ(after.totalMults - before.totalMults, c.multPoints);
    points += c.points;
    mults += c.multPoints;
  }
  const ScoreFigures f = ContestTally.Totals();
  EXPECT_EQ(f.totalPoints, 53);
  EXPECT_EQ(f.totalMults, 31);
  EXPECT_EQ(f.totalPoints, points);
  EXPECT_EQ(f.totalMults, mults);
  EXPECT_EQ(f.score, 53 * 31);
  EXPECT_EQ(f.mults[4], 25);
  EXPECT_EQ(f.districts[4], 4);
  EXPECT_EQ(f.countries[4], 5);  // CT CU CT3 DL K
  EXPECT_EQ(f.qsos[4], 7);
}

TEST_F(Rules2010Test, PointsByContinentForStationsOfOtherContinents) {
  struct Case {
    const char* own;
    const char* prefix;
    const char* call;
    int points;
  } cases[] = {
      {"K1XYZ", "K", "W1ABC", 1},    // the own country
      {"K1XYZ", "K", "VE3ABC", 1},   // the own continent
      {"K1XYZ", "K", "DL1ABC", 2},   // another continent
      {"K1XYZ", "K", "CT3ABC", 10},  // Madeira, an African entity, is Portuguese all the same
      {"JA1XYZ", "JA", "CU2ABC", 10},
      {"JA1XYZ", "JA", "BY1ABC", 1},
      {"JA1XYZ", "JA", "QQ1ABC", 0},  // no country
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " works " + c.call);
    Params.StationCall = c.own;
    Params.OwnPrefix = c.prefix;
    EXPECT_EQ(LookupCountry(c.call, Rules2010()).points, c.points);
  }
}

// CT1AAA on 20 m holds LX until its NRR is corrected to PT: then CT1BBB's LX
// is the multiplier, and the rebuild says both records changed.
TEST_F(Rules2010Test, ARescoreAfterAnEditMovesTheMultiplier) {
  MakeLog(20);
  const struct {
    const char* call;
    const char* nrr;
  } logged[] = {{"CT1AAA", "LX"}, {"CT1BBB", "LX"}, {"CU2ABC", "HT"}};
  for (const auto& l : logged) {
    QsoRecord& q = Slot(Log.NewQsoNr);
    q = Qso(l.call, "20 ", l.nrr);
    q.P = 10;  // as logged: a rebuild looks up only the points of a new country
    Log.NewQsoNr++;
  }
  ContestTally.Rebuild(Log);
  EXPECT_EQ(Slot(1).DIST.view(), "LX_");
  EXPECT_EQ(Slot(2).DIST.view(), "");
  EXPECT_EQ(ContestTally.Totals().totalMults, 5 + 1 + 5 + 1);  // LX CT HT CU

  Slot(1).NRR = "PT";
  const std::vector<uint16_t> changed = ContestTally.Rebuild(Log);
  EXPECT_EQ(changed, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(Slot(1).DIST.view(), "PT_");
  EXPECT_EQ(Slot(2).DIST.view(), "LX_");
  EXPECT_EQ(Slot(1).DXCC.view(), "CT   ");
  EXPECT_EQ(ContestTally.Totals().totalMults, 5 + 5 + 1 + 5 + 1);  // PT LX CT HT CU
  EXPECT_EQ(ContestTally.Totals().totalPoints, 30);
}

TEST_F(Rules2010Test, TheFortyEightCodesAndTheirAreas) {
  const ContestRules& r = Rules2010();
  ASSERT_EQ(r.districts.size(), 48u);
  int byArea[3] = {};
  for (const DistrictRule& d : r.districts) ++byArea[static_cast<int>(d.area)];
  EXPECT_EQ(byArea[static_cast<int>(DistrictArea::Mainland)], 18);
  EXPECT_EQ(byArea[static_cast<int>(DistrictArea::Madeira)], 11);
  EXPECT_EQ(byArea[static_cast<int>(DistrictArea::Azores)], 19);
  struct Case {
    const char* code;
    const char* name;
    DistrictArea area;
  } cases[] = {
      {"CB", "CASTELO BRANCO", DistrictArea::Mainland}, {"VC", "VIANA DO CASTELO", DistrictArea::Mainland},
      {"CMB", "CAMARA DE LOBOS", DistrictArea::Madeira}, {"PTS", "PORTO SANTO", DistrictArea::Madeira},
      {"SCM", "SANTA CRUZ", DistrictArea::Madeira},     {"MD", "MADALENA", DistrictArea::Azores},
      {"CA", "CALHETA (SAO JORGE)", DistrictArea::Azores}, {"LJF", "LAJES DAS FLORES", DistrictArea::Azores},
      {"FC", "VILA FRANCA DO CAMPO", DistrictArea::Azores},
  };
  for (const Case& c : cases) {
    const DistrictRule* d = FindDistrict(r, c.code);
    ASSERT_NE(d, nullptr) << c.code;
    EXPECT_EQ(d->name, c.name);
    EXPECT_EQ(d->area, c.area) << c.code;
  }
  // The 2007-only code is none; MD is Madalena now.
  EXPECT_EQ(FindDistrict(r, "AC"), nullptr);
  EXPECT_EQ(FindDistrict(DefaultRules(), "MD")->name, "MADEIRA");
}

TEST_F(Rules2010Test, TheContestPeriodIsTheSecondFullWeekendOfJune) {
  struct Case {
    int year, saturday;
  } cases[] = {{2025, 14}, {2024, 8}, {2019, 8}, {2026, 13}, {2010, 12}};
  for (const Case& c : cases) {
    const ContestPeriod p = Rules2010().period(c.year);
    EXPECT_EQ(p.firstMinute, DaysFromCivil(c.year, 6, c.saturday) * 1440 + 12 * 60) << c.year;
    EXPECT_EQ(p.lastMinute, DaysFromCivil(c.year, 6, c.saturday + 1) * 1440 + 11 * 60 + 59) << c.year;
  }
}

// The rule set of a contest: a new one takes --rules (2007 without), an
// existing one keeps its own, and a --rules that contradicts it is refused.
TEST_F(Rules2010Test, AContestKeepsItsRuleSet) {
  WriteFile("OLD.PAR", "DL1XYZ\r\nDL\r\n\r\n\r\n\r\n0\r\n");  // made before rule sets
  WriteFile("NEW10.PAR", "DL1XYZ\r\nDL\r\n\r\n\r\n\r\n0\r\n");
  StoreRuleSet(ContestFilesFor("NEW10"), "2010");
  WriteFile("BAD.RUL", "1999\r\n");
  struct Case {
    const char* contest;
    const char* requested;
    const char* rules;  // nullptr: refused
    const char* refusal;
  } cases[] = {
      {"FRESH", "", "2007", ""},
      {"FRESH", "2010", "2010", ""},
      {"FRESH", "2007", "2007", ""},
      {"OLD", "", "2007", ""},
      {"OLD", "2007", "2007", ""},
      {"OLD", "2010", nullptr,
       "pdlog: contest OLD is scored by the 2007 rules; it cannot change to --rules 2010 (nothing written)"},
      {"NEW10", "", "2010", ""},
      {"NEW10", "2007", nullptr,
       "pdlog: contest NEW10 is scored by the 2010 rules; it cannot change to --rules 2007 (nothing written)"},
      {"FRESH", "2011", nullptr, "pdlog: --rules 2011: no such rule set (2007|2010)"},
      {"BAD", "", nullptr, "pdlog: BAD.RUL names no known rule set ('1999'; 2007|2010)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contest) + " --rules " + c.requested);
    const RuleSetChoice choice = ChooseRuleSet(ContestFilesFor(c.contest), c.requested);
    if (c.rules) {
      ASSERT_NE(choice.rules, nullptr) << choice.refusal;
      EXPECT_EQ(choice.rules->id, c.rules);
    } else {
      EXPECT_EQ(choice.rules, nullptr);
      EXPECT_EQ(choice.refusal, c.refusal);
    }
  }
  EXPECT_EQ(ReadFile("NEW10.RUL"), "2010\r\n");
  EXPECT_FALSE(Exists("FRESH.RUL"));
  EXPECT_FALSE(Exists("OLD.RUL"));
}

// cty.csv's continents reach the table as "#@" lines; a table without them
// gives none, which a 2010 contest refuses to start with.
TEST_F(Rules2010Test, TheTableGivesTheContinentsOfTheCountryFile) {
  std::string text, error;
  ASSERT_TRUE(MakePrefixTableText({"CT3,Madeira Islands,256,AF,33,36,32.75,16.95,0.0,CT3 CT9;",
                                   "K,United States,291,NA,05,08,37.53,91.67,5.0,K W;",
                                   "X,Nowhere,1,??,1,1,0,0,0,X;"},
                                  "cty.csv", text, error))
      << error;
  EXPECT_NE(text.find("\r\n#@ CT3   AF\r\n#@ K     NA\r\n6 CT3 "), std::string::npos) << text;
  EXPECT_EQ(text.find("#@ X"), std::string::npos);  // no continent of its own
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
  }
  ParsePrefixLines(lines, nullptr);
  EXPECT_EQ(LookupCountry("CT3AB").continent, "AF");
  EXPECT_EQ(LookupCountry("W1AB").continent, "NA");
  ParsePrefixLines({"3 K      K,W,"}, nullptr);
  EXPECT_TRUE(PrefixTable.continentOf.empty());
  EXPECT_EQ(LookupCountry("W1AB").continent, "");
}

// The station database under the 2010 rules: three-letter codes are learned
// and read back whole; a code learned under the 2007 rules that these do
// not know for the call (AC; MD taken for Madeira) is not filled in but said.
TEST_F(Rules2010Test, TheStationDatabaseWithTheCodesOfTheRules) {
  MakeLog(10);
  AllocateStationDb();
  AddStationDbEntry("CT3NEW", "CMB");
  EXPECT_EQ(StationDb.entries[1], "CT3NEW        CMB");
  SaveStationDb();
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "CT3NEW        CMB\r\n");
  WriteFile("ZI_VUVU.DAT", "CT3NEW        CMB\r\nCT3OLD        MD\r\nCU2OLD        AC\r\n"
                           "CU3PIC        MD\r\nCT1ABC        LX\r\n");
  LoadStationDb();
  ASSERT_EQ(StationDb.count, 5);
  struct Case {
    const char* call;
    const char* filled;
    const char* notFilled;
  } cases[] = {
      {"CT3NEW", "CMB", ""},
      {"CT3OLD", "", "MD"},  // Madalena is in the Azores, CT3 is Madeira
      {"CU2OLD", "", "AC"},  // no code by the 2010 rules
      {"CU3PIC", "MD", ""},  // Madalena for an Azores call
      {"CT1ABC", "LX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Slot(Log.NewQsoNr).NRR.clear();
    Log.CurrentQsoNr = Log.NewQsoNr;
    LookupStationDb(c.call);
    EXPECT_TRUE(StationDb.found);
    EXPECT_EQ(Slot(Log.NewQsoNr).NRR.view(), c.filled);
    EXPECT_EQ(StationDb.codeNotFilled, c.notFilled);
  }
}

}  // namespace
