// Command words in the CALL field and the result strip, checked on the cells.
#include <gtest/gtest.h>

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
#include "scoring/multipliers.h"
#include "scoring/station_db.h"
#include "tests/support/test_env.h"
#include "utility/commands.h"
#include "utility/message_line.h"

namespace {

constexpr uint8_t OnMagenta = 15 + 16 * 5;

// Runs command words as the CALL field would and checks the cells, the window and the colours they
// leave behind.
class CommandsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Prepare();
  }
  // Kept apart from SetUp so that a test can build the same state again after ResetProgramState.
  void Prepare() {
    Log.LogCapacity = 20;
    // AllocateLog is given no size, so the capacity is set before it.
    AllocateLog();
    Entry.ContestName = "TEST";
    Entry.ParFileName = "TEST.PAR";
    Entry.LogFileName = "TEST.LOG";
    // The entry cycle's state: the log area, white on green.
    TextBackground(2);
    SetWindow(2, 7, 60, 17);
    TextColor(15);
  }
  // handled starts out false, so a word that no command takes comes back as false.
  bool Run(std::string_view text) {
    bool handled = false;
    RunCallFieldCommand(text, handled);
    return handled;
  }
  void SetMultipliers(const std::vector<std::string>& keys) {
    // Fills the list of the current band from its first slot, so a test that wants another band
    // sets CurrentBand first. Slots past the given keys keep what they had.
    auto& list = Scoring.BandMultList[Entry.CurrentBand];
    for (size_t i = 0; i < keys.size(); ++i) list[i] = keys[i];
  }
  // The lower area (columns 1-61, rows 19-25) as one text, row after row.
  std::string LowerArea() {
    std::string text;
    // The rows are joined without a separator, so a list that runs over the end of a row can be
    // compared as one string of up to 7 * 61 = 427 characters.
    for (int row = 19; row <= 25; ++row) text += Row(row, 1, 61);
    return text;
  }
  void ExpectLogAreaState() {
    EXPECT_EQ(Console.window.x1, 2);
    EXPECT_EQ(Console.window.y1, 7);
    EXPECT_EQ(Console.window.x2, 60);
    EXPECT_EQ(Console.window.y2, 17);
    // The shift drops the text colour, which is left open here.
    EXPECT_EQ(TextAttr() >> 4, 2);  // green background
  }
};

TEST_F(CommandsTest, OnlyTheExactWordsAreCommands) {
  // Near misses: a letter too many, a blank before or after, lower case, a dash for the slash, and
  // the beginning of a longer word.
  const char* notCommands[] = {"", "DL1ABC", "QUITX", "MEM ", " MEM", "MULTI", "mem", "LOG-RES",
                               "LOG", "HELPME"};
  for (const char* text : notCommands) {
    std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
    EXPECT_FALSE(Run(text)) << text;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin())) << text;
  }
  // The words whose targets draw nothing of their own here are still taken.
  for (const char* word : {"ADIF", "PRINTLOG", "LOG/RES"}) {
    std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
    EXPECT_TRUE(Run(word)) << word;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin())) << word;
    ExpectLogAreaState();
  }
  keys.Press('N');
  EXPECT_TRUE(Run("QUIT"));  // declined: handled all the same
  keys.Press(Key::Escape);
  EXPECT_TRUE(Run("TIME"));
  // Both scripted keys are used up, so QUIT and TIME each waited for an answer.
  EXPECT_TRUE(keys.events.empty());
}

TEST_F(CommandsTest, TimeOpensTheClockDialog) {
  keys.Type("0930").Press(Key::Enter).Press(Key::Enter);
  EXPECT_TRUE(Run("TIME"));
  EXPECT_EQ(QsoTimeText(), "0930");
}

TEST_F(CommandsTest, MessageStripIsCapitalsWhiteOnMagenta) {
  GotoXY(1, 1);
  SetWindow(1, 19, 80, 19);
  // Dots on both sides of the strip show where it ends. 79 of them stop one short of the row's
  // last column.
  WriteText(std::string(79, '.'));
  const uint8_t around = ReadCell(13, 19).attr;
  ShowMessageLine(19, "Conversion ready -> test.ADI !");
  const std::string shown = " CONVERSION READY -> TEST.ADI !";
  EXPECT_EQ(Row(19, 13, 14 + static_cast<int>(shown.size()) + 1), "." + shown + " .");
  // The strip is the 30 characters with a blank on each side, columns 14 to 45.
  for (int col = 14; col <= 15 + 30; ++col) EXPECT_EQ(ReadCell(col, 19).attr, OnMagenta) << col;
  EXPECT_EQ(ReadCell(13, 19).attr, around);
  EXPECT_EQ(ReadCell(46, 19).attr, around);
  ExpectLogAreaState();
}

