// The district lists and the call checks against the log, on the cells of
// the headless screen: DISTR, CHKD, the partial call check and its pages,
// the live partial list under the CALL field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "core/field_editor.h"
#include "core/program.h"
#include "model/layout.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/tally.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scoring_log.h"
#include "tests/support/screen_shots.h"
#include "tests/support/export_logs.h"
#include "tests/support/test_env.h"
#include "console/program_end.h"
#include "ui/commands.h"
#include "ui/district_lists.h"
#include "ui/screen_regions.h"

namespace {

constexpr uint8_t WhiteOnGreen = 15 + 16 * 2;
constexpr uint8_t WhiteOnBlue = 15 + 16 * 1;
constexpr uint8_t GreenOnBlue = 2 + 16 * 1;

class DistrictListsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Console.backend = &screen;
    MakeLog(100);
    // A screen of known cells, and the entry cycle's state: the log window,
    // white on green.
    SetWindow(1, 1, 80, 25);
    TextBackground(4);
    ClearWindow();
    for (int row = 1; row <= 25; ++row) {
      GotoXY(1, row);
      WriteText(std::string(79, static_cast<char>('a' + row % 26)));
    }
    SelectLogWindow();
  }
  std::vector<Cell> Cells() const { return {Console.cells.begin(), Console.cells.end()}; }
  void ExpectLogWindowState() {
    EXPECT_EQ(Console.window.x1, 2);
    EXPECT_EQ(Console.window.y1, 7);
    EXPECT_EQ(Console.window.x2, 60);
    EXPECT_EQ(Console.window.y2, 17);
    EXPECT_EQ(TextAttr(), WhiteOnGreen);
  }
  bool Command(std::string_view word) {
    bool handled = false;
    handled = RunCallFieldCommand(word);
    return handled;
  }
  // Row r (1..7) of the lower area in a shot, or on the screen now (shot -1).
  std::string Lower(int r, int shot = -1) {
    return shot < 0 ? Row(18 + r, 1, 61) : screen.RowText(shot, 18 + r, 1, 61);
  }
  void ExpectLowerEmpty(int fromRow, int shot = -1) {
    for (int r = fromRow; r <= 7; ++r) {
      EXPECT_EQ(Lower(r, shot), std::string(61, ' ')) << "lower row " << r;
      const Cell c = shot < 0 ? ReadCell(30, 18 + r) : screen.At(shot, 30, 18 + r);
      EXPECT_EQ(c.attr, WhiteOnBlue) << "lower row " << r;
    }
  }

  ScreenShots screen;
};

// --- DISTR -----------------------------------------------------------------

TEST_F(DistrictListsTest, DistrShowsTheTwentyDistrictsUntilAKey) {
  const std::vector<Cell> before = Cells();
  screen.Pause(10).Press('x').Type("yz");  // the key that closes it; the rest is flushed
  EXPECT_TRUE(Command("DISTR"));

  ASSERT_EQ(screen.shots.size(), 1u);
  const char* lines[] = {
      "AV - AVEIRO",      "BJ - BEJA",    "BR - BRAGA",  "BG - BRAGANCA",  "CB - CAST.BRANCO",
      "CO - COIMBRA",     "EV - EVORA",   "FR - FARO",   "GD - GUARDA",    "LR - LEIRIA",
      "LX - LISBOA",      "PG - PORTALEGRE", "PT - PORTO", "SR - SANTAREM", "ST - SETUBAL",
      "VC - VIANA DO C.", "VR - VILA REAL", "VS - VISEU", "AC - ACORES",    "MD - MADEIRA"};
  EXPECT_EQ(screen.RowText(0, 3, 55, 77).find(" CT PROV. "), 6u);
  EXPECT_EQ(screen.At(0, 62, 3).attr, 10);  // the title
  EXPECT_EQ(screen.At(0, 55, 3).attr, 11);  // the frame
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    const std::string line = lines[i - 1];
    // The inside is columns 56-76; a line starts in its column 3.
    EXPECT_EQ(screen.RowText(0, 3 + i, 56, 76), "  " + line + std::string(19 - line.size(), ' '));
    EXPECT_EQ(screen.At(0, 58, 3 + i).attr, WhiteOnGreen);
  }
  EXPECT_EQ(screen.RowText(0, 24, 55, 77), "\xC8" + std::string(21, '\xCD') + "\xBC");

  EXPECT_TRUE(Cells() == before);
  EXPECT_TRUE(screen.events.empty());
  ExpectLogWindowState();
}

