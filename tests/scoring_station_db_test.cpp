// The station database: reading and writing ZI_VUVU.DAT, the lookup with its
// candidates and NRR fill, learning, and its use by the entry cycle.
#include "console/program_end.h"
#include "console/screen.h"
#include "model/state.h"
#include "scoring/station_db.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An entry as the program makes it: the call padded to 14, then the district.
std::string Entry14(const std::string& call, const std::string& district) {
  std::string e = call;
  e.resize(14, ' ');
  return e + district;
}

std::vector<std::string> Entries() {
  std::vector<std::string> out;
  for (uint16_t i = 1; i <= StationDb.count; ++i) out.push_back(StationDb.entries[i]);
  return out;
}

std::vector<std::string> Candidates() {
  return std::vector<std::string>(StationDb.candidates.begin(),
                                  StationDb.candidates.begin() + StationDb.candidateCount);
}

class StationDbTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    AllocateStationDb();
    MakeLog(20);
  }

  void Fill(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) StationDb.entries[++StationDb.count] = e;
  }
};

TEST_F(StationDbTest, LoadUpperCasesCutsAndSkipsCommentsAndEmptyLines) {
  WriteFile("ZI_VUVU.DAT",
            "; stations of last year\r\n"
            "ct1abc        lx\r\n"
            "CT1XYZ        PT and more\r\n"  // 26 characters
            "\r\n"
            "CT2AAA        BR\r\n"
            ";CT9ZZZ        LX\r\n"
            "\r\n"
            "CT3BBB        MD");  // no line end after the last
  LoadStationDb();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CT1ABC        LX", "CT1XYZ        PT",
                                                 "CT2AAA        BR", "CT3BBB        MD"}));
  EXPECT_FALSE(StationDb.changed);
}

TEST_F(StationDbTest, LoadStopsAt6000Entries) {
  std::string file;
  for (int i = 0; i < 6005; ++i) file += Entry14("CT" + std::to_string(i), "LX") + "\r\n";
  WriteFile("ZI_VUVU.DAT", file);
  LoadStationDb();
  EXPECT_EQ(StationDb.count, 6000);
  EXPECT_EQ(StationDb.entries[6000], Entry14("CT5999", "LX"));
}

