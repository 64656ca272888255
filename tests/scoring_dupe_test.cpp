// The dupe check: the comparison form of a call, the band column and listed
// QSOs of the dupe window, and the mark on the entry line.
#include "console/screen.h"
#include "model/state.h"
#include "scoring/dupe.h"
#include "ui/score_view.h"
#include "tests/support/scoring_log.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Screen row of the dupe window's row for a band.
int DupeRow(int band) { return 18 + band; }

// Foreground and background of a screen cell.
int Fg(int col, int row) { return ReadCell(col, row).attr & 0x0F; }
int Bg(int col, int row) { return (ReadCell(col, row).attr >> 4) & 0x07; }

TEST(CallForDupeTest, Examples) {
  struct Case {
    const char* call;
    const char* compared;
  } cases[] = {
      {"QQ1ABC/P", "QQ1ABC"},        {"QX8/QQ1ABC", "QX8QQ1ABC"},
      {"QX8/QQ1ABC/P", "QX8QQ1ABC"}, {"Q/QQ1ABC", "QQQ1ABC"},
      {"/QQ1ABC", "/QQ1ABC"},        {"QQ1A/B", "QQ1A"},
      {"QQ1ABCDEFGH/P", "QQ1ABCDEFGH"}, {"AB//CD", "ABCD"},
      {"A/B/C/D", "ABC"},            {"DL/QQ1ABC/P", "DLQQ1ABC"},
      {"QQ1/", "QQ1"},               {"QQ1AB/", "QQ1AB"},
      {"QQ1ABC", "QQ1ABC"},          {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CallForDupe(c.call), c.compared) << c.call;
}

TEST(BandIndexOfTest, OnlyTheExactBandTextsHaveAnIndex) {
  struct Case {
    const char* text;
    int index;
  } cases[] = {
      {"160", 1}, {"80 ", 2}, {"40 ", 3}, {"20 ", 4}, {"15 ", 5}, {"10 ", 6},
      {"80", 0},  {"20", 0},  {" 20", 0}, {"", 0},    {"2O ", 0}, {"16", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BandIndexOf(c.text), c.index) << '"' << c.text << '"';
}

class CheckDupeTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    MakeLog(40);
    Entry.EntryRow = 5;
  }

  // The new-QSO line holds call on band; the check is run for it.
  bool CheckNew(const std::string& call, int band) {
    QsoRecord& line = Slot(Log.NewQsoNr);
    line.CALL = call;
    line.BAND = Band(band);
    Log.CurrentQsoNr = Log.NewQsoNr;
    return CheckDupe(line.CALL.view(), line.BAND.view());
  }

  // The listed part of a band's row, from column 8.
  std::string Listed(int band) { return Trimmed(Row(DupeRow(band), 8, 61)); }
};

