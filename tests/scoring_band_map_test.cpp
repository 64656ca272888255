// The band map's facts: marks and spots by band and frequency, their ages,
// the order the keys step in, and what the contest makes of each station.
#include "scoring/band_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoring/station_db.h"
#include "scoring/tally.h"
#include "tests/support/scoring_log.h"

namespace {

// Band numbers count from 160 m as 1, so 80, 40 and 20 m are 2, 3 and 4.
constexpr uint8_t B80 = 2, B40 = 3, B20 = 4;

// The band map is one global, so it is emptied before and after each test; otherwise entries of
// one test would turn up in the lists of the next.
class BandMapTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetBandMap(); }
  void TearDown() override { ResetBandMap(); }

  // The calls keep the order in which the map hands them out, so comparing the list checks the
  // sorting as well as the content.
  std::vector<std::string> CallsOn(uint8_t band) {
    std::vector<std::string> calls;
    for (const BandMapEntry* e : BandMapOnBand(band)) calls.push_back(e->call);
    return calls;
  }
  // Gives nullptr when the call is not on that band. Tests look a station up again after each
  // change to the map instead of holding a pointer across it.
  const BandMapEntry* Find(const std::string& call, uint8_t band) {
    for (const BandMapEntry* e : BandMapOnBand(band))
      if (e->call == call) return e;
    return nullptr;
  }
};

// An entry is known by call and band together: the second 20 m mark replaces the frequency and
// time of the first, while the 40 m mark stands beside it with 0 as its frequency.
TEST_F(BandMapTest, ASecondMarkOfACallMovesIt) {
  AddMark("DL1ABC", B20, 14025000, 100);
  AddMark("DL1ABC", B20, 14031000, 160);
  AddMark("DL1ABC", B40, 0, 170);  // marked without a radio: the band, no frequency
  ASSERT_EQ(CallsOn(B20), std::vector<std::string>{"DL1ABC"});
  EXPECT_EQ(Find("DL1ABC", B20)->hz, 14031000);
  EXPECT_EQ(Find("DL1ABC", B20)->seenAt, 160);
  EXPECT_EQ(Find("DL1ABC", B40)->hz, 0);
  EXPECT_EQ(Find("DL1ABC", B40)->origin, BandMapOrigin::Mark);
  // A spot of a marked station moves it and keeps it a mark.
  AddSpot("DL1ABC", B20, 14032000, 200, "EA4ZK", "cq");
  EXPECT_EQ(Find("DL1ABC", B20)->hz, 14032000);
  EXPECT_EQ(Find("DL1ABC", B20)->origin, BandMapOrigin::Mark);
}

