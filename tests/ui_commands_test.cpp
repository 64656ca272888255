// Command words in the CALL field and the result strip, checked on the cells.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "core/program.h"
#include "core/reset.h"
#include "model/clock.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "scoring/station_db.h"
#include "tests/support/export_logs.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_env.h"
#include "ui/commands.h"
#include "ui/message_line.h"

namespace fs = std::filesystem;

namespace {

// The attribute byte has the text colour in its low four bits and the background above: 15 + 16 *
// 5 = 95, white on magenta.
constexpr uint8_t OnMagenta = 15 + 16 * 5;

// Hands single words straight to RunCallFieldCommand, with no entry loop around it. The keys that
// a view or dialog will ask for must be scripted before Run is called; a command still waiting
// when the script is empty ends in ProgramExit.
class CommandsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Prepare();
  }
  // Apart from SetUp so that a test can reset the program state and prepare again without making a
  // second temporary directory. ExpectLogAreaState compares the window and background set here, so
  // the two change together.
  void Prepare() {
    Log.LogCapacity = 20;
    AllocateLog();
    Entry.files = ContestFilesFor("TEST");
    Entry.files.par = "TEST.PAR";
    Entry.files.log = "TEST.LOG";
    // The entry cycle's state: the log area, white on green.
    TextBackground(2);
    SetWindow(2, 7, 60, 17);
    TextColor(15);
  }
  bool Run(std::string_view text) {
    bool handled = false;
    handled = RunCallFieldCommand(text);
    return handled;
  }
  // Counts on the band that Entry.CurrentBand holds at the call, so a test for another band sets
  // it first.
  void SetMultipliers(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) CountKey(ContestTally, Entry.CurrentBand, key);
  }
  // The lower area (columns 1-61, rows 19-25) as one text, row after row.
  std::string LowerArea() {
    // Joined 61-column rows let wrapped text be compared as one string: 52 entries of five
    // characters are 260, four full rows (244) and 16 columns of row 23.
    std::string text;
    for (int row = 19; row <= 25; ++row) text += Row(row, 1, 61);
    return text;
  }
  void ExpectLogAreaState() {
    EXPECT_EQ(Console.window.x1, 2);
    EXPECT_EQ(Console.window.y1, 7);
    EXPECT_EQ(Console.window.x2, 60);
    EXPECT_EQ(Console.window.y2, 17);
    EXPECT_EQ(TextAttr() >> 4, 2);  // green background
  }
};

TEST_F(CommandsTest, OnlyTheExactWordsAreCommands) {
  // LOG-RES is refused here although the whole run further down types log-res and gets its file:
  // that spelling is settled before the word reaches RunCallFieldCommand.
  const char* notCommands[] = {"", "DL1ABC", "QUITX", "MEM ", " MEM", "MULTI", "mem", "LOG-RES",
                               "LOG", "HELPME", "RATES", "RAT"};
  for (const char* text : notCommands) {
    std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
    EXPECT_FALSE(Run(text)) << text;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin())) << text;
  }
  // The views of these words close on a key and leave the screen as it was.
  for (const char* word : {"HELP", "DISTR", "CHKD"}) {
    std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
    keys.Press(Key::Escape);
    EXPECT_TRUE(Run(word)) << word;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin())) << word;
    ExpectLogAreaState();
  }
  keys.Press('N');
  EXPECT_TRUE(Run("QUIT"));  // declined: handled all the same
  keys.Press(Key::Escape);
  EXPECT_TRUE(Run("TIME"));
  EXPECT_TRUE(keys.events.empty());
}

TEST_F(CommandsTest, TimeOpensTheClockDialog) {
  keys.Type("0930").Press(Key::Enter).Press(Key::Enter);
  EXPECT_TRUE(Run("TIME"));
  EXPECT_EQ(QsoTimeText(), "0930");
}

