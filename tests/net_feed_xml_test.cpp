// The feeds' documents, built from facts and read back with xmllint.
#include "net/feed_xml.h"

#include <gtest/gtest.h>

#include "tests/support/feed_peers.h"

namespace {

class FeedXmlTest : public TempDirTest {};

ContactFacts SampleQso() {
  ContactFacts q;
  q.contestName = "PORTUGAL-DAY";
  q.timestamp = "2026-06-13 10:42:00";
  q.myCall = "DL1ABC";
  q.operatorCall = "DL1ABC";
  q.band = "14";
  q.rxFreq = q.txFreq = 1425000;
  q.mode = "SSB";
  q.call = "CT1XYZ";
  q.countryPrefix = "CT";
  q.stationPrefix = "DL";
  q.snt = "59";
  q.rcv = "57";
  q.sntNr = 12;
  q.exchange1 = "LX";
  q.multiplier2 = true;
  q.points = 6;
  q.stationName = "shack";
  q.id = QsoFeedId("PD2026", "DL1ABC", 12);
  return q;
}

TEST(FeedXmlText, EscapesMarkupAndCarriesCp437AsUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
      {"</call><call>X", "&lt;/call&gt;&lt;call&gt;X"},
      {"1.2\xE1", "1.2\xC3\x9F"},      // the version's sharp s
      {std::string("\x01\x1B", 2), "\xE2\x98\xBA\xE2\x86\x90"},  // control bytes as their glyphs
  };
  for (const Case& c : cases) EXPECT_EQ(XmlText(c.in), c.out) << c.in;
}

TEST_F(FeedXmlTest, ContactInfoAndReplaceCarryTheQsoFields) {
  const ContactFacts q = SampleQso();
  for (ContactDocument kind : {ContactDocument::Info, ContactDocument::Replace}) {
    const std::string xml = ContactXml(kind, q);
    ASSERT_TRUE(WellFormedXml(xml)) << xml;
    const std::string root = kind == ContactDocument::Info ? "contactinfo" : "contactreplace";
    EXPECT_EQ(RootOf(xml), root);
    const std::pair<const char*, const char*> fields[] = {
        {"app", "pdlog"},          {"contestname", "PORTUGAL-DAY"},
        {"timestamp", "2026-06-13 10:42:00"}, {"mycall", "DL1ABC"},
        {"band", "14"},            {"rxfreq", "1425000"},
        {"txfreq", "1425000"},     {"mode", "SSB"},
        {"call", "CT1XYZ"},        {"countryprefix", "CT"},
        {"snt", "59"},             {"sntnr", "12"},
        {"rcv", "57"},             {"rcvnr", "0"},
        {"exchange1", "LX"},       {"ismultiplier1", "0"},
        {"ismultiplier2", "1"},    {"points", "6"},
        {"StationName", "shack"},  {"ID", q.id.c_str()},
    };
    for (const auto& [name, value] : fields)
      EXPECT_EQ(XPath(xml, "/" + root + "/" + name), value) << root << " " << name;
  }
}

TEST_F(FeedXmlTest, HostileTextStaysTextInEveryDocument) {
  ContactFacts q = SampleQso();
  q.call = "<x>&";
  q.stationName = "a\"b'c</StationName>";
  RadioFacts r;
  r.stationName = q.stationName;
  r.freq = 1425000;
  r.opCall = "<op>";
  const std::string docs[] = {ContactXml(ContactDocument::Info, q), ContactDeleteXml(q),
                              RadioInfoXml(r)};
  for (const std::string& xml : docs) {
    ASSERT_TRUE(WellFormedXml(xml)) << xml;
    EXPECT_EQ(XPath(xml, "/*/StationName"), q.stationName);
  }
  EXPECT_EQ(XPath(docs[0], "/contactinfo/call"), "<x>&");
  EXPECT_EQ(XPath(docs[2], "/RadioInfo/OpCall"), "<op>");
}

TEST_F(FeedXmlTest, ContactDeleteNamesTheQsoById) {
  const ContactFacts q = SampleQso();
  const std::string xml = ContactDeleteXml(q);
  ASSERT_TRUE(WellFormedXml(xml));
  EXPECT_EQ(RootOf(xml), "contactdelete");
  EXPECT_EQ(XPath(xml, "/contactdelete/ID"), q.id);
  EXPECT_EQ(XPath(xml, "/contactdelete/call"), "CT1XYZ");
  EXPECT_EQ(XPath(xml, "/contactdelete/timestamp"), "2026-06-13 10:42:00");
  EXPECT_EQ(XPath(xml, "/contactdelete/StationName"), "shack");
  EXPECT_EQ(XPath(xml, "/contactdelete/contestnr"), "1");
}