// --- CHKD --------------------------------------------------------------------

TEST_F(DistrictListsTest, ChkdShowsTheDistrictsWorkedInGreenOnBlueWithTheCounts) {
  ContestTally.Reset();
  const std::vector<std::string> on20 = {"DL   ", "LX_   ", "K    ", "PT_   "};
  for (const std::string& key : on20) CountKey(ContestTally, 4, key);
  // 15 m: a country whose DXCC text is LX is no district.
  CountKey(ContestTally, 5, "LX   ");
  // 10 m: all 20.
  for (const DistrictRule& d : DefaultRules().districts) CountKey(ContestTally, 6, DistrictKey(d.code));

  const std::vector<Cell> before = Cells();
  screen.Pause(10).Press(' ');
  EXPECT_TRUE(Command("CHKD"));
  ASSERT_GE(screen.shots.size(), 1u);

  EXPECT_NE(screen.RowText(0, 19, 1, 75).find(" CT DISTRICTs WKD/REMAINING "), std::string::npos);
  const std::string districts =
      "AV BJ BR BG CB CO EV FR GD LR LX PG PT SR ST VC VR VS AC MD ";
  struct Line {
    int row;
    const char* band;
    const char* counts;
    std::vector<int> worked;  // district numbers in green
  } expected[] = {
      {20, "80 ", "<0/20>", {}},
      {21, "40 ", "<0/20>", {}},
      {22, "20 ", "<2/18>", {11, 13}},
      {23, "15 ", "<0/20>", {}},
      {24, "10 ", "<20/0>", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const Line& line : expected) {
    SCOPED_TRACE(line.band);
    const std::string text = std::string(line.band) + "  " + districts + line.counts;
    EXPECT_EQ(screen.RowText(0, line.row, 2, 74),
              text + std::string(73 - text.size(), ' '));
    EXPECT_EQ(screen.At(0, 2, line.row).attr, WhiteOnBlue);  // the band
    for (int j = 1; j <= 20; ++j) {
      const bool green =
          std::find(line.worked.begin(), line.worked.end(), j) != line.worked.end();
      const int col = 2 + 5 + (j - 1) * 3;
      EXPECT_EQ(screen.At(0, col, line.row).attr, green ? GreenOnBlue : WhiteOnBlue) << j;
      EXPECT_EQ(screen.At(0, col + 1, line.row).attr, green ? GreenOnBlue : WhiteOnBlue) << j;
    }
    EXPECT_EQ(screen.At(0, 2 + 65, line.row).attr, WhiteOnBlue);  // the counts
    EXPECT_EQ(screen.At(0, 74, line.row).attr, WhiteOnBlue);       // cleared in blue
  }
  EXPECT_TRUE(Cells() == before);
  ExpectLogWindowState();
}

TEST_F(DistrictListsTest, DistrictWorkedOnBandLooksOnlyAtTheCountedKeysWithoutBlanks) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int count;
    const char* text;
    bool worked;
  } cases[] = {
      {"district key", {"LX_   "}, 1, "LX_", true},
      {"country LX", {"LX   "}, 1, "LX_", false},
      {"empty list", {}, 0, "LX_", false},
      {"behind the count", {"DL   ", "LX_   "}, 1, "LX_", false},
      {"the last counted key", {"DL   ", "K    ", "LX_   "}, 3, "LX_", true},
      {"another district", {"PT_   "}, 1, "LX_", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tally holds the keys counted; those behind the count never were.
    ContestTally.Reset();
    for (int i = 0; i < c.count; ++i) CountKey(ContestTally, 3, c.keys[i]);
    EXPECT_EQ(DistrictWorkedOnBand(3, c.text), c.worked);
    EXPECT_FALSE(DistrictWorkedOnBand(2, c.text));
  }
}