TEST_F(CommandsTest, MessageIsCutAtThirtyFiveCharacters) {
  // The RES message of an eight-character contest name loses its "!".
  ShowMessageLine(20, "Conversion ready   -> ABCDEFGH.RES !");
  EXPECT_EQ(Row(20, 14, 51), " CONVERSION READY   -> ABCDEFGH.RES   ");
  EXPECT_EQ(ReadCell(50, 20).attr, OnMagenta);
  EXPECT_NE(ReadCell(51, 20).attr, OnMagenta);
}

TEST_F(CommandsTest, MultOnABandWithoutMultipliersShowsTheCountZero) {
  SetWindow(1, 19, 61, 25);
  // Old text in the lower area, which the command has to clear before it writes the count.
  WriteText("old dupe lines");
  EXPECT_TRUE(Run("MULT"));
  EXPECT_EQ(Row(19, 1, 10), " (0)      ");
  EXPECT_EQ(ReadCell(2, 19).attr, 15 + 16 * 2);
  ExpectLogAreaState();
}

// Code 47 is just below '0', so a blank sorts before digits and letters and D comes before DL. LX_
// and LX agree in their first two characters and come out in the order they were entered.
TEST_F(CommandsTest, MultSortsByTheFirstTwoCharactersWithBlankAs47) {
  Entry.CurrentBand = 3;
  SetMultipliers({"K    ", "DL   ", "LX_   ", "CT   ", "LX   ", "D    ", "CO_   ", "3A   "});
  Scoring.BandMultList[4][0] = "F    ";  // another band: not shown
  EXPECT_TRUE(Run("MULT"));
  EXPECT_EQ(Row(19, 1, 50), "3A   CO_   CT   D    DL   K    LX_   LX    (8)    ");
}

TEST_F(CommandsTest, MultPagesAfterFiftyTwoEntries) {
  std::vector<std::string> list;
  // A0 to F9 are 60 keys already in sorted order, so the expected output follows the list as it
  // stands.
  for (char a = 'A'; a < 'G'; ++a)
    for (char d = '0'; d <= '9'; ++d) list.push_back(std::string{a, d} + "   ");
  SetMultipliers(list);
  std::string first;
  for (int i = 0; i < 52; ++i) first += list[i];

  // Without a key the run stops at the pause, after 52 entries and the arrow.
  EXPECT_THROW(Run("MULT"), ProgramExit);
  EXPECT_EQ(LowerArea().substr(0, first.size() + 6), first + " -->  ");

  // The first run was broken off at its pause by the exception. State and screen are set up afresh
  // and the keys entered again before the second run.
  ResetProgramState();
  Prepare();
  SetMultipliers(list);
  keys.Press(' ').Type("XYZ");  // the page key, and keys that the end discards
  EXPECT_TRUE(Run("MULT"));
  std::string rest;
  for (int i = 53; i < 60; ++i) rest += list[i];
  // Entry 53 has an extra blank on either side, then the other seven follow. All of it takes 312
  // characters, so it fits the 427 of the area.
  const std::string expected = first + " --> " + " " + list[52] + " " + rest + " (60)";
  EXPECT_EQ(LowerArea().substr(0, expected.size() + 1), expected + " ");
  EXPECT_TRUE(keys.events.empty());
  ExpectLogAreaState();
}

TEST_F(CommandsTest, DbaseTypedTwiceReturnsTheHeaderToOn) {
  EXPECT_TRUE(StationDb.StationDbOn);
  EXPECT_TRUE(Run("DBASE"));
  EXPECT_FALSE(StationDb.StationDbOn);
  EXPECT_EQ(Row(5, 41, 43), "OFF");
  EXPECT_EQ(ReadCell(41, 5).attr, 15 + 16 * 4);
  ExpectLogAreaState();
  EXPECT_TRUE(Run("DBASE"));
  EXPECT_TRUE(StationDb.StationDbOn);
  // The blank after ON overwrites the last F of OFF.
  EXPECT_EQ(Row(5, 41, 43), "ON ");
}

TEST_F(CommandsTest, MemShowsTheFreeLogSlotsOnTheStatusLine) {
  // The log itself was allocated for 20 QSOs, so the figure shown comes from LogCapacity. The slot
  // NewQsoNr points to counts as free: 1800 - 11 + 1 = 1790.
  Log.LogCapacity = 1800;
  Log.NewQsoNr = 11;
  EXPECT_TRUE(Run("MEM"));
  EXPECT_EQ(Row(25, 2, 39), " " + std::string("  Memory available for 1790 QSO`s") +
                                std::string(3, ' ') + " ");
  EXPECT_EQ(ReadCell(3, 25).attr, 15 + 16 * 6);
  EXPECT_EQ(ReadCell(38, 25).attr, 15 + 16 * 6);
  EXPECT_EQ(ReadCell(39, 25).attr, 7);  // untouched
  ExpectLogAreaState();
}

}  // namespace
