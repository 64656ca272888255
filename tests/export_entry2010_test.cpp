// The entry files of a 2010 contest: Cabrillo 3.0 and ADIF 3, compared
// whole with their fixtures and read back the way log checkers read them.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/adif3.h"
#include "export/cabrillo3.h"
#include "export/entry_texts.h"
#include "export/printed_log.h"
#include "export/res.h"
#include "scoring/tally.h"
#include "tests/support/entry2010_logs.h"
#include "tests/support/export_logs.h"

namespace {

// Builds the Cabrillo 3.0, ADIF 3, printed and RES files from one sample log and compares them
// with their fixtures. The other tests change single values of that log or its header and look at
// the header lines, QSO lines or fields that result. Lines cuts a file at CR LF and Words cuts a
// line at blanks, so the Cabrillo checks work on fields as a log checker would see them.
// Entry2010Qsos holds the source values that the QSO lines are held against, in the same order as
// Entry2010Log.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // EXPECT_NE does not stop the function. Without this break, npos + 2 would wrap to 1 and the
    // loop would start over near the beginning.
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  // Reading with >> passes over runs of blanks, so column padding gives no empty words.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(Entry2010Test, TheFilesAreTheFixtures) {
  const std::vector<QsoRecord> log = Entry2010Log();
  const std::string cbr = Cabrillo3LogBytes(log, Entry2010Header());
  EXPECT_EQ(cbr, ExportFixture("entry2010.CBR"));
  const std::string adi = Adif3FileBytes(log, "DL1ABC", Entry2010Created);
  EXPECT_EQ(adi, ExportFixture("entry2010.ADI"));
  // The printed log: each QSO's mode and kHz on its line, MIXED on the summary sheet.
  ContestParams params;
  params.StationCall = "DL1ABC";
  params.OperatorName = "HANS MUELLER";
  params.HomeAddress = "HAUPTSTRASSE 1, BERLIN";
  // The tally of the 2010 rules counts the log as logging did.
  Tally tally(RulesOf2010());
  std::vector<QsoRecord> counted = log;
  // QSO numbers start at 1 while the vector starts at 0, so QSO k is record k - 1.
  for (size_t k = 1; k <= counted.size(); ++k) tally.Count(static_cast<uint16_t>(k), counted[k - 1]);
  const ScoreFigures totals = tally.Totals();
  EXPECT_EQ(totals.score, 945);  // 45 QSO points x 21 multiplier points
  std::string fil;
  WritePrintedLog(fil, counted, params, Entry2010Header().print, tally, totals, {2027, 6, 13, 12, 5, 9});
  EXPECT_EQ(fil, ExportFixture("entry2010.FIL"));
  const std::string res = ResFileBytes(log, "");
  EXPECT_EQ(res, ExportFixture("entry2010.RES"));
}