// --- the partial call check ---------------------------------------------------

TEST_F(DistrictListsTest, PartialCheckLinesHoldTheQsoAndMarkANewCountry) {
  AddQso("QQ1ABC", "20 ", "LX", 6, "QQ   ").NR = "   1";
  AddQso("QQ2ABC", "40 ", "001").NR = "   2";
  AddQso("QX1ABD", "15 ", "12").NR = "   3";
  Slot(3).RR = "57";
  AddQso("AB1QQ", "10 ", "007");
  EXPECT_EQ(PartialCheckMatches("1AB", Log.CurrentQsoNr), (std::vector<uint16_t>{1, 3}));
  EXPECT_EQ(PartialCheckLine(Slot(1)), "   1 1200 QQ1ABC         20  SSB 59 LX   MULT");
  EXPECT_EQ(PartialCheckLine(Slot(3)), "   3 1200 QX1ABD         15  SSB 57 12");
  // Only QSOs before the line being edited; an empty text occurs nowhere.
  EXPECT_EQ(PartialCheckMatches("1AB", 3), (std::vector<uint16_t>{1}));
  EXPECT_TRUE(PartialCheckMatches("", Log.CurrentQsoNr).empty());

  PartialCallCheck("1AB");
  const std::string first = PartialCheckLine(Slot(1)), second = PartialCheckLine(Slot(3));
  EXPECT_EQ(Lower(1), first + std::string(61 - first.size(), ' '));
  EXPECT_EQ(Lower(2), second + std::string(61 - second.size(), ' '));
  EXPECT_EQ(ReadCell(1, 19).attr, WhiteOnBlue);
  ExpectLowerEmpty(3);
  ExpectLogWindowState();
}

TEST_F(DistrictListsTest, PadCall14FillsToFourteen) {
  EXPECT_EQ(PadCall14(""), std::string(14, ' '));
  EXPECT_EQ(PadCall14("DL1ABC"), "DL1ABC        ");
  EXPECT_EQ(PadCall14("DL1ABC/QRP/MMX"), "DL1ABC/QRP/MMX");
}

// 13 matches: 6, a key, 6, a key, 1; Escape at a page break stops; any other
// key, an extended one read whole, goes on.
struct PagingCase {
  const char* name;
  std::vector<PcKey> pageKeys;
  std::vector<std::vector<int>> pages;  // the QSOs each shown page lists
  std::vector<int> last;                // what stays when the check returns
};

class PartialCheckPagingTest : public DistrictListsTest,
                               public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PartialCheckPagingTest, SixLinesAPage) {
  const PagingCase& c = GetParam();
  for (int k = 1; k <= 15; ++k) AddQso(k == 4 || k == 9 ? "DL9ZZ" : "QQ" + std::to_string(k) + "A", "20 ");
  for (const PcKey& key : c.pageKeys) screen.Pause(10).Press(key);
  screen.Pause(10).Type("k");  // left for whoever reads next

  PartialCallCheck("QQ");

  ASSERT_EQ(screen.shots.size(), c.pages.size());
  for (size_t p = 0; p < c.pages.size(); ++p) {
    SCOPED_TRACE(p);
    for (size_t i = 0; i < c.pages[p].size(); ++i)
      EXPECT_EQ(Lower(static_cast<int>(i) + 1, static_cast<int>(p)).substr(0, 4),
                QsoNumberText(static_cast<unsigned>(c.pages[p][i])));
    ExpectLowerEmpty(static_cast<int>(c.pages[p].size()) + 1, static_cast<int>(p));
  }
  for (size_t i = 0; i < c.last.size(); ++i)
    EXPECT_EQ(Lower(static_cast<int>(i) + 1).substr(0, 4),
              QsoNumberText(static_cast<unsigned>(c.last[i])));
  ExpectLowerEmpty(static_cast<int>(c.last.size()) + 1);
  // Every page key was taken whole, and nothing more.
  EXPECT_FALSE(Console.scanPending);
  ASSERT_EQ(screen.events.size(), 1u);
  EXPECT_EQ(screen.events.front().key, Ordinary('k'));
  ExpectLogWindowState();
}

