// Whole runs of the program on the headless backend: start-up, typed QSOs,
// the .LOG bytes and the screen cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program_end.h"
#include "console/screen.h"
#include "core/program.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/log_window.h"
#include "tests/support/program_fixture.h"

namespace {

class EntryCycleTest : public ProgramTest {};

TEST_F(EntryCycleTest, TypedQsosAreStampedStoredAndShownAtTheirColumns) {
  WriteParFile();
  PassStartUp();
  TypeQso("dl1abc", "7");                                   // Enter path, serial padded
  keys.Type("k1abc").Press(Key::Space).Type("12").Press(Key::Enter);  // Space goes to NRR
  keys.Pause(60000);
  keys.Type("g3xyz").Press(Key::Tab);  // Tab goes to RR
  keys.Press(Key::Enter).Type("123").Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);

  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 3u);
  struct Expect {
    const char *nr, *date, *utc, *call, *nrr, *dxcc;
    int p;
  } expected[] = {
      {"   1", "140626", "1200", "DL1ABC", "007", "DL   ", 3},
      {"   2", "140626", "1200", "K1ABC", "012", "K    ", 3},
      {"   3", "140626", "1201", "G3XYZ", "123", "G    ", 3},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].NR.view(), expected[i].nr);
    EXPECT_EQ(log[i].DATE.view(), expected[i].date);
    EXPECT_EQ(log[i].UTC.view(), expected[i].utc);
    EXPECT_EQ(log[i].BAND.view(), "20 ");
    EXPECT_EQ(log[i].CALL.view(), expected[i].call);
    EXPECT_EQ(log[i].RS.view(), "59");
    EXPECT_EQ(log[i].RR.view(), "59");
    EXPECT_EQ(log[i].NRR.view(), expected[i].nrr);
    EXPECT_EQ(log[i].DXCC.view(), expected[i].dxcc);
    EXPECT_EQ(log[i].P, expected[i].p);
  }
  // Byte layout of the first record: length-prefixed fields at fixed offsets.
  std::string bytes = ReadFile("TEST.LOG");
  ASSERT_EQ(bytes.size(), 3 * QsoRecordSize);
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x04   1", 5));
  EXPECT_EQ(bytes.substr(21, 7), std::string("\x06" "DL1ABC", 7));
  EXPECT_EQ(bytes.substr(44, 4), std::string("\x03" "007", 4));
  EXPECT_EQ(bytes[60], 3);

  // The lines at the columns of the log window.
  EXPECT_EQ(LogRow(1, 4, 7), "   1");
  EXPECT_EQ(LogRow(1, 9, 12), "1200");
  EXPECT_EQ(LogRow(1, 14, 19), "DL1ABC");
  EXPECT_EQ(LogRow(1, 29, 31), "20 ");
  EXPECT_EQ(LogRow(1, 32, 33), "59");
  EXPECT_EQ(LogRow(1, 36, 37), "59");
  EXPECT_EQ(LogRow(1, 39, 41), "007");
  EXPECT_EQ(LogRow(1, 44, 44), "3");
  EXPECT_EQ(LogRow(1, 46, 50), "DL   ");
  EXPECT_EQ(LogRow(3, 9, 12), "1201");
  // The new-QSO line waits on row 4 with its number and presets.
  EXPECT_EQ(LogRow(4, 4, 7), "   4");
  EXPECT_EQ(LogRow(4, 32, 33), "59");
  EXPECT_EQ(Log.NewQsoNr, 4);
  EXPECT_EQ(Entry.EntryRow, 4);
}

