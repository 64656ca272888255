// PRINTLOG's dialog on the headless screen: where it asks, what it refuses,
// how far its echo goes, and the printed log it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "export/output.h"
#include "export/printed_log.h"
#include "model/clock.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/export_logs.h"
#include "ui/print_dialog.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t Green = 2;
// Window position (x, y) of the dialog's inside on the screen.
int Col(int x) { return 15 + x; }
int Line(int y) { return 7 + y; }

class PrintDialogTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Log.LogCapacity = 20;
    AllocateLog();
    Entry.files = ContestFilesFor("TEST");
    Params = ExampleParams();
    Slot(1) = ExampleLog()[0];
    Log.NewQsoNr = Log.CurrentQsoNr = 2;
    CountKey(ContestTally, 4, "Q0   ", 3);
    // The entry cycle's state: the log area, white on green.
    TextBackground(Green);
    SetWindow(2, 7, 60, 17);
    TextColor(15);
  }
  // Keys for every entry: text entries end with Enter, numbers too.
  void Answer(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) keys.Type(e).Press(Key::Enter);
  }
  // Run the dialog until the script ends inside it.
  void RunUntilTheKeysEnd() { EXPECT_THROW(PrintLogDialog(), ProgramExit); }
  std::string Cells(int x, int y, int count) { return Row(Line(y), Col(x), Col(x) + count - 1); }
};

TEST_F(PrintDialogTest, AsksInItsWindowWithTheLabelsAndTheCertificate) {
  RunUntilTheKeysEnd();
  EXPECT_NE(Row(7, 15, 65).find(" C O N T E S T   L O G   P R I N T "), std::string::npos);
  EXPECT_EQ(ReadCell(15, 7).ch, 0xC9);  // a double frame
  EXPECT_EQ(ReadCell(65, 24).ch, 0xBC);
  EXPECT_EQ(Cells(5, 2, 15), "RIG DESCRIPTION");
  EXPECT_EQ(Cells(5, 3, 7), "TX/RX :");
  EXPECT_EQ(Cells(31, 3, 15), "POWER :       W");
  EXPECT_EQ(Cells(5, 4, 7), "A N T :");
  EXPECT_EQ(Cells(5, 5, 11), "OPERATORS :");
  EXPECT_EQ(Cells(5, 6, 6), "CLUB :");
  EXPECT_EQ(ReadCell(Col(5), Line(3)).attr, 15 + 16 * Green);
  const char* certificate[] = {" This is to certify that in the contest I have",
                               " have operated my station in accordance to the",
                               " license resolution, contest rules and",
                               " ham-spirit principle`s."};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Cells(1, 10 + i, 46).substr(0, std::string(certificate[i]).size()), certificate[i]);
  EXPECT_EQ(ReadCell(Col(2), Line(10)).attr, 1 + 16 * Green);  // blue
  EXPECT_EQ(Cells(5, 15, 38), std::string(38, ' '));  // lines per page comes last
  EXPECT_EQ(CursorScreenCol(), Col(15));
  EXPECT_EQ(CursorScreenRow(), Line(3));
}

TEST_F(PrintDialogTest, TheValuesAreKeptAndThePrintedLogIsWritten) {
  std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
  Answer({"IC-7300", "100", "DIPOLE", "Q0TEST", "", "30"});
  PrintLogDialog();
  EXPECT_EQ(PrintDialog.RigDescription, "IC-7300");
  EXPECT_EQ(PrintDialog.PowerWatts, 100);
  EXPECT_EQ(PrintDialog.Antenna, "DIPOLE");
  EXPECT_EQ(PrintDialog.OperatorsList, "Q0TEST");
  EXPECT_EQ(PrintDialog.Club, "");
  EXPECT_EQ(PrintDialog.LinesPerPage, 30);
  // The screen under the dialog is back, and the caller's window.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin()));
  EXPECT_EQ(Console.window.x1, 2);
  EXPECT_EQ(Console.window.y1, 7);

  std::string expected;
  WritePrintedLog(expected, ExampleLog(), ExampleParams(), PrintDialog, ContestTally,
                  ContestTally.Totals(), ProgramUtcNow());
  EXPECT_EQ(ReadFile("TEST.FIL"), expected);
  EXPECT_NE(expected.find("CONTEST 2024 *****"), std::string::npos);  // QSO 1's year
  EXPECT_NE(expected.find("      Date  14-6-2026 "), std::string::npos);  // the program clock
  EXPECT_FALSE(Exists("TEST.FIL.tmp"));
  EXPECT_FALSE(Exists("TEST.CBR"));  // the command writes that one
}

