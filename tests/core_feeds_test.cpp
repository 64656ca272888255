// The feeds in whole runs: the UDP documents of a QSO, an edit and a wipe
// with one id, RadioInfo at most every few seconds, the score posted to a
// local stand-in (answering, failing, hung) while logging goes on, and the
// call history's districts below the station database.
#include "core/feeds.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "core/program.h"
#include "model/colours.h"
#include "model/state.h"
#include "net/feed_xml.h"
#include "net/score_post.h"
#include "radio/rig.h"
#include "scoring/call_history.h"
#include "tests/support/feed_peers.h"
#include "tests/support/paced_backend.h"
#include "tests/support/program_fixture.h"

namespace {

class FeedsTest : public ProgramTest {
 protected:
  void HoldUntil(std::function<bool()> open) { paced.gates.push_back({keys.events.size(), open}); }
  // A run of contest TEST with the feed options that set() gives.
  int RunWith(const std::function<void(RunOptions&)>& set) {
    WriteFile("PFXWRLD.DAT", SmallPrefixTable);
    if (!Exists("TEST.PAR")) WriteParFile();
    Options = RunOptions{};
    Options.contestArg = "TEST";
    Options.scpFile = "off";
    set(Options);
    paced.total = keys.events.size();
    const int status = RunProgram(paced, err);
    Console.backend = &keys;
    return status;
  }
  // Edit logged QSO nr's NRR from the new line, count lines up.
  void EditNrr(int up, const std::string& nrr) {
    for (int i = 0; i < up; ++i) keys.Ext(Key::Up);
    keys.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
    for (int i = 0; i < 4; ++i) keys.Press(Key::Backspace);
    keys.Type(nrr).Press(Key::Enter);
  }
  static std::string Field(const std::string& xml, const std::string& name) {
    return XPath(xml, "/*/" + name);
  }