TEST_F(EntryCycleTest, LoggingScreenHasItsTitleRowAndHeader) {
  WriteParFile();
  PassStartUp();
  EXPECT_EQ(Run(), ScriptEndedStatus);
  const std::string title =
      "NR\xCD\xCDUTC\xCD\xCD\xCD\xCD" "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" "BAN\xCDRS\xCD\xCDRR"
      "\xCDNRR\xCD\xCDP\xCD" "DXCC\xCD\xCD\xCD" "DISTR";
  EXPECT_EQ(Row(6, 6, 58), title);
  EXPECT_EQ(ReadCell(6, 6).attr & 0x0F, 11);
  EXPECT_EQ(ReadCell(8, 6).attr & 0x0F, 7);
  EXPECT_EQ(Row(6, 1, 1), "\xC9");
  EXPECT_EQ(Row(2, 9, 51), "PORTUGAL DAY DX CONTEST (WW USERS) ver 1.2\xE1");
  EXPECT_EQ(Row(4, 6, 23), "F I L E   :   TEST");
  EXPECT_EQ(Row(5, 6, 24), "C A L L   :   F1XYZ");
  EXPECT_EQ(Row(4, 31, 48), "CLASS   : SOMB SSB");
  EXPECT_EQ(Row(5, 31, 42), "DBASE   : ON");
  EXPECT_EQ(Row(5, 47, 57), " \xDA\xC4MULTIP\xC4\xBF");
  EXPECT_EQ(Row(1, 62, 68), " TIME -");
  EXPECT_EQ(Row(24, 62, 77), "    Alt-H   HELP");
  EXPECT_EQ(ReadCell(30, 3).attr, 15 + 16 * 4);   // header: white on red
  EXPECT_EQ(ReadCell(10, 10).attr, 15 + 16 * 2);  // log window: white on green
  EXPECT_EQ(ReadCell(62, 1).attr >> 4, 3);        // clock box on cyan
}

struct EditCase {
  const char* name;
  std::vector<PcKey> keys;
  const char* call;
};

PcKey Ch(char c) { return Ordinary(static_cast<uint8_t>(c)); }

std::vector<PcKey> Text(const std::string& s, std::vector<PcKey> tail = {}) {
  std::vector<PcKey> keys;
  for (char c : s) keys.push_back(Ch(c));
  keys.insert(keys.end(), tail.begin(), tail.end());
  return keys;
}

class CallEditTest : public ProgramTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(CallEditTest, KeysEditTheCallInPlace) {
  WriteParFile();
  PassStartUp();
  for (const PcKey& k : GetParam().keys) keys.Press(k);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Slot(1).CALL.view(), GetParam().call);
  EXPECT_EQ(LogRow(1, 14, 27), (std::string(GetParam().call) + "              ").substr(0, 14));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CallEditTest,
    ::testing::Values(
        EditCase{"HyphenBecomesSlash", Text("qq1ab-p"), "QQ1AB/P"},
        EditCase{"FifteenthCharacterRefused", Text("ABCDEFGHIJKLMNO"), "ABCDEFGHIJKLMN"},
        EditCase{"OverwriteReplacesAtCursor", Text("DL1ABC", {Extended(Key::Home), Ch('X')}),
                 "XL1ABC"},
        EditCase{"InsertModeInserts",
                 Text("DL1ABC", {Extended(Key::Home), Extended(Key::AltI), Ch('X')}), "XDL1ABC"},
        EditCase{"BackspaceRemovesTheLastCharacter",
                 Text("DL1ABC", {Extended(Key::Left), Extended(Key::Left), Ch(Key::Backspace)}),
                 "DL1AB"},
        EditCase{"DelRemovesAtCursor", Text("DL1ABC", {Extended(Key::Home), Extended(Key::Del)}),
                 "L1ABC"},
        EditCase{"EndAppends", Text("DL1ABC", {Extended(Key::Home), Extended(Key::End), Ch('X')}),
                 "DL1ABCX"},
        EditCase{"OutsideTheSetIgnored", Text("DL1.A,B*C"), "DL1ABC"},
        EditCase{"F11Wipes", Text("DL1ABC", {Extended(Key::F11)}), ""},
        EditCase{"AltWWipes", Text("DL1ABC", {Extended(Key::AltW)}), ""},
        EditCase{"AltF8Wipes", Text("DL1ABC", {Extended(Key::AltF8)}), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryCycleTest, ReportFieldStartsOnItsSecondCharacter) {
  WriteParFile();
  PassStartUp();
  keys.Type("DL1ABC").Press(Key::Enter);
  keys.Type("7");  // RS 59 -> 57
  keys.Press(Key::Enter);
  // RR: Right to the end, 9 appended, back onto the second character, insert 7.
  keys.Ext(Key::Right).Type("9").Ext(Key::Left).Ext(Key::Left).Ext(Key::AltI).Type("7");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Slot(1).RS.view(), "57");
  EXPECT_EQ(Slot(1).RR.view(), "579");
  EXPECT_EQ(Console.cursorShape, CursorShape::Insert);
}

