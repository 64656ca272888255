// Whole runs from the command line to the end of the program: a new contest
// through the parameter screen, a resumed one, the contest-name prompt, the
// quit and its save, the commands on the logging screen, the clock dialog,
// the end by a signal and a disk that fills up during the quit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "core/program.h"
#include "model/contest_files.h"
#include "model/params.h"
#include "model/qso_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "scoring/station_db.h"
#include "tests/support/program_fixture.h"

namespace fs = std::filesystem;

namespace {

// " *[0-9]+ kB free": the free-space line of the contest list.
bool IsFreeSpaceText(const std::string& text) {
  const std::string tail = " kB free";
  if (text.size() <= tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string number = text.substr(0, text.size() - tail.size());
  const size_t digits = number.find_first_not_of(' ');
  return digits != std::string::npos &&
         number.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Operating ticks counted in ms milliseconds of running clock.
int TicksIn(int ms) { return static_cast<int>(ms / 1000.0 * (1193182.0 / 65536.0)); }

// The headless backend seen through a wrapper that notes when the terminal
// is given back, and what stderr held at that moment.
struct RecordingBackend : Backend {
  RecordingBackend(HeadlessBackend& keys, std::ostringstream& err) : keys(keys), err(err) {}
  void Begin() override { ++begins; }
  void End() override {
    if (ends++ == 0) errAtEnd = err.str();
  }
  void Present(const ConsoleState& c) override { keys.Present(c); }
  bool TakeKey(PcKey& key) override { return keys.TakeKey(key); }
  void WaitForInput(int64_t maxMicros) override { keys.WaitForInput(maxMicros); }
  int64_t MonotonicMicros() override { return keys.MonotonicMicros(); }
  int64_t SystemUtcSeconds() override { return keys.SystemUtcSeconds(); }
  int TakeSignal() override { return keys.TakeSignal(); }
  bool InputExhausted() override { return keys.InputExhausted(); }
  void Bell() override { keys.Bell(); }

  HeadlessBackend& keys;
  std::ostringstream& err;
  int begins = 0, ends = 0;
  std::string errAtEnd = "unset";
};

class ProgramRunTest : public ProgramTest {
 protected:
  // A run through the recording backend; checks that the terminal was
  // taken once and given back before anything went to stderr.
  int RunRecorded(const std::string& contest = "TEST", const std::string& archive = "") {
    if (!Exists("PFXWRLD.DAT")) WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    Options = RunOptions{};
    Options.contestArg = contest;
    Options.archiveDir = archive;
    Options.scpSystemFile = scpSystemFile;
    RecordingBackend backend(keys, err);
    const int status = RunProgram(backend, err);
    EXPECT_EQ(backend.begins, 1);
    EXPECT_GE(backend.ends, 1);
    EXPECT_EQ(backend.errAtEnd, "");  // restored first, reported after
    Console.backend = &keys;
    return status;
  }
  // The MASTER.SCP looked for after the contest directory: none unless a test says.
  std::string scpSystemFile;
  void QuitKeys(uint8_t answer = 'Y') { keys.Type("QUIT").Press(Key::Enter).Press(answer); }
  // Write a .LOG of count QSOs with calls DL1A.. and return its bytes.
  std::string WriteLog(int count) {
    const std::string bytes = PreparedLogBytes(count);
    WriteFile("TEST.LOG", bytes);
    return bytes;
  }
  std::string ParBytes(int ticks) {
    return "F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n" + std::to_string(ticks) + "\r\n";
  }
  void ResetForNextRun() {
    keys.events.clear();
    keys.nowMicros = keys.scriptMicros = 0;  // the clock starts again at 12:00:00
    err.str("");
  }
};

// --- a new contest, a resumed one -----------------------------------------

TEST_F(ProgramRunTest, NewContestFromTheParameterScreenToQuit) {
  keys.Press(' ').Pause(10);  // the prefix-table key
  keys.Type("dl1abc").Press(Key::Enter).Type("hans").Press(Key::Enter);
  keys.Type("berlin").Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlEnter);
  keys.Press(Key::Escape);                   // the help
  keys.Press(Key::Enter).Press(Key::Enter);  // the clock as it is
  TypeQso("F5ABC", "1");
  TypeQso("DL2XYZ", "2");  // the own country scores nothing
  keys.Pause(60000);
  QuitKeys();
  EXPECT_EQ(RunRecorded(), 0);
  EXPECT_EQ(err.str(), "");

  EXPECT_EQ(ReadFile("TEST.PAR"), "DL1ABC\r\nDL\r\nHANS\r\nBERLIN\r\n\r\n" +
                                      std::to_string(TicksIn(60000)) + "\r\n");
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].CALL.view(), "F5ABC");
  EXPECT_EQ(log[0].P, 3);
  EXPECT_EQ(log[1].CALL.view(), "DL2XYZ");
  EXPECT_EQ(log[1].P, 0);
  EXPECT_FALSE(Exists("TEST.PAR.tmp"));
  EXPECT_FALSE(Exists("TEST.LOG.tmp"));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
}

TEST_F(ProgramRunTest, EscapeOnTheParameterScreenWritesNothingAndEndsWithZero) {
  keys.Press(' ').Pause(10).Type("DL1ABC").Press(Key::Enter).Press(Key::Escape);
  EXPECT_EQ(RunRecorded(), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(Exists("TEST.PAR"));
  EXPECT_FALSE(Exists("TEST.LOG"));

  // So the next start asks again.
  ResetForNextRun();
  keys.Press(' ');
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  EXPECT_EQ(Row(2, 12, 20), "D O R O V");
  EXPECT_EQ(Row(18, 5, 39).substr(14), "TEST.LOG  &  TEST.PAR");
}

TEST_F(ProgramRunTest, ResumedContestShowsNoParameterScreenAndContinuesItsTime) {
  WriteParFile("TEST", 5000);
  keys.Press(' ').Pause(10).Press(Key::Escape);  // the run stops in the clock dialog
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  EXPECT_NE(Row(10, 45, 72).find(" GMT OK? "), std::string::npos);
  EXPECT_EQ(Row(5, 6, 24), "C A L L   :   F1XYZ");
  EXPECT_EQ(Row(2, 12, 20).find("D O R O"), std::string::npos);

  ResetForNextRun();
  PassStartUp();
  keys.Pause(10000);
  QuitKeys(Key::Enter);
  EXPECT_EQ(RunRecorded(), 0);
  EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(5000 + TicksIn(10000)));
  EXPECT_EQ(ReadFile("TEST.LOG"), "");  // no QSOs: an empty log

  // And once more: the time goes on from there.
  ResetForNextRun();
  PassStartUp();
  keys.Pause(10000);
  QuitKeys('y');
  EXPECT_EQ(RunRecorded(), 0);
  EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(5000 + 2 * TicksIn(10000)));
}

