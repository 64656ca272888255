// Moving the entry line through the log window, jumps, and the band and
// points keys, driven through the CALL editor on the headless backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "core/field_editor.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "tests/support/log_window.h"
#include "tests/support/export_logs.h"
#include "tests/support/test_env.h"
#include "ui/log_view.h"

namespace {

// Two UTC texts that cannot be confused: MakeLog draws the page with the first, MarkForRedraw then
// puts the second into the records alone. The second on screen therefore proves that a line was
// drawn again afterwards. Both are four characters, to fill log columns 9..12.
constexpr const char* LoggedUtc = "1200";
constexpr const char* RedrawnUtc = "9999";

// MakeLog sets up records, shared state and screen together, because the editors under test read
// all three. Tests that look for a redraw call MarkForRedraw after it and before the first key.
class NavigationTest : public TempDirTest {
 protected:
  // A log of `logged` QSOs on 20 m in slots 1..capacity, the entry line on
  // QSO current at row, and that page drawn as the entry cycle would show it.
  void MakeLog(int logged, uint16_t current, uint8_t row, uint16_t capacity = 250) {
    // logged must stay below capacity, since slot logged + 1 is written further down as the new
    // line.
    Log.LogCapacity = capacity;
    AllocateLog();
    for (uint16_t k = 1; k <= capacity; ++k) {
      QsoRecord& q = Slot(k);
      if (k <= logged) {
        q.UTC = LoggedUtc;
        q.BAND = "20 ";
        q.CALL = "DL" + std::to_string(k) + "AA";
        q.RS = "59";
        q.RR = "59";
        q.NRR = "001";
        q.P = 3;
      }
    }
    // The new line is the slot behind the last logged QSO. It has its reports preset but no UTC,
    // band or call.
    Log.NewQsoNr = static_cast<uint16_t>(logged + 1);
    Slot(Log.NewQsoNr).RS = "59";
    Slot(Log.NewQsoNr).RR = "59";
    Log.CurrentQsoNr = current;
    Entry.EntryRow = row;
    // Colours and window are set before clearing and drawing, so the whole page gets white on
    // green, and this window stays current for the editor that runs next.
    TextBackground(2);
    SetWindow(2, 7, 60, 17);
    TextColor(15);
    ClearWindow();
    // Row r shows QSO current - row + r: with QSO 20 on row 5, row 1 shows 16 and row 11 shows 26.
    // The sum is kept in an int because it can fall below 1; such rows are drawn as number 0
    // instead of wrapping to a huge unsigned one.
    for (int r = 1; r <= 11; ++r) {
      const int k = current - row + r;
      DrawLogLine(static_cast<uint16_t>(k < 1 ? 0 : k), r);
    }
  }

  // From now on a page redraw shows RedrawnUtc on the logged lines it draws.
  void MarkForRedraw() {
    // Stops before the new line, which has no UTC to replace. Nothing is drawn here.
    for (uint16_t k = 1; k < Log.NewQsoNr; ++k) Slot(k).UTC = RedrawnUtc;
  }

