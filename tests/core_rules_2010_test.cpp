// A contest of REP's rules since 2010 run headless from its creation with
// --rules 2010 to the quit: the QSOs of the rule text with Madeira and Azores
// stations, the statistics window, the files, and a start that loads the log
// to the same figures as logging gave.
#include "console/keys.h"
#include "console/program_end.h"
#include "core/program.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/program_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// The contests here are scored with the full prefix table of the source tree, since the 2010 rules
// need its continents. RunWithRules() stands in for the command line, and a test may call it twice
// on the same directory to check what a later start makes of the files.
class Rules2010RunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("PFXWRLD.DAT", ReadWholeFileAt(SourcePath("data/PFXWRLD.DAT")));
  }
  // Reads in binary, so line ends arrive unchanged; a path that can't be opened gives an empty
  // string, not an error.
  static std::string ReadWholeFileAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int RunWithRules(const std::string& rules, const std::string& contest = "PD10") {
    // The options start afresh, so nothing of an earlier run in the same test carries over. An
    // empty rules string stands for a start without --rules.
    Options = RunOptions{};
    Options.contestArg = contest;
    Options.rules = rules;
    Options.scpSystemFile.clear();
    return RunProgram(keys, err);
  }
  // The keys answer the start-up prompts of a contest that doesn't exist yet, in the order they
  // appear; a later start needs the shorter script without the station's details.
  void NewContestKeys() {
    keys.Press(' ').Pause(10);  // the prefix-table key
    keys.Type("dl1xyz").Press(Key::Enter).Type("hans").Press(Key::Enter);
    keys.Type("berlin").Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlEnter);
    keys.Press(Key::Escape);                   // the help
    keys.Press(Key::Enter).Press(Key::Enter);  // the clock as it is
  }
};

TEST_F(Rules2010RunTest, AContestOfTheRuleTextFromItsCreationToTheQuitAndBack) {
  NewContestKeys();
  TypeQso("CT1ABC", "LX");
  TypeQso("CT1XYZ", "PT");
  TypeQso("CU2ABC", "AH");
  TypeQso("CT3ABC", "FU");
  TypeQso("DL1ABC", "1");
  TypeQso("K1ABC", "2");
  TypeQso("CT1ABC", "LX");  // the dupe
  keys.Ext(Key::AltF2);     // 40 m
  // The station database learned CT1ABC's LX and fills it in.
  keys.Type("CT1ABC").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  // Leaving by QUIT gives status 0, while a run whose keys run out gives ScriptEndedStatus.
  keys.Type("QUIT").Press(Key::Enter).Press('Y');
  ASSERT_EQ(RunWithRules("2010"), 0) << err.str();

  EXPECT_EQ(ReadFile("PD10.RUL"), "2010\r\n");
  // A multiplier is credited once per band: CT1XYZ has no DXCC because CT1ABC already brought CT
  // on 20 m, yet CT1ABC brings both CT and LX again on 40 m. The dupe stays in the log with 0
  // points and no multiplier. A serial typed as 1 is stored as 001.
  const struct {
    const char* call;
    const char* band;
    const char* nrr;
    int p;
    const char* dxcc;
    const char* dist;
  } expected[] = {
      {"CT1ABC", "20 ", "LX", 10, "CT   ", "LX_"}, {"CT1XYZ", "20 ", "PT", 10, "", "PT_"},
      {"CU2ABC", "20 ", "AH", 10, "CU   ", "AH_"}, {"CT3ABC", "20 ", "FU", 10, "CT3  ", "FU_"},
      {"DL1ABC", "20 ", "001", 1, "DL   ", ""},    {"K1ABC", "20 ", "002", 2, "K    ", ""},
      {"CT1ABC", "20 ", "LX", 0, "", ""},        {"CT1ABC", "40 ", "LX", 10, "CT   ", "LX_"},
  };
  std::vector<QsoRecord> log = ReadLogFile("PD10.LOG");
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(log[i].CALL.view(), expected[i].call);
    EXPECT_EQ(log[i].BAND.view(), expected[i].band);
    EXPECT_EQ(log[i].NRR.view(), expected[i].nrr);
    EXPECT_EQ(log[i].P, expected[i].p);
    EXPECT_EQ(log[i].DXCC.view(), expected[i].dxcc);
    EXPECT_EQ(log[i].DIST.view(), expected[i].dist);
  }
  const ScoreFigures logged = ContestTally.Totals();
  // Points are 4 x 10 + 1 + 2 + 0 = 43 on 20 m and 10 on 40 m. Multipliers fit 1 for a country and
  // 5 for a district: 5 + 4 x 5 = 25 on 20 m and 1 + 5 = 6 on 40 m. The score is 31 x 53 = 1643.
  EXPECT_EQ(logged.totalPoints, 53);
  EXPECT_EQ(logged.totalMults, 31);
  EXPECT_EQ(logged.score, 1643);

  // Started again (no --rules: the contest keeps its own), it shows the same
  // statistics window; the loaded log gives the figures logging gave.
  keys.events.clear();
  keys.nowMicros = keys.scriptMicros = 0;
  keys.Press(' ').Pause(10).Press(Key::Escape).Press(Key::Enter).Press(Key::Enter);
  EXPECT_EQ(RunWithRules(""), ScriptEndedStatus) << err.str();
  EXPECT_EQ(Row(4, 31, 50), "CLASS 2010: SOMB SSB");
  EXPECT_EQ(Row(9, 63, 79), "40    1   6    10");
  // The 7 QSOs include the dupe, which adds to the count but not to the points.
  EXPECT_EQ(Row(10, 63, 79), "20    7  25    43");
  EXPECT_EQ(Row(14, 63, 79), "TOTAL    31    53");
  EXPECT_EQ(Row(19, 63, 78), "SCORE       1643");
  const ScoreFigures loaded = ContestTally.Totals();
  EXPECT_EQ(loaded.qsos, logged.qsos);
  EXPECT_EQ(loaded.mults, logged.mults);
  EXPECT_EQ(loaded.points, logged.points);
  EXPECT_EQ(loaded.score, logged.score);
  for (uint8_t b = 1; b <= 6; ++b) EXPECT_EQ(ContestTally.KeyCount(b), logged.countries[b] + logged.districts[b]);
}