  PacedBackend paced{keys};
};

TEST_F(FeedsTest, AQsoAnEditAndAWipeGiveTheirDocumentsWithOneId) {
  UdpListener listener;
  PassStartUp();
  TypeQso("DL1ABC", "7");
  TypeQso("CT1XYZ", "LX");
  EditNrr(1, "PT");  // QSO 2
  EXPECT_EQ(RunWith([&](RunOptions& o) { o.udpTargets = listener.Target(); }), ScriptEndedStatus);
  std::vector<std::string> docs = listener.Take();
  ASSERT_EQ(docs.size(), 3u);
  for (const std::string& d : docs) ASSERT_TRUE(WellFormedXml(d)) << d;

  EXPECT_EQ(RootOf(docs[0]), "contactinfo");
  EXPECT_EQ(Field(docs[0], "call"), "DL1ABC");
  EXPECT_EQ(Field(docs[0], "rcvnr"), "7");
  EXPECT_EQ(Field(docs[0], "points"), "3");
  EXPECT_EQ(Field(docs[0], "ismultiplier1"), "1");  // DL new on 20 m
  EXPECT_EQ(Field(docs[0], "sntnr"), "1");

  const std::string logged = docs[1];  // docs is reused below
  EXPECT_EQ(RootOf(logged), "contactinfo");
  EXPECT_EQ(Field(logged, "call"), "CT1XYZ");
  EXPECT_EQ(Field(logged, "contestname"), "PORTUGAL-DAY");
  EXPECT_EQ(Field(logged, "mycall"), "F1XYZ");
  EXPECT_EQ(Field(logged, "band"), "14");
  EXPECT_EQ(Field(logged, "rxfreq"), "1400000");  // no radio: the band's edge
  EXPECT_EQ(Field(logged, "mode"), "SSB");
  EXPECT_EQ(Field(logged, "countryprefix"), "CT");
  EXPECT_EQ(Field(logged, "snt"), "59");
  EXPECT_EQ(Field(logged, "rcv"), "59");
  EXPECT_EQ(Field(logged, "rcvnr"), "0");
  EXPECT_EQ(Field(logged, "exchange1"), "LX");
  EXPECT_EQ(Field(logged, "ismultiplier2"), "1");
  EXPECT_EQ(Field(logged, "points"), "6");
  EXPECT_EQ(Field(logged, "timestamp"),
            "20" + Slot(2).DATE.str().substr(4, 2) + "-" + Slot(2).DATE.str().substr(2, 2) + "-" +
                Slot(2).DATE.str().substr(0, 2) + " " + Slot(2).UTC.str().substr(0, 2) + ":" +
                Slot(2).UTC.str().substr(2, 2) + ":00");
  const std::string id = Field(logged, "ID");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_NE(Field(docs[0], "ID"), id);

  const std::string& edited = docs[2];
  EXPECT_EQ(RootOf(edited), "contactreplace");
  EXPECT_EQ(Field(edited, "ID"), id);
  EXPECT_EQ(Field(edited, "call"), "CT1XYZ");
  EXPECT_EQ(Field(edited, "exchange1"), "PT");
  EXPECT_EQ(Field(edited, "timestamp"), Field(logged, "timestamp"));

  // No key wipes a logged QSO yet; the wipe's entry point gives the delete.
  const QsoRecord before = Slot(2);
  StartFeeds();
  FeedQsoWiped(2, before);
  StopFeeds();
  docs = listener.Take();
  ASSERT_EQ(docs.size(), 1u);
  ASSERT_TRUE(WellFormedXml(docs[0]));
  EXPECT_EQ(RootOf(docs[0]), "contactdelete");
  EXPECT_EQ(Field(docs[0], "ID"), id);
  EXPECT_EQ(Field(docs[0], "call"), "CT1XYZ");
  EXPECT_EQ(Field(docs[0], "timestamp"), Field(logged, "timestamp"));
}

TEST_F(FeedsTest, AListenerThatIsNotThereStopsNoQso) {
  int deadPort;
  {
    UdpListener gone;
    deadPort = gone.port;
  }
  PassStartUp();
  for (int i = 1; i <= 20; ++i) TypeQso("DL" + std::to_string(i) + "AB", std::to_string(i));
  EXPECT_EQ(RunWith([&](RunOptions& o) { o.udpTargets = "127.0.0.1:" + std::to_string(deadPort); }),
            ScriptEndedStatus);
  EXPECT_EQ(ReadLogFile().size(), 20u);
}

TEST_F(FeedsTest, RadioInfoFollowsTheRadioAtMostEveryTwoSeconds) {
  UdpListener listener;
  Options = RunOptions{};
  Options.udpTargets = listener.Target();
  Options.rigModel = 1;  // hamlib's dummy radio
  StartRig(RigSetting{1, "", 0});
  ASSERT_TRUE(Eventually([] { return LastRigReading().status == RigStatus::Answering; }));
  StartFeeds();
  for (int i = 0; i < 5; ++i) FeedTick();
  std::vector<std::string> docs = listener.Take();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(RootOf(docs[0]), "RadioInfo");
  EXPECT_EQ(XPath(docs[0], "/RadioInfo/Freq"), std::to_string(LastRigReading().hz / 10));

  ASSERT_TRUE(RequestRigFrequency(7050000));
  ASSERT_TRUE(Eventually([] { return LastRigReading().hz == 7050000; }));
  for (int i = 0; i < 30; ++i) FeedTick();  // within two seconds of the last: held back
  EXPECT_TRUE(listener.Take(50).empty());
  for (int i = 0; i < 10; ++i) FeedTick();
  docs = listener.Take();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(XPath(docs[0], "/RadioInfo/Freq"), "705000");
  EXPECT_EQ(XPath(docs[0], "/RadioInfo/IsConnected"), "True");
  StopFeeds();
  StopRig();
}

TEST_F(FeedsTest, TheScoreIsPostedAsItChanges) {
  ScoreServer server("ok", dir);
  ASSERT_GT(server.port, 0);
  PassStartUp();
  HoldUntil([&] { return Exists("post-1.xml"); });  // the score at start
  TypeQso("DL1ABC", "7");
  TypeQso("CT1XYZ", "LX");
  HoldUntil([&] { return Exists("post-2.xml"); });
  EXPECT_EQ(RunWith([&](RunOptions& o) {
              o.scoreUrl = server.Url();
              o.scoreIntervalMs = 50;
            }),
            ScriptEndedStatus);
  const std::string first = ReadFile("post-1.xml");
  ASSERT_TRUE(WellFormedXml(first)) << first;
  EXPECT_EQ(XPath(first, "/dynamicresults/score"), "0");
  const std::string xml = ReadFile("post-2.xml");
  ASSERT_TRUE(WellFormedXml(xml)) << xml;
  EXPECT_EQ(XPath(xml, "/dynamicresults/call"), "F1XYZ");
  EXPECT_EQ(XPath(xml, "/dynamicresults/contest"), "PORTUGAL-DAY");
  EXPECT_EQ(XPath(xml, "/dynamicresults/class/@ops"), "SINGLE-OP");
  // Both QSOs may be in the second post, or only the first with the second in a third.
  const std::string last = Exists("post-3.xml") ? ReadFile("post-3.xml") : xml;
  EXPECT_EQ(XPath(last, "/dynamicresults/breakdown/qso[@band='20']"), "2");
  EXPECT_EQ(XPath(last, "/dynamicresults/breakdown/mult[@band='total']"), "3");  // DL, CT, LX
  EXPECT_EQ(XPath(last, "/dynamicresults/breakdown/point[@band='total']"), "9");
  EXPECT_EQ(XPath(last, "/dynamicresults/score"), "27");
  EXPECT_TRUE(ReadFile("post-1.auth").empty());
}

TEST_F(FeedsTest, AFailingScoreboardShowsQuietlyAndLoggingGoesOn) {
  ScoreServer server("fail1", dir);  // 500 to the first post, then 200
  ASSERT_GT(server.port, 0);
  PassStartUp();
  std::string before;
  HoldUntil([&] {
    before = Row(2, 56, 60) + "/" + Row(3, 56, 60);
    return true;
  });
  HoldUntil([] { return LastScorePost().failures >= 1; });
  keys.Pause(100);  // a tick draws the mark
  std::string mark, box;
  uint8_t markAttr = 0;
  HoldUntil([&] {
    mark = Row(2, 56, 60) + "/" + Row(3, 56, 60);
    markAttr = ReadCell(56, 2).attr;
    box = Row(2, 55, 55) + Row(3, 55, 55);
    return true;
  });
  TypeQso("DL1ABC", "7");
  HoldUntil([] { return LastScorePost().posts >= 1; });  // the retry went through
  keys.Pause(100);
  std::string after;
  HoldUntil([&] {
    after = Row(2, 56, 60) + "/" + Row(3, 56, 60);
    return true;
  });
  TypeQso("CT1XYZ", "LX");
  EXPECT_EQ(RunWith([&](RunOptions& o) {
              o.scoreUrl = server.Url();
              o.scoreIntervalMs = 50;
            }),
            ScriptEndedStatus);
  EXPECT_EQ(before, "     /     ");
  EXPECT_EQ(mark, "SCORE/FAIL ");
  EXPECT_EQ(after, before);
  EXPECT_EQ(box, "\xBA\xBC");  // the title box's edge stays
  EXPECT_EQ(markAttr, Colour::ScorePostFailing);
  EXPECT_EQ(ReadLogFile().size(), 2u);
  EXPECT_EQ(Row(7, 15, 20), "DL1ABC");  // the log window is untouched
}

TEST_F(FeedsTest, AHungScoreboardStopsNoQsoAndNoEnd) {
  ScoreServer server("hang", dir);
  ASSERT_GT(server.port, 0);
  PassStartUp();
  for (int i = 1; i <= 5; ++i) TypeQso("DL" + std::to_string(i) + "AB", std::to_string(i));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(RunWith([&](RunOptions& o) { o.scoreUrl = server.Url(); }), ScriptEndedStatus);
  // The post hangs for its whole timeout (10 s); the run ended without it.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_EQ(ReadLogFile().size(), 5u);
}

TEST_F(FeedsTest, TheCallHistoryFillsWhatTheStationDatabaseDoesNotKnow) {
  WriteFile("history.txt",
            "# districts of last year\r\n"
            "!!Order!!,Call,Name,Exch1\r\n"
            "CT1ABC,JOAO,LX\r\n"
            "CT1XYZ,MARIA,PT\r\n"       // the station database says BR
            "CT1BAD,NOEXCH\r\n"          // bad: no Exch1
            "C T 1,X,LX\r\n");           // bad: no call
  WriteFile("ZI_VUVU.DAT", "CT1XYZ        BR\r\n");
  PassStartUp();
  TypeQso("DL1ABC", "7");  // the first QSO is never looked up
  // Enter through every field: what NRR holds is what was pre-filled.
  for (const char* call : {"CT1ABC", "CT1XYZ"})
    keys.Type(call).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  TypeQso("CT1NEW", "SR");  // known to neither: NRR typed
  EXPECT_EQ(RunWith([](RunOptions& o) { o.callHistoryFile = "history.txt"; }), ScriptEndedStatus);
  const std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].NRR.str(), "LX");  // from the call history
  EXPECT_EQ(log[2].NRR.str(), "BR");  // the station database wins
  EXPECT_EQ(log[3].NRR.str(), "SR");
  EXPECT_EQ(CallHistory.skippedLines, 2u);
  EXPECT_EQ(CallHistoryLoadLine(), "history.txt -> 2 calls read (2 districts), 2 bad lines skipped.");
  // The district taken from the history taught the station database.
  EXPECT_NE(ReadFile("ZI_VUVU.DAT").find("CT1ABC        LX"), std::string::npos);
}