  // One visit to the CALL field of the entry line with the scripted keys.
  Exit EditCall() {
    // Row and record are looked up again on each call, so calling this repeatedly follows the
    // entry line as the keys move it.
    return EditCallField(14, Entry.EntryRow, 14, Slot(Log.CurrentQsoNr).CALL);
  }
};

// One matching row is enough. The result means something only after MarkForRedraw; without it no
// line can show the marker, and the answer is false even after a redraw.
bool PageWasRedrawn() {
  for (int r = 1; r <= 11; ++r)
    if (LogRow(r, 9, 12) == RedrawnUtc) return true;
  return false;
}

// Screen coordinates of the log window, the same as in MakeLog. A move or dialog that switches
// windows has to restore them, or later output lands in the wrong place.
bool LogWindowIsCurrent() {
  const TextWindowState& w = Console.window;
  return w.x1 == 2 && w.y1 == 7 && w.x2 == 60 && w.y2 == 17;
}

// Table rows print as their names in test output.
template <typename Case>
  requires requires(const Case& c) { c.name; }
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// structs. The constraint limits it to types with a name member.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The name becomes part of the test's name, so within a suite it must be unique and made of
// letters, digits or underscores.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// One row of the move table: the starting position, a key pressed a number of times, and the
// position expected after the last press.
struct MoveCase {
  const char* name;
  int logged;
  uint16_t fromQso;
  uint8_t fromRow;
  uint8_t scan;
  int presses;
  uint16_t toQso;
  uint8_t toRow;
  // True if at least one logged line is expected to be drawn again, which happens when the target
  // lies outside the page shown.
  bool redraws;
};

class NavigationMoveTest : public NavigationTest,
                           public ::testing::WithParamInterface<MoveCase> {};

// Each press is a separate visit to the field, as a move ends the edit. The row and screen are
// checked after every press, the final position and redraw only at the end.
TEST_P(NavigationMoveTest, EntryLineMovesAndTheWindowFollows) {
  const MoveCase& c = GetParam();
  MakeLog(c.logged, c.fromQso, c.fromRow);
  MarkForRedraw();
  // In the CALL field the page keys report a different exit from the single-line moves and
  // Ctrl-Home.
  const Exit wantExit =
      c.scan == Key::PgUp || c.scan == Key::PgDn ? Exit::ReopenAfterPage : Exit::Reopen;
  for (int i = 0; i < c.presses; ++i) {
    SCOPED_TRACE(i);
    keys.Ext(c.scan);
    EXPECT_EQ(EditCall(), wantExit);
    ExpectEntryLineInPlace();
  }
  EXPECT_EQ(Log.CurrentQsoNr, c.toQso);
  EXPECT_EQ(Entry.EntryRow, c.toRow);
  EXPECT_EQ(PageWasRedrawn(), c.redraws);
  EXPECT_TRUE(LogWindowIsCurrent());
  EXPECT_EQ(Console.cursorShape, CursorShape::Overwrite);
}

// A page is eleven lines. Page Down from QSO 2 gives 2 + 11 = 13 on row 11; from 25 it would give
// 36 and stops on the new line, 31. Page Up from QSO 5 would pass the start and stops on QSO 1,
// already visible on row 1, so nothing is redrawn.
INSTANTIATE_TEST_SUITE_P(
    Moves, NavigationMoveTest,
    ::testing::Values(
        MoveCase{"UpFiveTimesOnFiveQsos", 5, 6, 6, Key::Up, 5, 1, 1, false},
        MoveCase{"UpOnTopRowRedraws", 30, 12, 1, Key::Up, 1, 11, 1, true},
        MoveCase{"DownOnBottomRowRedraws", 30, 20, 11, Key::Down, 1, 21, 11, true},
        MoveCase{"DownWithinThePage", 30, 20, 5, Key::Down, 3, 23, 8, false},
        MoveCase{"PageDownFromQso2Of30", 30, 2, 2, Key::PgDn, 1, 13, 11, true},
        MoveCase{"PageDownStopsOnTheNewLine", 30, 25, 11, Key::PgDn, 1, 31, 11, true},
        MoveCase{"PageUpElevenLines", 30, 20, 11, Key::PgUp, 1, 9, 1, true},
        MoveCase{"PageUpStopsOnQso1", 30, 5, 5, Key::PgUp, 1, 1, 1, false},
        MoveCase{"CtrlHomeWithinThePage", 5, 6, 6, Key::CtrlHome, 1, 1, 1, false}),
    CaseName<MoveCase>);

struct IgnoredKeyCase {
  const char* name;
  uint16_t fromQso;
  uint8_t fromRow;
  uint8_t scan;
};

class NavigationIgnoredKeyTest : public NavigationTest,
                                 public ::testing::WithParamInterface<IgnoredKeyCase> {};

// A move past either end is refused by the editor, which goes on editing.
TEST_P(NavigationIgnoredKeyTest, MovePastTheEndDoesNothing) {
  const IgnoredKeyCase& c = GetParam();
  MakeLog(5, c.fromQso, c.fromRow);
  MarkForRedraw();
  // A refused key does not end the visit, so the Enter is what returns Accepted. Had the key moved
  // the line, the visit would have ended with Reopen and the Enter would still be waiting.
  keys.Ext(c.scan).Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Accepted);
  EXPECT_EQ(Log.CurrentQsoNr, c.fromQso);
  EXPECT_EQ(Entry.EntryRow, c.fromRow);
  EXPECT_FALSE(PageWasRedrawn());
  ExpectEntryLineInPlace();
}

