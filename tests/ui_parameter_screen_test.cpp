// The parameter screen of a new contest: its layout, the moves between its
// fields, the own prefix taken from the call, and the .PAR it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_env.h"
#include "ui/parameter_screen.h"

namespace {

class ParameterScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<std::string> lines;
    std::string text = SmallPrefixTable;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    ParsePrefixLines(lines, nullptr);
    Entry.files = ContestFilesFor("PD26");
    Entry.files.par = "PD26.PAR";
    Entry.files.log = "PD26.LOG";
  }
  // Run the screen; true when it was accepted, false when the script ran out.
  bool RunScreen() {
    try {
      ParameterScreen();
      return true;
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.status, ScriptEndedStatus);
      return false;
    }
  }
  // Escape must end the run with status 0 and write nothing.
  void ExpectEscapeEndsTheRun() {
    try {
      ParameterScreen();
      ADD_FAILURE() << "the screen returned";
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.status, 0);
      EXPECT_EQ(end.message, "");
    }
    EXPECT_FALSE(Exists("PD26.PAR"));
    EXPECT_FALSE(Exists("PD26.PAR.tmp"));
  }
  // The screen starts by dropping keys typed ahead, so a script begins a little later.
  HeadlessBackend& Script() { return keys.Pause(10); }
  void TypeField(const std::string& text, uint8_t exitKey = Key::Enter) {
    keys.Type(text).Press(exitKey);
  }
  // The screen text from (col, row) as long as expected.
  static std::string At(int col, int row, const std::string& expected) {
    return Row(row, col, col + static_cast<int>(expected.size()) - 1);
  }
};

TEST_F(ParameterScreenTest, FrameTitleAndLabels) {
  EXPECT_FALSE(RunScreen());  // waits in the CALL field
  const std::string bar(77, '\xCD');
  EXPECT_EQ(Row(1), "\xC9" + bar + "\xBB ");
  EXPECT_EQ(Row(3), "\xCC" + bar + "\xB9 ");
  EXPECT_EQ(Row(21), "\xC8" + bar + "\xBC ");
  for (int row : {2, 4, 12, 20}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Row(row, 1, 1), "\xBA");
    EXPECT_EQ(Row(row, 79, 80), "\xBA ");
    EXPECT_EQ(ReadCell(1, row).attr, 1);  // blue on black
    EXPECT_EQ(ReadCell(79, row).attr, 1);
  }
  EXPECT_EQ(ReadCell(40, 1).attr, 1);
  const std::string title = "D O R O V E Z O  R U D  E Z  A Z O Z O D I  ver. 1.2\xE1";
  EXPECT_EQ(At(12, 2, title), title);
  EXPECT_EQ(ReadCell(12, 2).attr, 11);
  struct Label {
    int row;
    const char* text;
  } labels[] = {{5, "C  A  L  L      :"},
                {7, "MODE            :    SSB"},
                {9, "OPERATOR        :"},
                {11, "HOME ADRESS     :"},
                {13, "PORTABLE ADRESS :"}};
  for (const Label& l : labels) {
    const std::string text = l.text;
    EXPECT_EQ(At(5, l.row, text), text);
    EXPECT_EQ(ReadCell(5, l.row).attr, 15);
  }
  const std::string files = "FILE NAME  :  PD26.LOG  &  PD26.PAR";
  EXPECT_EQ(At(5, 18, files), files);
  EXPECT_EQ(ReadCell(5, 18).attr, 12);
  // The empty CALL field: 14 blanks, the cursor on its first place.
  EXPECT_EQ(Row(5, 26, 40), std::string(15, ' '));
  EXPECT_EQ(CursorScreenCol(), 26);
  EXPECT_EQ(CursorScreenRow(), 5);
}

TEST_F(ParameterScreenTest, CtrlEnterWritesSixLinesWithTheOwnPrefix) {
  Script();
  TypeField("ct1abc");
  TypeField("joao silva");
  TypeField("rua 5 lisboa");
  TypeField("");
  keys.Press(Key::CtrlEnter);
  ASSERT_TRUE(RunScreen());
  EXPECT_EQ(ReadFile("PD26.PAR"), "CT1ABC\r\nCT\r\nJOAO SILVA\r\nRUA 5 LISBOA\r\n\r\n0\r\n");
  EXPECT_FALSE(Exists("PD26.PAR.tmp"));
  EXPECT_EQ(Params.OwnPrefix, "CT");
  const std::string accept = std::string(10, ' ') + "Ctrl/Enter to accept above...";
  EXPECT_EQ(At(10, 20, accept), accept);
  EXPECT_EQ(ReadCell(20, 20).attr, 7);
  EXPECT_EQ(Row(9, 26, 35), "JOAO SILVA");  // typed in light grey
  EXPECT_EQ(ReadCell(26, 9).attr, 7);
}

TEST_F(ParameterScreenTest, OwnPrefixFromTheCall) {
  struct Case {
    const char* call;
    const char* prefix;
  } cases[] = {
      {"DL1ABC", "DL"},
      {"K1ABC", "K"},       // a one-letter country loses its padding
      {"ZL1ABC", ""},       // not in the table
      {"DL1ABC/CT", "CT"},  // the portable part decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    std::remove("PD26.PAR");
    Params = ContestParams{};
    Params.OwnPrefix = "OLD";
    Script();
    TypeField(c.call);
    keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlEnter);
    ASSERT_TRUE(RunScreen());
    EXPECT_EQ(ReadFile("PD26.PAR"), std::string(c.call) + "\r\n" + c.prefix + "\r\n\r\n\r\n\r\n0\r\n");
  }
}