// Each QSO line against the template, QSO: freq mo date time call rst exch
// call rst exch: ten fields split on blanks, each of its form, each at its
// column while the calls fit theirs, and every field the QSO's own.
TEST(Entry2010Test, EveryQsoLineFollowsTheCabrilloTemplate) {
  const std::vector<std::string> lines = Lines(Cabrillo3LogBytes(Entry2010Log(), Entry2010Header()));
  const std::regex forms[10] = {
      std::regex("\\d{4,5}"),           std::regex("PH|CW"),     std::regex("\\d{4}-\\d\\d-\\d\\d"),
      std::regex("\\d{4}"),             std::regex("[A-Z0-9/]+"), std::regex("\\d{2,3}"),
      std::regex("\\d{3,4}"),           std::regex("[A-Z0-9/]+"), std::regex("\\d{2,3}"),
      std::regex("[A-Z]{2,3}|\\d{3,4}")};
  const size_t columns[10] = {5, 11, 14, 25, 30, 44, 48, 55, 69, 73};  // 0-based starts
  size_t qsos = 0;
  for (const std::string& line : lines) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    if (line.rfind("QSO:", 0) != 0) continue;
    SCOPED_TRACE(line);
    // The n-th QSO line belongs to the n-th entry, so qsos may advance only on QSO lines.
    const Qso2010& e = Entry2010Qsos[qsos];
    const std::vector<std::string> w = Words(line.substr(4));
    // Has to stop the test, since the checks below index all ten words.
    ASSERT_EQ(w.size(), 10u);
    for (size_t f = 0; f < 10; ++f) EXPECT_TRUE(std::regex_match(w[f], forms[f])) << "field " << f;
    // The frequency is right-aligned in its five columns.
    EXPECT_EQ(line.substr(5, 5), std::string(5 - w[0].size(), ' ') + w[0]);
    // The call columns start at 30 and 55 and the next fields at 44 and 69, which leaves 13
    // characters and a blank. A longer call pushes the rest of the line to the right, so only the
    // words are compared then.
    if (std::string(e.call).size() <= 13) {
      // The search begins at the column itself, so the result equals it only when the word stands
      // exactly there. Field 0 is left out because a right-aligned frequency of four digits starts
      // at 6, not 5.
      for (size_t f = 1; f < 10; ++f) EXPECT_EQ(line.find(w[f], columns[f]), columns[f]) << "field " << f;
    }
    // Turns DDMMYY into YYYY-MM-DD: "120610" would give "2010-06-12". The century is fixed, as the
    // log is of 2010.
    const std::string date = std::string("20") + (e.date + 4) + "-" + std::string(e.date + 2, 2) + "-" +
                             std::string(e.date, 2);
    const std::vector<std::string> want = {
        std::to_string(QsoKhz(Entry2010Log()[qsos])), e.mode == QsoMode::Cw ? "CW" : "PH", date, e.utc,
        "DL1ABC", e.rs, SentSerialText(Entry2010Log()[qsos], qsos + 1), e.call, e.rr, e.nrr};
    EXPECT_EQ(w, want);
    ++qsos;
  }
  // Catches a QSO that got no line, which the loop alone would not notice.
  EXPECT_EQ(qsos, Entry2010Qsos.size());
}