TEST_F(EntryCycleTest, NrrChecks) {
  WriteParFile();
  PassStartUp();
  TypeQso("CT1ABC", "LX");
  TypeQso("CT1XYZ", "XX");  // refused: emptied and asked again
  keys.Pause(300).Type("5").Press(Key::Enter);
  TypeQso("CT4ZZZ", "LXA");  // not exactly a district: refused as well
  keys.Pause(300).Press('+');  // '+' accepts the emptied field
  EXPECT_EQ(Run(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].NRR.view(), "LX");
  EXPECT_EQ(log[0].DIST.view(), "LX_");
  EXPECT_EQ(log[1].NRR.view(), "005");
  EXPECT_EQ(log[2].NRR.view(), "");
}

// The station database knows CT1AAA in PT: its NRR is filled in when the call
// is accepted, as a suggestion that the operator types over or keeps.
struct SuggestionCase {
  const char* name;
  std::vector<PcKey> keys;  // after the call and Space, in the pre-filled NRR
  const char* nrr;          // as logged
};

class NrrSuggestionTest : public ProgramTest,
                          public ::testing::WithParamInterface<SuggestionCase> {};

TEST_P(NrrSuggestionTest, TheFirstCharacterTypedReplacesThePreFilledNrr) {
  WriteParFile();
  WriteFile("ZI_VUVU.DAT", "CT1AAA        PT\r\n");
  PassStartUp();
  TypeQso("dl1abc", "1");  // the database is asked from the second QSO on
  keys.Type("ct1aaa").Press(Key::Space);
  for (const PcKey& k : GetParam().keys) keys.Press(k);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].CALL.view(), "CT1AAA");
  EXPECT_EQ(log[1].NRR.view(), GetParam().nrr);
  EXPECT_EQ(keys.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NrrSuggestionTest,
    ::testing::Values(
        SuggestionCase{"ADistrictTypedOverIt", Text("ev", {Ch(Key::Enter)}), "EV"},
        SuggestionCase{"ASerialTypedOverIt", Text("5", {Ch(Key::Enter)}), "005"},
        SuggestionCase{"EnterKeepsIt", {Ch(Key::Enter)}, "PT"},
        SuggestionCase{"PlusKeepsIt", {Ch('+')}, "PT"},
        SuggestionCase{"BackspaceEditsIt", {Ch(Key::Backspace), Ch('t'), Ch(Key::Enter)}, "PT"},
        SuggestionCase{"StillASuggestionAfterTabToRrAndBack",
                       Text("", {Ch(Key::Tab), Ch(Key::Enter), Ch('e'), Ch('v'), Ch(Key::Enter)}),
                       "EV"},
        SuggestionCase{"StillASuggestionAfterSpaceToCallAndBack",
                       Text("", {Ch(Key::Space), Ch(Key::Space), Ch('l'), Ch('x'), Ch(Key::Enter)}),
                       "LX"},
        SuggestionCase{"TypedOverOnceThenEditedAsTyped",
                       Text("e", {Ch(Key::Space), Ch(Key::Space), Ch('v'), Ch(Key::Enter)}), "EV"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal that rings the bell drops the keys typed ahead of it, so they
// never land in a field the operator did not mean; what he types after the
// bell is taken.
struct RefusalCase {
  const char* name;
  const char* typedAhead;  // all at once, Enter as '\r'
  const char* call;        // on the new line afterwards, nothing logged
};

class TypedAheadTest : public ProgramTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TypedAheadTest, KeysTypedAheadOfARefusalAreDropped) {
  WriteParFile();
  PassStartUp();
  for (const char* k = GetParam().typedAhead; *k; ++k) keys.Press(static_cast<uint8_t>(*k));
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(keys.bells, 1);
  EXPECT_TRUE(!Exists("TEST.LOG") || ReadLogFile().empty());
  EXPECT_EQ(Log.NewQsoNr, 1);
  EXPECT_EQ(Slot(1).CALL.view(), GetParam().call);
  EXPECT_EQ(Slot(1).NRR.view(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TypedAheadTest,
    ::testing::Values(RefusalCase{"NrrNoDistrict", "ct1edg xx\r14250\r", "CT1EDG"},
                      RefusalCase{"CallTooLong", "dl1abcdefghijklm\r\r\r5\r", "DL1ABCDEFGHIJK"},
                      RefusalCase{"FrequencyWithNoRadio", "14250\rdl1abc\r\r\r5\r", "14250"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryCycleTest, AfterTheBellOfARefusedNrrTheNextKeysAreTaken) {
  WriteParFile();
  PassStartUp();
  keys.Type("ct1edg").Press(Key::Space).Type("xx").Press(Key::Enter).Type("14250");
  keys.Pause(300).Type("lx").Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].CALL.view(), "CT1EDG");
  EXPECT_EQ(log[0].NRR.view(), "LX");
}

TEST_F(EntryCycleTest, CommandWordRunsAndLeavesTheLineEmpty) {
  WriteParFile();
  PassStartUp();
  keys.Type("MEM").Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Log.NewQsoNr, 1);
  EXPECT_EQ(Slot(1).CALL.view(), "");
  EXPECT_FALSE(Exists("TEST.LOG"));
  EXPECT_NE(Row(25).find("Memory available for 1800 QSO`s"), std::string::npos) << Row(25);
}

TEST_F(EntryCycleTest, RestartShowsTheLogTailAndGoesOnNumbering) {
  WriteParFile();
  PassStartUp();
  for (const char* call : {"DL1AA", "DL1BB", "DL1CC"}) TypeQso(call, "1");
  EXPECT_EQ(Run(), ScriptEndedStatus);

  keys.events.clear();
  PassStartUp();
  TypeQso("F5XYZ", "2");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3].NR.view(), "   4");
  EXPECT_EQ(LogRow(1, 14, 18), "DL1AA");
  EXPECT_EQ(LogRow(4, 14, 18), "F5XYZ");
  EXPECT_EQ(LogRow(5, 4, 7), "   5");
}

TEST_F(EntryCycleTest, LongLogTailLeavesTheLastRowEmpty) {
  WriteParFile();
  std::string bytes;
  for (int k = 1; k <= 25; ++k) {
    QsoRecord q;
    q.NR = QsoNumberText(k);
    q.BAND = k == 25 ? "40 " : "20 ";
    q.CALL = "DL" + std::to_string(k) + "AB";
    q.RS = "59";
    q.RR = "59";
    bytes += RecordBytes(q);
  }
  WriteFile("TEST.LOG", bytes);
  PassStartUp();
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(LogRow(1, 4, 7), "  17");
  EXPECT_EQ(LogRow(9, 4, 7), "  25");
  EXPECT_EQ(LogRow(10, 4, 7), "  26");
  EXPECT_EQ(LogRow(10, 29, 31), "40 ");  // new QSOs go on the band of the last one
  EXPECT_EQ(LogRow(11, 1, 59), std::string(59, ' '));
  EXPECT_EQ(Entry.EntryRow, 10);
}

TEST_F(EntryCycleTest, FinishingOnTheLastRowScrollsTheWindow) {
  WriteParFile();
  PassStartUp();
  for (int k = 1; k <= 12; ++k) TypeQso("DL" + std::to_string(k) + "X", "1");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Entry.EntryRow, 11);
  EXPECT_EQ(LogRow(10, 4, 7), "  12");
  EXPECT_EQ(LogRow(11, 4, 7), "  13");
  EXPECT_EQ(LogRow(1, 4, 7), "   3");
}