// The prefix table's screen tells what became of MASTER.SCP.
TEST_F(ProgramRunTest, TheLoadScreenSaysHowManyScpCallsWereReadAndFromWhere) {
  WriteParFile();
  struct Case {
    const char* contestDirFile;  // nullptr: none there
    const char* scpOption;
    const char* systemFile;
    const char* line;
  } cases[] = {
      {"# list\r\nDL1ABC\r\nK1 ABC\r\nct1xyz\r\n\r\nW1AW\r\n\xFF\xFE\r\n", "", "",
       "MASTER.SCP -> 3 calls read from the contest directory. 2 damaged lines skipped."},
      {"DL1ABC\n", "off", "", "MASTER.SCP -> off, no super check partial."},
      {nullptr, "", "", "MASTER.SCP -> none found, no super check partial."},
      {nullptr, "", "sys.scp", "MASTER.SCP -> 2 calls read from sys.scp."},
      {"DL1ABC\n", "named.scp", "sys.scp", "MASTER.SCP -> 1 calls read from named.scp."},
      {nullptr, "gone.scp", "", "MASTER.SCP -> gone.scp not read: No such file or directory."},
  };
  WriteFile("sys.scp", "K1ABC\nW1AW\n");
  WriteFile("named.scp", "G4ABC\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetForNextRun();
    std::filesystem::remove("MASTER.SCP");
    if (c.contestDirFile) WriteFile("MASTER.SCP", c.contestDirFile);
    if (!Exists("PFXWRLD.DAT")) WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    Options = RunOptions{};
    Options.contestArg = "TEST";
    Options.scpFile = c.scpOption;
    Options.scpSystemFile = c.systemFile;
    EXPECT_EQ(RunProgram(keys, err), ScriptEndedStatus);  // waiting for the prefix table's key
    EXPECT_EQ(Row(1, 1, 15), "test prefixes  ");
    EXPECT_EQ(Row(2, 1, static_cast<int>(std::string(c.line).size())), c.line);
    EXPECT_EQ(Row(3, 1, 15), "PFXWRLD.DAT -> ");
  }
}

TEST_F(ProgramRunTest, ASixthParLineThatIsNoNumberEndsWithRunTimeError106) {
  const std::string par = "F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n12X\r\n";
  WriteFile("TEST.PAR", par);
  PassStartUp();
  EXPECT_EQ(RunRecorded(), 106);
  EXPECT_EQ(err.str(), "pdlog: runtime error 106 at read: TEST.PAR: invalid numeric format in line 6\n");
  EXPECT_EQ(ReadFile("TEST.PAR"), par);
  EXPECT_FALSE(Exists("TEST.LOG"));
}

// --- the contest-name prompt ------------------------------------------------

class ContestPromptTest : public ProgramRunTest {
 protected:
  const std::string prompt = "Enter file name (max. 8 char) : ";
  void SetUp() override {
    ProgramRunTest::SetUp();
    // Made out of name order: the list shows them sorted.
    for (const char* name : {"MIKE", "ALPHA", "ZULU", "BRAVO"}) WriteParFile(name);
  }
};

TEST_F(ContestPromptTest, ListWithFreeSpaceAndThePrompt) {
  keys.Press(' ');
  EXPECT_EQ(RunRecorded(""), ScriptEndedStatus);
  EXPECT_NE(Row(3, 5, 73).find(" ARCHIVED CONTEST FILES "), std::string::npos);
  EXPECT_EQ(Row(4, 6, 56), "  ALPHA         BRAVO         MIKE          ZULU   ");
  // Eight places, or more on a disk with 100 GB free.
  std::string freeLine = Row(5, 7, 40);
  freeLine.erase(freeLine.find_last_not_of(' ') + 1);
  EXPECT_TRUE(IsFreeSpaceText(freeLine)) << Row(5);
  EXPECT_NE(Row(5, 7, 14), "        ");
  EXPECT_EQ(ReadCell(7, 5).attr, 12);
  EXPECT_EQ(Row(6, 5, 5), "\xC8");
  EXPECT_EQ(Row(7, 5, 36), prompt);
  EXPECT_EQ(CursorScreenCol(), 37);
  EXPECT_EQ(CursorScreenRow(), 7);
}

TEST_F(ContestPromptTest, ARefusedNameIsAskedForAgainAtTheSamePlace) {
  for (const char* name : {"MIKE.PAR", "MY LOG", "A/B", "", "A:B"}) {
    SCOPED_TRACE(name);
    ResetForNextRun();
    keys.Press(' ').Pause(10).Type(name).Press(Key::Enter);
    EXPECT_EQ(RunRecorded(""), ScriptEndedStatus);
    EXPECT_EQ(Row(7, 1, 80), "    " + prompt + std::string(44, ' '));
    EXPECT_EQ(CursorScreenCol(), 37);
    EXPECT_EQ(CursorScreenRow(), 7);
    EXPECT_EQ(Entry.files.name, "");
  }
}

// Escape on the empty prompt ends the run with nothing written; on a typed
// name it only erases the name, as before.
TEST_F(ContestPromptTest, EscapeOnTheEmptyPromptEndsTheRunWritingNothing) {
  struct Case {
    const char* name;
    std::vector<PcKey> keys;
    int status;
  } cases[] = {
      {"Escape at once", {Ordinary(Key::Escape)}, 0},
      {"Escape erases the name, a second ends", {Ordinary('a'), Ordinary(Key::Escape),
                                                 Ordinary(Key::Escape)}, 0},
      {"Escape after a refused name", {Ordinary('.'), Ordinary(Key::Enter),
                                       Ordinary(Key::Escape)}, 0},
      {"Escape on a name only erases it", {Ordinary('a'), Ordinary('b'), Ordinary(Key::Escape)},
       ScriptEndedStatus},
  };
  WriteFile("PFXWRLD.DAT", SmallPrefixTable);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(".")) files.push_back(e.path().filename());
  std::sort(files.begin(), files.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetForNextRun();
    keys.Press(' ').Pause(10);
    for (const PcKey& k : c.keys) keys.Press(k);
    EXPECT_EQ(RunRecorded(""), c.status);
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(".")) after.push_back(e.path().filename());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, files);
  }
  // The erased name leaves the prompt empty, the cursor at its start.
  EXPECT_EQ(Row(7, 1, 80), "    " + prompt + std::string(44, ' '));
  EXPECT_EQ(CursorScreenCol(), 37);
}

TEST_F(ContestPromptTest, APickedContestIsResumed) {
  keys.Press(' ').Pause(10).Type("MY.LOG").Press(Key::Enter).Type("BRAVO").Press(Key::Enter);
  keys.Press(Key::Escape).Press(Key::Enter).Press(Key::Enter);
  TypeQso("DL1ABC", "5");
  QuitKeys();
  EXPECT_EQ(RunRecorded(""), 0);
  EXPECT_EQ(Entry.files.name, "BRAVO");
  EXPECT_EQ(ReadLogFile("BRAVO.LOG").size(), 1u);
  EXPECT_EQ(ReadFile("BRAVO.PAR"), ParBytes(0));
  EXPECT_FALSE(Exists("MY.LOG"));
}