const std::vector<int> Page1{1, 2, 3, 5, 6, 7}, Page2{8, 10, 11, 12, 13, 14}, Page3{15};

INSTANTIATE_TEST_SUITE_P(
    Keys, PartialCheckPagingTest,
    ::testing::Values(
        PagingCase{"TwoKeys", {Ordinary(' '), Ordinary('x')}, {Page1, Page2}, Page3},
        PagingCase{"EscapeAtTheFirstBreak", {Ordinary(Key::Escape)}, {Page1}, {}},
        PagingCase{"EscapeAtTheSecondBreak", {Ordinary(' '), Ordinary(Key::Escape)}, {Page1, Page2}, {}},
        // Down at a break: its scan code is no second key for the next break.
        PagingCase{"ExtendedKeysReadWhole", {Extended(Key::Down), Extended(Key::Down)}, {Page1, Page2},
                   Page3},
        // An extended key whose scan code is Escape's code does not stop it.
        PagingCase{"ScanCodeOfEscapeIsNoEscape", {Extended(0x1B), Ordinary(' ')}, {Page1, Page2},
                   Page3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistrictListsTest, SixMatchesWaitOnceAndLeaveTheAreaEmpty) {
  for (int k = 1; k <= 6; ++k) AddQso("QQ" + std::to_string(k) + "A", "20 ");
  screen.Pause(10).Press(' ');
  PartialCallCheck("QQ");
  ASSERT_EQ(screen.shots.size(), 1u);
  EXPECT_EQ(Lower(6, 0).substr(0, 4), "   6");
  ExpectLowerEmpty(1);
  EXPECT_TRUE(screen.events.empty());
}

// --- the live partial list ------------------------------------------------------

TEST_F(DistrictListsTest, LiveListShowsTwentyFourCallsInFourColumnsAndKeepsTheCursor) {
  for (int k = 1; k <= 35; ++k) AddQso((k % 5 == 0 ? "DL" : "QQ") + std::to_string(k) + "Z", "20 ");
  Log.CurrentQsoNr = 2;  // the line being edited is no candidate
  GotoXY(17, 4);
  LivePartialList("QQ");

  const LiveMatches m = LivePartialMatches("QQ");
  ASSERT_EQ(m.count, 24);
  std::vector<int> qsos;
  for (int k = 1; k <= 35 && qsos.size() < 24; ++k)
    if (k % 5 != 0 && k != 2) qsos.push_back(k);
  // Six calls a column, the columns starting at 3, 17, 31 and 45.
  std::vector<std::string> rows(6, std::string(61, ' '));
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(m.qso[i], qsos[i]) << i;
    const std::string call = Slot(m.qso[i]).CALL.str();
    rows[i % 6].replace(2 + 14 * (i / 6), call.size(), call);
  }
  EXPECT_EQ(rows[0], "  QQ1Z          QQ9Z          QQ17Z         QQ24Z            ");
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(Lower(r), rows[r - 1]) << r;
    EXPECT_EQ(ReadCell(3, 18 + r).attr, WhiteOnBlue) << r;
    EXPECT_EQ(ReadCell(61, 18 + r).attr, WhiteOnBlue) << r;
  }
  // The 25th match, QQ32Z, is not shown.
  ExpectLowerEmpty(7);
  ExpectLogWindowState();
  EXPECT_EQ(WhereX(), 17);
  EXPECT_EQ(WhereY(), 4);
}