// The contest has a .PAR and a log but no .RUL, and such a contest counts as one of the 2007
// rules.
TEST_F(Rules2010RunTest, AContradictingRulesIsRefusedWithNothingWritten) {
  WriteParFile("OLD");
  WriteFile("OLD.LOG", PreparedLogBytes(3));
  const std::string par = ReadFile("OLD.PAR"), log = ReadFile("OLD.LOG");
  EXPECT_EQ(RunWithRules("2010", "OLD"), 2);
  EXPECT_EQ(err.str(), "pdlog: contest OLD is scored by the 2007 rules; it cannot change to --rules "
                       "2010 (nothing written)\n");
  EXPECT_EQ(ReadFile("OLD.PAR"), par);
  EXPECT_EQ(ReadFile("OLD.LOG"), log);
  EXPECT_FALSE(Exists("OLD.RUL"));
  EXPECT_FALSE(Exists("OLD.LCK"));
}

TEST_F(Rules2010RunTest, ATableWithoutContinentsEndsA2010ContestAtStart) {
  // Replaces the full table that SetUp wrote. The refusal comes before any contest file is made,
  // so the script needs no more than the first key.
  WriteFile("PFXWRLD.DAT", SmallPrefixTable);
  keys.Press(' ').Pause(10);
  EXPECT_EQ(RunWithRules("2010", "NEW"), 2);
  EXPECT_EQ(err.str(),
            "pdlog: PFXWRLD.DAT gives no continents, which the 2010 rules score by: make it anew "
            "with pdlog --make-prefix-table /usr/share/hamradio-files/cty.csv > PFXWRLD.DAT\n");
  EXPECT_FALSE(Exists("NEW.PAR"));
  EXPECT_FALSE(Exists("NEW.RUL"));
}

}  // namespace