TEST_F(ContestPromptTest, ATypedNameIsCapitalisedAndCutToEight) {
  struct Case {
    const char* typed;
    const char* files;
  } cases[] = {
      {"pd-26", "PD-26.LOG  &  PD-26.PAR"},
      {"ABCDEFGHIJ", "ABCDEFGH.LOG  &  ABCDEFGH.PAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetForNextRun();
    keys.Press(' ').Pause(10).Type(c.typed).Press(Key::Enter);
    EXPECT_EQ(RunRecorded(""), ScriptEndedStatus);  // on the parameter screen
    const std::string files = c.files;
    EXPECT_EQ(Row(18, 19, 18 + static_cast<int>(files.size())), files);
  }
}

TEST_F(ContestPromptTest, ALowerCaseNameOpensTheListedContest) {
  keys.Press(' ').Pause(10).Type("bravo").Press(Key::Enter).Press(Key::Escape);
  EXPECT_EQ(RunRecorded(""), ScriptEndedStatus);  // in the clock dialog
  EXPECT_EQ(Entry.files.name, "BRAVO");
  EXPECT_EQ(Row(4, 6, 24), "F I L E   :   BRAVO");
  EXPECT_FALSE(Exists("bravo.PAR"));
}

// --- the bell -------------------------------------------------------------

// Input that is refused rings the bell once, and changes nothing else; all
// other input is silent, and --quiet silences the refusals too.
TEST_F(ProgramRunTest, RefusedInputRingsTheBellOnceUnlessQuiet) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;  // each ended with Enter
    int bells;
    const char* call;  // line 1 afterwards: the refusals changed nothing else
    const char* nrr;
  } cases[] = {
      {"an NRR that is no district", {"CT1ABC", "", "", "XX", "5"}, 1, "CT1ABC", "005"},
      {"an NRR not exactly a district", {"CT1ABC", "", "", "LXA", "LX"}, 1, "CT1ABC", "LX"},
      {"a 15th and 16th call character", {"DL1ABCDEFGHIJKLM"}, 2, "DL1ABCDEFGHIJK", ""},
      {"a QSO, MEM, ADIF, DISTR, a full report, a key outside the call's set",
       {"DL1ABC.", "5999", "", "5", "MEM", "ADIF", "DISTR"}, 0, "DL1ABC", "005"},
  };
  for (bool quiet : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (quiet ? ", quiet" : ""));
      ResetForNextRun();
      keys = HeadlessBackend{};
      std::remove("TEST.LOG");
      WriteParFile();
      PassStartUp();
      // Key by key, as typed: what is typed ahead of a refusal is dropped.
      for (const std::string& t : c.typed) {
        for (char ch : t) keys.Press(static_cast<uint8_t>(ch)).Pause(300);
        keys.Press(Key::Enter).Pause(300);
      }
      WriteFile("PFXWRLD.DAT", SmallPrefixTable);
      Options = RunOptions{};
      Options.contestArg = "TEST";
      Options.quiet = quiet;
      EXPECT_EQ(RunProgram(keys, err), ScriptEndedStatus);
      EXPECT_EQ(keys.bells, quiet ? 0 : c.bells);
      EXPECT_EQ(Slot(1).CALL.view(), c.call);
      EXPECT_EQ(Slot(1).NRR.view(), c.nrr);
    }
  }
}

// --- the quit -------------------------------------------------------------

TEST_F(ProgramRunTest, QuitAnsweredNoWritesNothingAndBlanksTheCall) {
  WriteParFile();
  PassStartUp();
  keys.Pause(10000);
  QuitKeys('N');
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(0));
  EXPECT_FALSE(Exists("TEST.LOG"));
  EXPECT_EQ(Row(7, 15, 28), std::string(14, ' '));
  EXPECT_EQ(Log.NewQsoNr, 1);  // still the new line, nothing logged
  EXPECT_EQ(CursorScreenCol(), 15);
  EXPECT_EQ(CursorScreenRow(), 7);
  // The question's window has gone.
  EXPECT_EQ(Row(23, 18, 45).find("Are you sure"), std::string::npos);

  // The run goes on: the next QSO is logged as usual, still nothing else written.
  ResetForNextRun();
  PassStartUp();
  keys.Pause(10000);
  for (uint8_t answer : {uint8_t('N'), Key::Escape, uint8_t(' ')}) QuitKeys(answer);
  TypeQso("K1ABC", "3");
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(0));
  ASSERT_EQ(ReadLogFile().size(), 1u);
  EXPECT_EQ(ReadLogFile()[0].CALL.view(), "K1ABC");
}

TEST_F(ProgramRunTest, QuitConfirmedRewritesParAndLogFromMemory) {
  // Every way in and every yes: the QUIT command and Alt-X from CALL, RS and NRR.
  struct Case {
    const char* name;
    void (*keysToQuit)(HeadlessBackend&);
    uint8_t answer;
  } cases[] = {
      {"QUIT Y", [](HeadlessBackend& k) { k.Type("QUIT").Press(Key::Enter); }, 'Y'},
      {"QUIT Enter", [](HeadlessBackend& k) { k.Type("QUIT").Press(Key::Enter); }, Key::Enter},
      {"Alt-X in CALL", [](HeadlessBackend& k) { k.Type("F5").Ext(Key::AltX); }, 'y'},
      {"Alt-X in RS", [](HeadlessBackend& k) { k.Type("F5ABC").Press(Key::Enter).Ext(Key::AltX); },
       'Y'},
      {"Alt-X in NRR", [](HeadlessBackend& k) { k.Type("F5ABC").Press(' ').Ext(Key::AltX); },
       Key::Enter},
      {"Alt-X on a logged line",
       [](HeadlessBackend& k) { k.Ext(Key::Up).Ext(Key::AltX); }, 'Y'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetForNextRun();
    fs::remove("TEST.LOG");
    WriteParFile("TEST", 40);
    PassStartUp();
    TypeQso("DL1ABC", "1");
    TypeQso("K1ABC", "2");
    // A change in memory only: the time of QSO 2, which only the quit stores.
    keys.Ext(Key::Up).Ext(Key::AltF).Type("0815").Press(Key::Enter).Press(Key::Escape);
    keys.Ext(Key::Down);
    keys.Pause(5000);
    c.keysToQuit(keys);
    keys.Press(c.answer);
    EXPECT_EQ(RunRecorded(), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(40 + TicksIn(5000)));
    std::vector<QsoRecord> log = ReadLogFile();
    ASSERT_EQ(log.size(), 2u);  // the unfinished line is not stored
    EXPECT_EQ(log[0].UTC.view(), "1200");
    EXPECT_EQ(log[1].UTC.view(), "0815");
    EXPECT_EQ(log[1].CALL.view(), "K1ABC");
    EXPECT_EQ(Row(7), std::string(80, ' '));  // the screen is cleared
  }
}

// --- commands on the logging screen -----------------------------------------

TEST_F(ProgramRunTest, MultDbaseAndMemOnTheLoggingScreen) {
  WriteParFile();
  PassStartUp();
  TypeQso("DL1ABC", "1");
  TypeQso("K1ABC", "2");
  TypeQso("CT1ABC", "LX");
  TypeQso("DL2ABC", "3");
  // MULT last: a command word typed after it brings the live partial list
  // over the lower area.
  for (const char* command : {"DBASE", "MULT"}) keys.Type(command).Press(Key::Enter).Pause(10);
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);

  // The multipliers of 20 m sorted by their first two characters, and the count.
  EXPECT_EQ(Row(19, 1, 30), "CT   DL   K    LX_    (4)     ");
  EXPECT_EQ(ReadCell(1, 19).attr, 15 + 16 * 2);
  for (int row = 20; row <= 24; ++row) EXPECT_EQ(Row(row, 1, 61), std::string(61, ' ')) << row;
  // DBASE once: OFF in the header.
  EXPECT_EQ(Row(5, 31, 43), "DBASE   : OFF");
  EXPECT_EQ(ReadCell(41, 5).attr, 15 + 16 * 4);
  EXPECT_FALSE(StationDb.on);
  // Nothing of the commands reached the log; the entry line is empty again.
  EXPECT_EQ(ReadLogFile().size(), 4u);
  EXPECT_EQ(Log.NewQsoNr, 5);
  EXPECT_EQ(Row(11, 15, 28), std::string(14, ' '));

  ResetForNextRun();
  PassStartUp();
  keys.Type("DBASE").Press(Key::Enter).Type("DBASE").Press(Key::Enter);
  keys.Type("MEM").Press(Key::Enter);
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  EXPECT_EQ(Row(5, 31, 43), "DBASE   : ON ");
  EXPECT_TRUE(StationDb.on);
  // MEM: 1800 slots, four QSOs logged.
  EXPECT_EQ(Row(25, 3, 38), "  Memory available for 1796 QSO`s   ");
  EXPECT_EQ(ReadCell(3, 25).attr, 15 + 16 * 6);
  EXPECT_EQ(ReadCell(38, 25).attr, 15 + 16 * 6);
}

