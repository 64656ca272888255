// The notebook: its windows and rows, moving between notes, the two note
// editors, the copy into the new-QSO line, and the .NOT file.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "model/layout.h"
#include "model/notebook_file.h"
#include "model/state.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scoring_log.h"
#include "tests/support/screen_shots.h"
#include "tests/support/test_env.h"
#include "ui/notebook.h"
#include "ui/screen_regions.h"

namespace {

constexpr uint8_t OnBlue = 16 * 1;

// The 35 bytes of a note as the .NOT holds it.
std::string NoteBytes(const std::string& call, const std::string& remark) {
  std::string r(35, '\0');
  r[0] = static_cast<char>(call.size());
  r.replace(1, call.size(), call);
  r[15] = static_cast<char>(remark.size());
  r.replace(16, remark.size(), remark);
  return r;
}

std::vector<PcKey> TypedKeys(const std::string& text) {
  std::vector<PcKey> keys;
  for (char c : text) keys.push_back(Ordinary(static_cast<uint8_t>(c)));
  return keys;
}

class NotebookTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Console.backend = &screen;
    MakeLog(20);
    Entry.files = ContestFilesFor("TEST");
    SetWindow(1, 1, 80, 25);
    TextBackground(4);
    ClearWindow();
    for (int row = 1; row <= 25; ++row) {
      GotoXY(1, row);
      WriteText(std::string(79, static_cast<char>('a' + row)));
    }
    SelectLogWindow();
    GotoXY(14, 1);
  }
  // Notes C1 .. C<count> with remarks R1 ..; NextNote behind them.
  void Notes(int count) {
    for (int n = 1; n <= count; ++n) {
      Note(static_cast<uint16_t>(n)).CALL = "C" + std::to_string(n);
      Note(static_cast<uint16_t>(n)).REMARKS = "R" + std::to_string(n);
    }
    Notebook.NextNote = static_cast<uint16_t>(count + 1);
  }
  // The keys, each after a pause so every state is shown, then Escape.
  void Open(const std::vector<PcKey>& keys) {
    for (const PcKey& k : keys) screen.Pause(10).Press(k);
    screen.Pause(10).Press(Key::Escape);
    OpenNotebook();
  }
  static std::vector<PcKey> Typed(const std::string& text) { return TypedKeys(text); }
  // Row r (1..5) of the notebook window in the last shot: the call field
  // and the remark field.
  std::string Shown(int r) { return screen.RowText(screen.shots.size() - 1, 2 + r, 41, 77); }
  static std::string RowOf(const std::string& call, const std::string& remark) {
    std::string row(37, ' ');
    row.replace(1, call.size(), call);
    row.replace(16, remark.size(), remark);
    return row;
  }
  std::pair<int, int> LastCursor() { return screen.cursors.back(); }
  std::vector<Cell> Cells() const { return {Console.cells.begin(), Console.cells.end()}; }

  ScreenShots screen;
};

TEST_F(NotebookTest, OpensOnTheEmptyNoteWithItsHelpBesideAndClosesAsItWas) {
  const std::vector<Cell> before = Cells();
  Open({});
  ASSERT_EQ(screen.shots.size(), 1u);
  const size_t s = 0;
  // The help window, its five lines from its first row: the last line has
  // no line end, which would scroll them up.
  EXPECT_NE(screen.RowText(s, 18, 45, 78).find(" NOTEBOOK HELP "), std::string::npos);
  const char* help[] = {" \x18       -  ONE UP", " \x19       -  ONE DOWN",
                        " TAB     -  JUMP TO NEXT FIELD", " CTR-ENT -  COPY RECORD TO LOG",
                        " ESC     -  EXIT"};
  for (int i = 0; i < 5; ++i) {
    const std::string line = help[i];
    EXPECT_EQ(screen.RowText(s, 19 + i, 46, 77), line + std::string(32 - line.size(), ' ')) << i;
  }
  EXPECT_EQ(screen.At(s, 46, 19).attr, 15 + 16 * 2);  // cleared in the colours in force
  EXPECT_EQ(screen.At(s, 45, 18).ch, 0xDA);            // a single frame under the notebook
  // The notebook window: its title, blue inside, empty, the cursor on note 1.
  EXPECT_EQ(screen.RowText(s, 2, 40, 78),
            "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD" "CALL" + std::string(11, '\xCD') + "REMARKS" +
                std::string(8, '\xCD') + "\xBB");
  EXPECT_EQ(screen.At(s, 48, 2).attr, 11);
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(Shown(r), std::string(37, ' ')) << r;
    EXPECT_EQ(screen.At(s, 60, 2 + r).attr >> 4, 1) << r;
  }
  EXPECT_EQ(LastCursor(), std::make_pair(42, 3));

  EXPECT_TRUE(Cells() == before);
  EXPECT_EQ(TextAttr(), 15 + 16 * 2);
  EXPECT_EQ(Notebook.NextNote, 1);
  EXPECT_FALSE(Exists("TEST.NOT"));
}