TEST_F(DistrictListsTest, LiveListSearchStopsAtTwentyFourAndSkipsTheLineEdited) {
  struct Case {
    const char* text;
    uint16_t current;
    int count;
  } cases[] = {{"QQ", 31, 24}, {"ZZ", 31, 0}, {"", 31, 0}, {"QQ7Z", 31, 1}, {"QQ7Z", 7, 0},
               {"Z", 31, 24}};
  for (int k = 1; k <= 30; ++k) AddQso("QQ" + std::to_string(k) + "Z", "20 ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Log.CurrentQsoNr = c.current;
    EXPECT_EQ(LivePartialMatches(c.text).count, c.count);
  }
}

// --- the live list with MASTER.SCP -------------------------------------------

constexpr uint8_t LightCyanOnBlue = 11 + 16 * 1;

// The lower area's six rows as the live list writes them: call i in column
// 3 + 14 * (i / 6), row 1 + i % 6.
std::vector<std::string> LiveRows(const std::vector<std::string>& calls) {
  std::vector<std::string> rows(6, std::string(61, ' '));
  for (size_t i = 0; i < calls.size(); ++i) rows[i % 6].replace(2 + 14 * (i / 6), calls[i].size(), calls[i]);
  return rows;
}

TEST_F(DistrictListsTest, LiveListFillsTheFreePlacesWithMasterScpCallsInLightCyan) {
  AddQso("DL1ABC", "20 ");
  AddQso("K1XX", "20 ");
  AddQso("DL2XYZ", "40 ");
  AddQso("DL1ABC", "15 ");  // a station worked on two bands is listed once
  ParseMasterScp("DL9ZZ\nDL1ABC\nK1DL\nW1AW\nDL2XYZ\nDL9ZZ\nDL4B\n");
  Log.CurrentQsoNr = Log.NewQsoNr;
  GotoXY(20, 5);
  LivePartialList("DL");

  // The log's first, then the file's that are not listed yet, in its order.
  const std::vector<std::string> calls = {"DL1ABC", "DL2XYZ", "DL9ZZ", "K1DL", "DL4B"};
  const std::vector<std::string> rows = LiveRows(calls);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(Lower(r), rows[r - 1]) << r;
  ExpectLowerEmpty(7);
  for (size_t i = 0; i < calls.size(); ++i) {
    const int col = 3 + 14 * static_cast<int>(i / 6), row = 19 + static_cast<int>(i % 6);
    for (size_t c = 0; c < calls[i].size(); ++c)
      EXPECT_EQ(ReadCell(col + static_cast<int>(c), row).attr, i < 2 ? WhiteOnBlue : LightCyanOnBlue)
          << calls[i];
  }
  EXPECT_EQ(ReadCell(30, 19).attr, WhiteOnBlue);  // the rest of the area stays white on blue
  const LiveMatches m = LiveListMatches("DL");
  EXPECT_EQ(m.count, 2);
  ASSERT_EQ(m.scpCount, 3);
  EXPECT_EQ(m.scp[0], "DL9ZZ");
  ExpectLogWindowState();
  EXPECT_EQ(WhereX(), 20);
  EXPECT_EQ(WhereY(), 5);
}