TEST_F(ProgramRunTest, ArchiveCopyWithCtrlEnterInTheCallField) {
  WriteParFile("TEST", 7);
  fs::create_directory("ARCH");
  PassStartUp();
  TypeQso("DL1ABC", "1");
  keys.Press(Key::CtrlEnter);
  EXPECT_EQ(RunRecorded("TEST", "ARCH"), ScriptEndedStatus);
  EXPECT_EQ(ReadFile("ARCH/TEST.LOG"), ReadFile("TEST.LOG"));
  EXPECT_EQ(ReadFile("ARCH/TEST.LOG").size(), QsoRecordSize);
  EXPECT_EQ(ReadFile("ARCH/TEST.PAR"), ParBytes(7));
  const std::string shown = "  CONTEST-LOG SAVED TO DRIVE A: !";
  EXPECT_EQ(Row(19, 14, 13 + static_cast<int>(shown.size())), shown);
  EXPECT_EQ(ReadCell(14, 19).attr, 15 + 16 * 5);

  ResetForNextRun();
  PassStartUp();
  keys.Press(Key::CtrlEnter);
  EXPECT_EQ(RunRecorded("TEST", ""), ScriptEndedStatus);  // no --archive
  EXPECT_NE(Row(19).find("DRIVE A: NOT READY"), std::string::npos) << Row(19);
}

// --- the clock dialog and the stamps of the next QSOs ---------------------

TEST_F(ProgramRunTest, TheClockDialogAtStartUpSetsTheStampsOfTheNextQsos) {
  struct Case {
    const char* name;
    std::vector<PcKey> dialogKeys;
    const char *date1, *utc1, *date2, *utc2;
  } cases[] = {
      {"Enter twice", {Ordinary(Key::Enter), Ordinary(Key::Enter)}, "140626", "1200", "140626", "1201"},
      {"a typed time",
       {Ordinary('0'), Ordinary('9'), Ordinary('3'), Ordinary('0'), Ordinary(Key::Enter),
        Ordinary(Key::Enter)},
       "140626", "0930", "140626", "0931"},
      {"late on the day",
       {Ordinary('2'), Ordinary('3'), Ordinary('5'), Ordinary('9'), Ordinary(Key::Enter),
        Ordinary(Key::Escape)},
       "140626", "2359", "150626", "0000"},
      {"a typed date",
       {Ordinary(Key::Enter), Ordinary('0'), Ordinary('1'), Ordinary('0'), Ordinary('1'),
        Ordinary('9'), Ordinary('9'), Ordinary(Key::Enter)},
       "010199", "1200", "010199", "1201"},
      {"an impossible time",
       {Ordinary('2'), Ordinary('5'), Ordinary('6'), Ordinary('1'), Ordinary(Key::Enter),
        Ordinary(Key::Enter)},
       "140626", "1200", "140626", "1201"},
      {"Escape", {Ordinary('0'), Ordinary('8'), Ordinary(Key::Escape)}, "140626", "1200", "140626",
       "1201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetForNextRun();
    fs::remove("TEST.LOG");
    fs::remove("TEST.CLK");  // a clock set in the case before stays set
    WriteParFile();
    keys.Press(' ').Pause(10).Press(Key::Escape);
    for (const PcKey& k : c.dialogKeys) keys.Press(k);
    TypeQso("DL1ABC", "1");
    keys.Pause(60000);
    TypeQso("K1ABC", "2");
    EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
    std::vector<QsoRecord> log = ReadLogFile();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].DATE.view(), c.date1);
    EXPECT_EQ(log[0].UTC.view(), c.utc1);
    EXPECT_EQ(log[1].DATE.view(), c.date2);
    EXPECT_EQ(log[1].UTC.view(), c.utc2);
  }
}

TEST_F(ProgramRunTest, TimeCommandAndAltTMoveTheClockDuringTheContest) {
  WriteParFile();
  PassStartUp();
  TypeQso("DL1ABC", "1");
  keys.Type("TIME").Press(Key::Enter).Type("1830").Press(Key::Enter).Type("200626").Press(Key::Enter);
  TypeQso("K1ABC", "2");
  keys.Ext(Key::AltT).Type("0005").Press(Key::Enter).Press(Key::Tab);  // the date kept
  TypeQso("G4ABC", "3");
  keys.Pause(120000);
  TypeQso("F5ABC", "4");
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 4u);
  const char* expected[][3] = {{"DL1ABC", "140626", "1200"},
                               {"K1ABC", "200626", "1830"},
                               {"G4ABC", "200626", "0005"},
                               {"F5ABC", "200626", "0007"}};
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].CALL.view(), expected[i][0]);
    EXPECT_EQ(log[i].DATE.view(), expected[i][1]);
    EXPECT_EQ(log[i].UTC.view(), expected[i][2]);
  }
  // The clock face follows the program's clock.
  const std::string face = Row(1, 71, 78);
  EXPECT_TRUE(face.starts_with("00:07:") || face.starts_with("00:06:5")) << face;
}

// --- ends without the quit --------------------------------------------------

// The keys of a contest with two QSOs (one teaches the station database) and
// an edit of a logged time kept in memory, the entry line moved on from it;
// then the run waits in CALL of the new line.
void ContestWithUnsavedChanges(HeadlessBackend& keys) {
  keys.Press(' ').Pause(10).Press(Key::Escape).Press(Key::Enter).Press(Key::Enter);
  keys.Type("CT1ABC").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Type("LX").Press(Key::Enter);
  keys.Type("K1ABC").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Type("5").Press(Key::Enter);
  keys.Ext(Key::Up).Ext(Key::AltF).Type("0815").Press(Key::Enter).Press(Key::Escape);
  keys.Ext(Key::Down);
  keys.Pause(7000);
}

TEST_F(ProgramRunTest, ASignalSavesExactlyWhatTheConfirmedQuitSaves) {
  // What the quit writes, at the same moment of the same contest.
  WriteParFile("TEST", 300);
  ContestWithUnsavedChanges(keys);
  keys.Ext(Key::AltX).Press('Y');
  ASSERT_EQ(RunRecorded(), 0);
  const std::string par = ReadFile("TEST.PAR"), log = ReadFile("TEST.LOG"),
                    db = ReadFile("ZI_VUVU.DAT");
  EXPECT_EQ(par, ParBytes(300 + TicksIn(7000)));
  ASSERT_EQ(ReadLogFile().size(), 2u);
  EXPECT_EQ(ReadLogFile()[1].UTC.view(), "0815");
  EXPECT_NE(db.find("CT1ABC"), std::string::npos);

  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    ResetForNextRun();
    for (const char* f : {"TEST.LOG", "ZI_VUVU.DAT"}) fs::remove(f);
    WriteParFile("TEST", 300);
    ContestWithUnsavedChanges(keys);
    keys.Signal(sig);
    keys.Type("DL1ABC").Press(Key::Enter);  // never read
    EXPECT_EQ(RunRecorded(), 128 + sig);
    EXPECT_EQ(err.str(), "pdlog: ended by signal " + std::to_string(sig) + ", contest files saved\n");
    EXPECT_EQ(ReadFile("TEST.PAR"), par);
    EXPECT_EQ(ReadFile("TEST.LOG"), log);
    EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), db);
    EXPECT_EQ(Console.tickHandler, nullptr);
  }
}

TEST_F(ProgramRunTest, ASignalBeforeTheContestIsOpenWritesNothing) {
  // At the prefix-table key with an existing contest, on the parameter screen
  // of a new one, at the contest-name prompt.
  struct Case {
    const char* contest;
    bool existing;
    int keysFirst;
  } cases[] = {{"TEST", true, 0}, {"NEW", false, 1}, {"", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contest);
    ResetForNextRun();
    std::string log;
    if (c.existing) {
      WriteParFile("TEST", 9);
      log = WriteLog(3);
    }
    if (c.keysFirst) keys.Press(' ').Pause(10).Type("DL");
    keys.Signal(SIGTERM);
    EXPECT_EQ(RunRecorded(c.contest), 128 + SIGTERM);
    EXPECT_EQ(err.str(), "pdlog: ended by signal 15\n");
    EXPECT_FALSE(Exists("NEW.PAR"));
    if (c.existing) {
      EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(9));
      EXPECT_EQ(ReadFile("TEST.LOG"), log);
    }
  }
}