INSTANTIATE_TEST_SUITE_P(Ends, NavigationIgnoredKeyTest,
                         ::testing::Values(IgnoredKeyCase{"SixthUp", 1, 1, Key::Up},
                                           IgnoredKeyCase{"PageUpOnQso1", 1, 1, Key::PgUp},
                                           IgnoredKeyCase{"CtrlHomeOnQso1", 1, 1, Key::CtrlHome},
                                           IgnoredKeyCase{"DownOnNewLine", 6, 6, Key::Down},
                                           IgnoredKeyCase{"PageDownOnNewLine", 6, 6, Key::PgDn},
                                           IgnoredKeyCase{"CtrlEndOnNewLine", 6, 6, Key::CtrlEnd}),
                         CaseName<IgnoredKeyCase>);

// Starting position, the scrolling key, and the row the entry line is on when the scroll is
// interrupted.
struct ScrollCase {
  const char* name;
  uint8_t scan;
  uint16_t fromQso;
  uint8_t fromRow;
  uint8_t toRow;
  PcKey stop;  // the key pressed during the scroll
};

class NavigationScrollTest : public NavigationTest,
                             public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(NavigationScrollTest, ScrollIsVisibleAndTheStoppingKeyIsDropped) {
  const ScrollCase& c = GetParam();
  MakeLog(200, c.fromQso, c.fromRow);
  // Three moments: the scroll starts, the stop key falls due while it is running, and the Enter
  // comes so much later that it must still be waiting when the edit returns.
  keys.Ext(c.scan).Pause(300).Press(c.stop).Pause(60000).Press(Key::Enter);
  // presents is a running count that may already include earlier output, so only the difference is
  // compared.
  const int presentsBefore = keys.presents;
  EXPECT_EQ(EditCall(), Exit::Reopen);

  // Stopped by the key well before the end, after the page had scrolled.
  const int moved = std::abs(Log.CurrentQsoNr - c.fromQso);
  EXPECT_GT(moved, 20);
  EXPECT_LT(moved, 80);
  EXPECT_EQ(Entry.EntryRow, c.toRow);
  ExpectEntryLineInPlace();
  // Every page of the scroll was shown for a moment.
  const int pages = moved - 10;
  // The first ten steps only carry the entry line across the page, from row 1 to 11 or back; each
  // later step shifts the page by one. After 45 steps that makes 35 pages, each presented at least
  // once.
  EXPECT_GE(keys.presents - presentsBefore, pages);
  EXPECT_GE(keys.nowMicros, pages * 8000LL);
  // The stopping key was dropped; the key scripted for later is still to come.
  EXPECT_FALSE(KeyPressed());
  // An assertion that ends the test, because front() on an empty queue would be undefined.
  ASSERT_EQ(keys.events.size(), 1u);
  EXPECT_EQ(keys.events.front().key, Ordinary(Key::Enter));
  EXPECT_EQ(Console.cursorShape, CursorShape::Overwrite);
}

INSTANTIATE_TEST_SUITE_P(Scrolls, NavigationScrollTest,
                         ::testing::Values(
                             ScrollCase{"CtrlEnd", Key::CtrlEnd, 1, 1, 11, Ordinary('X')},
                             ScrollCase{"CtrlHome", Key::CtrlHome, 201, 11, 1, Ordinary('X')},
                             // A key that would move the line again is dropped as well.
                             ScrollCase{"CtrlEndStoppedByUp", Key::CtrlEnd, 1, 1, 11,
                                        Extended(Key::Up)}),
                         CaseName<ScrollCase>);

TEST_F(NavigationTest, CtrlHomeWithoutAKeyScrollsToQso1) {
  MakeLog(200, 201, 11);
  // Insert mode makes the last check meaningful: the cursor shape after the scroll has to follow
  // the mode, not simply return to Overwrite.
  Editor.InsertMode = true;
  keys.Ext(Key::CtrlHome).Pause(60000).Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Reopen);
  EXPECT_EQ(Log.CurrentQsoNr, 1);
  EXPECT_EQ(Entry.EntryRow, 1);
  ExpectEntryLineInPlace();
  EXPECT_EQ(keys.events.size(), 1u);  // a key still to come is not flushed
  EXPECT_EQ(Console.cursorShape, CursorShape::Insert);
}

TEST_F(NavigationTest, CtrlEndWithoutAKeyReachesTheNewLine) {
  MakeLog(200, 150, 1);
  keys.Ext(Key::CtrlEnd).Pause(60000).Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Reopen);
  EXPECT_EQ(Log.CurrentQsoNr, 201);
  EXPECT_EQ(Entry.EntryRow, 11);
  ExpectEntryLineInPlace();
}

