// The cluster client against a node on a localhost port that speaks as a
// real one: a login prompt, spots and announcements, a dropped connection.
#include "net/cluster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/cluster_node.h"

namespace {

using namespace std::chrono_literals;

// Polls until pred holds or the limit passed; true when it held.
template <class Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit = 5000ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class ClusterTest : public ::testing::Test {
 protected:
  void TearDown() override { StopCluster(); }
  void Start(const std::string& call = "F1XYZ") {
    std::string host, port, problem;
    ASSERT_TRUE(ParseClusterAddress(node.address(), host, port, problem));
    StartCluster(ClusterSetting{host, port, call});
  }
  // Takes spots until count came (or the limit passed).
  std::vector<ClusterSpot> Spots(size_t count) {
    std::vector<ClusterSpot> got;
    Eventually([&] {
      TakeClusterSpots(got, 100000);
      return got.size() >= count;
    });
    return got;
  }
  // Waits for the notice wanted: the node's greetings come first.
  bool NoticeCame(const std::string& wanted) {
    std::string text;
    return Eventually([&] { return TakeClusterNotice(text) && text == wanted; });
  }

  TestClusterNode node;
};

TEST_F(ClusterTest, LogsInAtThePromptAndDeliversSpotsAndAnnouncements) {
  EXPECT_EQ(CurrentClusterStatus(), ClusterStatus::Off);
  Start();
  ASSERT_TRUE(node.WaitForLogins(1, 5000ms));
  EXPECT_EQ(node.lastLogin(), "F1XYZ");
  EXPECT_EQ(CurrentClusterStatus(), ClusterStatus::Connected);
  node.SendLine("DX de EA4ZK:     14025.0  SV9ABC       cq test                        1234Z");
  node.SendLine("DX de W3LPL:     21250.0  CT1ABC       pse QSY                        1235Z");
  const auto spots = Spots(2);
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].call, "SV9ABC");
  EXPECT_EQ(spots[0].hz, 14025000);
  EXPECT_EQ(spots[1].call, "CT1ABC");
  EXPECT_EQ(spots[1].spotter, "W3LPL");
  node.SendLine("To ALL de G3XYZ: \x1b[2J\x1b]0;pwned\x07WWV \xff\xfe SFI=150");
  EXPECT_TRUE(NoticeCame("To ALL de G3XYZ: WWV ?? SFI=150"));
}

TEST_F(ClusterTest, ADroppedConnectionComesBackByItself) {
  Start();
  ASSERT_TRUE(node.WaitForLogins(1, 5000ms));
  node.Drop();
  ASSERT_TRUE(node.WaitForLogins(2, 5000ms));
  EXPECT_EQ(ClusterConnections(), 2u);
  node.SendLine("DX de EA4ZK:  7050.0  DL1ABC  after the drop  1300Z");
  const auto spots = Spots(1);
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].call, "DL1ABC");
}

TEST_F(ClusterTest, AHostileStreamYieldsOnlyItsGoodLines) {
  Start();
  ASSERT_TRUE(node.WaitForLogins(1, 5000ms));
  node.Send(std::string(10 * 1024, 'A'));  // 10 kB without a line end
  node.Send("DX de EA4ZK:  14001.0  K1ABC\r\n");  // ... whose line this ends: dropped
  node.Send("\x1b[31mDX de EA4ZK:  14002.0  K2ABC\r\n");  // no spot: it does not start so
  node.SendLine("DX de EA4ZK:  14003.0  K3ABC  good  1200Z");
  const auto spots = Spots(1);
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].call, "K3ABC");
  std::string notice;
  ASSERT_TRUE(TakeClusterNotice(notice));
  EXPECT_EQ(notice, "DX de EA4ZK:  14002.0  K2ABC");
}

TEST_F(ClusterTest, TheCallSentIsOnlyCallCharacters) {
  Start("F1XYZ\r\nSET/PAGE 0");
  ASSERT_TRUE(node.WaitForLogins(1, 5000ms));
  EXPECT_EQ(node.lastLogin(), "F1XYZSET/PAGE0");
}

TEST_F(ClusterTest, StoppingEndsTheConnectionAndTheQueue) {
  Start();
  ASSERT_TRUE(node.WaitForLogins(1, 5000ms));
  node.SendLine("DX de EA4ZK:  14003.0  K3ABC  good  1200Z");
  ASSERT_EQ(Spots(1).size(), 1u);
  StopCluster();
  EXPECT_EQ(CurrentClusterStatus(), ClusterStatus::Off);
  std::vector<ClusterSpot> none;
  EXPECT_EQ(TakeClusterSpots(none, 10), 0u);
}

TEST(ClusterNoNode, KeepsTryingWithoutBlockingTheCaller) {
  // A port nobody listens on: taken from a node that is gone again.
  std::string port;
  {
    TestClusterNode gone;
    port = std::to_string(gone.port());
  }
  StartCluster(ClusterSetting{"127.0.0.1", port, "F1XYZ"});
  EXPECT_EQ(CurrentClusterStatus(), ClusterStatus::Connecting);
  std::vector<ClusterSpot> none;
  EXPECT_EQ(TakeClusterSpots(none, 10), 0u);
  StopCluster();
  EXPECT_EQ(CurrentClusterStatus(), ClusterStatus::Off);
}

}  // namespace