// Both limits are inclusive: a spot exactly SpotFadeSeconds old is faded already, and one exactly
// SpotMaxAgeSeconds old is gone.
TEST_F(BandMapTest, ASpotFadesAndThenGoesAMarkStays) {
  // Where present is false, faded is not looked at, as there is no spot left to ask.
  const struct {
    int64_t age;
    bool faded, present;
  } cases[] = {
      {0, false, true},
      {SpotFadeSeconds - 1, false, true},
      {SpotFadeSeconds, true, true},
      {SpotMaxAgeSeconds - 1, true, true},
      {SpotMaxAgeSeconds, false, false},
      {SpotMaxAgeSeconds + 3600, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    ResetBandMap();
    AddSpot("K1ABC", B20, 14010000, 1000, "W3LPL", "");
    AddMark("K2ABC", B20, 14020000, 1000);
    AgeBandMap(1000 + c.age);
    const BandMapEntry* spot = Find("K1ABC", B20);
    ASSERT_EQ(spot != nullptr, c.present);
    if (spot) {
      EXPECT_EQ(IsFaded(*spot, 1000 + c.age), c.faded);
    }
    // The mark is as old as the spot and its age is still counted, but age neither fades nor
    // removes it.
    const BandMapEntry* mark = Find("K2ABC", B20);
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(IsFaded(*mark, 1000 + c.age));
    EXPECT_EQ(EntryAge(*mark, 1000 + c.age), c.age);
  }
}

TEST_F(BandMapTest, TheBandInFrequencyOrderAndTheNextStationEachWay) {
  AddSpot("K3ABC", B20, 14030000, 1, "X", "");
  AddSpot("K1ABC", B20, 14010000, 1, "X", "");
  AddSpot("K2BBB", B20, 14020000, 1, "X", "");
  AddSpot("K2AAA", B20, 14020000, 1, "X", "");  // the same frequency: by call
  AddSpot("DL1ABC", B40, 7010000, 1, "X", "");  // another band
  AddMark("K0ABC", B20, 0, 1);                  // no frequency: at the low end
  EXPECT_EQ(CallsOn(B20), (std::vector<std::string>{"K0ABC", "K1ABC", "K2AAA", "K2BBB", "K3ABC"}));

  // The place on the band is frequency and call together. At 14020000 an empty call sorts before
  // K2AAA, so going up finds K2AAA; with K2AAA given, the step goes on to K2BBB on the same
  // frequency. The hz values -1 and INT64_MAX start beyond either end, so they find the first and
  // the last station.
  const struct {
    int64_t hz;
    const char* call;
    bool up;
    const char* next;  // nullptr: none
  } cases[] = {
      {14015000, "", true, "K2AAA"},  {14015000, "", false, "K1ABC"},
      {14020000, "", true, "K2AAA"},  // the radio on a station: that one going up
      {14020000, "K2AAA", true, "K2BBB"}, {14020000, "K2BBB", false, "K2AAA"},
      {14020000, "K2AAA", false, "K1ABC"}, {14030000, "K3ABC", true, nullptr},
      {-1, "", true, "K0ABC"},        {INT64_MAX, "", false, "K3ABC"},
      {0, "K0ABC", false, nullptr},   {0, "K0ABC", true, "K1ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + " " + c.call + (c.up ? " up" : " down"));
    const BandMapEntry* next = NextOnBand(B20, c.hz, c.call, c.up);
    // The end of the band is checked apart, because a string must not be compared with a null
    // text.
    if (c.next == nullptr)
      EXPECT_EQ(next, nullptr);
    else
      EXPECT_EQ(next ? next->call : "(none)", c.next);
  }
  EXPECT_EQ(NextOnBand(B80, 3500000, "", true), nullptr);
}

TEST_F(BandMapTest, TheNearestToTheRadio) {
  AddSpot("K1ABC", B20, 14010000, 1, "X", "");
  AddSpot("K2ABC", B20, 14020000, 1, "X", "");
  AddSpot("K3ABC", B20, 14040000, 1, "X", "");
  const auto sorted = BandMapOnBand(B20);
  const struct {
    int64_t hz;
    // 14014000 is 4 kHz from K1ABC and 6 kHz from K2ABC, so index 0; at 14016000 the distances
    // swap and index 1 wins.
    size_t index;
  } cases[] = {{0, 0}, {14014000, 0}, {14016000, 1}, {14029000, 1}, {14031000, 2}, {29000000, 2}};
  for (const auto& c : cases) EXPECT_EQ(NearestIndex(sorted, c.hz), c.index) << c.hz;
  // An empty list also gives 0, so a caller has to check for entries before using the index.
  EXPECT_EQ(NearestIndex({}, 14000000), 0u);
}

TEST_F(BandMapTest, OverTheLimitTheOldestSpotsGoAndTheMarksStay) {
  AddMark("K0MARK", B20, 14000000, 0);
  // With the mark this adds two entries more than the limit. The times rise with i, so K0AB is the
  // oldest spot; the mark, at time 0, is older still and must survive.
  for (size_t i = 0; i <= BandMapLimit; ++i)
    AddSpot("K" + std::to_string(i) + "AB", B20, 14000000 + static_cast<int64_t>(i), 1 + i, "X", "");
  EXPECT_LE(BandMap.entries.size(), BandMapLimit);
  EXPECT_NE(Find("K0MARK", B20), nullptr);
  EXPECT_EQ(Find("K0AB", B20), nullptr);  // the oldest spot
  EXPECT_NE(Find("K" + std::to_string(BandMapLimit) + "AB", B20), nullptr);  // the newest
}

// A standing depends on the log, the prefix table, the station database and the tally, all shared
// between tests, so SetUp builds a small known set of them.
class StandingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeLog(50);
    ParsePrefixLines({DataLine('3', "DL", "DL,DA,DJ,DK,"), DataLine('6', "CT", "CT,CS,"),
                      DataLine('3', "K", "K,W,N,")},
                     nullptr);
    ResetStationDb();
    AllocateStationDb();
    // These entries supply the district of a Portuguese call that has not been worked yet.
    AddStationDbEntry("CT1XYZ", "PT");
    AddStationDbEntry("CT2XYZ", "LX");
  }
  void TearDown() override {
    ResetStationDb();
    ContestTally.Reset(DefaultRules());
  }
};

TEST_F(StandingTest, WorkedNeededOrPlainOnEachBand) {
  AddQso("DL1ABC", "20 ");
  AddQso("CT7AAA", "20 ", "LX", 6);
  // The tally is built once both QSOs are in the log. CT7AAA brings CT and LX on 20 m, so CT2XYZ
  // adds nothing there, while CT1XYZ would still bring PT.
  ContestTally.Rebuild(Log);
  const struct {
    const char* call;
    uint8_t band;
    Standing standing;
  } cases[] = {
      {"DL1ABC", B20, Standing::Worked},      // a dupe on 20
      {"DL1ABC", B40, Standing::NeededMult},  // DL not worked on 40
      {"DL2XYZ", B20, Standing::Plain},       // DL counts on 20 already
      {"K1ABC", B20, Standing::NeededMult},   // a new country
      {"CT1XYZ", B20, Standing::NeededMult},  // CT counts, but PT is still needed on 20
      {"CT2XYZ", B20, Standing::Plain},       // LX was worked on 20
      {"CT2XYZ", B40, Standing::NeededMult},
      {"CT9ZZZ", B20, Standing::Plain},       // a district nobody knows
      {"CT7AAA", B20, Standing::Worked},
      {"ZZ1ZZ", B20, Standing::Plain},        // no country: never a multiplier
      {"K1ABC", 1, Standing::Plain},          // 160 m counts no multipliers
      {"K1ABC", 0, Standing::Plain},
  };
  // The band is a uint8_t, which would print as a character without the int.
  for (const auto& c : cases)
    EXPECT_EQ(StandingOnBand(c.call, c.band), c.standing) << c.call << " band " << int(c.band);
}

}  // namespace