// The target is placed on row 1, so rows 1 to 3 show QSOs 3 to 5 and everything below is without a
// logged QSO.
TEST_F(NavigationTest, JumpToQso3Of5ShowsNumberedEmptySlotsBelow) {
  MakeLog(5, 6, 6);
  keys.Ext(Key::Alt1).Type("3").Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Reopen);
  EXPECT_EQ(Log.CurrentQsoNr, 3);
  EXPECT_EQ(Entry.EntryRow, 1);
  ExpectEntryLineInPlace();
  EXPECT_EQ(LogRow(1, 14, 19), "DL3AA ");
  EXPECT_EQ(LogRow(3, 14, 19), "DL5AA ");
  for (int r = 4; r <= 11; ++r) {  // the new line 6 and the empty slots 7..13
    SCOPED_TRACE(r);
    // Columns 9..27 take in UTC and call. The line number to their left and the new line's preset
    // reports to their right are not blank and are left out.
    EXPECT_EQ(LogRow(r, 9, 27), std::string(19, ' '));
  }
  EXPECT_TRUE(LogWindowIsCurrent());
  // Window column c is screen column c + 1 and window row r is screen row r + 6, so this is column
  // 4 of row 4. The attribute is foreground plus 16 times background.
  EXPECT_EQ(ReadCell(2 + 3, 7 + 3).attr, 15 + 16 * 2);  // the page redrawn white on green
  // Screen column 15 is window column 14, where the CALL field begins.
  EXPECT_EQ(CursorScreenCol(), 2 + 13);
  EXPECT_EQ(CursorScreenRow(), 7);
}

TEST_F(NavigationTest, JumpDialogAsksForTheNumber) {
  MakeLog(5, 6, 6);
  // Without an Enter the dialog runs out of keys and is left by the exception, so its window is
  // still on screen to be read.
  keys.Ext(Key::Alt1).Type("3");
  EXPECT_THROW(EditCall(), ProgramExit);  // the script ends inside the dialog
  EXPECT_NE(Row(22, 23, 41).find(" JUMP TO "), std::string::npos);
  EXPECT_EQ(Row(23, 24, 35), "  QSO Nr : 3");
  // The low four bits are the foreground colour. ReadCell takes the column first, whereas Row
  // takes the row first.
  EXPECT_EQ(ReadCell(26, 23).attr & 0x0F, 15);
}

class NavigationJumpInputTest : public NavigationTest,
                                public ::testing::WithParamInterface<const char*> {};

// Starts on QSO 4 of 5, and the whole position has to survive the dialog. The exit is Reopen even
// though no jump takes place.
TEST_P(NavigationJumpInputTest, InputThatNamesNoLoggedQsoIsIgnored) {
  MakeLog(5, 4, 4);
  std::vector<std::string> before;
  for (int r = 1; r <= 25; ++r) before.push_back(Row(r));
  keys.Ext(Key::Alt1).Type(GetParam()).Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Reopen);
  EXPECT_EQ(Log.CurrentQsoNr, 4);
  EXPECT_EQ(Entry.EntryRow, 4);
  EXPECT_TRUE(LogWindowIsCurrent());
  // The rows below the log window, where the dialog opens, must have their old content back. The
  // saved rows count from 0, the screen rows from 1.
  for (int r = 19; r <= 25; ++r) EXPECT_EQ(Row(r), before[r - 1]) << "row " << r;
  ExpectEntryLineInPlace();
}

// With 5 QSOs logged, 6 is the new line and does not count as logged. 70000 does not fit the
// 16-bit QSO number, and 2X is refused as a whole although it starts with a valid number.
INSTANTIATE_TEST_SUITE_P(Inputs, NavigationJumpInputTest,
                         ::testing::Values("0", "AB", "6", "9", "", "70000", "2X"));

struct EndJumpCase {
  const char* name;
  int logged;
  uint8_t scan;
  uint16_t toQso;  // 0: stays
  uint8_t toRow;
};

class NavigationEndJumpTest : public NavigationTest,
                              public ::testing::WithParamInterface<EndJumpCase> {};