TEST_F(ProgramRunTest, AHangUpDuringACorrectionKeepsTheQsoAsItWasStored) {
  // Up onto a logged QSO and a correction begun; the terminal goes away.
  struct Case {
    const char* name;
    uint16_t qso;
    std::function<void(HeadlessBackend&)> keys;
    int sig;
  } cases[] = {
      {"four Backspaces in CALL", 3,
       [](HeadlessBackend& k) {
         k.Ext(Key::Up);
         for (int i = 0; i < 4; ++i) k.Press(Key::Backspace);
       },
       SIGHUP},
      {"a new call typed, in RS", 2,
       [](HeadlessBackend& k) {
         k.Ext(Key::Up).Ext(Key::Up);
         for (int i = 0; i < 4; ++i) k.Press(Key::Backspace);
         k.Type("K9ZZ").Press(Key::Enter);
       },
       SIGTERM},
      {"a time, a band and points changed", 1,
       [](HeadlessBackend& k) {
         k.Ext(Key::Up).Ext(Key::Up).Ext(Key::Up);
         k.Ext(Key::AltF).Type("0815").Press(Key::Enter).Press(Key::Escape);
         k.Ext(Key::AltF1).Press(Key::CtrlP).Ext(Key::Down).Press(Key::Enter);
       },
       SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetForNextRun();
    WriteParFile("TEST", 9);
    const std::string log = WriteLog(3);
    PassStartUp();
    c.keys(keys);
    keys.Pause(100).Signal(c.sig);
    EXPECT_EQ(RunRecorded(), 128 + c.sig);
    EXPECT_EQ(ReadFile("TEST.LOG"), log) << "QSO " << c.qso << " changed";
  }
}

TEST_F(ProgramRunTest, TheClockSetInOneRunStaysSetForTheNext) {
  WriteParFile();
  keys.Press(' ').Pause(10).Press(Key::Escape).Type("0930").Press(Key::Enter).Press(Key::Enter);
  TypeQso("DL1ABC", "1");
  QuitKeys();
  ASSERT_EQ(RunRecorded(), 0);
  EXPECT_EQ(ReadFile("TEST.CLK"), std::to_string(-(2 * 3600 + 30 * 60)) + "\r\n");

  // The system clock still says 12:00; the dialog at start-up shows the
  // corrected time, and the next QSO is stamped with it.
  ResetForNextRun();
  keys.Press(' ').Pause(10).Press(Key::Escape);
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  EXPECT_EQ(Row(11, 46, 57), " TIME : 0930");
  ResetForNextRun();
  PassStartUp();
  TypeQso("K1ABC", "2");
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  ASSERT_EQ(ReadLogFile().size(), 2u);
  EXPECT_EQ(ReadLogFile()[1].UTC.view(), "0930");
}

TEST_F(ProgramRunTest, TheOperatingTimeReachesTheParEveryMinuteWithoutAQuit) {
  WriteParFile("TEST", 100);
  PassStartUp();
  keys.Pause(125000).Type("D");  // then the run ends without a save (as a crash would)
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  const std::string par = ReadFile("TEST.PAR");
  EXPECT_EQ(par, ParBytes(2 * TicksPerMinute));
}

TEST_F(ProgramRunTest, OperatingTimeNearTheCountersLimitStopsThere) {
  WriteParFile("TEST", INT32_MAX - 50);
  PassStartUp();
  keys.Pause(10000);
  QuitKeys();
  EXPECT_EQ(RunRecorded(), 0);
  EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(INT32_MAX));
}

TEST_F(ProgramRunTest, LoadedPointsAboveNineCountAsNine) {
  WriteParFile();
  std::string log = PreparedLogBytes(2);
  log[61 + 60] = static_cast<char>(200);  // QSO 2's P, damaged
  WriteFile("TEST.LOG", log);
  PassStartUp();
  EXPECT_EQ(RunRecorded(), ScriptEndedStatus);
  EXPECT_EQ(Slot(2).P, 9);
  EXPECT_EQ(Row(8, 45, 47), "9  ");  // the P column of QSO 2, no stale digits
  EXPECT_EQ(ContestTally.Points(4), 3 + 9);
}

// A second copy on the same contest, while the first holds it (here another
// process standing in for the first copy).
class TwoCopiesTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(ready), 0);
    first = ::fork();
    if (first == 0) {
      ReleaseContest();
      LockContest("TEST");
      [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
      char c;
      n = ::read(release[0], &c, 1);
      ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
  }
  void TearDown() override {
    [[maybe_unused]] ssize_t n = ::write(release[1], "x", 1);
    ::waitpid(first, nullptr, 0);
    for (int fd : {release[0], release[1], ready[0], ready[1]}) ::close(fd);
    ProgramRunTest::TearDown();
  }
  int release[2] = {-1, -1}, ready[2] = {-1, -1};
  pid_t first = -1;
};

TEST_F(TwoCopiesTest, TheSecondRefusesWithStatus75AndTouchesNothing) {
  WriteParFile("TEST", 77);
  const std::string log = WriteLog(4);
  WriteFile("ZI_VUVU.DAT", "CT1ABC        LX\r\n");
  WriteFile("TEST.CLK", "60\r\n");
  const std::string message = "pdlog: contest TEST is open in another pdlog (process " +
                              std::to_string(first) + "); end that one first\n";
  // Named on the command line: refused before the terminal is taken.
  TypeQso("DL9ZZZ", "9");
  QuitKeys();
  Options = RunOptions{};
  Options.contestArg = "TEST";
  RecordingBackend backend(keys, err);
  EXPECT_EQ(RunProgram(backend, err), ContestInUseStatus);
  Console.backend = &keys;
  EXPECT_EQ(backend.begins, 0);
  EXPECT_EQ(err.str(), message);

  // Typed at the prompt: refused at once, the terminal given back first.
  ResetForNextRun();
  keys.Press(' ').Pause(10).Type("test").Press(Key::Enter);
  TypeQso("DL9ZZZ", "9");
  QuitKeys();
  EXPECT_EQ(RunRecorded(""), ContestInUseStatus);
  EXPECT_EQ(err.str(), message);

  EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(77));
  EXPECT_EQ(ReadFile("TEST.LOG"), log);
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "CT1ABC        LX\r\n");
  EXPECT_EQ(ReadFile("TEST.CLK"), "60\r\n");
  EXPECT_EQ(ReadFile("TEST.LCK"), std::to_string(first) + "\r\n");
}

// A file-size limit in place of a full disk, for the length of one run.
class FullDiskTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ProgramRunTest::TearDown();
  }
  int RunWithLimit(rlim_t bytes) {
    rlimit small = saved;
    small.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int status = RunRecorded();
    setrlimit(RLIMIT_FSIZE, &saved);
    return status;
  }
  rlimit saved{};
  void (*oldHandler)(int) = SIG_DFL;
};