TEST_F(CommandsTest, MessageStripIsCapitalsWhiteOnMagenta) {
  GotoXY(1, 1);
  // With the window moved to row 19, the last check shows that the strip sets the log window
  // itself and does not merely return to the one it found. The dots reveal which cells it touches.
  SetWindow(1, 19, 80, 19);
  WriteText(std::string(79, '.'));
  const uint8_t around = ReadCell(13, 19).attr;
  ShowMessageLine(19, "Conversion ready -> test.ADI !");
  const std::string shown = " CONVERSION READY -> TEST.ADI !";
  // The text with its leading blank is 31 characters, columns 14 to 44, and a closing blank fills
  // 45. The dots at 13 and 46 lie just outside the strip.
  EXPECT_EQ(Row(19, 13, 14 + static_cast<int>(shown.size()) + 1), "." + shown + " .");
  for (int col = 14; col <= 15 + 30; ++col) EXPECT_EQ(ReadCell(col, 19).attr, OnMagenta) << col;
  EXPECT_EQ(ReadCell(13, 19).attr, around);
  EXPECT_EQ(ReadCell(46, 19).attr, around);
  ExpectLogAreaState();
}

// A shorter message on the row of a longer one clears what is left of it.
TEST_F(CommandsTest, AShorterMessageClearsTheRestOfALongerOne) {
  ShowMessageLine(19, "    Archive write failed      !!!");
  ShowMessageLine(19, " Contest-log saved to drive A: !");
  const std::string shown = "  CONTEST-LOG SAVED TO DRIVE A: !";
  EXPECT_EQ(Row(19, 14, 50), shown + " " + std::string(50 - 14 - shown.size(), ' '));
  for (int col = 14; col <= 14 + static_cast<int>(shown.size()); ++col)
    EXPECT_EQ(ReadCell(col, 19).attr, OnMagenta) << col;
  // The first strip reached column 48 (33 characters and two blanks from 14) and the second ends
  // at 47, so column 48 is the cell that a missing clear would leave magenta.
  for (int col = 15 + static_cast<int>(shown.size()); col <= 50; ++col)
    EXPECT_NE(ReadCell(col, 19).attr, OnMagenta) << col;
}

TEST_F(CommandsTest, MessageIsCutAtThirtyFiveCharacters) {
  // The RES message of an eight-character contest name loses its "!".
  ShowMessageLine(20, "Conversion ready   -> ABCDEFGH.RES !");
  // The message has 36 characters, the last of them the "!". The 35 that remain take columns 15 to
  // 49, with a blank at 14 and at 50.
  EXPECT_EQ(Row(20, 14, 51), " CONVERSION READY   -> ABCDEFGH.RES   ");
  EXPECT_EQ(ReadCell(50, 20).attr, OnMagenta);
  EXPECT_NE(ReadCell(51, 20).attr, OnMagenta);
}

TEST_F(CommandsTest, MultOnABandWithoutMultipliersShowsTheCountZero) {
  // Old text in the lower area makes the ten cells compared below show that MULT wipes it before
  // writing.
  SetWindow(1, 19, 61, 25);
  WriteText("old dupe lines");
  EXPECT_TRUE(Run("MULT"));
  EXPECT_EQ(Row(19, 1, 10), " (0)      ");
  EXPECT_EQ(ReadCell(2, 19).attr, 15 + 16 * 2);
  ExpectLogAreaState();
}

TEST_F(CommandsTest, MultSortsByTheFirstTwoCharactersWithBlankAs47) {
  Entry.CurrentBand = 3;
  SetMultipliers({"K    ", "DL   ", "LX_   ", "CT   ", "LX   ", "D    ", "CO_   ", "3A   "});
  CountKey(ContestTally, 4, "F    ");  // another band: not shown
  EXPECT_TRUE(Run("MULT"));
  // LX_ and LX tie on their first two characters and stay in the order they were counted; a sort
  // on the whole key would put LX first, since a blank is below an underscore. D precedes DL
  // because 47 is below the letters.
  EXPECT_EQ(Row(19, 1, 50), "3A   CO_   CT   D    DL   K    LX_   LX    (8)    ");
}