TEST_P(NavigationEndJumpTest, AltBAndAltEOnlyFromTenQsos) {
  const EndJumpCase& c = GetParam();
  const auto newLine = static_cast<uint16_t>(c.logged + 1);
  // Below ten QSOs the new line stands on the row of its own number, such as row 10 for 9 logged;
  // from ten on it stands on row 11.
  const uint8_t startRow = c.logged < 10 ? static_cast<uint8_t>(newLine) : 11;
  // Alt-E starts on QSO 3 and Alt-B on the new line, so that a jump carried out always changes the
  // position.
  const uint16_t startQso = c.scan == Key::AltE ? 3 : newLine;
  const uint8_t row = c.scan == Key::AltE ? 3 : startRow;
  MakeLog(c.logged, startQso, row);
  keys.Ext(c.scan);
  // The exit is the same whether the jump is made or not; only the position below tells them
  // apart.
  EXPECT_EQ(EditCall(), Exit::Reopen);
  EXPECT_EQ(Log.CurrentQsoNr, c.toQso == 0 ? startQso : c.toQso);
  EXPECT_EQ(Entry.EntryRow, c.toQso == 0 ? row : c.toRow);
  ExpectEntryLineInPlace();
}

INSTANTIATE_TEST_SUITE_P(Counts, NavigationEndJumpTest,
                         ::testing::Values(EndJumpCase{"AltBOn5", 5, Key::AltB, 0, 0},
                                           EndJumpCase{"AltBOn9", 9, Key::AltB, 0, 0},
                                           EndJumpCase{"AltEOn9", 9, Key::AltE, 0, 0},
                                           EndJumpCase{"AltBOn10", 10, Key::AltB, 1, 1},
                                           EndJumpCase{"AltEOn10", 10, Key::AltE, 11, 11},
                                           EndJumpCase{"AltBOn30", 30, Key::AltB, 1, 1},
                                           EndJumpCase{"AltEOn30", 30, Key::AltE, 31, 11}),
                         CaseName<EndJumpCase>);

// Bands are numbers here: 1 is 160 m, 2 is 80 m, and so on up to 6 for 10 m.
struct NewLineBandCase {
  const char* name;
  uint8_t from;
  uint8_t scan;
  uint8_t to;
};

class NavigationNewLineBandTest : public NavigationTest,
                                  public ::testing::WithParamInterface<NewLineBandCase> {};

TEST_P(NavigationNewLineBandTest, BandKeysCycleNewQsos80To10) {
  const NewLineBandCase& c = GetParam();
  MakeLog(5, 6, 6);
  // The new line takes its band from this shared value, not from its record, so the start is set
  // here.
  Entry.CurrentBand = c.from;
  keys.Ext(c.scan);
  EXPECT_EQ(EditCall(), Exit::ReopenAfterPage);
  EXPECT_EQ(Entry.CurrentBand, c.to);
  // The statistics were redrawn with only that band's row marked (band b on screen row b + 6).
  const uint8_t plain = ReadCell(63, (c.to == 2 ? 3 : 2) + 6).attr;
  // plain comes from a row expected to be unmarked: that of band 2, or of band 3 when band 2 is
  // the chosen one. Bands 2 to 6 are on screen rows 8 to 12.
  for (int b = 2; b <= 6; ++b) {
    if (b == c.to)
      EXPECT_NE(ReadCell(63, b + 6).attr, plain) << "band " << b;
    else
      EXPECT_EQ(ReadCell(63, b + 6).attr, plain) << "band " << b;
  }
  EXPECT_TRUE(LogWindowIsCurrent());
  ExpectEntryLineInPlace();
}

// The cycle runs over 2 to 6 and leaves out 1. Starting from 1, Alt-F1 enters at 2 and Alt-F2 at
// 6. The Ctrl keys leave the band alone but end the visit with the same exit.
INSTANTIATE_TEST_SUITE_P(
    Bands, NavigationNewLineBandTest,
    ::testing::Values(NewLineBandCase{"AltF1From10m", 6, Key::AltF1, 2},
                      NewLineBandCase{"AltF2From80m", 2, Key::AltF2, 6},
                      NewLineBandCase{"AltF1From20m", 4, Key::AltF1, 5},
                      NewLineBandCase{"AltF2From20m", 4, Key::AltF2, 3},
                      NewLineBandCase{"AltF1From160m", 1, Key::AltF1, 2},
                      NewLineBandCase{"AltF2From160m", 1, Key::AltF2, 6},
                      NewLineBandCase{"CtrlF1", 3, Key::CtrlF1, 3},
                      NewLineBandCase{"CtrlPgDn", 3, Key::CtrlPgDn, 3}),
    CaseName<NewLineBandCase>);

TEST_F(NavigationTest, AltF1FiveTimesVisitsEveryBandButTopBand) {
  MakeLog(5, 6, 6);
  Entry.CurrentBand = 2;
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    // One key per visit, because a band key ends the edit. The fifth press wraps from 6 to 2.
    keys.Ext(Key::AltF1);
    EditCall();
    seen.push_back(Entry.CurrentBand);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 2}));
}

