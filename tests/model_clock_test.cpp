// The clock correction kept in the contest's .CLK file, and the operating
// time counted by the tick.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "console/program_end.h"
#include "model/clock.h"
#include "model/params.h"
#include "model/state.h"
#include "tests/support/test_env.h"
#include "ui/clock_face.h"

namespace {

// The names are relative, so the tests find the files the clock code writes in the directory the
// base class sets up.
class ClockFileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Entry.files = ContestFilesFor("TEST");
    Entry.files.par = "TEST.PAR";
  }
};

TEST_F(ClockFileTest, TheCorrectionIsWrittenAsOneLineAndReadBack) {
  Clock.CorrectionSeconds = -3600 * 5 - 7;
  SaveClockCorrection();
  EXPECT_EQ(ReadFile("TEST.CLK"), "-18007\r\n");
  // Zeroed first, so the -18007 checked below can only come from the file.
  Clock.CorrectionSeconds = 0;
  ReadClockCorrection();
  EXPECT_EQ(Clock.CorrectionSeconds, -18007);
  // No file: the correction stays as it is.
  std::remove("TEST.CLK");
  Clock.CorrectionSeconds = 42;
  ReadClockCorrection();
  EXPECT_EQ(Clock.CorrectionSeconds, 42);
}

// Blanks around the number are allowed, but not between sign and digits or between digits. The
// largest correction is 100 * 366 * 86400 = 3162240000 seconds, so 3162240001 is refused by one
// second. An empty file is an error, while a missing one leaves the correction alone.
TEST_F(ClockFileTest, ALineThatIsNoCorrectionIsAnInvalidNumber) {
  struct Case {
    const char* text;
    bool valid;
    int64_t seconds;
  } cases[] = {
      {"3600\r\n", true, 3600},         {"  -86400  \r\n", true, -86400},
      {"+5\n", true, 5},                {"0", true, 0},
      {"3155760000\r\n", true, 3155760000},  // a century
      {"3162240001\r\n", false, 0},     {"99999999999999999999\r\n", false, 0},
      {"", false, 0},                   {"\r\n", false, 0},
      {"12x\r\n", false, 0},            {"- 5\r\n", false, 0},
      {"1 2\r\n", false, 0},            {"   \r\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile("TEST.CLK", c.text);
    // No row expects 1, so a valid line must replace it and a refused one must leave it.
    Clock.CorrectionSeconds = 1;
    try {
      ReadClockCorrection();
      EXPECT_TRUE(c.valid);
      EXPECT_EQ(Clock.CorrectionSeconds, c.seconds);
    } catch (const RuntimeFailure& f) {
      EXPECT_FALSE(c.valid);
      EXPECT_EQ(f.code, RtError::InvalidNumeric);
      EXPECT_EQ(f.file, "TEST.CLK");
      EXPECT_EQ(Clock.CorrectionSeconds, 1);
    }
  }
}

TEST_F(ClockFileTest, OperatingTimeStopsAtItsLargestValue) {
  Params.OperatingTicks = INT32_MAX - 2;
  // Two ticks reach INT32_MAX; the other three must leave it there rather than overflow.
  for (int i = 0; i < 5; ++i) AddOperatingTick();
  EXPECT_EQ(Params.OperatingTicks, INT32_MAX);
  Params.OperatingTicks = -3;  // a hand-edited .PAR: counts on from there
  AddOperatingTick();
  EXPECT_EQ(Params.OperatingTicks, -2);
}

TEST_F(ClockFileTest, EachWholeMinuteOfOperatingTimeRewritesThePar) {
  Params.StationCall = "F1XYZ";
  // Starting three ticks short, the count reaches a whole minute at tick 3 and again at
  // TicksPerMinute + 3. The next would come after the loop ends, hence exactly two writes.
  Params.OperatingTicks = TicksPerMinute - 3;
  int minutes = 0;
  for (int i = 0; i < 2 * TicksPerMinute; ++i) {
    ClockTick();
    if (Exists("TEST.PAR")) {
      ++minutes;
      EXPECT_EQ(ReadFile("TEST.PAR"), "F1XYZ\r\n\r\n\r\n\r\n\r\n" +
                                          std::to_string(Params.OperatingTicks) + "\r\n");
      EXPECT_EQ(Params.OperatingTicks % TicksPerMinute, 0);
      // Removed after each sighting, so finding it again means a new write.
      std::remove("TEST.PAR");
    }
  }
  EXPECT_EQ(minutes, 2);
  // Not while the clock stands still (the screen saver).
  Clock.ClockCounting = false;
  // This many ticks would cross two whole minutes if they were counted.
  for (int i = 0; i < 2 * TicksPerMinute; ++i) ClockTick();
  EXPECT_FALSE(Exists("TEST.PAR"));
}

}  // namespace