TEST_F(CheckDupeTest, SameStationOnTheSameBandIsADupe) {
  struct Case {
    const char* name;
    const char* earlierCall;
    int earlierBand;
    const char* call;
    int band;
    bool dupe;
  } cases[] = {
      {"portable before plain", "QQ1ABC/P", 4, "QQ1ABC", 4, true},
      {"plain before portable", "QQ1ABC", 3, "QQ1ABC/M", 3, true},
      {"other band", "QQ1ABC/P", 3, "QQ1ABC", 4, false},
      {"prefix before the slash stays", "QQ1ABC", 4, "QX8/QQ1ABC", 4, false},
      {"both with a prefix", "QX8/QQ1ABC", 4, "QX8/QQ1ABC/P", 4, true},
      {"other station", "QQ1ABD", 4, "QQ1ABC", 4, false},
      {"160 m is a band of its own", "QQ1ABC", 1, "QQ1ABC", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLog(40);
    AddQso(c.earlierCall, Band(c.earlierBand));
    EXPECT_EQ(CheckNew(c.call, c.band), c.dupe);
  }
}

TEST_F(CheckDupeTest, ListsEachEarlierQsoOnItsBandRowInItsColour) {
  QsoRecord& first = AddQso("QQ1ABC/P", Band(3), "005", 2, "QQA  ");
  first.RS = "57";
  first.RR = "58";
  AddQso("DL1XYZ", Band(4), "006");
  AddQso("QQ1ABC", Band(4), "LX", 3);
  EXPECT_TRUE(CheckNew("QQ1ABC", 4));

  EXPECT_EQ(Listed(3), "   1   14.06.26 1200 QQ1ABC/P 57 58005 2 QQA");
  EXPECT_EQ(Listed(4), "   3   14.06.26 1200 QQ1ABC 59 59LX 3");
  EXPECT_EQ(Fg(8, DupeRow(3)), 15);  // not a dupe: white
  EXPECT_EQ(Fg(8, DupeRow(4)), 12);  // the dupe: light red
  EXPECT_EQ(Bg(8, DupeRow(3)), 1);
  EXPECT_EQ(Listed(2), "");
  EXPECT_EQ(Listed(5), "");
  EXPECT_EQ(Trimmed(Row(DupeRow(1))), "");
}

TEST_F(CheckDupeTest, TheLaterOfTwoQsosOnABandIsTheOneShown) {
  QsoRecord& older = AddQso("QQ1ABC", Band(4), "1234", 9, "QQA  ");
  older.RS = "599";
  older.RR = "599";
  AddQso("QQ1ABC/P", Band(4), "007", 0);
  EXPECT_TRUE(CheckNew("QQ1ABC", 4));
  // Nothing of the longer older line is left behind the newer one.
  EXPECT_EQ(Listed(4), "   2   14.06.26 1200 QQ1ABC/P 59 59007 0");
}

TEST_F(CheckDupeTest, AnEditedQsoIsComparedWithTheQsosBeforeItOnly) {
  for (int k = 1; k <= 10; ++k) AddQso("DL" + std::to_string(k) + "AA", Band(4));
  Slot(7).CALL = "QQ1ABC";
  Slot(5).CALL = "QQ1ABC";
  Log.CurrentQsoNr = 5;
  EXPECT_FALSE(CheckDupe("QQ1ABC", Band(4)));
  EXPECT_EQ(Listed(4), "");
  Log.CurrentQsoNr = 8;
  EXPECT_TRUE(CheckDupe("QQ1ABC", Band(4)));
  EXPECT_EQ(Listed(4).substr(0, 4), "   7");
}

// The dupe check's facts alone: the latest QSO with the station on each band,
// which of them is on the band asked for, and nothing drawn.
TEST_F(CheckDupeTest, FindDupesGivesTheLatestQsoPerBand) {
  AddQso("QQ1ABC", Band(3));    // 1
  AddQso("QQ1ABC/P", Band(4));  // 2: the same station for the dupe check
  AddQso("QQ1XYZ", Band(4));    // 3
  AddQso("QQ1ABC", Band(4));    // 4: later than 2 on 20 m
  const auto screen = Console.cells;
  const DupeFacts facts = FindDupes("QQ1ABC", Band(4));
  EXPECT_EQ(Console.cells, screen);
  EXPECT_TRUE(facts.dupe);
  EXPECT_EQ(facts.latest, (std::array<uint16_t, 7>{0, 0, 0, 1, 4, 0, 0}));
  EXPECT_EQ(facts.onBand, (std::array<bool, 7>{false, false, false, false, true, false, false}));
  EXPECT_FALSE(FindDupes("QQ1ABC", Band(5)).dupe);
  EXPECT_EQ(FindDupes("", Band(4)).latest, (std::array<uint16_t, 7>{}));
}

TEST_F(CheckDupeTest, ADupeIsMarkedOnTheEntryLineToTwelveCells) {
  struct Case {
    const char* call;
    int blocks;
  } cases[] = {{"QQ1ABC", 5}, {"QQ1A", 7}, {"QQ1ABCDEF/P", 0}, {"QQ1ABCDEFGHIJ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    MakeLog(40);
    ResetConsole();
    AddQso(c.call, Band(5));
    ASSERT_TRUE(CheckNew(c.call, 5));
    // Log-window column 14 of entry row 5 is screen column 15 of row 11.
    const std::string call = c.call;
    const std::string expected = call + " " + std::string(static_cast<size_t>(c.blocks), '\xDB');
    EXPECT_EQ(Row(11, 15, 15 + static_cast<int>(expected.size()) - 1), expected);
    EXPECT_EQ(Row(11, 15 + static_cast<int>(expected.size()), 15 + static_cast<int>(expected.size())), " ");
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Fg(15 + static_cast<int>(i), 11), 12) << i;
  }
}

TEST_F(CheckDupeTest, NoDupeLeavesTheEntryLineAlone) {
  AddQso("QQ1ABC", Band(3));
  EXPECT_FALSE(CheckNew("QQ1ABC", 4));
  EXPECT_EQ(Trimmed(Row(11, 15, 40)), "");
}

TEST_F(CheckDupeTest, StartUpDrawsTheBandColumnWithTheNeededMarks) {
  AddQso("QQ1ABC", Band(4));
  SetNeededBandMarks({false, false, true, false, false, true, false});
  EXPECT_FALSE(CheckDupe("", ""));
  EXPECT_EQ(Row(DupeRow(2), 1, 8), " 80 \x01   ");
  EXPECT_EQ(Row(DupeRow(3), 1, 8), " 40     ");
  EXPECT_EQ(Row(DupeRow(4), 1, 8), " 20     ");
  EXPECT_EQ(Row(DupeRow(5), 1, 8), " 15 \x01   ");
  EXPECT_EQ(Row(DupeRow(6), 1, 8), " 10     ");
  for (int band = 1; band <= 6; ++band) EXPECT_EQ(Listed(band), "") << band;
  EXPECT_EQ(Trimmed(Row(DupeRow(1))), "");
  EXPECT_EQ(Trimmed(Row(25)), "");
  // The whole window is blue, and the log window is current again.
  EXPECT_EQ(Bg(1, 19), 1);
  EXPECT_EQ(Bg(61, 25), 1);
  EXPECT_EQ(Bg(62, 25), 0);
  EXPECT_EQ(Console.window.x1, 2);
  EXPECT_EQ(Console.window.y1, 7);
  EXPECT_EQ(Console.window.x2, 60);
  EXPECT_EQ(Console.window.y2, 17);
  EXPECT_EQ(TextAttr(), 15 + 16 * 2);
}

TEST_F(CheckDupeTest, ALongListedLineIsCutAtTheWindowEdge) {
  QsoRecord& q = AddQso("QQ1ABCDEFGHIJK", Band(4), "1234", 9, "QQA  ");
  q.RS = "599";
  q.RR = "599";
  EXPECT_TRUE(CheckNew("QQ1ABCDEFGHIJK", 4));
  const std::string full = "   1   14.06.26 1200 QQ1ABCDEFGHIJK 599 5991234 9 QQA  ";
  EXPECT_EQ(Row(DupeRow(4), 8, 61), full.substr(0, 54));
  // The 15 m row below keeps only its label.
  EXPECT_EQ(Trimmed(Row(DupeRow(5))), " 15");
}

TEST_F(CheckDupeTest, AQsoWithADamagedBandIsNeverListed) {
  AddQso("QQ1ABC", "XX ");
  EXPECT_FALSE(CheckNew("QQ1ABC", 4));
  for (int band = 1; band <= 6; ++band) EXPECT_EQ(Listed(band), "") << band;
}

// With a mode per QSO a station is a dupe on its band in the same mode only;
// the dupe window lists the dupe, in its mode, over a later QSO in the other.
TEST(ModeDupeTest, AStationIsWorkedOncePerBandAndMode) {
  MakeLog(20);
  AddQso("CT1ABC", "20 ").Mode = QsoMode::Ssb;  // 1
  AddQso("CT1ABC", "20 ").Mode = QsoMode::Cw;   // 2: not a dupe of 1
  AddQso("CT1ABC", "40 ").Mode = QsoMode::Cw;   // 3
  AddQso("K1ABC", "20 ").Mode = QsoMode::Cw;    // 4
  AddQso("CT1ABC/P", "20 ").Mode = QsoMode::Ssb;  // 5: a dupe of 1
  struct Case {
    const char* call;
    const char* band;
    std::optional<QsoMode> mode;
    bool dupe;
    uint16_t listed20;  // the QSO the 20 m row lists
  } cases[] = {
      {"CT1ABC", "20 ", QsoMode::Cw, true, 2},
      {"CT1ABC", "20 ", QsoMode::Ssb, true, 5},
      {"CT1ABC", "40 ", QsoMode::Ssb, false, 5},
      {"CT1ABC", "15 ", QsoMode::Cw, false, 5},
      {"K1ABC", "20 ", QsoMode::Ssb, false, 4},
      {"CT1ABC", "20 ", std::nullopt, true, 5},  // one mode: once per band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.band);
    const DupeFacts f = FindDupes(c.call, c.band, c.mode);
    EXPECT_EQ(f.dupe, c.dupe);
    EXPECT_EQ(f.latest[4], c.listed20);
  }
  // The whole log: QSO 5 is the only dupe by band and mode; by band alone 2 and 5.
  std::vector<std::pair<int, int>> perMode, perBand;
  for (const DupeQso& d : FindAllDupes(Log, 5, true)) perMode.push_back({d.nr, d.earlier});
  for (const DupeQso& d : FindAllDupes(Log, 5)) perBand.push_back({d.nr, d.earlier});
  EXPECT_EQ(perMode, (std::vector<std::pair<int, int>>{{5, 1}}));
  EXPECT_EQ(perBand, (std::vector<std::pair<int, int>>{{2, 1}, {5, 1}}));
  // The window's line names the earlier QSO's mode.
  EXPECT_NE(DupeListLine(Slot(2), true).find("1200 CW  CT1ABC"), std::string::npos);
  EXPECT_NE(DupeListLine(Slot(1), true).find("1200 SSB CT1ABC"), std::string::npos);
  EXPECT_EQ(DupeListLine(Slot(1)).find("SSB"), std::string::npos);
}

}  // namespace
