// The UDP feed's targets and sockets.
#include "net/udp_feed.h"

#include <gtest/gtest.h>

#include "tests/support/feed_peers.h"

namespace {

TEST(UdpFeedTargets, ParsesHostPortListsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<UdpTarget> targets;
  } cases[] = {
      {"127.0.0.1:12060", true, {{"127.0.0.1", "12060"}}},
      {"localhost:12060,10.0.0.255:12061", true, {{"localhost", "12060"}, {"10.0.0.255", "12061"}}},
      {"[::1]:12060", true, {{"::1", "12060"}}},
      {"127.0.0.1", false, {}},
      {":12060", false, {}},
      {"host:0", false, {}},
      {"host:65536", false, {}},
      {"host:12a", false, {}},
      {"host:12060,", false, {}},
      {"[::1]12060", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<UdpTarget> targets;
    std::string problem;
    EXPECT_EQ(ParseUdpTargets(c.text, targets, problem), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(problem.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(targets.size(), c.targets.size()) << c.text;
    for (size_t i = 0; i < targets.size(); ++i) {
      EXPECT_EQ(targets[i].host, c.targets[i].host) << c.text;
      EXPECT_EQ(targets[i].port, c.targets[i].port) << c.text;
    }
  }
}

TEST(UdpFeedOpen, AnUnresolvableHostIsNamedAndNothingOpens) {
  std::string problem;
  EXPECT_FALSE(OpenUdpFeed({{"127.0.0.1", "12060"}, {"no-such-host.invalid", "12060"}}, problem));
  EXPECT_NE(problem.find("no-such-host.invalid"), std::string::npos) << problem;
  EXPECT_FALSE(UdpFeedOpen());
}

TEST(UdpFeedSend, EveryTargetGetsTheDatagramAndAMissingListenerCostsNothing) {
  UdpListener a, b;
  int deadPort;
  {
    UdpListener gone;  // a port that was free a moment ago, now without a listener
    deadPort = gone.port;
  }
  std::string problem;
  ASSERT_TRUE(OpenUdpFeed({{"127.0.0.1", std::to_string(a.port)},
                           {"127.0.0.1", std::to_string(deadPort)},
                           {"127.0.0.1", std::to_string(b.port)}},
                          problem))
      << problem;
  for (int i = 0; i < 3; ++i) SendUdpFeed("<x>" + std::to_string(i) + "</x>");
  const UdpFeedCounts counts = UdpFeedTotals();
  CloseUdpFeed();
  EXPECT_EQ(counts.sent + counts.dropped, 9u);
  EXPECT_EQ(a.Take(), (std::vector<std::string>{"<x>0</x>", "<x>1</x>", "<x>2</x>"}));
  EXPECT_EQ(b.Take(), (std::vector<std::string>{"<x>0</x>", "<x>1</x>", "<x>2</x>"}));
}

}  // namespace
