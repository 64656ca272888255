// The quit with its confirmation, the save shared with the signal path, and
// the archive copy to the --archive directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/station_db.h"
#include "tests/support/test_env.h"
#include "ui/commands.h"
#include "ui/quit.h"

namespace fs = std::filesystem;

namespace {

// SetUp does not reset this counter, so the check that ticking stopped compares two readings.
int ticks = 0;
void CountTick() { ++ticks; }

class QuitTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Log.LogCapacity = 20;
    AllocateLog();
    Entry.files = ContestFilesFor("TEST");
    Entry.files.par = "TEST.PAR";
    Entry.files.log = "TEST.LOG";
    Params.StationCall = "F1XYZ";
    Params.OwnPrefix = "F";
    Params.OperatorName = "JEAN";
    // Comes back as the last line of parBytes; change both together.
    Params.OperatingTicks = 1820;
    AllocateStationDb();
    TextBackground(2);
    // Row 4, column 1 of this window is row 10, column 2 of the screen, which the checks with Row
    // and the cursor rely on.
    SetWindow(2, 7, 60, 17);
    TextColor(15);
  }
  // Fills slots 1 to count and leaves NewQsoNr on the first free one, so count has to stay below
  // the capacity of 20 set in SetUp.
  void LogQsos(int count) {
    for (int k = 1; k <= count; ++k) {
      Slot(k).NR = QsoNumberText(k);
      Slot(k).CALL = "DL" + std::to_string(k) + "ABC";
      Slot(k).BAND = "20 ";
      Slot(k).P = 3;
    }
    Log.NewQsoNr = static_cast<uint16_t>(count + 1);
    Log.CurrentQsoNr = Log.NewQsoNr;
  }
  // The quit, expected to end the run with status 0.
  void QuitAndExpectExit() {
    try {
      QuitProgram();
      // FAIL only leaves this helper; the calling test still goes on to its file checks.
      FAIL() << "QuitProgram returned";
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.status, 0);
    }
  }
  // The two empty lines are the addresses, which SetUp leaves unset.
  const std::string parBytes = "F1XYZ\r\nF\r\nJEAN\r\n\r\n\r\n1820\r\n";
};

TEST_F(QuitTest, AsksInItsWindow) {
  EXPECT_THROW(QuitProgram(), ProgramExit);  // the script ends at the question
  EXPECT_NE(Row(22, 18, 45).find(" QUIT "), std::string::npos);
  EXPECT_EQ(Row(23, 19, 44), "   Are you sure ?  (Y/N)  ");
  // The cursor rests on the Y of (Y/N): the text starts in column 19 and the Y is its 21st
  // character.
  EXPECT_EQ(CursorScreenCol(), 39);
  EXPECT_EQ(CursorScreenRow(), 23);
}

TEST_F(QuitTest, AnyOtherAnswerWritesNothingAndBlanksTheCallColumn) {
  // Ctrl-Enter counts as a refusal although plain Enter accepts.
  const PcKey answers[] = {Ordinary('N'), Ordinary('n'), Ordinary(Key::Escape), Ordinary(' '),
                           Extended(Key::Up), Ordinary(Key::CtrlEnter)};
  LogQsos(3);
  Entry.EntryRow = 4;
  for (const PcKey& answer : answers) {
    SCOPED_TRACE(answer.ch + 256 * answer.scan);
    GotoXY(1, 4);
    // From screen column 2, the 13 letters reach column 14 and the 14 call characters fill 15 to
    // 28. Only those may be blanked, so the letters on both sides show an erase that is too wide.
    WriteText("ABCDEFGHIJKLM" + std::string("DL9XYZ........") + "NOPQRSTUV");
    // Screen rows 20 and below, 80 cells each, taken before the question opens over them.
    std::vector<Cell> lower(Console.cells.begin() + 19 * 80, Console.cells.end());
    keys.Press(answer);
    QuitProgram();
    EXPECT_EQ(Row(10, 2, 37), "ABCDEFGHIJKLM" + std::string(14, ' ') + "NOPQRSTUV");
    EXPECT_EQ(CursorScreenCol(), 15);
    EXPECT_EQ(CursorScreenRow(), 10);
    // The question's window is gone without a trace.
    EXPECT_TRUE(std::equal(lower.begin(), lower.end(), Console.cells.begin() + 19 * 80));
    EXPECT_FALSE(Exists("TEST.PAR"));
    EXPECT_FALSE(Exists("TEST.LOG"));
  }
}