TEST_F(NotebookTest, ACallEnterARemarkEnterMakesANoteAndOffersTheNext) {
  std::vector<PcKey> keys = Typed("dl1abc");
  keys.push_back(Ordinary(Key::Enter));
  for (const PcKey& k : Typed("sked 14.250")) keys.push_back(k);
  keys.push_back(Ordinary(Key::Enter));
  Open(keys);
  EXPECT_EQ(Notebook.NextNote, 2);
  EXPECT_EQ(Notebook.CurrentNote, 2);
  EXPECT_EQ(Notebook.NoteRow, 2);
  EXPECT_EQ(Note(1).CALL.view(), "DL1ABC");
  EXPECT_EQ(Note(1).REMARKS.view(), "SKED 14.250");
  EXPECT_EQ(Shown(1), RowOf("DL1ABC", "SKED 14.250"));
  EXPECT_EQ(Shown(2), std::string(37, ' '));
  EXPECT_EQ(LastCursor(), std::make_pair(42, 4));  // CALL of note 2, row 2
  EXPECT_EQ(screen.At(screen.shots.size() - 1, 42, 3).attr & 0xF0, OnBlue);
}

// The notes shown when the notebook opens on NextNote: the current note and
// up to three before it, row 5 empty.
struct RowsCase {
  int notes;
  std::vector<std::string> calls;  // rows 1..5
  int noteRow;
};

class NotebookRowsTest : public NotebookTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(NotebookRowsTest, TheCurrentNoteAndThreeBefore) {
  const RowsCase& c = GetParam();
  Notes(c.notes);
  Open({});
  for (int r = 1; r <= 5; ++r) {
    const std::string call = c.calls[r - 1];
    EXPECT_EQ(Shown(r), call.empty() ? std::string(37, ' ') : RowOf(call, "R" + call.substr(1)))
        << r;
  }
  EXPECT_EQ(Notebook.NoteRow, c.noteRow);
  EXPECT_EQ(LastCursor(), std::make_pair(42, 2 + c.noteRow));
}

INSTANTIATE_TEST_SUITE_P(Notes, NotebookRowsTest,
                         ::testing::Values(RowsCase{0, {"", "", "", "", ""}, 1},
                                           RowsCase{1, {"C1", "", "", "", ""}, 2},
                                           RowsCase{3, {"C1", "C2", "C3", "", ""}, 4},
                                           RowsCase{4, {"C2", "C3", "C4", "", ""}, 4},
                                           RowsCase{9, {"C7", "C8", "C9", "", ""}, 4}));

// From the empty note 10 behind notes 1..9: where the keys leave the note,
// its row and the rows shown.
struct MoveCase {
  const char* name;
  std::vector<PcKey> keys;
  int note, row;
  std::vector<std::string> calls;  // rows 1..5
};