TEST_F(CommandsTest, MultPagesAfterFiftyTwoEntries) {
  std::vector<std::string> list;
  for (char a = 'A'; a < 'G'; ++a)
    for (char d = '0'; d <= '9'; ++d) list.push_back(std::string{a, d} + "   ");
  SetMultipliers(list);
  std::string first;
  for (int i = 0; i < 52; ++i) first += list[i];

  // Without a key the run stops at the pause, after 52 entries and the arrow.
  EXPECT_THROW(Run("MULT"), ProgramExit);
  EXPECT_EQ(LowerArea().substr(0, first.size() + 6), first + " -->  ");

  // The exception cut MULT off at its pause, so the state is rebuilt and the tally filled again.
  ResetProgramState();
  Prepare();
  SetMultipliers(list);
  keys.Press(' ').Type("XYZ");  // the page key, and keys that the end discards
  EXPECT_TRUE(Run("MULT"));
  std::string rest;
  // list[52] stands alone after the arrow with a blank on either side, so the rest starts at index
  // 53: 52 + 1 + 7 = 60, the count in brackets.
  for (int i = 53; i < 60; ++i) rest += list[i];
  const std::string expected = first + " --> " + " " + list[52] + " " + rest + " (60)";
  EXPECT_EQ(LowerArea().substr(0, expected.size() + 1), expected + " ");
  EXPECT_TRUE(keys.events.empty());
  ExpectLogAreaState();
}

TEST_F(CommandsTest, DbaseTypedTwiceReturnsTheHeaderToOn) {
  EXPECT_TRUE(StationDb.on);
  EXPECT_TRUE(Run("DBASE"));
  EXPECT_FALSE(StationDb.on);
  EXPECT_EQ(Row(5, 41, 43), "OFF");
  EXPECT_EQ(ReadCell(41, 5).attr, 15 + 16 * 4);
  ExpectLogAreaState();
  EXPECT_TRUE(Run("DBASE"));
  EXPECT_TRUE(StationDb.on);
  EXPECT_EQ(Row(5, 41, 43), "ON ");
}

TEST_F(CommandsTest, MemShowsTheFreeLogSlotsOnTheStatusLine) {
  Log.LogCapacity = 1800;
  Log.NewQsoNr = 11;
  EXPECT_TRUE(Run("MEM"));
  // Slot 11 is itself still free, so the count is 1800 - 11 + 1 = 1790. The coloured strip is 36
  // columns wide, 3 to 38.
  EXPECT_EQ(Row(25, 2, 39), " " + std::string("  Memory available for 1790 QSO`s") +
                                std::string(3, ' ') + " ");
  EXPECT_EQ(ReadCell(3, 25).attr, 15 + 16 * 6);
  EXPECT_EQ(ReadCell(38, 25).attr, 15 + 16 * 6);
  EXPECT_EQ(ReadCell(39, 25).attr, 7);  // untouched
  ExpectLogAreaState();
}

// --- the contest files ---------------------------------------------------------

class ExportCommandsTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    Params = ExampleParams();
    Slot(1) = ExampleLog()[0];
    Log.NewQsoNr = Log.CurrentQsoNr = 2;
  }
  // The strip on row holds shown (in capitals) in white on magenta.
  void ExpectStrip(int row, const std::string& shown) {
    EXPECT_EQ(Row(row, 14, 15 + static_cast<int>(shown.size())), " " + shown + " ");
    EXPECT_EQ(ReadCell(14, row).attr, OnMagenta);
    EXPECT_EQ(ReadCell(15 + static_cast<int>(shown.size()), row).attr, OnMagenta);
  }
  // One acceptable answer to each question, in the dialog's order. They must be queued before
  // PRINTLOG runs, and a missing one would shift all that follow.
  void PrintDialogKeys() {
    for (const char* entry : {"IC-7300", "100", "DIPOLE", "Q0TEST", "", "30"})
      keys.Type(entry).Press(Key::Enter);
  }
};

TEST_F(ExportCommandsTest, AdifAndLogResWriteTheirFilesAndShowTheirStrips) {
  EXPECT_TRUE(Run("ADIF"));
  ExpectStrip(19, "CONVERSION READY -> TEST.ADI !");
  EXPECT_TRUE(Exists("TEST.ADI"));
  ExpectLogAreaState();
  EXPECT_TRUE(Run("LOG/RES"));
  ExpectStrip(19, "CONVERSION READY   -> TEST.RES !");
  EXPECT_EQ(ReadFile("TEST.RES"), ExportFixture("example.RES"));
  ExpectLogAreaState();
  EXPECT_FALSE(Exists("TEST.LOG"));  // an export never touches the .LOG
}