TEST(Entry2010Test, TheHeaderSaysWhatTheEntryIs) {
  // The cases sit on the edges of the power classes: 5 W is still QRP, 6 and 100 W are LOW, 101 W
  // is HIGH. The mode follows from the QSOs in the log, and a log without any counts as SSB.
  struct Case {
    const char* name;
    std::vector<QsoMode> modes;
    unsigned watts;
    bool assisted;
    const char* mode;
    const char* power;
    const char* assistedText;
  } cases[] = {
      {"SSB alone", {QsoMode::Ssb, QsoMode::Ssb}, 100, false, "SSB", "LOW", "NON-ASSISTED"},
      {"CW alone", {QsoMode::Cw}, 101, true, "CW", "HIGH", "ASSISTED"},
      {"both", {QsoMode::Cw, QsoMode::Ssb}, 5, false, "MIXED", "QRP", "NON-ASSISTED"},
      {"no QSO", {}, 6, false, "SSB", "LOW", "NON-ASSISTED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QsoRecord> log;
    for (QsoMode m : c.modes) {
      log.push_back(Entry2010Log()[0]);
      log.back().Mode = m;
    }
    EntryHeader h = Entry2010Header();
    h.print.PowerWatts = static_cast<uint16_t>(c.watts);
    h.assisted = c.assisted;
    const std::vector<std::string> lines = Lines(Cabrillo3LogBytes(log, h));
    // Only the first eleven lines are compared, in order. The claimed score stays 945 even for the
    // empty log, because it comes with the header and is not counted from the QSOs.
    const std::vector<std::string> head(lines.begin(), lines.begin() + 11);
    const std::vector<std::string> want = {
        "START-OF-LOG: 3.0",
        "CREATED-BY: pdlog " + AsciiVersionText(),
        "CONTEST: PORTUGAL-DAY",
        "CALLSIGN: DL1ABC",
        "CATEGORY-OPERATOR: SINGLE-OP",
        std::string("CATEGORY-ASSISTED: ") + c.assistedText,
        "CATEGORY-BAND: ALL",
        std::string("CATEGORY-MODE: ") + c.mode,
        std::string("CATEGORY-POWER: ") + c.power,
        "CATEGORY-TRANSMITTER: ONE",
        "CLAIMED-SCORE: 945",
    };
    EXPECT_EQ(head, want);
    EXPECT_EQ(lines.back(), "END-OF-LOG:");
  }
}

TEST(Entry2010Test, ACancelledQsoIsClaimedNowhereAndKeepsItsSerial) {
  std::vector<QsoRecord> log = Entry2010Log();
  // The mark goes into the second QSO, serial 002. The next QSO must still show 003: serials
  // follow the position in the log, and closing the gap would change numbers already sent on the
  // air.
  log[1].NR = CancelMark;
  const std::string cbr = Cabrillo3LogBytes(log, Entry2010Header());
  EXPECT_EQ(cbr.find("CT1ABC        599"), std::string::npos);
  EXPECT_NE(cbr.find("DL1ABC        59  003    CT3ABC"), std::string::npos);
  EXPECT_NE(cbr.find("CATEGORY-MODE: MIXED"), std::string::npos);  // CW from 40 and 80 m
  const std::string adi = Adif3FileBytes(log, "DL1ABC", Entry2010Created);
  // Report and serial are searched together, so another QSO with the same reports cannot cause a
  // match.
  EXPECT_EQ(adi.find("<RST_SENT:3>599 <RST_RCVD:3>599 <STX:3>002"), std::string::npos);
  EXPECT_NE(adi.find("<STX:3>003"), std::string::npos);
}

TEST(Entry2010Test, TypedTextsCannotBreakAReader) {
  struct Case {
    std::string value;
    std::string field;  // Adif3Field("X", value)
  } cases[] = {
      {"LX", "<X:2>LX "},
      {"<EOR>", "<X:5>?EOR? "},
      {"A\r\nB", "<X:4>A??B "},
      {"S\xC6O", "<X:3>S?O "},  // a CP437 letter
      {"", ""},
  };
  // A replaced byte becomes one "?", so the length stays that of the typed text: CR and LF in
  // "A\r\nB" still count 4. An empty value gives no field at all, not one of length 0.
  for (const Case& c : cases) EXPECT_EQ(Adif3Field("X", c.value), c.field) << c.value;
  // The header's typed club: one line, no tag.
  const std::string cbr = Cabrillo3LogBytes(Entry2010Log(), Entry2010Header());
  // The CR LF on both sides proves that the club fills exactly one line.
  EXPECT_NE(cbr.find("\r\nCLUB: ?DARC? OV B01\r\n"), std::string::npos);
  // Without QSOs there are no records, so this looks at the station call in the header alone.
  EXPECT_EQ(Adif3FileBytes({}, "DL<1>ABC", Entry2010Created).find("DL<"), std::string::npos);
}

TEST(Entry2010Test, FrequencyAndExchangeFieldsOfAQso) {
  // The frequency is written in MHz with three decimals, and the tag counts the point too: 14250
  // kHz is "14.250", length 6, and 3520 kHz is "3.520", length 5.
  struct Case {
    uint32_t khz;
    const char* band;
    const char* nrr;
    const char* fields;  // what the record holds of them
  } cases[] = {
      {14250, "20 ", "LX", "<BAND:3>20m <FREQ:6>14.250 "},
      {0, "20 ", "LX", "<BAND:3>20m <FREQ:6>14.000 "},     // no radio: the band's lower edge
      {3520, "80 ", "123", "<BAND:3>80m <FREQ:5>3.520 "},
      {0, "10 ", "007", "<BAND:3>10m <FREQ:6>28.000 "},
      {7012, "", "1", "<FREQ:5>7.012 "},                   // a record without a band
  };
  for (const Case& c : cases) {
    QsoRecord q = Entry2010Log()[0];
    q.Khz = c.khz;
    q.BAND = c.band;
    q.NRR = c.nrr;
    const std::string record = Adif3Record(q, 1, "DL1ABC");
    EXPECT_NE(record.find(c.fields), std::string::npos) << record;
    // An exchange of digits alone is a serial and goes into SRX, anything else into SRX_STRING.
    // Leading zeros stay, so "007" is expected as "<SRX:3>007 ".
    const bool serial = std::string(c.nrr).find_first_not_of("0123456789") == std::string::npos;
    const std::string exchange = std::string(serial ? "<SRX:" : "<SRX_STRING:") +
                                 std::to_string(std::string(c.nrr).size()) + ">" + c.nrr + " ";
    EXPECT_NE(record.find(exchange), std::string::npos) << record;
  }
}

}  // namespace
