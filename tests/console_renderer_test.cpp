// The renderer: the bytes of a frame for a terminal with xterm's control
// strings, what it keeps across frames (cells, attributes, cursor), the
// cheapest moves, the 8-colour and monochrome forms, the last column and
// cell, and the notice.
#include "console/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace {

std::string Cup(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}
std::string Hpa(int col) { return "\x1b[" + std::to_string(col + 1) + "G"; }
std::string Cuf(int n) { return "\x1b[" + std::to_string(n) + "C"; }
std::string Vpa(int row) { return "\x1b[" + std::to_string(row + 1) + "d"; }
std::string Ech(int n) { return "\x1b[" + std::to_string(n) + "X"; }

// xterm-256color's strings, as terminfo gives them.
TerminalStrings Xterm(int colours = 16) {
  TerminalStrings t;
  t.colours = colours;
  for (int i = 0; i < 16; ++i)
    t.foreground[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 90 + i - 8) + "m";
  for (int i = 0; i < 8; ++i) t.background[i] = "\x1b[" + std::to_string(40 + i) + "m";
  t.normal = "\x1b(B\x1b[m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.reverse = "\x1b[7m";
  t.clear = "\x1b[H\x1b[2J";
  t.left = "\b";
  t.cursorShapes = {"<ovr>", "<ins>", "<pts>", "<hid>"};
  t.moveTo = Cup;
  t.toColumn = Hpa;
  t.right = Cuf;
  return t;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConsole();
    t = Xterm();
  }
  // One frame's bytes.
  std::string Frame() {
    std::string out;
    RenderFrame(r, t, Console, out);
    return out;
  }
  void Put(int col, int row, char ch, uint8_t attr) {
    PutCell(col, row, Cell{static_cast<uint8_t>(ch), attr});
  }
  void CursorAt(int col, int row) {
    Console.window.cursorX = static_cast<uint8_t>(col);
    Console.window.cursorY = static_cast<uint8_t>(row);
  }

  TerminalStrings t;
  RendererState r;
};

TEST_F(RendererTest, TheFirstFrameClearsAndDrawsEveryCell) {
  Put(1, 1, '\xC9', 0x1E);  // yellow double corner on blue
  const std::string out = Frame();
  EXPECT_EQ(out.rfind(t.normal + t.clear, 0), 0u);
  EXPECT_NE(out.find("\x1b[93m\x1b[44m\xE2\x95\x94"), std::string::npos);  // in UTF-8
  // 2000 cells: 1999 blanks and the corner.
  size_t blanks = 0;
  for (char c : out) blanks += c == ' ';
  EXPECT_EQ(blanks, 1999u);
  EXPECT_EQ(Frame(), "");  // nothing changed, nothing sent
}

TEST_F(RendererTest, ATypedLetterIsTheLetterAlone) {
  Frame();
  // The entry line: white on green, the cursor after "CT".
  for (int col = 14; col <= 28; ++col) Put(col, 16, ' ', 0x2F);
  Put(14, 16, 'C', 0x2F);
  Put(15, 16, 'T', 0x2F);
  CursorAt(16, 16);
  Frame();
  Put(16, 16, '1', 0x2F);
  CursorAt(17, 16);
  EXPECT_EQ(Frame(), "1");
  // Backspace: back over it, a blank, back again.
  Put(16, 16, ' ', 0x2F);
  CursorAt(16, 16);
  EXPECT_EQ(Frame(), "\b \b");
}

TEST_F(RendererTest, TheAttributesStayAcrossFramesAndOnlyTheChangedOnesAreSet) {
  Frame();
  Put(10, 5, 'A', 0x2F);
  CursorAt(11, 5);
  Frame();
  struct Case {
    uint8_t attr;
    const char* sent;  // before the character
  } cases[] = {
      {0x2F, ""},                                  // the same: nothing
      {0x2E, "\x1b[93m"},                          // text colour only
      {0x4E, "\x1b[41m"},                          // background only
      {0xCE, "\x1b[5m"},                           // blink on
      {0x4E, "\x1b(B\x1b[m\x1b[93m\x1b[41m"},      // blink off: all off, colours again
      {0x07, "\x1b[37m\x1b[40m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    Put(11, 5, 'B', c.attr);
    CursorAt(11, 5);  // the cursor stays: a move back comes after the cell
    EXPECT_EQ(Frame(), std::string(c.sent) + "B\b");
    Put(11, 5, 'x', c.attr);  // the next case changes the cell again
    CursorAt(11, 5);
    Frame();
  }
}

TEST_F(RendererTest, EightColoursShowBrightTextAsBoldAndMonochromeUsesReverse) {
  struct Case {
    int colours;
    uint8_t from, to;
    const char* sent;
  } cases[] = {
      {8, 0x14, 0x1C, "\x1b[1m"},                          // red to light red on blue
      {8, 0x1C, 0x14, "\x1b(B\x1b[m\x1b[31m\x1b[44m"},     // bold off: all off first
      {8, 0x1C, 0x1E, "\x1b[33m"},                         // still bold
      {0, 0x07, 0x17, "\x1b[7m"},                          // a background: reverse
      {0, 0x17, 0x0F, "\x1b(B\x1b[m\x1b[1m"},              // bright text on black
      {0, 0x17, 0x27, ""},                                 // another background, the same look
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " " << int(c.from) << " " << int(c.to));
    t = Xterm(c.colours);
    r = RendererState{};
    ResetConsole();
    Frame();
    Put(3, 3, 'a', c.from);
    CursorAt(4, 3);
    Frame();
    Put(4, 3, 'b', c.to);
    CursorAt(5, 3);
    EXPECT_EQ(Frame(), std::string(c.sent) + "b");
  }
}