TEST_F(ParameterScreenTest, AnEmptyCallCannotBeLeftWithEnterOrDown) {
  Script().Press(Key::Enter).Ext(Key::Down).Type("  ").Press(Key::Backspace).Press(Key::Backspace);
  keys.Press(Key::Enter);  // still empty: still in CALL
  TypeField("F5ABC");      // now in CALL again, so this is the call
  TypeField("PIERRE");
  keys.Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlEnter);
  ASSERT_TRUE(RunScreen());
  EXPECT_EQ(ReadFile("PD26.PAR"), "F5ABC\r\nF\r\nPIERRE\r\n\r\n\r\n0\r\n");
}

TEST_F(ParameterScreenTest, TabOrUpLeaveTheCallWithoutTheOwnPrefix) {
  for (uint8_t scanOrTab : {uint8_t(0), Key::Up}) {
    SCOPED_TRACE(scanOrTab);
    std::remove("PD26.PAR");
    Params = ContestParams{};
    Params.OwnPrefix = "OLD";
    Script().Type("DL1ABC");
    if (scanOrTab == 0)
      keys.Press(Key::Tab);
    else
      keys.Ext(scanOrTab);
    keys.Type("HANS").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlEnter);
    ASSERT_TRUE(RunScreen());
    EXPECT_EQ(ReadFile("PD26.PAR"), "DL1ABC\r\nOLD\r\nHANS\r\n\r\n\r\n0\r\n");
  }
}

TEST_F(ParameterScreenTest, TabOrUpStayInOperatorAndHomeAddress) {
  Script();
  TypeField("DL1ABC");
  // OPERATOR: Tab and Up edit it again (the cursor back on its first place).
  keys.Type("HANZ").Press(Key::Tab).Type("H").Ext(Key::Up).Type("HANS").Ext(Key::Down);
  // HOME ADRESS: the same.
  keys.Type("BONM").Ext(Key::Up).Type("BONN").Press(Key::Tab).Press(Key::Enter);
  TypeField("BERLIN");
  keys.Press(Key::CtrlEnter);
  ASSERT_TRUE(RunScreen());
  EXPECT_EQ(ReadFile("PD26.PAR"), "DL1ABC\r\nDL\r\nHANS\r\nBONN\r\nBERLIN\r\n0\r\n");
}

TEST_F(ParameterScreenTest, EveryExitOfThePortableAddressButEscapeGoesOn) {
  for (PcKey exit : {Ordinary(Key::Tab), Extended(Key::Up), Extended(Key::Down)}) {
    SCOPED_TRACE(exit.ch + 256 * exit.scan);
    std::remove("PD26.PAR");
    Params = ContestParams{};
    Script().Type("DL1ABC").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
    keys.Type("HAMBURG").Press(exit).Press(Key::CtrlEnter);
    ASSERT_TRUE(RunScreen());
    EXPECT_EQ(ReadFile("PD26.PAR"), "DL1ABC\r\nDL\r\n\r\n\r\nHAMBURG\r\n0\r\n");
  }
}

TEST_F(ParameterScreenTest, EscapeInAnyFieldEndsTheRunAndWritesNothing) {
  for (int field = 0; field < 4; ++field) {
    SCOPED_TRACE(field);
    Params = ContestParams{};
    keys.events.clear();
    Script().Type("DL1ABC");
    for (int k = 0; k < field; ++k) keys.Press(Key::Enter).Type("X");
    keys.Press(Key::Escape);
    ExpectEscapeEndsTheRun();
  }
}

TEST_F(ParameterScreenTest, AnotherKeyAtTheEndEditsAgainWithTheValuesKept) {
  auto script = [&] {
    Script().Type("DL1ABC").Press(Key::Enter).Type("HANS").Press(Key::Enter).Type("BONN");
    keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);  // Enter is not Ctrl-Enter
    // The new pass drops keys typed ahead; these come later.
    keys.Pause(100);
    TypeField("DL2XYZ");
    keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  };
  script();
  EXPECT_FALSE(RunScreen());  // the script ends at the second accept key
  EXPECT_FALSE(Exists("PD26.PAR"));
  EXPECT_EQ(Row(5, 26, 40), "DL2XYZ" + std::string(9, ' '));
  EXPECT_EQ(Row(9, 26, 30), "HANS ");
  EXPECT_EQ(Row(11, 26, 30), "BONN ");

  Params = ContestParams{};
  script();
  keys.Press(Key::CtrlEnter);
  ASSERT_TRUE(RunScreen());
  EXPECT_EQ(ReadFile("PD26.PAR"), "DL2XYZ\r\nDL\r\nHANS\r\nBONN\r\n\r\n0\r\n");
}

TEST_F(ParameterScreenTest, TheKeysTypedAheadOfANewPassAreDropped) {
  Script().Type("DL1ABC").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  keys.Type(" ");  // the key at the end, with CALL keys typed at once after it
  keys.Type("ZZZ").Press(Key::CtrlEnter);
  EXPECT_FALSE(RunScreen());
  EXPECT_EQ(Row(5, 26, 31), "DL1ABC");
  EXPECT_FALSE(Exists("PD26.PAR"));
}

TEST_F(ParameterScreenTest, FieldLimits) {
  Script();
  TypeField("DL1ABCDEFGHIJKLMN");     // 14 characters kept for the call
  TypeField(std::string(40, 'O'));     // 35 for the others
  keys.Press(Key::Enter).Press(Key::Enter).Press(Key::CtrlEnter);
  ASSERT_TRUE(RunScreen());
  EXPECT_EQ(ReadFile("PD26.PAR"),
            "DL1ABCDEFGHIJK\r\nDL\r\n" + std::string(35, 'O') + "\r\n\r\n\r\n0\r\n");
}

}  // namespace