TEST_F(PrintDialogTest, PowerBelowOneOrNoWholeNumberIsAskedAgain) {
  const char* refused[] = {"0", "", "abc", "12x", "12 ", "-5", "-$1", "$"};
  keys.Type("RIG").Press(Key::Enter);
  for (const char* r : refused) keys.Type(r).Press(Key::Enter);
  Answer({"1", "", "", "", "70"});
  PrintLogDialog();
  EXPECT_EQ(PrintDialog.PowerWatts, 1);
  EXPECT_EQ(PrintDialog.LinesPerPage, 70);

  // A refused entry is wiped over the field's whole width.
  ResetPrintDialog();
  keys.Type("RIG").Press(Key::Enter).Type("abcd").Press(Key::Enter).Type("5");
  RunUntilTheKeysEnd();
  EXPECT_EQ(Cells(31, 3, 15), "POWER : 5     W");
  EXPECT_EQ(PrintDialog.PowerWatts, 0);  // nothing stored before it is accepted
}

TEST_F(PrintDialogTest, LinesPerPageOutsideThirtyToSeventyIsAskedAgain) {
  Answer({"", "100", "", "", ""});
  for (const char* r : {"71", "0", "29", "abc", "", "286", "-30", "30 "}) keys.Type(r).Press(Key::Enter);
  keys.Type("45").Press(Key::Enter);
  PrintLogDialog();
  EXPECT_EQ(PrintDialog.LinesPerPage, 45);

  Answer({"", "100", "", "", "", "29999"});  // four characters are taken: 2999
  keys.Type("3");
  RunUntilTheKeysEnd();
  EXPECT_EQ(Cells(5, 15, 38), "Lines / page   :  3    (range 30 - 70)");
  EXPECT_EQ(ReadCell(Col(5), Line(15)).attr, 15 + 16 * Green);
}

TEST_F(PrintDialogTest, TheEchoStaysInsideItsFieldAndTheWindow) {
  const std::string rig = "ICOM IC-7300 WITH A VERY LONG DESCRIPTION";  // 41 characters
  const std::string operators = "Q0ABC Q0DEF Q0GHI Q0JKL Q0MNO Q0PQR";  // 35
  keys.Type(rig).Press(Key::Enter).Type("100").Press(Key::Enter);
  keys.Type("ANT").Press(Key::Enter).Type(operators + "XYZ").Press(Key::Enter);
  keys.Type("CLUB");
  RunUntilTheKeysEnd();
  EXPECT_EQ(PrintDialog.RigDescription, rig.substr(0, 35));
  // TX/RX shows the end of its text before the POWER label, which stays whole.
  EXPECT_EQ(Cells(15, 3, 16), rig.substr(20, 15) + " ");
  EXPECT_EQ(Cells(31, 3, 15), "POWER : 100   W");
  EXPECT_EQ(ReadCell(Col(15), Line(3)).attr, 1 + 16 * Green);
  // OPERATORS keeps 35 characters and does not wrap onto CLUB's row.
  EXPECT_EQ(PrintDialog.OperatorsList, operators);
  EXPECT_EQ(Cells(17, 5, 33), operators.substr(3) + " ");
  EXPECT_EQ(Cells(1, 6, 16), "    CLUB : CLUB ");
  EXPECT_EQ(ReadCell(65, Line(5)).ch, 0xBA);  // the frame
}

TEST_F(PrintDialogTest, BackspaceErasesACharacterAndEscapeTheLine) {
  keys.Type("ABC").Press(Key::Backspace).Type("D").Press(Key::Escape).Type("XY");
  keys.Ext(Key::Left).Press(Key::Enter);  // extended keys are ignored
  Answer({"100", "", "", "", "30"});
  PrintLogDialog();
  EXPECT_EQ(PrintDialog.RigDescription, "XY");
}

TEST_F(PrintDialogTest, AFailedWriteKeepsTheValuesAndClosesTheWindow) {
  fs::create_directory("TEST.FIL");
  std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
  Answer({"IC-7300", "100", "DIPOLE", "Q0TEST", "", "30"});
  EXPECT_THROW(PrintLogDialog(), ExportFailure);
  EXPECT_EQ(PrintDialog.PowerWatts, 100);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin()));
  EXPECT_FALSE(Exists("TEST.FIL.tmp"));
}

}  // namespace