// A district from the call history is a suggestion too: the first
// character typed replaces it.
TEST_F(FeedsTest, ADistrictTypedOverTheCallHistorysReplacesIt) {
  WriteFile("history.txt", "!!Order!!,Call,Name,Exch1\r\nCT1ABC,JOAO,LX\r\n");
  PassStartUp();
  TypeQso("DL1ABC", "7");
  keys.Type("CT1ABC").Press(Key::Space).Type("ev").Press(Key::Enter);
  EXPECT_EQ(RunWith([](RunOptions& o) { o.callHistoryFile = "history.txt"; }), ScriptEndedStatus);
  const std::vector<QsoRecord> log = ReadLogFile();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].NRR.str(), "EV");
}

TEST(FeedsOptions, BadFeedOptionsEndTheStartWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--udp", "no-such-host.invalid:12060", "X"}, "cannot resolve no-such-host.invalid"},
      {{"--udp", "127.0.0.1", "X"}, "has no :PORT"},
      {{"--score-url", "ftp://example.org/", "X"}, "only http:// and https://"},
      {{"--score-auth", "auth", "X"}, "--score-auth needs --score-url"},
      {{"--score-url", "https://u:secret@example.org/", "X"}, "no user or password in the URL"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(ParseCommandLine(c.args, out, err), 2) << c.args[1];
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("secret"), std::string::npos) << err.str();
  }
  std::ostringstream out, err;
  EXPECT_EQ(ParseCommandLine({"--udp", "127.0.0.1:12060,[::1]:12061", "--call-history", "h.txt", "X"},
                             out, err),
            -1)
      << err.str();
  EXPECT_EQ(Options.udpTargets, "127.0.0.1:12060,[::1]:12061");
  EXPECT_EQ(Options.callHistoryFile, "h.txt");
}

}  // namespace