// Bands are the three-character texts of the record here, with the trailing blank included in the
// comparison.
struct LoggedBandCase {
  const char* name;
  const char* from;
  std::vector<uint8_t> scans;
  const char* to;
};

class NavigationLoggedBandTest : public NavigationTest,
                                 public ::testing::WithParamInterface<LoggedBandCase> {};

TEST_P(NavigationLoggedBandTest, BandKeysReachAllSixBandsWithoutScoring) {
  const LoggedBandCase& c = GetParam();
  MakeLog(5, 3, 3);
  Slot(3).BAND = c.from;
  // Gives the tally figures other than zero, so that a band key that scored by mistake would show
  // as a difference.
  for (int i = 0; i < 5; ++i) CountKey(ContestTally, 4, "", 3);  // 5 QSOs, 15 points on 20 m
  const ScoreFigures before = ContestTally.Totals();
  for (uint8_t scan : c.scans) {
    keys.Ext(scan);
    EXPECT_EQ(EditCall(), Exit::ReopenAfterPage);
  }
  EXPECT_EQ(Slot(3).BAND.view(), c.to);
  // The band for new QSOs must not follow a change made to a logged one.
  EXPECT_EQ(Entry.CurrentBand, 4);
  EXPECT_EQ(ContestTally.Totals().qsos, before.qsos);
  EXPECT_EQ(ContestTally.Totals().points, before.points);
  EXPECT_EQ(Log.CurrentQsoNr, 3);
  ExpectEntryLineInPlace();
}

// Unlike on the new line, 160 m is part of this cycle: 80 m down gives 160 m, then 10 m. An
// unknown band text behaves as if it stood just before 160 m, so Alt-F1 turns it into 160.
INSTANTIATE_TEST_SUITE_P(
    Bands, NavigationLoggedBandTest,
    ::testing::Values(LoggedBandCase{"AltF2From80m", "80 ", {Key::AltF2}, "160"},
                      LoggedBandCase{"AltF2TwiceFrom80m", "80 ", {Key::AltF2, Key::AltF2}, "10 "},
                      LoggedBandCase{"AltF1From10m", "10 ", {Key::AltF1}, "160"},
                      LoggedBandCase{"AltF1From160m", "160", {Key::AltF1}, "80 "},
                      LoggedBandCase{"AltF1TwiceFrom20m", "20 ", {Key::AltF1, Key::AltF1}, "10 "},
                      LoggedBandCase{"CtrlF2", "20 ", {Key::CtrlF2}, "20 "},
                      // A damaged band stays until a band key gives it a real one.
                      LoggedBandCase{"CtrlPgUpOnDamagedBand", "XX ", {Key::CtrlPgUp}, "XX "},
                      LoggedBandCase{"AltF1OnDamagedBand", "XX ", {Key::AltF1}, "160"}),
    CaseName<LoggedBandCase>);

// Points before and after the keys, which are all pressed within a single visit.
struct PointsCase {
  const char* name;
  const char* band;
  uint8_t fromP;
  std::vector<uint8_t> scans;
  uint8_t toP;
  int bandDelta;  // change of BandPoints on 20 m
};

class NavigationPointsTest : public NavigationTest,
                             public ::testing::WithParamInterface<PointsCase> {};

TEST_P(NavigationPointsTest, CtrlPChangesPointsWithin0To9) {
  const PointsCase& c = GetParam();
  MakeLog(5, 2, 2);
  Slot(2).BAND = c.band;
  Slot(2).P = c.fromP;
  // Counting works on a copy, so slot 2 keeps its own fields whatever Count does to the record it
  // is given.
  QsoRecord counted = Slot(2);
  ContestTally.Count(2, counted);  // counted on its band, as the log load leaves it
  // 20 points on 20 m in all.
  CountKey(ContestTally, 4, "", static_cast<uint8_t>(20 - ContestTally.Points(4)));
  // Band 4 stands at 20 now: after counting a QSO worth 9, another 11 were added, and with the
  // damaged band the full 20. DownAt9 must therefore end at 19.
  const auto before = ContestTally.Totals().points;
  keys.Press(Key::CtrlP);
  for (uint8_t scan : c.scans) keys.Ext(scan);
  // The Escape leaves the points and the Enter leaves the CALL field; without the second the edit
  // would run out of keys.
  keys.Press(Key::Escape).Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Accepted);  // editing went on after the points
  EXPECT_EQ(Slot(2).P, c.toP);
  EXPECT_EQ(LogRow(2, 44, 44), std::to_string(c.toP));
  auto want = before;
  want[4] += c.bandDelta;
  // All bands are compared at once, which also shows that none but 20 m changed.
  EXPECT_EQ(ContestTally.Totals().points, want);
  // The statistics show the new 20 m points (POI column of the 20 m row).
  char poi[16];
  std::snprintf(poi, sizeof poi, "%5d", static_cast<int>(want[4]));
  EXPECT_EQ(Row(10, 75, 79), poi);
  EXPECT_EQ(Slot(2).CALL.view(), "DL2AA");  // the Escape ended the points, not the call
  EXPECT_EQ(Console.cursorShape, CursorShape::Overwrite);
  EXPECT_TRUE(LogWindowIsCurrent());
}