TEST_F(FullDiskTest, AFullDiskDuringTheQuitLeavesTheEarlierFilesWhole) {
  struct Case {
    rlim_t limit;
    const char* failing;
    bool parWritten;
  } cases[] = {
      {300, "TEST.LOG", true},  // the .PAR fits, the ten-QSO .LOG does not
      {10, "TEST.PAR", false},  // not even the .PAR: nothing after it is tried
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    ResetForNextRun();
    WriteParFile("TEST", 50);
    const std::string log = WriteLog(10);
    PassStartUp();
    keys.Pause(3000);
    QuitKeys();
    EXPECT_EQ(RunWithLimit(c.limit), 101);
    EXPECT_EQ(err.str(), std::string("pdlog: runtime error 101 at write: ") + c.failing +
                             ": File too large\n");
    EXPECT_EQ(ReadFile("TEST.LOG"), log);
    EXPECT_EQ(ReadFile("TEST.PAR"), ParBytes(c.parWritten ? 50 + TicksIn(3000) : 50));
    EXPECT_FALSE(Exists("TEST.LOG.tmp"));
    EXPECT_FALSE(Exists("TEST.PAR.tmp"));
  }
}

TEST_F(FullDiskTest, AFullDiskWhileLoggingLeavesNoPartOfTheRecord) {
  // 16 records fit under the limit and 24 bytes of the 17th: they must not stay.
  WriteParFile();
  const std::string log = WriteLog(16);
  PassStartUp();
  TypeQso("K1ABC", "17");
  EXPECT_EQ(RunWithLimit(1000), 101);
  EXPECT_EQ(err.str(), "pdlog: runtime error 101 at write: TEST.LOG: File too large\n");
  EXPECT_EQ(ReadFile("TEST.LOG"), log);
}

TEST_F(FullDiskTest, AFullDiskWhileArchivingLeavesTheRunGoing) {
  WriteParFile();
  WriteLog(16);
  fs::create_directory("ARCH");
  PassStartUp();
  keys.Press(Key::CtrlEnter);
  rlimit small = saved;
  small.rlim_cur = 500;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int status = RunRecorded("TEST", "ARCH");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(status, ScriptEndedStatus);  // still running after the failed copy
  EXPECT_EQ(Row(19, 14, 44), "     ARCHIVE WRITE FAILED    ! ");
  EXPECT_TRUE(fs::is_empty("ARCH"));
}

// --- a failing write at every point of a whole contest -----------------------

// The whole contest: the parameter screen, the clock set, five QSOs (two
// teach the station database), a minute of operating time, a sixth QSO, an
// edit that moves a multiplier from QSO 3 to QSO 6, the archive copy, the
// quit. Every write, fsync and rename of it is made to fail in turn.
class FaultSweepTest : public ProgramRunTest {
 protected:
  // The sweep over a contest whose .LOG records are R bytes long.
  void Sweep(size_t R);
  // --rules of the contest made ("": the default rules).
  std::string rules;
  static constexpr const char* InitialDb = "CT1OLD        LX\r\n";
  static constexpr const char* ContinentLines =
      "#@ DL    EU\r\n#@ CT    EU\r\n#@ K     NA\r\n#@ F     EU\r\n#@ G     EU\r\n";
  void TearDown() override {
    fs::remove(tracePath);
    ProgramRunTest::TearDown();
  }
  // Beside the contest directory, which every run empties.
  std::string tracePath;

  void Contest(bool withEdit) {
    keys.Press(' ').Pause(10);
    keys.Type("dl1abc").Press(Key::Enter).Type("hans").Press(Key::Enter);
    keys.Type("berlin").Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlEnter);
    keys.Press(Key::Escape);  // the help
    keys.Type("1000").Press(Key::Enter).Press(Key::Enter);
    TypeQso("F5ABC", "1");
    TypeQso("CT1ABC", "LX");
    TypeQso("K1ABC", "2");
    TypeQso("CT1XYZ", "PT");
    TypeQso("G4ABC", "3");
    keys.Pause(61000);
    TypeQso("W1AW", "4");
    if (!withEdit) return;
    for (int i = 0; i < 4; ++i) keys.Ext(Key::Up);
    for (int i = 0; i < 5; ++i) keys.Press(Key::Backspace);
    keys.Type("F6XYZ").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
    for (int i = 0; i < 3; ++i) keys.Ext(Key::Down);  // from QSO 4 back to the new line
    keys.Press(Key::CtrlEnter);
    QuitKeys();
  }
  void FreshDirectory() {
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != "PFXWRLD.DAT") fs::remove_all(e.path());
    // The 2010 rules score by continent: the table gives them.
    if (!Exists("PFXWRLD.DAT"))
      WriteFile("PFXWRLD.DAT", std::string(SmallPrefixTable) + (rules.empty() ? "" : ContinentLines));
    WriteFile("ZI_VUVU.DAT", InitialDb);
    fs::create_directory("ARCH");
  }
  struct Outcome {
    int status;
    std::string report;
    bool restoredFirst;
    bool archiveFailureShown;
    bool sideFileFailureShown;
  };
  Outcome RunContest(long failAt, bool withEdit = true, const std::string& trace = "") {
    ResetForNextRun();
    FreshDirectory();
    Contest(withEdit);
    Options = RunOptions{};
    Options.contestArg = "TEST";
    Options.archiveDir = "ARCH";
    Options.rules = rules;
    struct Watching : RecordingBackend {
      using RecordingBackend::RecordingBackend;
      bool TakeKey(PcKey& key) override {
        if (ScreenRowText(19).find("ARCHIVE WRITE FAILED") != std::string::npos) archiveFailed = true;
        if (ScreenRowText(19).find(" NOT SAVED: ") != std::string::npos) sideFileFailed = true;
        return RecordingBackend::TakeKey(key);
      }
      bool archiveFailed = false;
      bool sideFileFailed = false;
    } backend(keys, err);
    FileFaults = FileFaultState{};
    FileFaults.failAt = failAt;
    FileFaults.tracePath = trace;
    const int status = RunProgram(backend, err);
    FileFaults.failAt = 0;
    FileFaults.tracePath.clear();
    Console.backend = &keys;
    return {status, err.str(), backend.ends >= 1 && backend.errAtEnd.empty(), backend.archiveFailed,
            backend.sideFileFailed};
  }
  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) return {"(a line without CR LF)"};
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  static bool HasTemporary(const std::string& d) {
    for (const auto& e : fs::directory_iterator(d))
      if (e.path().filename().string().find(".tmp") != std::string::npos) return true;
    return false;
  }
};

