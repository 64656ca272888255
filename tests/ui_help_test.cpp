// The help screen: its text, its colours, how far it scrolls, and where it
// is shown: at start-up, on HELP and on Alt-H.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "model/layout.h"
#include "model/state.h"
#include "tests/support/program_fixture.h"
#include "tests/support/screen_shots.h"
#include "tests/support/test_env.h"
#include "ui/help.h"
#include "ui/screen_regions.h"

namespace {

constexpr uint8_t OnBlue = 16 * 1;

TEST(HelpTextTest, ThirtyNineLinesOfAtMostSeventyCharacters) {
  for (int n = 1; n <= HelpLineCount; ++n) EXPECT_LE(HelpText[n].size(), 70u) << n;
  // On Linux an Alt key is also Escape and the letter; a DOS setting means nothing here.
  EXPECT_EQ(HelpText[1], "IMPORTANT! Alt-letter keys can also be typed as Esc then the letter");
  EXPECT_EQ(HelpText[2], "  C O M M A N D S               PAGE 1          ESC,PgUp,PgDn,\x18,\x19");
  // RATE stands with the commands an operator looks for, under MULT; the
  // lines below it move down one, into the empty line before the last.
  EXPECT_EQ(HelpText[6], "RATE            -  QSOs per hour, last 24 h, 10/60 min rate");
  EXPECT_EQ(HelpText[20], "  K E Y S                        PAGE 2          ESC,PgUp,PgDn,\x18,\x19");
  EXPECT_EQ(HelpText[35], "Ctr-P              -  change points for QSO (use \x18,\x19,ESC)");
  EXPECT_EQ(HelpText[38], "Alt-M              -  scren save");
  // No web address: the line ends after its colon and the blanks.
  EXPECT_EQ(HelpText[39], "Always newest version at:" + std::string(14, ' '));
}

TEST(HelpTextTest, HeadingsAreLightCyanTheOtherLinesYellow) {
  struct Case {
    int line;
    uint8_t colour;
  } cases[] = {{1, 14}, {2, 11}, {3, 11}, {4, 14}, {6, 14}, {20, 11}, {21, 11}, {38, 14}, {39, 14}};
  for (const Case& c : cases) EXPECT_EQ(HelpLineColour(HelpText[c.line]), c.colour) << c.line;
}

class HelpScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Console.backend = &screen;
    SetWindow(1, 1, 80, 25);
    TextBackground(2);
    for (int row = 1; row <= 25; ++row) {
      GotoXY(1, row);
      WriteText(std::string(79, static_cast<char>('A' + row)));
    }
    SelectLogWindow();
    GotoXY(20, 3);
  }
  // The number of the first help line shown in shot s: its text at column 7
  // of screen row 2 (column 6 of the window's row 1).
  int FirstLineShown(size_t s) {
    for (int n = 1; n + HelpRows - 1 <= HelpLineCount; ++n) {
      bool all = true;
      for (int r = 1; r <= HelpRows && all; ++r) {
        const std::string_view line = HelpText[n + r - 1];
        all = screen.RowText(s, 1 + r, 7, 6 + static_cast<int>(line.size())) == line &&
              screen.RowText(s, 1 + r, 7 + static_cast<int>(line.size()), 79) ==
                  std::string(73 - line.size(), ' ');
      }
      if (all) return n;
    }
    return 0;
  }

  ScreenShots screen;
};

// The first line shown after each key, from the first page.
struct ScrollCase {
  const char* name;
  std::vector<PcKey> keys;
  std::vector<int> firstLines;  // one per key, and the page at the start
};

class HelpScrollTest : public HelpScreenTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(HelpScrollTest, ScrollsBetweenTheFirstAndTheLastPage) {
  const ScrollCase& c = GetParam();
  for (const PcKey& k : c.keys) screen.Pause(10).Press(k);
  screen.Pause(10).Press(Key::Escape);
  ShowHelp();
  // A shot is kept when a cell changed; the pages shown, each once in a row.
  std::vector<int> shown;
  for (size_t s = 0; s < screen.shots.size(); ++s)
    if (shown.empty() || shown.back() != FirstLineShown(s)) shown.push_back(FirstLineShown(s));
  std::vector<int> wanted;
  for (int n : c.firstLines)
    if (wanted.empty() || wanted.back() != n) wanted.push_back(n);
  EXPECT_EQ(shown, wanted);
}