TEST_F(StationDbTest, LookupFindsTheEntriesThatBeginWithTheCall) {
  Fill({Entry14("QQ1ABC", "LX"), Entry14("QQQ1ABC", "BR"), Entry14("QQ1ABC", "PT"),
        Entry14("QQ1ABCD", "VS"), Entry14("ABCDEFGHIJKLMN", "AV"), "QQ9X     FR",
        Entry14("QQ8ZZ", "")});
  struct Case {
    const char* call;
    bool found;
    std::vector<std::string> candidates;
    const char* filled;  // NRR of the new-QSO line afterwards
  } cases[] = {
      {"QQ1ABC", true, {"LX", "PT"}, "PT"},         // the last one fills
      {"Q1ABC", false, {}, ""},                      // not QQ1ABC's district
      {"QQ1AB", false, {}, ""},
      {"QQQ1ABC", true, {"BR"}, "BR"},
      {"ABCDEFGHIJKLMN", true, {"AV"}, "AV"},        // 14 characters: no blank searched
      {"ABCDEFGHIJKLM", false, {}, ""},
      {"QQ9X", true, {""}, ""},                      // an entry shorter than 16
      {"QQ8ZZ", true, {""}, ""},                     // an entry without district
      {"QQ7XX", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Slot(1).NRR.clear();
    LookupStationDb(c.call);
    EXPECT_EQ(StationDb.found, c.found);
    EXPECT_EQ(Candidates(), c.candidates);
    EXPECT_EQ(Slot(1).NRR.view(), c.filled);
  }
}

TEST_F(StationDbTest, CandidatesAreTheFirst16AndTheFillIsFromTheLast) {
  const char* districts[] = {"AV", "BJ", "BR", "BG", "CB", "CO", "EV", "FR", "GD", "LR",
                             "LX", "PG", "PT", "SR", "ST", "VC", "VR", "VS", "AC", "MD"};
  for (const char* d : districts) Fill({Entry14("QQ1ABC", d)});
  LookupStationDb("QQ1ABC");
  EXPECT_TRUE(StationDb.found);
  EXPECT_EQ(StationDb.candidateCount, 16);
  EXPECT_EQ(Candidates(), std::vector<std::string>(districts, districts + 16));
  EXPECT_EQ(Slot(1).NRR.view(), "MD");
  EXPECT_FALSE(DistrictNotKnownForCall("VC"));
  EXPECT_TRUE(DistrictNotKnownForCall("VS"));  // 17th match: not a candidate
}

TEST_F(StationDbTest, OnlyAnEmptyNrrOfTheNewLineIsFilled) {
  Fill({Entry14("QQ1ABC", "LX")});
  Slot(1).NRR = "PT";
  LookupStationDb("QQ1ABC");
  EXPECT_EQ(Slot(1).NRR.view(), "PT");
  // A logged QSO being edited: candidates, no fill.
  AddQso("QQ1ABC", Band(4));
  AddQso("DL1AA", Band(4));
  Slot(1).NRR.clear();
  Log.CurrentQsoNr = 1;
  LookupStationDb("QQ1ABC");
  EXPECT_TRUE(StationDb.found);
  EXPECT_EQ(Candidates(), std::vector<std::string>{"LX"});
  EXPECT_EQ(Slot(1).NRR.view(), "");
}

TEST_F(StationDbTest, ALookupThatFindsNothingClearsTheLastOne) {
  Fill({Entry14("QQ1ABC", "LX")});
  LookupStationDb("QQ1ABC");
  ASSERT_TRUE(StationDb.found);
  LookupStationDb("QQ2ABC");
  EXPECT_FALSE(StationDb.found);
  EXPECT_EQ(StationDb.candidateCount, 0);
  EXPECT_TRUE(DistrictNotKnownForCall("LX"));
}

TEST_F(StationDbTest, DistrictNotKnownForCall) {
  Fill({Entry14("QQ1ABC", "LX"), Entry14("QQ1ABC", "PT")});
  LookupStationDb("QQ1ABC");
  struct Case {
    const char* nrr;
    bool unknown;
  } cases[] = {{"LX", false}, {"PT", false}, {"BR", true}, {"", true}, {"L", true}, {"LXA", false}};
  for (const Case& c : cases) EXPECT_EQ(DistrictNotKnownForCall(c.nrr), c.unknown) << c.nrr;
}

TEST_F(StationDbTest, LearnsOnlyDistricts) {
  struct Case {
    const char* call;
    const char* nrr;
    const char* added;  // empty: nothing added
  } cases[] = {
      {"QQ1ABC", "BR", "QQ1ABC        BR"},
      {"ABCDEFGHIJKLMNOP", "LX", "ABCDEFGHIJKLMNLX"},  // the call cut to 14
      {"QQ1ABC", "005", ""},                            // a serial number would fill 00
      {"QQ1ABC", "", ""},
      {"QQ1ABC", "LXA", ""},
      {"QQ1ABC", "XX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.nrr);
    AllocateStationDb();
    StationDb.changed = false;
    AddStationDbEntry(c.call, c.nrr);
    const bool added = c.added[0] != '\0';
    EXPECT_EQ(StationDb.count, added ? 1 : 0);
    EXPECT_EQ(StationDb.changed, added);
    if (added) {
      EXPECT_EQ(StationDb.entries[1], c.added);
    }
  }
}

TEST_F(StationDbTest, ALearnedStationIsAppendedToTheFileAtOnce) {
  WriteFile("ZI_VUVU.DAT", "; comment\r\nCT1ABC        LX");  // no line end at the end
  LoadStationDb();
  LearnStationDbEntry("CT1XYZ", "PT");
  LearnStationDbEntry("CT1XYZ", "005");  // not a district: nothing
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "; comment\r\nCT1ABC        LX\r\nCT1XYZ        PT\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CT1ABC        LX", "CT1XYZ        PT"}));
  EXPECT_TRUE(StationDb.changed);  // the quit still rewrites it whole
}

TEST_F(StationDbTest, AFullDatabaseTakesNoMore) {
  for (int i = 0; i < StationDbCapacity; ++i) Fill({Entry14("CT" + std::to_string(i), "LX")});
  AddStationDbEntry("CT1NEW", "PT");
  EXPECT_EQ(StationDb.count, StationDbCapacity);
  EXPECT_FALSE(StationDb.changed);
  EXPECT_EQ(StationDb.entries[StationDbCapacity], Entry14("CT5999", "LX"));
}