QsoRecord LoggedQso(int nr, const char* call, const char* nrr, const char* dxcc, const char* dist,
                    int p) {
  QsoRecord q;
  q.NR = QsoNumberText(static_cast<uint16_t>(nr));
  q.DATE = "140626";
  q.UTC = "1100";
  q.BAND = "20 ";
  q.CALL = call;
  q.RS = "59";
  q.RR = "59";
  q.NRR = nrr;
  q.DXCC = dxcc;
  q.DIST = dist;
  q.P = static_cast<uint8_t>(p);
  return q;
}

// An edit that moves the country and the district to another QSO on the page
// (and resets its points by hand to the table's): that row shows the change at once.
TEST_F(EntryCycleTest, RowsTheRebuildChangedAreRedrawn) {
  WriteParFile();
  WriteFile("TEST.LOG", RecordBytes(LoggedQso(1, "CT1A", "LX", "CT   ", "LX_", 6)) +
                            RecordBytes(LoggedQso(2, "CT2A", "LX", "", "", 2)) +
                            RecordBytes(LoggedQso(3, "DL1A", "001", "DL   ", "", 3)));
  PassStartUp();
  keys.Ext(Key::Up).Ext(Key::Up).Ext(Key::Up);  // QSO 1, row 1
  for (int i = 0; i < 4; ++i) keys.Press(Key::Backspace);
  keys.Type("K1A").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  keys.Press(Key::Backspace).Press(Key::Backspace).Type("5").Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Log.CurrentQsoNr, 2);
  // Row 1: the edited QSO; row 2: now the first CT and LX on 20 m, 6 points.
  EXPECT_EQ(LogRow(1, 39, 41), "005");
  EXPECT_EQ(LogRow(1, 44, 57), "3 K           ");
  EXPECT_EQ(LogRow(2, 14, 17), "CT2A");
  EXPECT_EQ(LogRow(2, 39, 57), "LX   6 CT     LX_  ");
  EXPECT_EQ(LogRow(3, 39, 57), "001  3 DL          ");
}