TEST_F(QuitTest, QuitDeclinedThroughTheCommandIsStillHandled) {
  keys.Press('N');
  bool handled = false;
  // The result tells that the word was taken as a command, not that the quit went through.
  handled = RunCallFieldCommand("QUIT");
  EXPECT_TRUE(handled);
  EXPECT_FALSE(Exists("TEST.PAR"));
}

TEST_F(QuitTest, YesOrEnterWritesTheFilesAndEndsTheRun) {
  for (uint8_t answer : {uint8_t('Y'), uint8_t('y'), Key::Enter}) {
    SCOPED_TRACE(answer);
    // Both files go before each answer, so that a file left by the previous one cannot pass the
    // checks.
    fs::remove("TEST.PAR");
    fs::remove("TEST.LOG");
    // Installed anew each time, since the quit before it has removed the handler.
    InstallTickHandler(CountTick);
    keys.Press(answer);
    QuitAndExpectExit();
    // A contest with no QSOs: an empty .LOG and the six lines of the .PAR.
    EXPECT_TRUE(Exists("TEST.LOG"));
    EXPECT_EQ(ReadFile("TEST.LOG"), "");
    EXPECT_EQ(ReadFile("TEST.PAR"), parBytes);
    EXPECT_EQ(Console.tickHandler, nullptr);
    EXPECT_EQ(Row(1), std::string(80, ' '));  // the screen is cleared
    EXPECT_FALSE(Exists("ZI_VUVU.DAT"));      // the database did not change
  }
}

TEST_F(QuitTest, TheWholeLogAndTheChangedStationDbAreSaved) {
  LogQsos(3);
  WriteFile("TEST.LOG", std::string(61, 'x'));  // an older, shorter file is replaced
  // Sets the changed flag, without which the quit writes no ZI_VUVU.DAT.
  AddStationDbEntry("CT1ABC", "LX");
  ASSERT_TRUE(StationDb.changed);
  keys.Press(Key::Enter);
  QuitAndExpectExit();
  const std::string log = ReadFile("TEST.LOG");
  ASSERT_EQ(log.size(), 3 * QsoRecordSize);
  EXPECT_EQ(log, LogFileBytes());
  // Pins the record layout without relying on LogFileBytes: at offset 21 stands a length byte, 6,
  // then the call. The literal is split because the D would otherwise be read as another hex digit
  // of the escape.
  EXPECT_EQ(log.substr(21, 7), std::string("\x06" "DL1ABC", 7));
  EXPECT_NE(ReadFile("ZI_VUVU.DAT").find("CT1ABC"), std::string::npos);
  EXPECT_FALSE(Exists("TEST.LOG.tmp"));
}

TEST_F(QuitTest, TheOperatingTimeStopsBeforeTheParIsWritten) {
  InstallTickHandler(CountTick);
  // The two waits of 1000 ms fit inside this pause of 5000 ms, so the key is not yet due while
  // ticks are counted.
  keys.Pause(5000).Press(' ');
  WaitMilliseconds(1000);
  const int before = ticks;
  // Proves that the handler was running; otherwise equal counts after the save would mean nothing.
  EXPECT_GT(before, 0);
  SaveContestFiles();
  EXPECT_EQ(Console.tickHandler, nullptr);
  WaitMilliseconds(1000);
  EXPECT_EQ(ticks, before);
  EXPECT_EQ(ReadFile("TEST.PAR"), parBytes);
}

// The failure shows the order of the save: .PAR first, then .LOG, then the station database. A
// directory bearing the .LOG's name makes the middle step fail.
TEST_F(QuitTest, AWriteErrorEndsTheRunWithTheEarlierFilesWhole) {
  LogQsos(2);
  fs::create_directory("TEST.LOG");  // the .LOG cannot be replaced
  AddStationDbEntry("CT1ABC", "LX");
  keys.Press('Y');
  try {
    QuitProgram();
    FAIL() << "QuitProgram returned";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.file, "TEST.LOG");
    EXPECT_EQ(failure.Report().rfind("pdlog: runtime error ", 0), 0u);
  }
  EXPECT_EQ(ReadFile("TEST.PAR"), parBytes);  // written before, and whole
  EXPECT_FALSE(Exists("ZI_VUVU.DAT"));        // nothing after the failing step
}