std::vector<PcKey> Times(int n, PcKey k) { return std::vector<PcKey>(n, k); }

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpScrollTest,
    ::testing::Values(
        ScrollCase{"UpOnTheFirstPageStays", {Extended(Key::Up)}, {1, 1}},
        ScrollCase{"DownLineByLine", Times(3, Extended(Key::Down)), {1, 2, 3, 4}},
        ScrollCase{"DownStopsAtTheLastPage", Times(18, Extended(Key::Down)),
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17, 17}},
        ScrollCase{"PgDnToTheEndAndPgUpBack",
                   {Extended(Key::PgDn), Extended(Key::Down), Extended(Key::Up), Extended(Key::PgUp)},
                   {1, 17, 17, 16, 1}},
        ScrollCase{"OtherKeysChangeNothing", {Ordinary(Key::Enter), Extended(Key::F1)}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpScreenTest, LinesInTheirColoursOnBlueAndTheScreenComesBack) {
  const std::vector<Cell> before(Console.cells.begin(), Console.cells.end());
  const TextWindowState window = Console.window;
  Editor.InsertMode = true;
  screen.Pause(10).Press(Key::Escape);
  ShowHelp();
  ASSERT_GE(screen.shots.size(), 1u);
  EXPECT_EQ(FirstLineShown(0), 1);
  EXPECT_EQ(screen.RowText(0, 1, 36, 44), " H E L P ");
  EXPECT_EQ(screen.At(0, 36, 1).attr, 11);
  EXPECT_EQ(screen.At(0, 1, 1).attr, 12);
  EXPECT_EQ(screen.At(0, 7, 2).attr, 14 + OnBlue);   // line 1
  EXPECT_EQ(screen.At(0, 7, 3).attr, 11 + OnBlue);   // line 2, a heading
  EXPECT_EQ(screen.At(0, 10, 4).attr, 11 + OnBlue);  // line 3
  EXPECT_EQ(screen.At(0, 7, 5).attr, 14 + OnBlue);   // line 4
  EXPECT_EQ(screen.At(0, 2, 24).attr >> 4, 1);        // cleared in blue
  EXPECT_EQ(screen.RowText(0, 25, 1, 1), "\xC8");

  EXPECT_TRUE(std::equal(before.begin(), before.end(), Console.cells.begin()));
  EXPECT_EQ(Console.window.x1, window.x1);
  EXPECT_EQ(Console.window.y2, window.y2);
  EXPECT_EQ(WhereX(), 20);
  EXPECT_EQ(WhereY(), 3);
  EXPECT_EQ(Console.cursorShape, CursorShape::Insert);  // the write mode's cursor again
}

class HelpRunTest : public ProgramTest {};

TEST_F(HelpRunTest, ShownAtStartUpBeforeTheClockDialog) {
  WriteParFile();
  keys.Press(' ');
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Row(1, 36, 44), " H E L P ");
  EXPECT_EQ(Row(2, 7, 20), "IMPORTANT! Alt");
  EXPECT_EQ(Row(10, 45, 72).find("GMT OK?"), std::string::npos);
}

TEST_F(HelpRunTest, HelpCommandAndAltHShowItAndAltHGoesOnInTheCallField) {
  WriteParFile();
  PassStartUp();
  keys.Type("HELP").Press(Key::Enter).Ext(Key::Down).Press(Key::Escape);
  // Alt-H in CALL: the help, then the call typed on where it was, the RR
  // field reached by Tab (7 over its second character).
  keys.Type("dl1a").Ext(Key::AltH).Ext(Key::PgDn).Press(Key::Escape);
  keys.Type("bc").Press(Key::Tab).Type("7").Press(Key::Enter).Type("5").Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].CALL.view(), "DL1ABC");
  EXPECT_EQ(log[0].RS.view(), "59");
  EXPECT_EQ(log[0].RR.view(), "57");
  EXPECT_EQ(log[0].NRR.view(), "005");
  // The log window again, white on green, with the logging screen under it.
  EXPECT_EQ(TextAttr(), 15 + 16 * 2);
  EXPECT_EQ(Row(6, 6, 7), "NR");
}

// The clock goes on under the help without drawing over its frame, and shows
// again once the help is closed.
TEST_F(HelpRunTest, TheClockNeverDrawsOverTheHelpWindow) {
  WriteParFile();
  PassStartUp();
  keys.Type("HELP").Press(Key::Enter).Pause(3000).Ext(Key::Left);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Row(1, 70, 80), std::string(10, '\xCD') + "\xBB");

  keys.events.clear();
  keys.nowMicros = keys.scriptMicros = 0;
  PassStartUp();
  keys.Type("HELP").Press(Key::Enter).Pause(3000).Press(Key::Escape).Pause(2000).Ext(Key::Left);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(Row(1, 71, 78), "12:00:04");
}

}  // namespace