// Finishing a logged QSO on row 11 scrolls the window; the next logged QSO,
// brought onto row 11, is drawn with all its fields.
TEST_F(EntryCycleTest, AfterTheScrollOnRow11TheNextLoggedQsoIsDrawnWhole) {
  WriteParFile();
  std::string bytes;
  for (int k = 1; k <= 15; ++k) {
    const std::string call = "DL" + std::to_string(k) + "A";
    bytes += RecordBytes(k == 14 ? LoggedQso(k, "CT1A", "LX", "CT   ", "LX_", 6)
                                 : LoggedQso(k, call.c_str(), "001", k == 1 ? "DL   " : "", "", 3));
  }
  WriteFile("TEST.LOG", bytes);
  PassStartUp();
  keys.Ext(Key::Alt1).Type("3").Press(Key::Enter);  // QSO 3 on row 1
  for (int i = 0; i < 10; ++i) keys.Ext(Key::Down);  // QSO 13 on row 11
  keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Log.CurrentQsoNr, 14);
  EXPECT_EQ(Entry.EntryRow, 11);
  EXPECT_EQ(LogRow(10, 4, 18), "  13 1100 DL13A");
  EXPECT_EQ(LogRow(11, 1, 57),
            "     14 1100 CT1A           20 59  59 LX   6 CT     LX_  ");
}