TEST_F(StationDbTest, SaveRewritesTheFileThroughATemporaryOne) {
  WriteFile("ZI_VUVU.DAT", "; comment\r\nct1abc        lx\r\n\r\nCT2AAA        BR\r\n");
  LoadStationDb();
  AddStationDbEntry("CT1ABC", "PT");
  // A second name for the old file: a rewrite in place would change it too.
  ASSERT_EQ(::link("ZI_VUVU.DAT", "OLD.DAT"), 0);
  SaveStationDb();
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "CT1ABC        LX\r\nCT2AAA        BR\r\nCT1ABC        PT\r\n");
  EXPECT_EQ(ReadFile("OLD.DAT"), "; comment\r\nct1abc        lx\r\n\r\nCT2AAA        BR\r\n");
  EXPECT_FALSE(StationDb.changed);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OLD.DAT", "ZI_VUVU.DAT"}));
  // What was written reads back the same.
  AllocateStationDb();
  LoadStationDb();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CT1ABC        LX", "CT2AAA        BR",
                                                 "CT1ABC        PT"}));
}

TEST_F(StationDbTest, SaveCreatesAMissingFile) {
  AddStationDbEntry("CT1ABC", "LX");
  SaveStationDb();
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "CT1ABC        LX\r\n");
}

// The database in the entry cycle (small prefix table: CT, CS score 6).
class StationDbProgramTest : public ProgramTest {
 protected:
  // The CALL, RS and RR taken as they are; the NRR as the database filled it.
  void TypeFilledQso(const std::string& call) {
    keys.Type(call).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  }
  void Band15() { keys.Ext(Key::AltF1); }
};

TEST_F(StationDbProgramTest, FillsTheNrrAndLearnsNewDistricts) {
  WriteParFile();
  WriteFile("ZI_VUVU.DAT", "; known\r\nCT1ABC        LX\r\n");
  PassStartUp();
  TypeQso("DL1AA", "1");
  TypeFilledQso("CT1ABC");              // 2: filled with LX, known: nothing learned
  TypeQso("CT1NEW", "5");               // 3: a serial number is not learned
  TypeFilledQso("CS1NEW");              // 4: empty NRR, not learned
  Band15();
  keys.Type("CT1ABC").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  keys.Press(Key::Backspace).Press(Key::Backspace).Type("BR").Press(Key::Enter);  // 5: learned
  keys.Ext(Key::AltF1);
  TypeFilledQso("CT1ABC");              // 6 on 10 m: filled from the last entry, BR
  TypeQso("CT1ABC", "LX");              // 7: a dupe scores 0 and teaches nothing
  EXPECT_EQ(Run(), ScriptEndedStatus);

  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 7u);
  const char* nrr[] = {"001", "LX", "005", "", "BR", "BR", "LX"};
  const int points[] = {3, 6, 6, 6, 6, 6, 0};
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(log[i].NRR.view(), nrr[i]);
    EXPECT_EQ(log[i].P, points[i]);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CT1ABC        LX", "CT1ABC        BR"}));
  EXPECT_TRUE(StationDb.changed);
  EXPECT_EQ(Row(5, 63, 79), "   DB SIZE: 2    ");
  // Learned into the file at once, without a quit: a crash loses no station.
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "; known\r\nCT1ABC        LX\r\nCT1ABC        BR\r\n");
}

TEST_F(StationDbProgramTest, DbaseOffNeitherFillsNorLearns) {
  WriteParFile();
  WriteFile("ZI_VUVU.DAT", "CT1ABC        LX\r\n");
  PassStartUp();
  TypeQso("DL1AA", "1");
  keys.Type("DBASE").Press(Key::Enter);
  TypeFilledQso("CT1ABC");   // 2: nothing filled
  TypeQso("CT1XYZ", "PT");   // 3: nothing learned
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Row(5, 41, 43), "OFF");
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].NRR.view(), "");
  EXPECT_EQ(log[2].NRR.view(), "PT");
  EXPECT_EQ(Entries(), std::vector<std::string>{"CT1ABC        LX"});
  EXPECT_FALSE(StationDb.changed);
}

TEST_F(StationDbProgramTest, AFullDatabaseShowsOverflowAndLearnsNothing) {
  WriteParFile();
  std::string file;
  for (int i = 0; i < StationDbCapacity; ++i) file += Entry14("CT" + std::to_string(i), "LX") + "\r\n";
  WriteFile("ZI_VUVU.DAT", file);
  PassStartUp();
  TypeQso("DL1AA", "1");
  TypeQso("CT1NEW", "PT");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(StationDb.count, StationDbCapacity);
  EXPECT_FALSE(StationDb.changed);
  EXPECT_EQ(Row(5, 63, 76), "   DB OVERFLOW");
  EXPECT_EQ(ReadCell(69, 5).attr, 140);
  EXPECT_EQ(ReadLogFile()[1].NRR.view(), "PT");
}

}  // namespace