TEST_F(ExportCommandsTest, PrintLogWritesThePrintedLogAndTheCabrilloFile) {
  PrintDialogKeys();
  EXPECT_TRUE(Run("PRINTLOG"));
  ExpectStrip(19, "CONTEST LOG  OK -> TEST.FIL !");
  ExpectStrip(20, "CABRILLO FILE OK -> TEST.CBR !");
  ExpectLogAreaState();
  const std::string cabrillo = ReadFile("TEST.CBR");
  EXPECT_NE(cabrillo.find("\r\nSOAPBOX: RIG:IC-7300\r\nSOAPBOX: PWR:100\r\n"), std::string::npos);
  EXPECT_NE(ReadFile("TEST.FIL").find("TX/RX    : IC-7300\r\n"), std::string::npos);
  EXPECT_TRUE(keys.events.empty());
}

TEST_F(ExportCommandsTest, AFailedExportShowsTheFileAndTheReasonAndTheRunGoesOn) {
  // A directory under the target's name makes the export fail even for root, whom permission bits
  // would not stop. A null row20 means that no second strip is checked.
  struct Case {
    const char* command;
    const char* blocked;  // a directory in the way of this file
    const char* row19;
    const char* row20;
  } cases[] = {
      {"ADIF", "TEST.ADI", "TEST.ADI FAILED: IS A DIRECTORY", nullptr},
      {"LOG/RES", "TEST.RES", "TEST.RES FAILED: IS A DIRECTORY", nullptr},
      // The Cabrillo file is the entry: it is written also when the printed log is not.
      {"PRINTLOG", "TEST.FIL", "TEST.FIL FAILED: IS A DIRECTORY", "CABRILLO FILE OK -> TEST.CBR !"},
      {"PRINTLOG", "TEST.CBR", "CONTEST LOG  OK -> TEST.FIL !", "TEST.CBR FAILED: IS A DIRECTORY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    // Leftovers would carry over between cases: the directory TEST.FIL of the third would make the
    // printed log of the fourth fail as well.
    for (const char* f : {"TEST.ADI", "TEST.RES", "TEST.FIL", "TEST.CBR"}) fs::remove_all(f);
    fs::create_directory(c.blocked);
    if (std::string(c.command) == "PRINTLOG") PrintDialogKeys();
    EXPECT_TRUE(Run(c.command));
    ExpectStrip(19, c.row19);
    if (c.row20) ExpectStrip(20, c.row20);
    ExpectLogAreaState();
    EXPECT_TRUE(fs::is_directory(c.blocked));
    EXPECT_FALSE(Exists(std::string(c.blocked) + ".tmp"));
  }
}

// A whole run: QSOs typed, PRINTLOG with refused entries, ADIF and LOG/RES
// typed as log-res; the four files as the fixtures hold them.
class ExportRunTest : public ProgramTest {};

TEST_F(ExportRunTest, TheFourFilesOfAContestTypedOnTheLoggingScreen) {
  WriteParFile();
  PassStartUp();
  TypeQso("DL1ABC", "1");
  TypeQso("K1ABC", "2");
  TypeQso("CT1ABC", "LX");
  TypeQso("DL2ABC", "3");
  keys.Ext(Key::AltF1);  // 15 m
  TypeQso("G4ABC", "4");
  keys.Type("ADIF").Press(Key::Enter);
  keys.Type("log-res").Press(Key::Enter);
  // PRINTLOG last: a word typed after its strips would bring the live
  // partial list over them.
  keys.Type("PRINTLOG").Press(Key::Enter);
  keys.Type("IC-7300").Press(Key::Enter);
  // The dialog asks again after a refused value, so the last of the list is the one kept. The
  // empty answer after F1XYZ is accepted, as in PrintDialogKeys, but the empty line count is not.
  for (const char* power : {"0", "abc", "-5", "100"}) keys.Type(power).Press(Key::Enter);
  for (const char* entry : {"DIPOLE", "F1XYZ", ""}) keys.Type(entry).Press(Key::Enter);
  for (const char* lines : {"29", "71", "", "30"}) keys.Type(lines).Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);

  EXPECT_EQ(ReadFile("TEST.FIL"), ExportFixture("run.FIL"));
  EXPECT_EQ(ReadFile("TEST.CBR"), ExportFixture("run.CBR"));
  EXPECT_EQ(ReadFile("TEST.ADI"), ExportFixture("run.ADI"));
  EXPECT_EQ(ReadFile("TEST.RES"), ExportFixture("run.RES"));
  EXPECT_EQ(ReadLogFile().size(), 5u);
  // The last strip of each row, and the call field empty again.
  EXPECT_EQ(Row(19, 14, 44), " CONTEST LOG  OK -> TEST.FIL ! ");
  EXPECT_EQ(Row(20, 14, 45), " CABRILLO FILE OK -> TEST.CBR ! ");
  EXPECT_EQ(Log.NewQsoNr, 6);
  // The first QSO stands on row 7, so the sixth, now open, is on row 12; columns 15 to 28 are its
  // CALL field.
  EXPECT_EQ(Row(12, 15, 28), std::string(14, ' '));
}

