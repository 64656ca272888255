// The shared contest's messages, and the link on a real nats-server -js
// started on a free localhost port: stations reading each other, a message
// sent twice kept once, the server killed and started again, a follower.
#include "net/share_link.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "net/shared_qso.h"
#include "tests/support/nats_server.h"

namespace {

TEST(SharedQsoTest, ATextGivesBackTheQsoAndBadTextsNone) {
  SharedQso q;
  q.station = "RUN-1";
  q.number = 17;
  q.version = 2;
  q.fields = {{"CALL", "CT1ABC"}, {"NRR", "LX"}, {"NOTE", "a%b\nc=d\x1b[2J"}, {"EMPTY", ""}};
  const std::string text = EncodeSharedQso(q);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(DecodeSharedQso(text), q);
  EXPECT_EQ(q.Id(), "RUN-1:17");
  EXPECT_EQ(q.MessageId(), "RUN-1:17:2");
  EXPECT_EQ(DecodeSharedQso(text)->Field("NOTE"), "a%b\nc=d\x1b[2J");

  q.wiped = true;
  q.fields.clear();
  EXPECT_EQ(DecodeSharedQso(EncodeSharedQso(q)), q);

  const char* bad[] = {
      "",                                                    // nothing
      "STATION=A\nNUMBER=1\n",                               // no version
      "STATION=a b\nNUMBER=1\nVERSION=1\n",                  // a station name out of its set
      "STATION=A\nNUMBER=0\nVERSION=1\n",                    // numbers from 1
      "STATION=A\nNUMBER=1\nVERSION=x\n",                    //
      "STATION=A\nNUMBER=1\nVERSION=1\nF_CALL=%4\n",         // a cut escape
      "STATION=A\nNUMBER=1\nVERSION=1\nno equals\n",         //
      "STATION=A\nNUMBER=1\nVERSION=1\nf_call=x\n",          // names in capitals
      "STATION=A\nNUMBER=1\nVERSION=1\nWIPED=2\n",           //
  };
  for (const char* b : bad) EXPECT_FALSE(DecodeSharedQso(b)) << b;
  EXPECT_FALSE(DecodeSharedQso("STATION=A\nNUMBER=1\nVERSION=1\nF_X=" + std::string(5000, 'x')));
  // A name from a later version is passed over.
  EXPECT_TRUE(DecodeSharedQso("STATION=A\nNUMBER=1\nVERSION=1\nLATER=1\n"));
}

TEST(SharedQsoTest, ServerUrlsAndStationNames) {
  const struct {
    const char* url;
    bool ok;
  } urls[] = {{"nats://127.0.0.1:4222", true}, {"nats://node.example.org:4222", true},
              {"nats://[::1]:4222", true},      {"nats://user:pw@host:4222", false},
              {"http://host:4222", false},      {"nats://host", false},
              {"nats://host:0", false},         {"nats://host:70000", false},
              {"nats://ho st:1", false},        {"nats://:4222", false}};
  for (const auto& u : urls) EXPECT_EQ(ShareUrlProblem(u.url).empty(), u.ok) << u.url;
  for (const char* ok : {"A", "RUN-1", "MULT_2", "0123456789ABCDEF"}) EXPECT_TRUE(IsValidStationName(ok)) << ok;
  for (const char* no : {"", "a", "A.B", "A B", "0123456789ABCDEFG", "A*"}) EXPECT_FALSE(IsValidStationName(no)) << no;
}

class ShareLinkTest : public NatsServerTest {
 protected:
  ShareSetting Setting(const std::string& station, bool follow = false) {
    return ShareSetting{"nats://127.0.0.1:" + std::to_string(port), "TEST", station, follow};
  }
  static SharedQso Qso(const std::string& station, uint32_t n, uint32_t version = 1) {
    SharedQso q;
    q.station = station;
    q.number = n;
    q.version = version;
    q.fields = {{"CALL", "DL" + std::to_string(n) + "ABC"}};
    return q;
  }
  static void Publish(ShareLink& link, const SharedQso& q) {
    link.Publish(q.MessageId(), EncodeSharedQso(q));
  }
  // Everything link reads within ms, by message id.
  static bool ReadUntil(ShareLink& link, std::vector<SharedQso>& got, size_t count, int ms = 15000) {
    return WaitUntil(
        [&] {
          for (const ShareReceived& r : link.TakeReceived(1000))
            if (auto q = DecodeSharedQso(r.body)) got.push_back(*q);
          return got.size() >= count;
        },
        ms);
  }

};

TEST_F(ShareLinkTest, StationsReadEachOtherAndAMessageSentTwiceIsKeptOnce) {
  ShareLink a, b;
  a.Start(Setting("A"), 0);
  b.Start(Setting("B"), 0);
  for (uint32_t n = 1; n <= 3; ++n) Publish(a, Qso("A", n));
  Publish(a, Qso("A", 2));  // sent again: one message on the server
  Publish(b, Qso("B", 1));
  Publish(a, Qso("A", 2, 2));  // an edit: a new version, a new message

  std::vector<SharedQso> atB, atA;
  ASSERT_TRUE(ReadUntil(b, atB, 5));
  ASSERT_TRUE(ReadUntil(a, atA, 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ReadUntil(b, atB, 99, 0);
  std::map<std::string, int> copies;
  for (const SharedQso& q : atB) ++copies[q.MessageId()];
  EXPECT_EQ(copies, (std::map<std::string, int>{
                        {"A:1:1", 1}, {"A:2:1", 1}, {"A:3:1", 1}, {"A:2:2", 1}, {"B:1:1", 1}}));
  EXPECT_EQ(atA.size(), 5u);  // its own come back too, in the same order
  for (size_t i = 0; i < atA.size() && i < atB.size(); ++i) EXPECT_EQ(atA[i], atB[i]) << i;
  EXPECT_TRUE(WaitUntil([&] { return a.Status().unacknowledged == 0; }));
  EXPECT_TRUE(a.Status().connected);
  EXPECT_EQ(b.Status().lastSequence, 5u);

  // A station started again reads on from the sequence it had applied.
  b.Stop();
  ShareLink again;
  again.Start(Setting("B"), 3);
  std::vector<SharedQso> rest;
  ASSERT_TRUE(ReadUntil(again, rest, 2));
  EXPECT_EQ(rest[0].MessageId(), atB[3].MessageId());
}

TEST_F(ShareLinkTest, AServerKilledAndStartedAgainLosesNothing) {
  ShareLink a, b;
  a.Start(Setting("A"), 0);
  b.Start(Setting("B"), 0);
  for (uint32_t n = 1; n <= 20; ++n) Publish(a, Qso("A", n));
  std::vector<SharedQso> atB;
  ASSERT_TRUE(ReadUntil(b, atB, 20));

  StopLocalServer(server, SIGKILL);
  // Logged while the server is gone: kept, and counted as not acknowledged.
  for (uint32_t n = 21; n <= 120; ++n) Publish(a, Qso("A", n));
  EXPECT_TRUE(WaitUntil([&] { return !a.Status().connected; }));
  EXPECT_GT(a.Status().unacknowledged, 0u);
  StartServer();

  ASSERT_TRUE(ReadUntil(b, atB, 120, 30000)) << atB.size();
  std::map<uint32_t, int> copies;
  for (const SharedQso& q : atB) ++copies[q.number];
  EXPECT_EQ(copies.size(), 120u);
  for (const auto& [n, c] : copies) EXPECT_EQ(c, 1) << n;
  EXPECT_TRUE(WaitUntil([&] { return a.Status().unacknowledged == 0; }));
}

TEST_F(ShareLinkTest, AFollowerReadsAndNeverPublishes) {
  ShareLink a, f;
  a.Start(Setting("A"), 0);
  f.Start(Setting("COPY", true), 0);
  Publish(f, Qso("COPY", 1));
  Publish(a, Qso("A", 1));
  std::vector<SharedQso> atF;
  ASSERT_TRUE(ReadUntil(f, atF, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ReadUntil(f, atF, 99, 0);
  ASSERT_EQ(atF.size(), 1u);
  EXPECT_EQ(atF[0].station, "A");
  EXPECT_EQ(f.Status().unacknowledged, 0u);
}

TEST(ShareLinkNoServerTest, NoServerIsReportedAndNothingWaits) {
  const int port = FreeLocalPort();
  ShareLink a;
  const auto t0 = std::chrono::steady_clock::now();
  a.Start(ShareSetting{"nats://127.0.0.1:" + std::to_string(port), "TEST", "A", false}, 0);
  for (uint32_t n = 1; n <= 100; ++n) a.Publish("A:" + std::to_string(n) + ":1", "x");
  a.TakeReceived(10);
  const auto handed = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(handed, std::chrono::seconds(1));  // a guard against a wait, not a speed figure
  ASSERT_TRUE(WaitUntil([&] { return !a.Status().problem.empty(); }));
  EXPECT_FALSE(a.Status().connected);
  EXPECT_EQ(a.Status().unacknowledged, 100u);
  a.Stop();
}

}  // namespace