// Up at 9 and Down at 0 hold the value. Left and Page Up are swallowed without moving the entry
// line. With an unknown band the record still goes from 3 to 4, but no band total follows.
INSTANTIATE_TEST_SUITE_P(
    Points, NavigationPointsTest,
    ::testing::Values(PointsCase{"UpAt9", "20 ", 9, {Key::Up}, 9, 0},
                      PointsCase{"DownAt9", "20 ", 9, {Key::Down}, 8, -1},
                      PointsCase{"DownAt0", "20 ", 0, {Key::Down}, 0, 0},
                      PointsCase{"UpAt0Twice", "20 ", 0, {Key::Up, Key::Up}, 2, 2},
                      PointsCase{"OtherKeys", "20 ", 5, {Key::Left, Key::PgUp}, 5, 0},
                      PointsCase{"DamagedBandCountsNowhere", "XX ", 3, {Key::Up}, 4, 0}),
    CaseName<PointsCase>);

TEST_F(NavigationTest, PointsCursorShowsOnThePointsColumn) {
  MakeLog(5, 2, 2);
  keys.Press(Key::CtrlP).Ext(Key::Up);
  EXPECT_THROW(EditCall(), ProgramExit);  // the script ends inside the points loop
  EXPECT_EQ(Console.cursorShape, CursorShape::Points);
  EXPECT_EQ(CursorScreenCol(), 2 + 43);
  EXPECT_EQ(CursorScreenRow(), 6 + 2);
  // The record changes from 3 to 4 with the key itself, not when the points are left.
  EXPECT_EQ(Slot(2).P, 4);
}

TEST_F(NavigationTest, CtrlPOnTheNewLineDoesNothing) {
  MakeLog(5, 6, 6);
  // As Ctrl-P opens nothing here, the Up reaches the CALL editor and moves to QSO 5, which ends
  // the visit before the Enter is read.
  keys.Press(Key::CtrlP).Ext(Key::Up).Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Reopen);  // the Up moved the line instead
  EXPECT_EQ(Slot(6).P, 0);
  EXPECT_EQ(Log.CurrentQsoNr, 5);
}

enum class Field { Rs, Rr, Nrr };

struct FieldMoveCase {
  const char* name;
  Field field;
  uint8_t scan;
  uint16_t toQso;
  uint8_t toRow;
};

class NavigationFieldMoveTest : public NavigationTest,
                                public ::testing::WithParamInterface<FieldMoveCase> {
 protected:
  // Opens the chosen field of the current entry line at its own column and width, as EditCall does
  // for the CALL.
  Exit EditField(Field field) {
    QsoRecord& line = Slot(Log.CurrentQsoNr);
    switch (field) {
      case Field::Rs: return EditReportField(32, Entry.EntryRow, 3, line.RS);
      case Field::Rr: return EditReportField(36, Entry.EntryRow, 3, line.RR);
      case Field::Nrr: return EditNrrField(39, Entry.EntryRow, 4, line.NRR);
    }
    // Reached only for a value outside the enumeration; the exit differs from the one the tests
    // expect, so they would fail.
    return Exit::Quit;
  }
};

// The moves work from every field; the report and NRR editors hand back 3 for
// the page keys too, since they would go on editing on 8.
TEST_P(NavigationFieldMoveTest, MovesLeaveTheOtherFieldsWithExit3) {
  const FieldMoveCase& c = GetParam();
  MakeLog(30, 20, 5);
  keys.Ext(c.scan);
  EXPECT_EQ(EditField(c.field), Exit::Reopen);
  EXPECT_EQ(Log.CurrentQsoNr, c.toQso);
  EXPECT_EQ(Entry.EntryRow, c.toRow);
  ExpectEntryLineInPlace();
}

