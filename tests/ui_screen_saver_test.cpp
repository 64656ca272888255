// The screen saver: the banner, where it starts and how it falls, the wait a
// key cuts short, the operating time standing still, and every cell put back.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/field_editor.h"
#include "model/state.h"
#include "tests/support/scoring_log.h"
#include "tests/support/screen_shots.h"
#include "tests/support/test_env.h"
#include "ui/clock_face.h"
#include "ui/screen_regions.h"
#include "ui/screen_saver.h"

namespace {

class ScreenSaverTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Console.backend = &screen;
    Params.StationCall = "F1XYZA";
    // A screen of every character and colour, with a window open on it.
    for (int n = 0; n < 2000; ++n)
      Console.cells[n] = Cell{static_cast<uint8_t>(n % 251 + 1), static_cast<uint8_t>(n * 7 % 256)};
    SelectLogWindow();
  }
  std::vector<Cell> Cells() const { return {Console.cells.begin(), Console.cells.end()}; }
  // The first cell of the banner in shot s, as a screen cell number, or -1.
  int BannerCell(size_t s, const std::string& banner) {
    for (int n = 0; n + static_cast<int>(banner.size()) <= 2000; ++n) {
      bool all = true;
      for (size_t i = 0; i < banner.size() && all; ++i)
        all = screen.shots[s][n + i].ch == static_cast<uint8_t>(banner[i]) &&
              screen.shots[s][n + i].attr != 0;
      if (all) return n;
    }
    return -1;
  }

  ScreenShots screen;
};

TEST_F(ScreenSaverTest, TheBannerNamesTheProgramAndTheOperator) {
  EXPECT_EQ(ScreenSaverBanner(), "pdlog(WW) ver 1.2\xE1  op.F1XYZA");
  EXPECT_EQ(ScreenSaverBanner().size(), 29u);
}

TEST_F(ScreenSaverTest, TheBannerStartsOnRowOneBetweenColumnThreeAndEightyOneLessItsLength) {
  ScreenSaver.random.seed(1);
  for (int length : {29, 28, 58}) {
    SCOPED_TRACE(length);
    std::set<int> columns, colours;
    for (int i = 0; i < 20000; ++i) {
      const SaverPlace p = NewSaverPlace(length);
      columns.insert((p.pos + 1) % 80 + 1);  // the column of its first character
      colours.insert(p.colour);
      ASSERT_LT(p.pos, 80);
    }
    EXPECT_EQ(*columns.begin(), 3);
    EXPECT_EQ(*columns.rbegin(), 81 - length);
    EXPECT_EQ(columns.size(), static_cast<size_t>(79 - length));
    EXPECT_EQ(*colours.begin(), 1);
    EXPECT_EQ(*colours.rbegin(), 14);
    EXPECT_EQ(colours.size(), 14u);
  }
}

TEST_F(ScreenSaverTest, TheWaitIsLongAtTheTopAndShortFurtherDown) {
  struct Case {
    int pos, ms;
  } cases[] = {{1, 2640}, {2, 1390}, {80, 171}, {81, 170}, {1600, 141}, {1999, 141}};
  for (const Case& c : cases) EXPECT_EQ(SaverStepMs(c.pos), c.ms) << c.pos;
}

TEST_F(ScreenSaverTest, AFrameIsBlackButForTheBannerCutAtTheLastCell) {
  const std::vector<Cell> before = Cells();
  DrawSaverFrame("ABCDEFGHIJKLMNOPQRSTUVWXYZ", SaverPlace{1990, 9});
  for (int n = 0; n < 2000; ++n) {
    if (n >= 1991) {
      EXPECT_EQ(Console.cells[n].ch, 'A' + (n - 1991)) << n;
      EXPECT_EQ(Console.cells[n].attr, 9) << n;
    } else {
      // Black on black; the characters stay.
      EXPECT_EQ(Console.cells[n].attr, 0) << n;
      EXPECT_EQ(Console.cells[n].ch, before[n].ch) << n;
    }
  }
}