void FaultSweepTest::Sweep(size_t R) {
  // The contest without a fault, its file operations listed; and the log as
  // it was before the edit.
  ASSERT_EQ(RunContest(0, false).status, ScriptEndedStatus);
  const std::string logBefore = ReadFile("TEST.LOG");
  tracePath = dir + ".trace";
  ASSERT_EQ(RunContest(0, true, tracePath).status, 0);
  const std::string logAfter = ReadFile("TEST.LOG");
  ASSERT_EQ(logBefore.size(), 6u * R);
  ASSERT_EQ(logAfter.size(), logBefore.size());
  // The edit changed QSO 3 and, through the multiplier, QSO 6.
  ASSERT_NE(logBefore.substr(2 * R, R), logAfter.substr(2 * R, R));
  ASSERT_NE(logBefore.substr(5 * R, R), logAfter.substr(5 * R, R));
  std::vector<std::string> ops;
  {
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) ops.push_back(line);
  }
  if (std::getenv("PDLOG_SHOW_SWEEP"))
    for (const std::string& op : ops) std::cout << op << "\n";
  const long total = static_cast<long>(ops.size());
  ASSERT_GT(total, 40);
  // The op at which the n-th QSO was stored (its append's fsync).
  std::vector<long> stored;
  for (long i = 0; i < total && stored.size() < 6; ++i)
    if (ops[i].ends_with(" fsync TEST.LOG")) stored.push_back(i + 1);
  ASSERT_EQ(stored.size(), 6u);
  const std::set<std::string> dbLines = {"CT1OLD        LX", "CT1ABC        LX", "CT1XYZ        PT"};

  const std::string clockFile = ReadFile("TEST.CLK");
  // The side files, written while logging: their failures leave the run going.
  auto sideFileOp = [](const std::string& op) {
    for (const char* name : {" TEST.CLK", " TEST.PAR", " TEST.NOT", " ZI_VUVU.DAT", " ."})
      if (op.ends_with(name)) return true;
    return false;
  };
  int damaged = 0, archiveMessages = 0, sideFileMessages = 0, reports = 0;
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE("failing operation " + ops[n - 1]);
    const Outcome o = RunContest(n);
    auto failures = [] {
      return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    const int failuresBefore = failures();
    EXPECT_TRUE(o.restoredFirst);
    if (o.status == 0) {
      // Only a copy to the archive, or a side file's write while logging, may
      // fail and leave the run going, each with its message.
      const std::string& op = ops[n - 1];
      const bool archive = op.find("ARCH") != std::string::npos;
      EXPECT_TRUE(archive || sideFileOp(op)) << op;
      EXPECT_TRUE(archive ? o.archiveFailureShown : o.sideFileFailureShown) << op;
      EXPECT_EQ(o.report, "");
      ++(archive ? archiveMessages : sideFileMessages);
    } else {
      EXPECT_EQ(o.status, RtError::DiskWrite);
      EXPECT_EQ(o.report.rfind("pdlog: runtime error 101 at ", 0), 0u) << o.report;
      ++reports;
    }
    EXPECT_FALSE(HasTemporary(".") || HasTemporary("ARCH"));

    const std::string log = Exists("TEST.LOG") ? ReadFile("TEST.LOG") : "";
    EXPECT_EQ(log.size() % R, 0u);
    size_t required = 0;
    for (long at : stored) required += at < n;
    EXPECT_GE(log.size() / R, required) << "a QSO that was stored is gone";
    // Each record as stored or as edited; a record caught halfway by the
    // failure is allowed only while the journal that mends it is there.
    auto expectWholeRecords = [&](const std::string& bytes) {
      for (size_t r = 0; r * R < bytes.size(); ++r) {
        const std::string rec = bytes.substr(r * R, R);
        EXPECT_TRUE(rec == logBefore.substr(r * R, R) || rec == logAfter.substr(r * R, R))
            << "record " << r + 1 << " is neither the stored one nor the edited one";
      }
    };
    if (!Exists("TEST.JNL")) expectWholeRecords(log);
    if (Exists("TEST.PAR")) {
      const std::vector<std::string> par = Lines(ReadFile("TEST.PAR"));
      EXPECT_EQ(par.size(), 6u);
      if (!par.empty()) {
        EXPECT_EQ(par[0], "DL1ABC");
      }
    }
    const std::vector<std::string> db = Lines(ReadFile("ZI_VUVU.DAT"));
    EXPECT_FALSE(db.empty());
    if (!db.empty()) {
      EXPECT_EQ(db[0], "CT1OLD        LX");
    }
    for (const std::string& line : db) EXPECT_TRUE(dbLines.count(line)) << line;
    // A clock correction whose write failed was written again later.
    if (o.status == 0) {
      EXPECT_EQ(ReadFile("TEST.CLK"), clockFile);
    }
    if (Exists("ARCH/TEST.LOG")) {
      EXPECT_EQ(ReadFile("ARCH/TEST.LOG"), logAfter);
    }
    if (Exists("ARCH/TEST.PAR")) {
      EXPECT_EQ(Lines(ReadFile("ARCH/TEST.PAR")).size(), 6u);
    }

    // The next start loads it all, the edit whole or not at all.
    if (Exists("TEST.PAR")) {
      ResetForNextRun();
      PassStartUp();
      QuitKeys();
      EXPECT_EQ(RunRecorded(), 0) << err.str();
      const std::string resumed = ReadFile("TEST.LOG");
      EXPECT_EQ(resumed.size(), log.size());
      expectWholeRecords(resumed);
      if (resumed.size() == logAfter.size()) {
        const bool edited = resumed.substr(2 * R, R) == logAfter.substr(2 * R, R);
        EXPECT_EQ(resumed.substr(5 * R, R),
                  edited ? logAfter.substr(5 * R, R) : logBefore.substr(5 * R, R))
            << "the edit reached the disk halfway";
      }
      EXPECT_FALSE(Exists("TEST.JNL"));
      EXPECT_FALSE(HasTemporary("."));
    }
    if (failures() != failuresBefore) ++damaged;
  }
  std::cout << "fault sweep: " << total << " failing operations, " << reports
            << " ended with the run-time error report, " << archiveMessages
            << " with the archive message, " << sideFileMessages
            << " went on with a side file's message; runs with a damaged file: " << damaged << "\n";
}

TEST_F(FaultSweepTest, AFailingWriteAnywhereLeavesEveryFileWholeAndTheRunEndsCleanly) {
  Sweep(QsoRecordSize);
}

// The same over a contest of the 2010 rules, whose .LOG holds 80-byte records.
TEST_F(FaultSweepTest, AFailingWriteAnywhereLeavesA2010ContestWholeAndTheRunEndsCleanly) {
  rules = "2010";
  Sweep(QsoFileRecordSize);
}

// --- side files ---------------------------------------------------------------

// A side file that cannot be written (a directory stands in its place): the
// message row names it and the reason, QSOs are still logged and stored, and
// once the way is free the write is tried again and succeeds, before any quit.
TEST_F(ProgramRunTest, AFailingSideFileWriteIsShownAndTriedAgainWhileLoggingGoesOn) {
  enum class Write { NotebookKey, LearntStation, ClockDialog };
  struct Case {
    const char* file;
    Write by;
    const char* written;  // a line the file then holds
  } cases[] = {
      {"TEST.NOT", Write::NotebookKey, nullptr},
      {"ZI_VUVU.DAT", Write::LearntStation, "CT1ABC        LX"},
      {"TEST.CLK", Write::ClockDialog, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    WriteParFile();
    fs::create_directory(c.file);
    ResetForNextRun();
    keys.Press(' ').Pause(10).Press(Key::Escape);
    switch (c.by) {
      case Write::NotebookKey: keys.Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlN); break;
      case Write::LearntStation:
        keys.Press(Key::Enter).Press(Key::Enter);
        TypeQso("CT1ABC", "LX");
        break;
      case Write::ClockDialog: keys.Type("1000").Press(Key::Enter).Press(Key::Enter); break;
    }
    keys.Pause(500);  // a tick shows the failure
    const int64_t shownBy = keys.scriptMicros;
    TypeQso("DL1ABC", "1");
    keys.Pause(1000);
    const int64_t freeAt = keys.scriptMicros;
    keys.Pause(12000);  // the next try comes within about ten seconds
    TypeQso("K1ABC", "2");

    struct Watching : RecordingBackend {
      using RecordingBackend::RecordingBackend;
      bool TakeKey(PcKey& key) override {
        if (keys.nowMicros >= shownBy && message.empty()) message = ScreenRowText(19);
        if (keys.nowMicros >= freeAt && fs::is_directory(file)) fs::remove(file);
        return RecordingBackend::TakeKey(key);
      }
      int64_t shownBy = 0, freeAt = 0;
      std::string file, message;
    } backend(keys, err);
    backend.shownBy = shownBy;
    backend.freeAt = freeAt;
    backend.file = c.file;
    Options = RunOptions{};
    Options.contestArg = "TEST";
    EXPECT_EQ(RunProgram(backend, err), ScriptEndedStatus) << err.str();
    Console.backend = &keys;

    EXPECT_NE(backend.message.find(std::string(c.file) + " NOT SAVED: IS A DIRECTORY"),
              std::string::npos)
        << backend.message;
    EXPECT_EQ(ReadLogFile().size(), c.written ? 3u : 2u);
    ASSERT_TRUE(FileExists(c.file)) << "not written again";
    if (c.written) {
      EXPECT_NE(ReadFile(c.file).find(c.written), std::string::npos) << ReadFile(c.file);
    }
  }
}