TEST_F(DistrictListsTest, LiveListWithMasterScpStopsAtTwentyFour) {
  std::string scp;
  for (int k = 1; k <= 40; ++k) scp += "QQ" + std::to_string(k) + "S\n";
  ParseMasterScp(scp);
  struct Case {
    int logged;     // QSOs QQ1L, QQ2L, ... in the log
    int fromScp;    // then the first calls of the file
  } cases[] = {{0, 24}, {5, 19}, {23, 1}, {24, 0}, {30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    MakeLog(100);
    for (int k = 1; k <= c.logged; ++k) AddQso("QQ" + std::to_string(k) + "L", "20 ");
    Log.CurrentQsoNr = Log.NewQsoNr;
    LivePartialList("QQ");
    const LiveMatches m = LiveListMatches("QQ");
    EXPECT_EQ(m.count, std::min(c.logged, 24));
    ASSERT_EQ(m.scpCount, c.fromScp);
    std::vector<std::string> calls;
    for (int i = 0; i < m.count; ++i) calls.push_back("QQ" + std::to_string(i + 1) + "L");
    for (int i = 0; i < m.scpCount; ++i) {
      calls.push_back("QQ" + std::to_string(i + 1) + "S");
      EXPECT_EQ(m.scp[i], calls.back());
    }
    const std::vector<std::string> rows = LiveRows(calls);
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(Lower(r), rows[r - 1]) << r;
  }
}

TEST_F(DistrictListsTest, AltPStaysACheckOfTheLogAlone) {
  AddQso("DL1ABC", "20 ");
  ParseMasterScp("DL9ZZ\nDL1ABC\n");
  Log.CurrentQsoNr = Log.NewQsoNr;
  PartialCallCheck("DL");
  EXPECT_EQ(Lower(1).substr(0, 20), "   1 1200 DL1ABC    ");
  ExpectLowerEmpty(2);
  EXPECT_EQ(Row(19, 1, 61).find("DL9ZZ"), std::string::npos);
}

// With MASTER.SCP the CALL editor lists from the first QSO on.
TEST_F(DistrictListsTest, WithMasterScpTheEditorListsOnAnEmptyLogToo) {
  MakeLog(100);
  ParseMasterScp("QQ1S\n");
  screen.Type("qq").Press(Key::Enter);
  EXPECT_EQ(EditCallField(14, Entry.EntryRow, 14, Slot(Log.CurrentQsoNr).CALL), Exit::Accepted);
  EXPECT_EQ(Lower(1).substr(0, 10), "  QQ1S    ");
  EXPECT_EQ(ReadCell(3, 19).attr, LightCyanOnBlue);
}

// The CALL editor calls the list after a key that changed the call, when a
// QSO is logged and the call has two characters or more.
TEST_F(DistrictListsTest, TheCallEditorListsAfterEachChangeOfTwoCharactersOrMore) {
  struct Case {
    const char* name;
    int logged;
    std::vector<PcKey> keys;
    const char* shown;  // lower row 1 after the keys, columns 1-10
  } cases[] = {
      {"one character", 3, {Ordinary('q')}, "xxxxxxxxxx"},
      {"two characters", 3, {Ordinary('q'), Ordinary('Q')}, "  QQ1A    "},
      {"empty log", 0, {Ordinary('q'), Ordinary('q')}, "xxxxxxxxxx"},
      // Cut back to one character, the list of QQ goes: it is not the call's.
      {"Backspace to one", 3, {Ordinary('q'), Ordinary('q'), Ordinary(Key::Backspace)}, "          "},
      {"Backspace to none", 3, {Ordinary('q'), Ordinary('q'), Ordinary(Key::Backspace),
                                Ordinary(Key::Backspace)}, "          "},
      {"Backspace to two", 3, {Ordinary('z'), Ordinary('z'), Ordinary('1'), Ordinary(Key::Backspace),
                               Ordinary(Key::Backspace), Ordinary(Key::Backspace), Ordinary('q'),
                               Ordinary('q'), Ordinary('1'), Ordinary(Key::Backspace)},
       "  QQ1A    "},
      {"no match", 3, {Ordinary('z'), Ordinary('z')}, "          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLog(100);
    for (int k = 1; k <= c.logged; ++k) AddQso("QQ" + std::to_string(k) + "A", "20 ");
    Entry.EntryRow = static_cast<uint8_t>(c.logged + 1);
    SetRegion(Region::LowerArea);
    TextBackground(0);
    ClearWindow();
    for (int r = 1; r <= 7; ++r) {
      GotoXY(1, r);
      WriteText(std::string(60, 'x'));
    }
    SelectLogWindow();
    for (const PcKey& k : c.keys) screen.Press(k);
    screen.Press(Key::Enter);
    EXPECT_EQ(EditCallField(14, Entry.EntryRow, 14, Slot(Log.CurrentQsoNr).CALL), Exit::Accepted);
    EXPECT_EQ(Lower(1).substr(0, 10), c.shown);
    if (std::string(c.shown) == "xxxxxxxxxx") {
      EXPECT_NE(ReadCell(5, 19).attr, WhiteOnBlue);  // never drawn over
    }
  }
}

// --- the commands and Alt-P in a whole run ------------------------------------------

class DistrictListsRunTest : public ProgramTest {};

TEST_F(DistrictListsRunTest, AltPChecksTheCallTypedAndTheFieldGoesOn) {
  WriteParFile();
  WriteFile("TEST.LOG", PreparedLogBytes(20));  // DL1A .. DL20A
  PassStartUp();
  keys.Type("dl1").Ext(Key::AltP).Pause(10).Press(' ');
  EXPECT_EQ(Run(), ScriptEndedStatus);
  // DL1A and DL10A..DL19A: 6 lines, a key, the last 5 stay.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Row(19 + i, 1, 28),
              QsoNumberText(15 + i) + " 1100 " + PadCall14("DL" + std::to_string(15 + i) + "A") + " 20 ")
        << i;
  EXPECT_EQ(Row(24, 1, 61), std::string(61, ' '));
  // The same CALL field is edited on, the cursor after the call.
  EXPECT_EQ(Slot(21).CALL.view(), "DL1");
  EXPECT_EQ(CursorScreenCol(), 15 + 3);
  EXPECT_EQ(CursorScreenRow(), 6 + Entry.EntryRow);
}

// A MASTER.SCP in the contest directory, damaged lines and all, fills the
// live list of a whole run; --scp off leaves it to the log.
TEST_F(DistrictListsRunTest, MasterScpOfTheContestDirectoryInTheLiveListAndNotWithScpOff) {
  WriteParFile();
  WriteFile("TEST.LOG", PreparedLogBytes(2));  // DL1A, DL2A
  WriteFile("MASTER.SCP", "# list\r\nDL7QQ\r\ndl1a\r\nDL 5X\r\n\xFF\r\n\r\nDL8RR\r\n");
  for (const char* scp : {"", "off"}) {
    SCOPED_TRACE(scp);
    keys.events.clear();
    keys.nowMicros = keys.scriptMicros = 0;
    PassStartUp();
    keys.Type("dl");
    WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    Options = RunOptions{};
    Options.contestArg = "TEST";
    Options.scpSystemFile.clear();
    Options.scpFile = scp;
    EXPECT_EQ(RunProgram(keys, err), ScriptEndedStatus);
    const bool on = *scp == '\0';
    EXPECT_EQ(Row(19, 1, 61), on ? LiveRows({"DL1A", "DL2A", "DL7QQ", "DL8RR"})[0]
                                 : LiveRows({"DL1A", "DL2A"})[0]);
    EXPECT_EQ(Row(20, 1, 61), on ? LiveRows({"DL1A", "DL2A", "DL7QQ", "DL8RR"})[1]
                                 : LiveRows({"DL1A", "DL2A"})[1]);
    EXPECT_EQ(ReadCell(3, 20).attr, WhiteOnBlue);
    if (on) {
      EXPECT_EQ(ReadCell(3, 21).attr, LightCyanOnBlue);
      EXPECT_EQ(MasterScp.damagedLines, 2u);
    }
  }
}

TEST_F(DistrictListsRunTest, DistrAndChkdTypedIntoTheCallField) {
  WriteParFile();
  PassStartUp();
  keys.Type("DISTR").Press(Key::Enter).Pause(10).Press(' ');
  keys.Pause(10).Type("CHKD").Press(Key::Enter);  // later: DISTR drops keys typed ahead
  EXPECT_EQ(Run(), ScriptEndedStatus);
  // In CHKD's wait: its window over the lower area, DISTR's gone.
  EXPECT_EQ(Row(20, 2, 10), "80   AV B");
  EXPECT_EQ(Row(4, 56, 60).find("AV -"), std::string::npos);
  // Nothing was logged; the CALL field was emptied after DISTR.
  EXPECT_EQ(Log.NewQsoNr, 1);
  EXPECT_EQ(Slot(1).CALL.view(), "CHKD");
}

}  // namespace