TEST_F(ScreenSaverTest, TheBannerFallsRowByRowAndTheScreenComesBackCellForCell) {
  InstallTickHandler(ClockTick);  // the clock writes into the screen meanwhile
  ScreenSaver.random.seed(20260610);
  std::mt19937 same(20260610);
  const int firstPos = 1 + static_cast<int>(same() % (79 - 29));
  const std::vector<Cell> before = Cells();
  const uint8_t started = Console.startAttr;
  TextColor(14);
  // Three seconds: the banner falls from row 1 and has not left the screen.
  screen.Pause(3000).Press('d');
  const std::string banner = ScreenSaverBanner();
  RunScreenSaver(banner);

  // The clock's digits change shots too; the banner's places in order.
  std::vector<int> places;
  for (size_t s = 0; s < screen.shots.size(); ++s) {
    const int at = BannerCell(s, banner);
    if (places.empty() || places.back() != at) places.push_back(at);
    int shown = 0;
    for (int n = 0; n < 2000; ++n) shown += screen.shots[s][n].attr != 0;
    EXPECT_EQ(shown, static_cast<int>(banner.size())) << s;
  }
  ASSERT_GE(places.size(), 3u);
  for (size_t i = 0; i < places.size(); ++i)
    EXPECT_EQ(places[i], firstPos + 1 + 80 * static_cast<int>(i)) << i;
  EXPECT_TRUE(Cells() == before);
  EXPECT_EQ(TextAttr(), started);  // the attribute the program started with
  // The key stays for the field editor.
  EXPECT_EQ(GetKey(), Ordinary('d'));
  RemoveTickHandler();
}

TEST_F(ScreenSaverTest, AKeyEndsItAtOnceAndStaysInTheBuffer) {
  ScreenSaver.random.seed(3);
  // The first step waits at least 171 ms; the key comes after 100.
  screen.Pause(100).Ext(Key::F1);
  RunScreenSaver(ScreenSaverBanner());
  EXPECT_EQ(screen.nowMicros, 100000);
  EXPECT_EQ(GetKey(), Extended(Key::F1));
}

TEST_F(ScreenSaverTest, TheGeneratorGoesOnFromOneRunToTheNext) {
  ScreenSaver.random.seed(5);
  std::mt19937 same(5);
  auto place = [&same] {
    SaverPlace p;
    p.pos = 1 + static_cast<int>(same() % 50);
    p.colour = static_cast<uint8_t>(1 + same() % 14);
    return p;
  };
  const std::string banner = ScreenSaverBanner();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const SaverPlace expected = place();
    screen.Clear();
    screen.Pause(50).Press(' ');
    RunScreenSaver(banner);
    ASSERT_EQ(screen.shots.size(), 1u);
    EXPECT_EQ(BannerCell(0, banner), expected.pos + 1);
    EXPECT_EQ(screen.shots[0][expected.pos + 1].attr, expected.colour);
    GetKey();
  }
}

// Alt-M in the CALL field: the operating time stands still while it runs,
// and the key that ends it only wakes the screen.
TEST_F(ScreenSaverTest, AltMStopsTheOperatingTimeAndTheWakingKeyOnlyWakes) {
  MakeLog(10);
  Slot(1).CALL = "DL1A";
  Params.OperatingTicks = 100;
  InstallTickHandler(ClockTick);
  screen.Ext(Key::AltM).Pause(60000).Press('b');  // a minute in the saver
  screen.Pause(10000).Press(Key::Enter);          // ten seconds after it
  EXPECT_EQ(EditCallField(14, 1, 14, Slot(1).CALL), Exit::Accepted);
  EXPECT_EQ(Slot(1).CALL.view(), "DL1A");
  // Only the ten seconds after the saver count: 182 ticks.
  EXPECT_EQ(Params.OperatingTicks, 100 + 182);
  EXPECT_TRUE(Clock.ClockCounting);
  EXPECT_EQ(TextAttr(), 15 + 16 * 2);
  RemoveTickHandler();
}

// Whichever key wakes the screen, the call is typed on as it was.
TEST_F(ScreenSaverTest, NoWakingKeyReachesTheCallField) {
  const PcKey waking[] = {Ordinary('k'), Ordinary(Key::Space), Ordinary(Key::Enter),
                          Ordinary(Key::Tab), Ordinary(Key::Backspace), Extended(Key::Up),
                          Extended(Key::AltM)};
  for (const PcKey& key : waking) {
    SCOPED_TRACE(testing::Message() << int(key.ch) << "/" << int(key.scan));
    MakeLog(10);
    Slot(1).CALL = "DL1A";
    screen.events.clear();
    screen.Ext(Key::AltM).Pause(1000).Press(key).Pause(1000).Type("B").Press(Key::Enter);
    EXPECT_EQ(EditCallField(14, 1, 14, Slot(1).CALL), Exit::Accepted);
    EXPECT_EQ(Slot(1).CALL.view(), "DL1AB");
  }
}

}  // namespace