// --- the command line -------------------------------------------------------

TEST(ParseCommandLineTest, ScpAndRigOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* scp;
    int rigModel;
    const char* rigDevice;
    int rigBaud;
    const char* error;
  } cases[] = {
      {{"pd"}, -1, "", 0, "", 0, ""},
      {{"--scp", "off", "pd"}, -1, "off", 0, "", 0, ""},
      {{"--scp", "/tmp/new.scp"}, -1, "/tmp/new.scp", 0, "", 0, ""},
      {{"--rig", "2:localhost:4532"}, -1, "", 2, "localhost:4532", 0, ""},
      {{"--rig", "3073:/dev/ttyUSB0:19200", "pd"}, -1, "", 3073, "/dev/ttyUSB0", 19200, ""},
      {{"--rig", "1"}, -1, "", 1, "", 0, ""},
      {{"--scp"}, 2, "", 0, "", 0, "pdlog: --scp needs an argument"},
      {{"--rig"}, 2, "", 0, "", 0, "pdlog: --rig needs an argument"},
      {{"--rig", "ic7300"}, 2, "", 0, "", 0, "pdlog: --rig ic7300: the model is not a number"},
      {{"--rig", "99999999"}, 2, "", 0, "", 0, "pdlog: --rig 99999999: hamlib knows no model"},
      {{"--rig", "3073:/dev/ttyUSB0:fast"}, 2, "", 0, "", 0,
       "pdlog: --rig 3073:/dev/ttyUSB0:fast: the speed is not a number of baud"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    std::ostringstream out, err;
    EXPECT_EQ(ParseCommandLine(c.args, out, err), c.status);
    EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << err.str();
    if (c.status != -1) continue;
    EXPECT_EQ(Options.scpFile, c.scp);
    EXPECT_EQ(Options.rigModel, c.rigModel);
    EXPECT_EQ(Options.rigDevice, c.rigDevice);
    EXPECT_EQ(Options.rigBaud, c.rigBaud);
  }
}

TEST(ParseCommandLineTest, AudioAndCwOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* audio;
    const char* cw;
    const char* error;
  } cases[] = {
      {{"pd"}, -1, "default", "", ""},
      {{"--audio", "plughw:CARD=Device,DEV=0", "pd"}, -1, "plughw:CARD=Device,DEV=0", "", ""},
      {{"--cw", "hamlib"}, -1, "default", "hamlib", ""},
      {{"--cw", "cwdaemon:127.0.0.1:6790"}, -1, "default", "cwdaemon:127.0.0.1:6790", ""},
      {{"--audio"}, 2, "", "", "pdlog: --audio needs an argument"},
      {{"--cw"}, 2, "", "", "pdlog: --cw needs an argument"},
      {{"--cw", "winkeyer"}, 2, "", "", "pdlog: --cw winkeyer: give hamlib, or cwdaemon[:[HOST:]PORT]"},
      {{"--cw", "cwdaemon:99999"}, 2, "", "", "pdlog: --cw cwdaemon:99999: the port is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    std::ostringstream out, err;
    EXPECT_EQ(ParseCommandLine(c.args, out, err), c.status);
    EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << err.str();
    if (c.status != -1) continue;
    EXPECT_EQ(Options.audioDevice, c.audio);
    EXPECT_EQ(Options.cwKeyer, c.cw);
  }
}

TEST(ParseCommandLineTest, ContestNameIsCapitalisedCutAndChecked) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* contest;
  } cases[] = {
      {{}, -1, ""},
      {{"test"}, -1, "TEST"},
      {{"pd-2026_x"}, -1, "PD-2026_"},
      {{"abcdefgh.par"}, -1, "ABCDEFGH"},  // cut to eight before the check
      {{"my.log"}, 2, ""},
      {{"my log"}, 2, ""},
      {{"../x"}, 2, ""},
      {{"a/b"}, 2, ""},
      {{""}, 2, ""},
      {{"a:"}, 2, ""},
      {{"one", "two"}, 2, "ONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    std::ostringstream out, err;
    EXPECT_EQ(ParseCommandLine(c.args, out, err), c.status);
    EXPECT_EQ(Options.contestArg, c.contest);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().empty(), c.status < 0) << err.str();
    if (c.status == 2 && c.args.size() == 1) {
      EXPECT_NE(err.str().find("invalid contest name"), std::string::npos) << err.str();
    }
  }
}

TEST(ParseCommandLineTest, ArgumentsQuotedInMessagesCannotSendTheTerminalAControl) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {{"\x1b]0;x\x07"}, "invalid contest name '\\x1B]0;x\\x07'"},
      {{"caf\xC3\xA9"}, "invalid contest name 'caf\\xC3\\xA9'"},
      {{"--\x1b[2J"}, "unknown option --\\x1B[2J"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(ParseCommandLine(c.args, out, err), 2);
    EXPECT_NE(err.str().find(c.shown), std::string::npos) << err.str();
    for (char ch : err.str()) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch <= 0x7E)) << err.str();
  }
}

TEST(ParseCommandLineTest, ArchiveHelpVersionAndUnknownOptions) {
  std::ostringstream out, err;
  EXPECT_EQ(ParseCommandLine({"--archive", "/mnt/usb", "pd"}, out, err), -1);
  EXPECT_EQ(Options.archiveDir, "/mnt/usb");
  EXPECT_EQ(Options.contestArg, "PD");
  EXPECT_EQ(ParseCommandLine({"pd", "--archive", "A"}, out, err), -1);
  EXPECT_EQ(Options.archiveDir, "A");
  EXPECT_EQ(out.str() + err.str(), "");

  EXPECT_FALSE(Options.quiet);
  EXPECT_EQ(ParseCommandLine({"--quiet", "pd"}, out, err), -1);
  EXPECT_TRUE(Options.quiet);
  EXPECT_EQ(Options.contestArg, "PD");
  EXPECT_EQ(out.str() + err.str(), "");

  EXPECT_EQ(ParseCommandLine({"--archive"}, out, err), 2);
  EXPECT_NE(err.str().find("--archive needs an argument"), std::string::npos);
  err.str("");
  EXPECT_EQ(ParseCommandLine({"--bogus"}, out, err), 2);
  EXPECT_NE(err.str().find("unknown option --bogus"), std::string::npos);
  EXPECT_EQ(out.str(), "");

  std::ostringstream help, helpErr;
  EXPECT_EQ(ParseCommandLine({"pd", "--help"}, help, helpErr), 0);
  EXPECT_EQ(
      help.str().rfind("usage: pdlog [--archive DIR] [--quiet] [--help] [--version] [CONTEST]\n"
                       "             [--scp FILE|off] [--rig MODEL[:DEVICE[:BAUD]]]\n", 0),
      0u);
  EXPECT_NE(help.str().find("Esc F1 = Alt-F1"), std::string::npos);
  EXPECT_NE(help.str().find("Ctrl-Enter (Ctrl-J)"), std::string::npos);
  EXPECT_NE(help.str().find("QUIT TIME ADIF MULT RATE HELP DISTR CHKD\nPRINTLOG"), std::string::npos);
  EXPECT_NE(help.str().find("\n       pdlog --report CONTEST\n"), std::string::npos);
  EXPECT_EQ(helpErr.str(), "");

  std::ostringstream version;
  EXPECT_EQ(ParseCommandLine({"--version"}, version, helpErr), 0);
  EXPECT_EQ(version.str(), "pdlog 1.2\xC3\x9F\n");  // the CP437 beta as UTF-8
}

}  // namespace