TEST_F(EntryCycleTest, ClockFaceAdvancesWhileWaitingForAKey) {
  WriteParFile("TEST", 1000);
  PassStartUp();
  keys.Pause(5000).Ext(Key::Left);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Row(1, 71, 78), "12:00:04");
  EXPECT_EQ(Params.OperatingTicks, 1000 + 91);
}

TEST_F(EntryCycleTest, MissingPrefixTableEndsTheRunBeforeTheName) {
  WriteFile("PFXWRLD.DAT", "");
  std::remove("PFXWRLD.DAT");
  Options = RunOptions{};
  // A failure, and where a table comes from.
  EXPECT_EQ(RunProgram(keys, err), 2);
  EXPECT_EQ(err.str(),
            "File PFXWRLD.DAT missing program aborted...\n"
            "pdlog: copy the shipped data/PFXWRLD.DAT into the contest directory, or make one "
            "from Debian's cty.csv: pdlog --make-prefix-table /usr/share/hamradio-files/cty.csv "
            "> PFXWRLD.DAT\n");
  EXPECT_EQ(Row(1, 1, 43), "File PFXWRLD.DAT missing program aborted...");
}

TEST_F(EntryCycleTest, FullLogRefusesAFurtherQsoAndOverwritesNothing) {
  WriteParFile();
  QsoRecord q;
  q.BAND = "20 ";
  q.CALL = "DL1ABC";
  std::string bytes;
  for (int k = 0; k < 1800; ++k) bytes += RecordBytes(q);
  WriteFile("TEST.LOG", bytes);
  PassStartUp();
  TypeQso("F5XYZ", "1");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(ReadFile("TEST.LOG"), bytes);
  EXPECT_NE(Row(19).find("LOG FULL"), std::string::npos) << Row(19);
  EXPECT_EQ(Log.NewQsoNr, 1801);
}

TEST_F(EntryCycleTest, DamagedLogLoadsWholeRecordsAndKeepsTheOriginal) {
  WriteParFile();
  QsoRecord q;
  q.NR = QsoNumberText(1);
  q.BAND = "20 ";
  q.CALL = "DL1ABC";
  const std::string original = RecordBytes(q) + std::string(17, 'x');
  WriteFile("TEST.LOG", original);
  PassStartUp();
  TypeQso("F5XYZ", "1");
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(ReadFile("TEST.LOG.BAD"), original);
  EXPECT_EQ(ReadLogFile().size(), 2u);
  EXPECT_EQ(ReadFile("TEST.LOG").size(), 2 * QsoRecordSize);
}

// A move key inside a field puts the entry line on another QSO; what the
// cycle then writes must come from that QSO, not from the one just left.
TEST_F(EntryCycleTest, MoveFromAReportFieldShowsTheQsoMovedTo) {
  WriteParFile();
  PassStartUp();
  TypeQso("dl1abc", "1");
  TypeQso("k1abc", "2");
  keys.Type("g3xyz").Press(Key::Enter).Press(Key::Enter).Type("7").Ext(Key::Up);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Log.CurrentQsoNr, 2);
  EXPECT_EQ(LogRow(2, 14, 18), "K1ABC");
  EXPECT_EQ(LogRow(2, 36, 37), "59");
  EXPECT_EQ(LogRow(2, 32, 33), "59");
}

// A command typed over a logged call must not reach the file as that QSO's
// call, also when the command ends the run (quit) or a signal comes during it.
TEST_F(EntryCycleTest, CommandTypedOverALoggedCallNeverStoresTheWord) {
  struct Case {
    const char* word;
    bool signal;
    int status;
  } cases[] = {{"QUIT", false, 0}, {"TIME", true, 128 + 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    keys = HeadlessBackend{};
    std::remove("TEST.LOG");
    WriteParFile();
    PassStartUp();
    TypeQso("dl1abc", "1");
    TypeQso("k1abc", "2");
    keys.Ext(Key::Up);
    for (int i = 0; i < 5; ++i) keys.Press(Key::Backspace);
    keys.Type(c.word).Press(Key::Enter).Pause(10);
    if (c.signal)
      keys.Signal(15);
    else
      keys.Type("y");
    EXPECT_EQ(Run(), c.status);
    std::vector<QsoRecord> log = ReadLogFile();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].CALL.view(), "K1ABC");
  }
}