class ArchiveTest : public QuitTest {
 protected:
  void ExpectMessage(const std::string& shown) {
    // Reads one column more than the message, so the blank after it is checked too.
    EXPECT_EQ(Row(19, 14, 14 + static_cast<int>(shown.size())), shown + " ");
    EXPECT_EQ(ReadCell(14, 19).attr, 15 + 16 * 5);
  }
};

TEST_F(ArchiveTest, NotReadyWithoutAWritableDirectory) {
  WriteFile("AFILE", "");
  // No directory given, one that does not exist, and a plain file in its place. The missing one
  // must not be created either.
  for (const char* dir : {"", "MISSING", "AFILE"}) {
    SCOPED_TRACE(dir);
    Options.archiveDir = dir;
    CopyContestToArchive();
    ExpectMessage("      DRIVE A: NOT READY    !");
  }
  EXPECT_FALSE(Exists("MISSING"));
  EXPECT_FALSE(Exists("TEST.LOG"));
}

TEST_F(ArchiveTest, TheContestDirectoryItselfIsNotReady) {
  // A damaged .LOG that the first rewrite must keep as .LOG.BAD: a "copy"
  // into the contest directory would rewrite it from memory.
  LogQsos(2);
  // Nine extra bytes leave an incomplete record at the end, and any rewrite from memory would drop
  // them.
  const std::string damaged = LogFileBytes() + "123456789";
  WriteFile("TEST.LOG", damaged);
  Log.damagedFileKept = false;
  // A link back to the contest directory: comparing the path's text would not recognise it, so the
  // directory itself has to be identified.
  fs::create_directory_symlink(dir, "HERE");
  for (const std::string& d : {std::string("."), std::string("./"), dir, dir + "/", std::string("HERE")}) {
    SCOPED_TRACE(d);
    Options.archiveDir = d;
    CopyContestToArchive();
    ExpectMessage("      DRIVE A: NOT READY    !");
  }
  EXPECT_EQ(ReadFile("TEST.LOG"), damaged);
  EXPECT_FALSE(Exists("TEST.LOG.BAD"));
  EXPECT_FALSE(Exists("TEST.PAR"));
}

TEST_F(ArchiveTest, CopiesTheLogAndTheParameters) {
  LogQsos(2);
  fs::create_directory("ARCH");
  // The path must work with and without a closing slash. Only the .LOG is removed between passes,
  // so the second one also writes over an existing .PAR.
  for (const char* dir : {"ARCH", "ARCH/"}) {
    SCOPED_TRACE(dir);
    fs::remove("ARCH/TEST.LOG");
    Options.archiveDir = dir;
    CopyContestToArchive();
    ExpectMessage("  CONTEST-LOG SAVED TO DRIVE A: !");
    EXPECT_EQ(ReadFile("ARCH/TEST.LOG"), LogFileBytes());
    EXPECT_EQ(ReadFile("ARCH/TEST.PAR"), parBytes);
  }
  // The working files are left alone.
  EXPECT_FALSE(Exists("TEST.LOG"));
  EXPECT_FALSE(Exists("TEST.PAR"));
}

// The same obstacle that ends the run in a quit becomes a message here, because the operator can
// go on logging. The .PAR must not reach the archive once the .LOG has failed.
TEST_F(ArchiveTest, AFailingWriteLeavesTheRunGoingWithAMessage) {
  LogQsos(1);
  fs::create_directories("ARCH/TEST.LOG");  // a directory in the way of the copy
  Options.archiveDir = "ARCH";
  CopyContestToArchive();
  ExpectMessage("     ARCHIVE WRITE FAILED    !");
  EXPECT_FALSE(Exists("ARCH/TEST.PAR"));
  // The one entry left is the TEST.LOG directory made above.
  EXPECT_EQ(std::distance(fs::directory_iterator("ARCH"), fs::directory_iterator()), 1);  // no temporary
  EXPECT_EQ(Console.window.x1, 2);  // back on the log area
  EXPECT_EQ(Console.window.y1, 7);
}

}  // namespace
