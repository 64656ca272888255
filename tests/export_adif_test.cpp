// The ADIF export: the field builders, whole files against their fixtures,
// and the file read back by an independent ADIF reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/adif.h"
#include "model/state.h"
#include "tests/support/export_logs.h"

namespace fs = std::filesystem;

namespace {

// Checks the ADIF export in three ways: the field builders against literal texts, AdifFileBytes
// against fixtures, and finished bytes through a parser running in Node. The write test fills the
// program's globals, runs WriteAdifFile and compares the file on disk with AdifFileBytes. For the
// reader tests, ReadWithNpmReader installs the parser through Shell, hands it the bytes in a file
// and returns its printout. It reports a missing tool through out parameters, because GTEST_SKIP
// has to return from the test body itself.
TEST(AdifFieldsTest, BandAndFrequencyOfTheSixBands) {
  // The number in a tag is the length of the value without the blank that closes the field: "80 "
  // loses its padding, gains the "m" and counts 3.
  struct Case {
    const char* band;
    const char* bandField;
    const char* freqField;
  } cases[] = {{"160", "<band:4>160m ", "<freq:3>1.8 "}, {"80 ", "<band:3>80m ", "<freq:3>3.5 "},
               {"40 ", "<band:3>40m ", "<freq:1>7 "},    {"20 ", "<band:3>20m ", "<freq:2>14 "},
               {"15 ", "<band:3>15m ", "<freq:2>21 "},   {"10 ", "<band:3>10m ", "<freq:2>28 "},
               {"XX ", "<band:3>XXm ", "<freq:0> "}};  // no band: no frequency
  for (const Case& c : cases) {
    EXPECT_EQ(AdifBandField(c.band), c.bandField) << c.band;
    EXPECT_EQ(AdifFrequencyField(c.band), c.freqField) << c.band;
  }
}

TEST(AdifFieldsTest, CallsAreWholeWithTheirBlanksRemoved) {
  EXPECT_EQ(AdifCallField("Q0ABC"), "<call:5>Q0ABC ");
  EXPECT_EQ(AdifCallField("Q0ABCDEFGHIJK"), "<call:13>Q0ABCDEFGHIJK ");
  EXPECT_EQ(AdifCallField("Q0ABCDEFGHIJKL"), "<call:14>Q0ABCDEFGHIJKL ");
  // The blank goes before the length is taken, so six characters give a count of 5.
  EXPECT_EQ(AdifCallField("Q0 ABC"), "<call:5>Q0ABC ");
  EXPECT_EQ(AdifCallField(""), "<call:0> ");
}

TEST(AdifFieldsTest, DateTimeModeAndReports) {
  // Dates are stored as DDMMYY and written as YYYYMMDD. A short date still gives a field, with its
  // length counted from what is left: "1406" has no year digits, so the century "20", month "06"
  // and day "14" make "200614", length 6.
  struct Case {
    const char* date;
    const char* field;
  } dates[] = {{"100624", "<qso_date:8:d>20240610 "}, {"311299", "<qso_date:8:d>19991231 "},
               {"010190", "<qso_date:8:d>20900101 "}, {"150600", "<qso_date:8:d>20000615 "},
               {"1406", "<qso_date:6:d>200614 "},     {"", "<qso_date:2:d>20 "}};
  for (const Case& c : dates) EXPECT_EQ(AdifDateField(c.date), c.field) << c.date;
  EXPECT_EQ(AdifTimeField("1234"), "<time_on:4>1234 ");
  EXPECT_EQ(AdifTimeField("12"), "<time_on:2>12 ");
  EXPECT_EQ(AdifModeField("SSB"), "<mode:3>SSB ");
  // The second argument picks the tag: 1 is the report sent, 2 the one received.
  EXPECT_EQ(AdifReportField("599", 1), "<rst_sent:3>599 ");
  EXPECT_EQ(AdifReportField("59", 2), "<rst_rcvd:2>59 ");
  EXPECT_EQ(AdifReportField("5 9", 1), "<rst_sent:2>59 ");
  EXPECT_EQ(AdifReportField("", 2), "<rst_rcvd:0> ");
}

TEST(AdifFileTest, WholeFilesAsTheFixturesHoldThem) {
  EXPECT_EQ(AdifFileBytes(ExampleLog(), "Q0TEST", "050624"), ExportFixture("example.ADI"));
  EXPECT_EQ(AdifFileBytes({}, "Q0TEST", "050624"), ExportFixture("empty.ADI"));
  // Every record, the cancelled and the zero-point one included.
  EXPECT_EQ(AdifFileBytes(EdgeLog(), "Q0 ABCDEFGHIJKL", "140626"), ExportFixture("edges.ADI"));
}

class AdifWriteTest : public TempDirTest {};

TEST_F(AdifWriteTest, WritesTheContestsFileWithTodaysDateFromTheProgramClock) {
  Entry.files = ContestFilesFor("TEST");
  Params.StationCall = "Q0TEST";
  // QSO 1 lives in slot 1 and slot 0 stays null. Slot 2 holds the blank record that NewQsoNr
  // points at, and the expected file shows that it is not exported.
  Log.slots.resize(3);
  Log.slots[1] = std::make_unique<QsoRecord>(ExampleLog()[0]);
  Log.slots[2] = std::make_unique<QsoRecord>();
  Log.NewQsoNr = 2;
  // The headless system clock is 14 June 2026; the correction moves it back 10 days.
  Clock.CorrectionSeconds = -10 * 86400;
  WriteFile("TEST.LOG", "left alone");
  WriteAdifFile();
  // 14 June less 10 days gives "040626", so this fails if the header date ignores the correction.
  EXPECT_EQ(ReadFile("TEST.ADI"),
            AdifFileBytes(ExampleLog(), "Q0TEST", "040626"));
  EXPECT_EQ(ReadFile("TEST.LOG"), "left alone");
  EXPECT_FALSE(Exists("TEST.ADI.tmp"));
}

// --- an independent reader ----------------------------------------------------

std::string Shell(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  // The pipe is read to its end first, so the command cannot block on a full pipe. pclose then
  // waits for it and gives 0 only when it exited with 0.
  status = ::pclose(pipe);
  return out;
}

// The npm reader, installed once beside this test program in the build tree.
std::string ReaderDir() {
  // The link names the running binary, so the directory does not depend on the working directory,
  // which a test may change.
  return (fs::read_symlink("/proc/self/exe").parent_path() / "npm-adif-reader").string();
}

// The records of an ADIF file as the npm reader (installed once beside this
// test program) reads them: one line per record, the fields asked for joined
// by "|". Skips the test where node, npm or the registry are missing.
std::string ReadWithNpmReader(const std::string& bytes, bool& skipped, std::string& why) {
  skipped = false;
  int status = 0;
  Shell("node --version >/dev/null 2>&1 && npm --version >/dev/null 2>&1", status);
  if (status != 0) {
    skipped = true;
    why = "SKIPPED: node and npm are not installed";
    return {};
  }
  const std::string dir = ReaderDir();
  // Under a lock: the tests of this program run at the same time, and one
  // must not read the reader while another still installs it.
  fs::create_directories(dir);
  // flock holds the lock while the whole sh command runs. The package.json test makes later runs
  // skip the install, and timeout ends a hanging one with a nonzero status, which becomes a skip
  // below.
  const std::string log = Shell("cd '" + dir + "' && flock install.lock sh -c '"
                                "test -e node_modules/adif-parser-ts/package.json || "
                                "timeout 120 npm install --no-audit --no-fund --ignore-scripts "
                                "--fetch-retries=0 --fetch-timeout=20000 adif-parser-ts@0.7.7' 2>&1",
                                status);
  if (status != 0 || !fs::exists(dir + "/node_modules/adif-parser-ts/package.json")) {
    skipped = true;
    why = "SKIPPED: the npm registry is not reachable for adif-parser-ts:\n" + log;
    return {};
  }
  // The directory is shared by test processes running at once; the process id keeps their input
  // files apart.
  const std::string file = dir + "/test-" + std::to_string(::getpid()) + ".adi";
  {
    // The inner block closes the stream, so all bytes are on disk before node opens the file.
    // Binary mode keeps the CR LF ends as they are.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  // The script goes between double quotes in the shell command, so it may hold only single quotes
  // and no "$" or backquote. Reading as latin1 makes one character of each byte, which keeps the
  // tag lengths right.
  const std::string script =
      "const {AdifParser} = require('adif-parser-ts');"
      "const text = require('fs').readFileSync(process.argv[1], 'latin1');"
      "const adif = AdifParser.parseAdi(text);"
      "if (!adif.header) throw new Error('no header');"
      "for (const r of adif.records || [])"
      "  console.log([r.call, r.qso_date, r.time_on, r.band, r.freq, r.mode, r.rst_sent,"
      "               r.rst_rcvd].map(v => v === undefined ? '?' : v).join('|'));";
  const std::string output =
      Shell("cd '" + dir + "' && node -e \"" + script + "\" '" + file + "' 2>&1", status);
  fs::remove(file);
  EXPECT_EQ(status, 0) << output;
  return output;
}

TEST(AdifReaderTest, AnIndependentReaderGetsBackEveryQso) {
  std::vector<QsoRecord> qsos = EdgeLog();
  qsos.push_back(ExampleLog()[0]);
  bool skipped = false;
  std::string why;
  const std::string output =
      ReadWithNpmReader(AdifFileBytes(qsos, "Q0 ABCDEFGHIJKL", "140626"), skipped, why);
  if (skipped) GTEST_SKIP() << why;

  std::string expected;
  // These three arrays run parallel to qsos, with the example QSO last. A record added to EdgeLog
  // needs an entry in each, or the loop reads past their ends.
  const char* dates[] = {"19991231", "20900101", "20000615", "200614", "20", "20260614", "20240610"};
  const char* bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "20m"};
  const char* freqs[] = {"1.8", "3.5", "7", "14", "21", "28", "14"};
  for (size_t i = 0; i < qsos.size(); ++i) {
    const QsoRecord& q = qsos[i];
    expected += q.CALL.str() + "|" + dates[i] + "|" + q.UTC.str() + "|" + bands[i] + "|" +
                freqs[i] + "|SSB|" + q.RS.str() + "|" + q.RR.str() + "\n";
  }
  EXPECT_EQ(output, expected);
}

TEST(AdifReaderTest, AStationCallCannotEndTheHeaderOrAddARecord) {
  const std::string file = AdifFileBytes(ExampleLog(), HostileParams().StationCall, "140626");
  // The header's free text holds no "<" before its own <eoh>.
  const size_t eoh = file.find("<eoh>");
  // Has to stop the test: with npos, the substr below would take the whole file.
  ASSERT_NE(eoh, std::string::npos);
  EXPECT_EQ(file.substr(0, eoh).find('<'), std::string::npos) << file.substr(0, eoh);
  // CR, LF, "<" and the escape byte each become one blank, hence three blanks before "eoh>" and
  // one after it.
  EXPECT_EQ(AdifHeaderText("Q0\r\n<eoh>\x1b"), "Q0   eoh> ");

  bool skipped = false;
  std::string why;
  const std::string output = ReadWithNpmReader(file, skipped, why);
  if (skipped) GTEST_SKIP() << why;
  // One line only: a record slipped in through the station call would print a second.
  EXPECT_EQ(output, "Q0ABC|20240610|1234|20m|14|SSB|59|59\n");
}

}  // namespace