TEST_F(RendererTest, TheCheapestMoveIsTaken) {
  CursorAt(1, 1);
  Frame();
  struct Case {
    int col, row;  // the changed cell, after the cursor at (20, 10)
    const char* sent;
  } cases[] = {
      {20, 10, "z"},                 // at the cursor
      {19, 10, "\bz"},               // one left
      {22, 10, "  z"},               // two unchanged blanks written again
      {40, 10, "\x1b[20Cz"},         // far right on the row: forward
      {5, 10, "\x1b[5Gz"},           // far left: to the column
      {20, 11, "\x1b[11;20Hz"},      // another row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    CursorAt(20, 10);
    Frame();  // the cursor is there now
    Put(c.col, c.row, 'z', 7);
    EXPECT_EQ(Frame().substr(0, std::string(c.sent).size()), c.sent);
    Put(c.col, c.row, ' ', 7);
    Frame();
  }
}

TEST_F(RendererTest, RunsOfBlanksAreErasedWhereTheTerminalErasesInItsBackground) {
  t.erase = Ech;
  t.toRow = Vpa;
  Frame();
  // A closed pop-up: two rows of 19 white-on-blue blanks where it was.
  for (int row = 22; row <= 23; ++row)
    for (int col = 23; col <= 41; ++col) Put(col, row, 'x', 0x4E);
  CursorAt(1, 1);
  Frame();
  for (int row = 22; row <= 23; ++row)
    for (int col = 23; col <= 41; ++col) Put(col, row, ' ', 0x1F);
  Put(60, 23, ' ', 0x1F);  // a single blank is written
  // Erasing sets only the background and leaves the cursor, so the next
  // row's run is reached by a row move alone.
  EXPECT_EQ(Frame(), "\x1b[22;23H\x1b[44m\x1b[19X\x1b[23d\x1b[19X\x1b[37C\x1b[97m \x1b[1;1H");
  // Short runs are written: erasing and moving past would cost more.
  Put(30, 10, 'a', 0x1F);
  Put(31, 10, 'b', 0x1F);
  CursorAt(30, 10);
  Frame();
  Put(30, 10, ' ', 0x1F);
  Put(31, 10, ' ', 0x1F);
  EXPECT_EQ(Frame(), "  \b\b");
}

TEST_F(RendererTest, AfterTheLastColumnTheCursorIsPlacedAnew) {
  CursorAt(1, 1);
  Frame();
  Put(80, 3, 'e', 7);
  Put(1, 4, 'f', 7);
  CursorAt(2, 4);
  // After column 80 terminals differ in where the cursor is: the next cell
  // is reached by an absolute move, not by counting on a wrap.
  EXPECT_EQ(Frame(), "\x1b[3;80He\x1b[4;1Hf");
}

TEST_F(RendererTest, ATerminalThatScrollsAtItsLastCellNeverGetsIt) {
  t.scrollsAtLastCell = true;
  CursorAt(1, 1);
  Frame();
  Put(79, 25, 'y', 7);
  Put(80, 25, 'z', 7);
  CursorAt(1, 1);
  EXPECT_EQ(Frame(), "\x1b[25;79Hy\x1b[1;1H");
  // On a larger terminal the cell is an ordinary one.
  r.termCols = 100;
  Put(80, 25, 'w', 7);
  EXPECT_NE(Frame().find('w'), std::string::npos);
}

TEST_F(RendererTest, TheCursorShapeIsSentWhenItChanges) {
  SetCursorShape(CursorShape::Insert);
  EXPECT_NE(Frame().find("<ins>"), std::string::npos);
  EXPECT_EQ(Frame(), "");
  SetCursorShape(CursorShape::Hidden);
  EXPECT_EQ(Frame(), "<hid>");
  SetCursorShape(CursorShape::Overwrite);
  EXPECT_EQ(Frame(), "<ovr>");
}

TEST_F(RendererTest, TheNoticeIsCutAtTheWidthAndTheScreenDrawnWholeAfterIt) {
  Frame();
  r.termCols = 10;
  r.termRows = 3;
  std::string out;
  RenderNotice(r, t, "pdlog needs a larger terminal", out);
  EXPECT_EQ(out, t.normal + t.clear + "\x1b[1;1Hpdlog need\x1b[2;1Hs a larger\x1b[3;1H terminal" +
                     "<hid>");
  r.termCols = 80;
  r.termRows = 25;
  const std::string whole = Frame();
  EXPECT_EQ(whole.rfind(t.normal + t.clear, 0), 0u);
  EXPECT_NE(whole.find("<ovr>"), std::string::npos);
}

}  // namespace