// A call typed on the new line, then Up, and Down again out of a report field
// of the logged QSO: the new line goes on in CALL, so the call is looked up
// and dupe-checked before it can be finished.
TEST_F(EntryCycleTest, NewLineReachedByAMoveGoesOnInItsCallField) {
  WriteParFile();
  PassStartUp();
  TypeQso("dl1abc", "1");
  keys.Type("ct1abc").Ext(Key::Up).Press(Key::Enter).Ext(Key::Down);
  keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Type("lx").Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].CALL.view(), "CT1ABC");
  EXPECT_EQ(log[1].DXCC.view(), "CT   ");
  EXPECT_EQ(log[1].P, 6);
  EXPECT_EQ(log[1].NRR.view(), "LX");
  EXPECT_EQ(log[0].CALL.view(), "DL1ABC");
}

struct FullLogCase {
  const char* name;
  std::vector<PcKey> keys;  // after the call typed on the new-QSO line
};

class FullLogTest : public ProgramTest, public ::testing::WithParamInterface<FullLogCase> {};

// A call typed on the new line of a full log, then Up, and back on the new
// line by a move out of a report or NRR field: the QSO must still be refused,
// with no record past the capacity, no district registered, and the run going on.
TEST_P(FullLogTest, NewLineReachedByAMoveIsRefusedToo) {
  WriteParFile();
  const std::string bytes = PreparedLogBytes(1800);
  WriteFile("TEST.LOG", bytes);
  PassStartUp();
  keys.Type("CT1ABC").Ext(Key::Up);
  for (const PcKey& k : GetParam().keys) keys.Press(k);
  // The cycle still takes keys afterwards; one letter, as two would bring
  // the live partial list over the message.
  keys.Pause(10).Type("F");
  EXPECT_EQ(Run(), ScriptEndedStatus) << err.str();
  // Nothing of the refused QSO is stored; QSO 1800, left with a move, is
  // stored as the quit would store it.
  const std::string stored = ReadFile("TEST.LOG");
  EXPECT_EQ(stored.size(), bytes.size());
  EXPECT_EQ(stored.substr(0, 1799 * QsoRecordSize), bytes.substr(0, 1799 * QsoRecordSize));
  EXPECT_EQ(stored, LogFileBytes());
  EXPECT_EQ(Log.NewQsoNr, 1801);
  EXPECT_EQ(Log.CurrentQsoNr, 1801);
  EXPECT_EQ(ContestTally.KeyCount(4), 0);
  EXPECT_EQ(ContestTally.Qsos(4), 1800);
  EXPECT_NE(Row(19).find("LOG FULL"), std::string::npos) << Row(19);
  EXPECT_EQ(Slot(1801).CALL.view(), "F");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FullLogTest,
    ::testing::Values(
        // Enter on QSO 1800's call, Down in its RS field, then Enter, Enter, a serial.
        FullLogCase{"DownFromRsWithASerial",
                    {Ch(Key::Enter), Extended(Key::Down), Ch(Key::Enter), Ch(Key::Enter), Ch('1'),
                     Ch(Key::Enter)}},
        // Space to QSO 1800's NRR, Down, then a district: the new line goes on
        // in its CALL field, so the letters extend the call that Enter submits.
        FullLogCase{"DownFromNrrWithADistrict",
                    {Ch(Key::Space), Extended(Key::Down), Ch('L'), Ch('X'), Ch(Key::Enter)}},
        // Tab to QSO 1800's RR, Down (which reopens RS), and an empty NRR.
        FullLogCase{"DownFromRrWithNoNrr",
                    {Ch(Key::Tab), Extended(Key::Down), Ch(Key::Enter), Ch(Key::Enter),
                     Ch(Key::Enter)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