TEST_F(FeedXmlTest, RadioInfoGivesTheFrequencyInTensOfHz) {
  RadioFacts r;
  r.stationName = "shack";
  r.freq = r.txFreq = 705000;  // 7050.00 kHz
  r.mode = "SSB";
  r.opCall = "DL1ABC";
  r.connected = true;
  const std::string xml = RadioInfoXml(r);
  ASSERT_TRUE(WellFormedXml(xml));
  EXPECT_EQ(RootOf(xml), "RadioInfo");
  EXPECT_EQ(XPath(xml, "/RadioInfo/Freq"), "705000");
  EXPECT_EQ(XPath(xml, "/RadioInfo/TXFreq"), "705000");
  EXPECT_EQ(XPath(xml, "/RadioInfo/RadioNr"), "1");
  EXPECT_EQ(XPath(xml, "/RadioInfo/Mode"), "SSB");
  EXPECT_EQ(XPath(xml, "/RadioInfo/OpCall"), "DL1ABC");
  EXPECT_EQ(XPath(xml, "/RadioInfo/IsConnected"), "True");
}

TEST(FeedXmlId, OneIdPerQsoTheSameInEveryRun) {
  const std::string id = QsoFeedId("PD2026", "DL1ABC", 7);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(QsoFeedId("PD2026", "DL1ABC", 7), id);
  EXPECT_NE(QsoFeedId("PD2026", "DL1ABC", 8), id);
  EXPECT_NE(QsoFeedId("PD2027", "DL1ABC", 7), id);
  EXPECT_NE(QsoFeedId("PD2026", "DL2ABC", 7), id);
}

TEST_F(FeedXmlTest, DynamicResultsGivesClassBreakdownAndScore) {
  ScoreReport r;
  r.contest = "PORTUGAL-DAY";
  r.call = "DL1ABC";
  r.ops = "DL1ABC";
  r.version = "1.2\xE1";
  r.dxccPrefix = "DL";
  const char* names[] = {"80", "40", "20", "15", "10"};
  for (int i = 0; i < 5; ++i) r.bands[i] = {names[i], 10 * i, i, 30 * i};
  r.totalQsos = 100;
  r.totalMults = 10;
  r.totalPoints = 300;
  r.score = 3000;
  r.timestamp = "2026-06-13 10:45:00";
  const std::string xml = DynamicResultsXml(r);
  ASSERT_TRUE(WellFormedXml(xml)) << xml;
  EXPECT_EQ(RootOf(xml), "dynamicresults");
  EXPECT_EQ(XPath(xml, "/dynamicresults/contest"), "PORTUGAL-DAY");
  EXPECT_EQ(XPath(xml, "/dynamicresults/call"), "DL1ABC");
  EXPECT_EQ(XPath(xml, "/dynamicresults/class/@ops"), "SINGLE-OP");
  EXPECT_EQ(XPath(xml, "/dynamicresults/class/@mode"), "SSB");
  EXPECT_EQ(XPath(xml, "/dynamicresults/class/@bands"), "ALL");
  EXPECT_EQ(XPath(xml, "/dynamicresults/class/@transmitter"), "ONE");
  EXPECT_EQ(XPath(xml, "/dynamicresults/class/@assisted"), "NON-ASSISTED");
  EXPECT_EQ(XPath(xml, "/dynamicresults/soft"), "pdlog");
  EXPECT_EQ(XPath(xml, "/dynamicresults/version"), "1.2\xC3\x9F");
  EXPECT_EQ(XPath(xml, "/dynamicresults/breakdown/qso[@band='20']"), "20");
  EXPECT_EQ(XPath(xml, "/dynamicresults/breakdown/mult[@band='10']"), "4");
  EXPECT_EQ(XPath(xml, "/dynamicresults/breakdown/point[@band='15']"), "90");
  EXPECT_EQ(XPath(xml, "/dynamicresults/breakdown/qso[@band='total']"), "100");
  EXPECT_EQ(XPath(xml, "/dynamicresults/breakdown/mult[@band='total']"), "10");
  EXPECT_EQ(XPath(xml, "/dynamicresults/breakdown/point[@band='total']"), "300");
  EXPECT_EQ(XPath(xml, "/dynamicresults/score"), "3000");
  EXPECT_EQ(XPath(xml, "/dynamicresults/timestamp"), "2026-06-13 10:45:00");
}

}  // namespace