// The headless backend, with the texts that row 19 showed on the way.
struct WatchingBackend : Backend {
  // Borrows the fixture's backend without owning it, so keys must outlive this object. Script,
  // clock and end of input pass through unchanged.
  explicit WatchingBackend(HeadlessBackend& keys) : keys(keys) {}
  void Present(const ConsoleState& c) override {
    keys.Present(c);
    const std::string row = ScreenRowText(19);
    // A row is stored when it differs from the last one stored, so plain redraws add nothing, but
    // a text that comes back later is listed again.
    if (seen.empty() || seen.back() != row) seen.push_back(row);
  }
  bool TakeKey(PcKey& key) override { return keys.TakeKey(key); }
  void WaitForInput(int64_t maxMicros) override { keys.WaitForInput(maxMicros); }
  int64_t MonotonicMicros() override { return keys.MonotonicMicros(); }
  int64_t SystemUtcSeconds() override { return keys.SystemUtcSeconds(); }
  int TakeSignal() override { return keys.TakeSignal(); }
  bool InputExhausted() override { return keys.InputExhausted(); }
  HeadlessBackend& keys;
  std::vector<std::string> seen;
};

TEST_F(ExportRunTest, AFullDiskDuringAnExportIsShownAndTheContestGoesOnToTheQuit) {
  WriteParFile();
  // The limit of 2500 bytes set below must fall between two sizes: 30 records in 1830 bytes are 61
  // each, so the log with one more QSO needs 1891 and still fits, while the export does not.
  WriteFile("TEST.LOG", PreparedLogBytes(30));  // 1830 bytes; its ADIF file is larger
  const std::string earlier = "an earlier TEST.ADI\r\n";
  WriteFile("TEST.ADI", earlier);
  WriteFile("PFXWRLD.DAT", SmallPrefixTable);
  PassStartUp();
  keys.Type("ADIF").Press(Key::Enter).Pause(10);  // the screen is shown while it waits
  TypeQso("K1ABC", "31");
  keys.Type("QUIT").Press(Key::Enter).Press('Y');

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ ends the process by default. When it is ignored, the write fails with EFBIG instead,
  // the "file too large" of the strip.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Just the soft limit goes down, since an unprivileged process could not raise a lowered hard
  // limit again.
  small.rlim_cur = 2500;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Options = RunOptions{};
  Options.contestArg = "TEST";
  WatchingBackend backend(keys);
  const int status = RunProgram(backend, err);
  // Put back before the checks, because the limit holds for every file this process writes, a test
  // report included.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  // The watching backend is a local, so the console is pointed at the fixture's keys before it
  // goes out of scope.
  Console.backend = &keys;

  EXPECT_EQ(status, 0);
  EXPECT_EQ(err.str(), "");
  const std::string shown = " TEST.ADI FAILED: FILE TOO LARGE ";
  bool found = false;
  // The next QSO is typed after the strip appears, so the recorded rows are searched instead of
  // the final screen. Index 13 is screen column 14.
  for (const std::string& row : backend.seen) found = found || row.substr(13, shown.size()) == shown;
  EXPECT_TRUE(found) << "row 19 never showed" << shown;
  EXPECT_EQ(ReadFile("TEST.ADI"), earlier);
  EXPECT_FALSE(Exists("TEST.ADI.tmp"));
  const std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 31u);  // the QSO after the failure is stored, the quit saved
  EXPECT_EQ(log[30].CALL.view(), "K1ABC");
}

}  // namespace
