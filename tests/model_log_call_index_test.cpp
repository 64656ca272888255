// The live list's index of the log's calls against a plain scan of the log,
// over the full-size contest, after calls typed over, QSOs added, taken off
// the end, and a log made anew.
#include "model/log_call_index.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/state.h"
#include "tests/support/contest_fixture.h"
#include "tests/support/scoring_log.h"

namespace {

std::vector<uint16_t> Scan(std::string_view text) {
  std::vector<uint16_t> found;
  if (text.empty()) return found;
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k)
    if (Slot(k).CALL.view().find(text) != std::string_view::npos) found.push_back(k);
  return found;
}

class LogCallIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLogCallIndex();
    MakeLog(1800);
    for (const QsoRecord& q : MakeContestFixture().records) {
      const uint16_t k = Log.NewQsoNr;
      Slot(k) = q;
      ++Log.NewQsoNr;
    }
    Log.CurrentQsoNr = Log.NewQsoNr;
  }

  // Every text of 2 and 3 characters of the log's calls, and random ones of
  // 1 to 6 characters (some outside the calls' alphabet).
  void ExpectIndexEqualsScan(unsigned seed) {
    std::set<std::string> texts;
    for (uint16_t k = 1; k < Log.NewQsoNr; ++k) {
      const std::string_view call = Slot(k).CALL.view();
      for (size_t n = 2; n <= 3; ++n)
        for (size_t at = 0; at + n <= call.size(); ++at) texts.emplace(call.substr(at, n));
    }
    std::mt19937 random(seed);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?";
    std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1), length(1, 6),
        qso(1, Log.NewQsoNr - 1);
    for (int i = 0; i < 3000; ++i) {
      std::string t;
      if (i % 2 == 0) {
        for (size_t n = length(random); n > 0; --n) t += alphabet[letter(random)];
      } else {
        const std::string_view call = Slot(static_cast<uint16_t>(qso(random))).CALL.view();
        const size_t n = std::min(length(random), call.size());
        t = std::string(call.substr(call.size() - n));
      }
      texts.insert(t);
    }
    ASSERT_GT(texts.size(), 1000u);
    for (const std::string& t : texts) ASSERT_EQ(LoggedCallMatches(t), Scan(t)) << t;
  }
};

TEST_F(LogCallIndexTest, FindsWhatTheScanFindsOnTheFullSizeContest) {
  ExpectIndexEqualsScan(27);
}

TEST_F(LogCallIndexTest, FollowsCallsTypedOverQsosAddedAndTakenOffAndANewLog) {
  ExpectIndexEqualsScan(1);
  // Calls corrected on logged lines: the entry line goes there, the call is
  // typed over, the entry line leaves.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> qso(1, Log.NewQsoNr - 1);
  const char* const corrections[] = {"DL1ABC", "CT1XYZ/P", "K1ZZ", "", "9A2AA", "QQ7QQ"};
  for (const char* call : corrections) {
    const auto k = static_cast<uint16_t>(qso(random));
    Log.CurrentQsoNr = k;
    LoggedCallMatches("ZZ");  // a search while the line is being edited
    Slot(k).CALL = call;
    Log.CurrentQsoNr = Log.NewQsoNr;
  }
  ExpectIndexEqualsScan(2);
  // QSOs taken off the end (a wipe of the last QSOs) and logged anew.
  Log.NewQsoNr = static_cast<uint16_t>(Log.NewQsoNr - 30);
  Log.CurrentQsoNr = Log.NewQsoNr;
  ExpectIndexEqualsScan(3);
  for (const char* call : {"QQ1A", "QQ2QQ", "CT9QQ"}) AddQso(call, "20 ");
  ExpectIndexEqualsScan(4);
  // A log made anew with other calls in the same slots.
  MakeLog(1800);
  for (int i = 0; i < 50; ++i) AddQso("PA" + std::to_string(i) + "QQ", "40 ");
  ExpectIndexEqualsScan(5);
}

}  // namespace