class NotebookMoveTest : public NotebookTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(NotebookMoveTest, UpAndDownMoveBetweenTheNotes) {
  const MoveCase& c = GetParam();
  Notes(9);
  Open(c.keys);
  EXPECT_EQ(Notebook.CurrentNote, c.note);
  EXPECT_EQ(Notebook.NoteRow, c.row);
  for (int r = 1; r <= 5; ++r) {
    const std::string call = c.calls[r - 1];
    EXPECT_EQ(Shown(r), call.empty() ? std::string(37, ' ') : RowOf(call, "R" + call.substr(1)))
        << r;
  }
  EXPECT_EQ(Notebook.NextNote, 10);
}

std::vector<PcKey> Keys(std::initializer_list<std::pair<int, uint8_t>> runs) {
  std::vector<PcKey> keys;
  for (auto [n, scan] : runs)
    for (int i = 0; i < n; ++i) keys.push_back(Extended(scan));
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NotebookMoveTest,
    ::testing::Values(
        MoveCase{"DownOnTheEmptyNoteStays", Keys({{1, Key::Down}}), 10, 4, {"C7", "C8", "C9", "", ""}},
        MoveCase{"UpARow", Keys({{1, Key::Up}}), 9, 3, {"C7", "C8", "C9", "", ""}},
        MoveCase{"UpToTheTopRow", Keys({{3, Key::Up}}), 7, 1, {"C7", "C8", "C9", "", ""}},
        // Up on row 1 draws the current note at the top.
        MoveCase{"UpOnTheTopRow", Keys({{4, Key::Up}}), 6, 1, {"C6", "C7", "C8", "C9", ""}},
        MoveCase{"UpOnNoteOneStays", Keys({{12, Key::Up}}), 1, 1, {"C1", "C2", "C3", "C4", "C5"}},
        MoveCase{"DownToTheBottomRow", Keys({{5, Key::Up}, {4, Key::Down}}), 9, 5,
                 {"C5", "C6", "C7", "C8", "C9"}},
        // Down on row 5 draws the current note at the bottom.
        MoveCase{"DownOnTheBottomRow", Keys({{5, Key::Up}, {5, Key::Down}}), 10, 5,
                 {"C6", "C7", "C8", "C9", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotebookTest, UpAndDownInTheRemarksEditTheRemarksOfTheNoteMovedTo) {
  Notes(9);
  Open({Ordinary(Key::Tab), Extended(Key::Up), Ordinary('x'), Extended(Key::Up), Ordinary(Key::Tab),
        Ordinary('y')});
  EXPECT_EQ(Note(9).REMARKS.view(), "X9");
  EXPECT_EQ(Note(8).CALL.view(), "Y8");
  EXPECT_EQ(Note(8).REMARKS.view(), "R8");
  EXPECT_EQ(Shown(3), RowOf("C9", "X9"));
  EXPECT_EQ(Shown(2), RowOf("Y8", "R8"));
}

// Enter on the remark of the note on row 5 scrolls the window; the next
// note, already there, comes in whole, its remark too.
TEST_F(NotebookTest, EnterOnTheBottomRowShowsTheNextNoteWhole) {
  Notes(12);
  std::vector<PcKey> keys = Keys({{6, Key::Up}, {4, Key::Down}});  // note 11 on row 5
  keys.push_back(Ordinary(Key::Tab));
  keys.push_back(Ordinary(Key::Enter));
  Open(keys);
  EXPECT_EQ(Notebook.CurrentNote, 12);
  EXPECT_EQ(Notebook.NoteRow, 5);
  EXPECT_EQ(Shown(4), RowOf("C11", "R11"));
  EXPECT_EQ(Shown(5), RowOf("C12", "R12"));
  EXPECT_EQ(LastCursor(), std::make_pair(42, 7));  // on its CALL
}

// The characters a note takes, and how full fields are typed over.
TEST_F(NotebookTest, NoteEditorsTakeTheBlankAndCodes38To122InCapitals) {
  struct Case {
    const char* name;
    bool remark;
    std::vector<PcKey> keys;
    const char* stored;
  } cases[] = {
      {"small letters", false, Typed("dl1abc"), "DL1ABC"},
      {"refused characters", false, Typed("a!b\"c#d$e%f{g|h}i~j"), "ABCDEFGHIJ"},
      {"the signs taken", false, Typed("&'()*+,-./:;<"), "&'()*+,-./:;<"},
      {"more signs", true, Typed("=>?@[\\]^_` z"), "=>?@[\\]^_` Z"},
      {"a call stops at 14", false, Typed("abcdefghijklmnop"), "ABCDEFGHIJKLMN"},
      {"a remark stops at 19", true, Typed("abcdefghijklmnopqrstu"), "ABCDEFGHIJKLMNOPQRS"},
      // A full call cannot be typed over, a full remark can, on a character.
      {"full call", false, [] {
         auto k = Typed("abcdefghijklmn");
         for (int i = 0; i < 3; ++i) k.push_back(Extended(Key::Left));
         k.push_back(Ordinary('x'));
         return k;
       }(), "ABCDEFGHIJKLMN"},
      {"full remark", true, [] {
         auto k = Typed("abcdefghijklmnopqrs");
         for (int i = 0; i < 3; ++i) k.push_back(Extended(Key::Left));
         k.push_back(Ordinary('x'));
         return k;
       }(), "ABCDEFGHIJKLMNOPXRS"},
      // Behind a full remark nothing is taken: Backspace then removes its 19th.
      {"behind a full remark", true, [] {
         auto k = Typed("abcdefghijklmnopqrsz");
         k.push_back(Ordinary(Key::Backspace));
         return k;
       }(), "ABCDEFGHIJKLMNOPQR"},
      {"Backspace takes the last", false, [] {
         auto k = Typed("abcd");
         k.push_back(Extended(Key::Left));
         k.push_back(Extended(Key::Left));
         k.push_back(Ordinary(Key::Backspace));
         return k;
       }(), "ABC"},
      {"Del at the cursor", false, [] {
         auto k = Typed("abcd");
         k.push_back(Extended(Key::Left));
         k.push_back(Extended(Key::Left));
         k.push_back(Extended(Key::Del));
         return k;
       }(), "ABD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetNotebook();
    screen.Clear();
    std::vector<PcKey> keys;
    if (c.remark) keys.push_back(Ordinary(Key::Tab));
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    Open(keys);
    const std::string stored = c.remark ? Note(1).REMARKS.str() : Note(1).CALL.str();
    EXPECT_EQ(stored, c.stored);
    // The field on the screen holds no more than the note.
    const int col = c.remark ? 57 : 42, width = c.remark ? 19 : 14;
    EXPECT_EQ(screen.RowText(screen.shots.size() - 1, 3, col, col + width),
              stored + std::string(width + 1 - stored.size(), ' '));
  }
}

TEST_F(NotebookTest, CallFieldTextIsTheCallAsTheCallFieldTakesIt) {
  struct Case {
    const char* note;
    const char* call;
  } cases[] = {{"DL1ABC", "DL1ABC"},     {"EA3-XYZ", "EA3/XYZ"}, {"DL1 ABC", "DL1ABC"},
               {"F5(ABC).P", "F5ABCP"},  {"[K1]", "K1"},         {"ct1abc", "CT1ABC"},
               {"&'*+,:;<=>?@^_`", ""}, {"K1ABC/P", "K1ABC/P"}};
  for (const Case& c : cases) EXPECT_EQ(CallFieldText(c.note), c.call) << c.note;
}

TEST_F(NotebookTest, CtrlEnterCopiesOnlyTheCallIntoTheNewQsoLineAndCloses) {
  for (bool fromRemarks : {false, true}) {
    SCOPED_TRACE(fromRemarks);
    ResetNotebook();
    Notes(3);
    Note(2).CALL = "EA3-XYZ P";
    MakeLog(20);
    AddQso("DL1ABC", "20 ");
    AddQso("DL2ABC", "20 ");
    Log.CurrentQsoNr = 1;  // a logged QSO is being edited
    const std::vector<Cell> before = Cells();
    std::vector<PcKey> keys = {Extended(Key::Up), Extended(Key::Up)};
    if (fromRemarks) keys.push_back(Ordinary(Key::Tab));
    for (const PcKey& k : keys) screen.Pause(10).Press(k);
    screen.Pause(10).Press(Key::CtrlEnter);
    OpenNotebook();
    EXPECT_EQ(Slot(3).CALL.view(), "EA3/XYZP");
    EXPECT_EQ(Slot(1).CALL.view(), "DL1ABC");
    EXPECT_TRUE(screen.events.empty());
    EXPECT_TRUE(Cells() == before);
    EXPECT_EQ(TextAttr(), 15 + 16 * 2);
  }
}

// Note 300 is the last: Enter on it, or Down, stays there.
TEST_F(NotebookTest, NextNoteNeverPassesThreeHundred) {
  Notes(299);
  std::vector<PcKey> keys = Typed("k1abc");
  keys.push_back(Ordinary(Key::Enter));
  for (const PcKey& k : Typed("last")) keys.push_back(k);
  keys.push_back(Ordinary(Key::Enter));
  keys.push_back(Extended(Key::Down));
  keys.push_back(Ordinary('x'));
  Open(keys);
  EXPECT_EQ(Notebook.CurrentNote, 300);
  EXPECT_EQ(Notebook.NextNote, 300);
  EXPECT_EQ(Notebook.NoteRow, 4);
  EXPECT_EQ(Note(300).CALL.view(), "X1ABC");  // back on its CALL, typed over
  EXPECT_EQ(Note(300).REMARKS.view(), "LAST");
  EXPECT_EQ(LastCursor(), std::make_pair(43, 6));
}

// A note typed on the empty note behind the last one is kept when the
// notebook is closed, so Ctrl-N saves it.
TEST_F(NotebookTest, ANoteTypedOnTheEmptyNoteIsKeptWhenClosed) {
  Notes(2);
  Open(Typed("g4abc"));
  EXPECT_EQ(Notebook.NextNote, 4);
  screen.Clear();
  Open({});  // nothing typed: nothing more kept
  EXPECT_EQ(Notebook.NextNote, 4);
  EXPECT_EQ(Shown(3), RowOf("G4ABC", ""));
}

// Down on the note being written opens the next note, as Enter on its remark
// does: the next note is typed on a note of its own, from its CALL.
struct DownCase {
  const char* name;
  std::vector<PcKey> keys;
  int notes;  // already there; the typing starts on the empty note behind them
  std::string call, remark, nextCall;
};

class NotebookDownTest : public NotebookTest, public ::testing::WithParamInterface<DownCase> {};

std::vector<PcKey> Then(std::vector<PcKey> a, const std::vector<PcKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_P(NotebookDownTest, DownOnTheNoteBeingWrittenOpensTheNext) {
  const DownCase& c = GetParam();
  Notes(c.notes);
  Open(c.keys);
  const uint16_t written = static_cast<uint16_t>(c.notes + 1);
  EXPECT_EQ(Note(written).CALL.view(), c.call);
  EXPECT_EQ(Note(written).REMARKS.view(), c.remark);
  EXPECT_EQ(Note(written + 1).CALL.view(), c.nextCall);
  EXPECT_EQ(Note(written + 1).REMARKS.view(), "");
  EXPECT_EQ(Notebook.NextNote, written + 2);  // both kept
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NotebookDownTest,
    ::testing::Values(
        DownCase{"FromTheRemark",
                 Then(Then(TypedKeys("cu9ab\tsked 40m"), {Extended(Key::Down)}), TypedKeys("k1xy")), 0,
                 "CU9AB", "SKED 40M", "K1XY"},
        DownCase{"FromTheCall", Then(Then(TypedKeys("dl1abc"), {Extended(Key::Down)}), TypedKeys("g4x")),
                 0, "DL1ABC", "", "G4X"},
        DownCase{"OnTheBottomRow",
                 Then(Then(TypedKeys("ea1zz\tqrv 15"), {Extended(Key::Down)}), TypedKeys("f5aa")), 4,
                 "EA1ZZ", "QRV 15", "F5AA"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-N inside the notebook saves the notes, the one being written too, and
// the editing goes on where it was.
TEST_F(NotebookTest, CtrlNInsideTheNotebookSavesAndTheEditGoesOn) {
  Notes(1);
  std::vector<PcKey> keys = Then(Typed("dl1abc"), {Ordinary(Key::CtrlN)});
  Open(Then(keys, Typed("x")));
  EXPECT_EQ(ReadFile("TEST.NOT"), NoteBytes("C1", "R1") + NoteBytes("DL1ABC", ""));
  EXPECT_EQ(Note(2).CALL.view(), "DL1ABCX");  // typed on behind, not over it
  EXPECT_EQ(Notebook.NextNote, 3);
  const size_t saved = screen.shots.size() - 2;  // before the last key
  EXPECT_NE(screen.RowText(saved, 19, 14, 44).find("NOTE-BOOK SAVED -> TEST.NOT"), std::string::npos);
  EXPECT_EQ(screen.RowText(saved, 4, 41, 77), RowOf("DL1ABC", ""));  // the notebook still shown
}

// The help box says how a note is opened and left.
TEST_F(NotebookTest, HelpSaysEnterOpensTheNextNote) {
  Open({});
  EXPECT_EQ(screen.RowText(0, 24, 46, 77), " ENTER   -  NEXT FIELD/NEW NOTE ");
  EXPECT_EQ(screen.RowText(0, 23, 46, 77), " ESC     -  EXIT                ");
}

// --- the .NOT file ----------------------------------------------------------------

TEST_F(NotebookTest, CtrlNWritesTheNotesAsTheyAreHeldAndSaysSo) {
  SaveNotebook();
  EXPECT_EQ(ReadFile("TEST.NOT"), "");  // an empty notebook: a file of length 0
  EXPECT_EQ(Row(19, 14, 44), "  NOTE-BOOK SAVED -> TEST.NOT  ");
  EXPECT_EQ(ReadCell(14, 19).attr, 15 + 16 * 5);
  EXPECT_EQ(WhereX(), 14);  // the cursor where it was
  EXPECT_EQ(WhereY(), 1);

  // ABCD typed, two characters taken back: the bytes behind the length stay.
  std::vector<PcKey> keys = Typed("abcd");
  keys.push_back(Ordinary(Key::Backspace));
  keys.push_back(Ordinary(Key::Backspace));
  keys.push_back(Ordinary(Key::Tab));
  for (const PcKey& k : Typed("sked")) keys.push_back(k);
  keys.push_back(Ordinary(Key::Enter));
  Open(keys);
  SaveNotebook();
  std::string expected = NoteBytes("ABCD", "SKED");
  expected[0] = 2;
  EXPECT_EQ(ReadFile("TEST.NOT"), expected);
}

TEST_F(NotebookTest, LoadingTakesWholeRecordsCutToTheirFields) {
  std::string wild = NoteBytes("K1ABC", "HELLO");
  wild[0] = static_cast<char>(200);   // more than 14
  wild[15] = static_cast<char>(255);  // more than 19
  std::string many;
  for (int n = 1; n <= 301; ++n) many += NoteBytes("N" + std::to_string(n), "");
  struct Case {
    const char* name;
    std::string bytes;
    int nextNote;
    std::string firstCall, firstRemark;
  } cases[] = {
      {"empty", "", 1, "", ""},
      {"two notes", NoteBytes("DL1ABC", "SKED") + NoteBytes("K1XYZ", ""), 3, "DL1ABC", "SKED"},
      {"a partial last record", NoteBytes("DL1ABC", "SKED") + std::string(10, 'x'), 2, "DL1ABC", "SKED"},
      {"lengths past the fields", wild, 2, "K1ABC" + std::string(9, '\0'),
       "HELLO" + std::string(14, '\0')},
      {"more than 299", many, 300, "N1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetNotebook();
    WriteFile("TEST.NOT", c.bytes);
    LoadNotebook();
    EXPECT_EQ(Notebook.NextNote, c.nextNote);
    EXPECT_EQ(Note(1).CALL.str(), c.firstCall);
    EXPECT_EQ(Note(1).REMARKS.str(), c.firstRemark);
    EXPECT_TRUE(Note(static_cast<uint16_t>(c.nextNote)).CALL.empty());
  }
  EXPECT_EQ(Note(299).CALL.view(), "N299");
}

// --- whole runs ---------------------------------------------------------------------

class NotebookRunTest : public ProgramTest {
 protected:
  void OpenAndType(const std::string& call, const std::string& remark) {
    keys.Ext(Key::AltN).Type(call).Press(Key::Enter).Type(remark).Press(Key::Enter);
  }
};

TEST_F(NotebookRunTest, LoadedAtStartUpAndSavedAtTheQuitWhenChanged) {
  WriteParFile();
  WriteFile("TEST.NOT", NoteBytes("DL1ABC", "SKED"));
  PassStartUp();
  OpenAndType("k1xyz", "cq dx");
  keys.Press(Key::Escape);
  keys.Type("QUIT").Press(Key::Enter).Press('Y');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("TEST.NOT"), NoteBytes("DL1ABC", "SKED") + NoteBytes("K1XYZ", "CQ DX"));
  EXPECT_FALSE(Exists("TEST.NOT.tmp"));
}

TEST_F(NotebookRunTest, AnUnchangedNotebookIsNotRewrittenAtTheQuit) {
  WriteParFile();
  // A partial record that a rewrite would drop.
  const std::string file = NoteBytes("DL1ABC", "SKED") + "xyz";
  WriteFile("TEST.NOT", file);
  PassStartUp();
  keys.Ext(Key::AltN).Ext(Key::Up).Press(Key::Escape);  // looked at only
  keys.Type("QUIT").Press(Key::Enter).Press('Y');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("TEST.NOT"), file);
}

TEST_F(NotebookRunTest, ASignalSavesTheNotesToo) {
  WriteParFile();
  PassStartUp();
  OpenAndType("g4abc", "");
  keys.Press(Key::Escape).Pause(100).Signal(SIGTERM);
  EXPECT_EQ(Run(), 128 + SIGTERM);
  EXPECT_EQ(ReadFile("TEST.NOT"), NoteBytes("G4ABC", ""));
}

TEST_F(NotebookRunTest, NotesAreNotOnDiskBeforeCtrlNOrTheEnd) {
  WriteParFile();
  PassStartUp();
  OpenAndType("g4abc", "");
  keys.Press(Key::Escape);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_FALSE(Exists("TEST.NOT"));

  keys.events.clear();
  PassStartUp();
  OpenAndType("g4abc", "");
  keys.Press(Key::Escape).Press(Key::CtrlN);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  EXPECT_EQ(ReadFile("TEST.NOT"), NoteBytes("G4ABC", ""));
  EXPECT_EQ(Row(19, 16, 42), "NOTE-BOOK SAVED -> TEST.NOT");
}

// The copied call goes through the CALL field's rules, so it is checked for
// dupes like a typed one.
TEST_F(NotebookRunTest, ACopiedCallIsLoggedAndCheckedLikeATypedOne) {
  WriteParFile();
  PassStartUp();
  TypeQso("DL1ABC", "1");
  OpenAndType("dl1 abc", "wkd?");
  keys.Ext(Key::Up).Press(Key::CtrlEnter);
  keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Type("2").Press(Key::Enter);
  EXPECT_EQ(Run(), ScriptEndedStatus);
  std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].CALL.view(), "DL1ABC");
  EXPECT_EQ(log[1].P, 0);  // a dupe on 20 m
}

}  // namespace