// All start from QSO 20 on row 5 of 30: Page Up gives 20 - 11 = 9 on row 1, Page Down 20 + 11 =
// 31, the new line, on row 11.
INSTANTIATE_TEST_SUITE_P(
    Fields, NavigationFieldMoveTest,
    ::testing::Values(FieldMoveCase{"UpInRs", Field::Rs, Key::Up, 19, 4},
                      FieldMoveCase{"PageUpInRs", Field::Rs, Key::PgUp, 9, 1},
                      FieldMoveCase{"DownInRr", Field::Rr, Key::Down, 21, 6},
                      FieldMoveCase{"PageDownInRr", Field::Rr, Key::PgDn, 31, 11},
                      FieldMoveCase{"CtrlHomeInNrr", Field::Nrr, Key::CtrlHome, 1, 1},
                      FieldMoveCase{"CtrlEndInNrr", Field::Nrr, Key::CtrlEnd, 31, 11}),
    CaseName<FieldMoveCase>);

struct CallOnlyKeyCase {
  const char* name;
  Field field;
  PcKey key;
};

class NavigationCallOnlyKeyTest : public NavigationTest,
                                   public ::testing::WithParamInterface<CallOnlyKeyCase> {};

// Jumps, band and points keys belong to the CALL field; elsewhere they are
// ignored and editing goes on.
TEST_P(NavigationCallOnlyKeyTest, IgnoredOutsideTheCallField) {
  const CallOnlyKeyCase& c = GetParam();
  MakeLog(30, 20, 5);
  Entry.CurrentBand = 4;
  // The Enter shows that the edit was still running after the ignored key.
  keys.Press(c.key).Press(Key::Enter);
  QsoRecord& line = Slot(20);
  // Only Rs is singled out; any other field value opens the NRR editor, so a case with Field::Rr
  // would not test RR.
  const Exit exit = c.field == Field::Rs ? EditReportField(32, 5, 3, line.RS)
                                         : EditNrrField(39, 5, 4, line.NRR);
  EXPECT_EQ(exit, Exit::Accepted);
  EXPECT_EQ(Log.CurrentQsoNr, 20);
  EXPECT_EQ(Entry.EntryRow, 5);
  EXPECT_EQ(line.BAND.view(), "20 ");
  EXPECT_EQ(line.P, 3);
  EXPECT_EQ(Entry.CurrentBand, 4);
  // The key must not have been taken as text for the field either.
  EXPECT_EQ(line.RS.view(), "59");
  EXPECT_EQ(line.NRR.view(), "001");
  EXPECT_EQ(Row(22, 23, 41), std::string(19, ' '));  // no jump dialog left behind
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NavigationCallOnlyKeyTest,
    ::testing::Values(CallOnlyKeyCase{"AltF1InRs", Field::Rs, Extended(Key::AltF1)},
                      CallOnlyKeyCase{"AltF2InNrr", Field::Nrr, Extended(Key::AltF2)},
                      CallOnlyKeyCase{"AltBInRs", Field::Rs, Extended(Key::AltB)},
                      CallOnlyKeyCase{"AltEInNrr", Field::Nrr, Extended(Key::AltE)},
                      CallOnlyKeyCase{"Alt1InRs", Field::Rs, Extended(Key::Alt1)},
                      CallOnlyKeyCase{"CtrlPInNrr", Field::Nrr, Ordinary(Key::CtrlP)},
                      CallOnlyKeyCase{"CtrlPgDnInRs", Field::Rs, Extended(Key::CtrlPgDn)}),
    CaseName<CallOnlyKeyCase>);

TEST_F(NavigationTest, PagePastTheLogCapacityIsBlank) {
  // 15 QSOs in a log of 20 slots. After the jump QSO 12 is on row 1, so row 9 shows slot 20, and
  // rows 10 and 11 would be 21 and 22, which do not exist.
  MakeLog(15, 16, 11, 20);
  keys.Ext(Key::Alt1).Type("12").Press(Key::Enter);
  EXPECT_EQ(EditCall(), Exit::Reopen);
  EXPECT_EQ(Log.CurrentQsoNr, 12);
  ExpectEntryLineInPlace();
  EXPECT_EQ(LogRow(9, 4, 7), "  20");
  // The full window width, columns 2 to 60 of the screen, has to be blank, line number included.
  for (int r = 10; r <= 11; ++r) EXPECT_EQ(LogRow(r), std::string(59, ' ')) << "row " << r;
}

}  // namespace
