// pdlog --report CONTEST on a whole contest of 1800 QSOs: the page's bars and
// statistics against the figures the fixture counted and against the
// statistics window of the same log; the page opened in headless Chromium.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "core/program.h"
#include "tests/support/contest_fixture.h"
#include "tests/support/program_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each match becomes one string: its capture groups joined by single spaces, without the whole
// match (group 0). A bar of 75 QSOs gives "2026-06-13T12 75". Results keep the order of the text,
// so comparing two vectors also checks the order of the rows. A pattern without a group would give
// empty strings.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    std::string m;
    for (size_t i = 1; i < it->size(); ++i) m += (i > 1 ? " " : "") + (*it)[i].str();
    found.push_back(m);
  }
  return found;
}

// Every test starts with a whole contest on disk. Report() makes the page from it, the Expected
// functions turn the fixture's counts into strings, and Bars(), Bands() and Totals() cut strings
// of the same form out of a page, so a plain vector comparison checks figures and order together.
class ReportFileTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    fixture = MakeContestFixture();
    std::string log;
    // The log is the bare records one after the other, with nothing before or between them, in the
    // fixture's order.
    for (const QsoRecord& q : fixture.records) log += RecordBytes(q);
    WriteFile("TEST.LOG", log);
    WriteFile("TEST.PAR", fixture.par);
    WriteFile("PFXWRLD.DAT", fixture.prefixTable);
  }
  int Report(std::vector<std::string> args) {
    // Both streams are emptied first, so a test that reports several times sees the output of the
    // last call alone.
    out.str("");
    err.str("");
    return ParseCommandLine(args, out, err);
  }

  // The bars as "hour count" in the fixture's order.
  std::vector<std::string> ExpectedBars() const {
    std::vector<std::string> bars;
    for (int h = 0; h < 24; ++h) {
      char key[32];
      // Element h counts hours from the start at 12 UTC on the 13th, not hours of the day: h = 11
      // gives 13T23, h = 12 gives 14T00 and h = 23 gives 14T11. An hour without a QSO is still
      // expected as a bar, with count 0.
      std::snprintf(key, sizeof key, "2026-06-%02dT%02d %d", h < 12 ? 13 : 14, (12 + h) % 24,
                    fixture.perHour[h]);
      bars.push_back(key);
    }
    return bars;
  }
  // The statistics rows as "band qsos mults points", then the totals.
  std::vector<std::string> ExpectedBands() const {
    std::vector<std::string> rows;
    // Indexed by band number, where 2 is 80 m and 6 is 10 m; the blanks fill 0 and 1, which the
    // loop skips.
    const char* names[] = {"", "", "80", "40", "20", "15", "10"};
    for (int b = 2; b <= 6; ++b)
      rows.push_back(std::string(names[b]) + " " + std::to_string(fixture.qsos[b]) + " " +
                     std::to_string(fixture.mults[b]) + " " + std::to_string(fixture.points[b]));
    return rows;
  }
  // The pattern fixes the order of the attributes, so a change in how the page writes its bars has
  // to be made here too.
  static std::vector<std::string> Bars(const std::string& page) {
    return Matches(page, "<g class=\"bar\" data-hour=\"([0-9T-]+)\" data-count=\"([0-9]+)\">");
  }
  static std::vector<std::string> Bands(const std::string& page) {
    // data-band must be digits here, which leaves out the row marked "total"; Totals() reads that
    // one.
    return Matches(page,
                   "<tr data-band=\"([0-9]+)\"><th>[0-9]+</th><td class=\"qsos\">([0-9]+)</td>"
                   "<td class=\"mults\">([0-9]+)</td><td class=\"points\">([0-9]+)</td>");
  }
  static std::vector<std::string> Totals(const std::string& page) {
    // Element 0 is "mults points" of the total row; the named figures follow as "id value" in page
    // order, such as "qso-count 1800". The comparison with the statistics window relies on the
    // total being first.
    std::vector<std::string> t = Matches(
        page, "<tr data-band=\"total\"><th>TOTAL</th><td></td><td class=\"mults\">([0-9]+)</td>"
              "<td class=\"points\">([0-9]+)</td>");
    for (const std::string& s :
         Matches(page, "id=\"(qso-count|qso-rate|score|worked-time)\">([^<]*)<"))
      t.push_back(s);
    return t;
  }

  ContestFixture fixture;
  std::ostringstream out;
};

TEST_F(ReportFileTest, TheFixtureIsAWholeContest) {
  ASSERT_EQ(fixture.records.size(), 1800u);
  EXPECT_EQ(fixture.undated.size(), 3u);
  EXPECT_GT(fixture.dupes.size(), 30u);
  // An undated QSO belongs to no hour, so 1800 - 3 = 1797 are spread over the bars.
  int dated = 0;
  for (int n : fixture.perHour) dated += n;
  EXPECT_EQ(dated, 1797);
  for (int b = 2; b <= 6; ++b) EXPECT_GT(fixture.qsos[b], 50) << b;
}

TEST_F(ReportFileTest, ThePageHoldsOneBarPerHourAndTheStatisticsOfTheLog) {
  // The name is accepted in lower case and turned to upper case: "test" reads TEST.LOG and writes
  // TEST.html.
  ASSERT_EQ(Report({"--report", "test"}), 0) << err.str();
  EXPECT_EQ(out.str(), "pdlog: TEST.html written (1800 QSOs)\n");
  EXPECT_EQ(err.str(), "");
  const std::string page = ReadFile("TEST.html");

  EXPECT_EQ(Bars(page), ExpectedBars());
  // The band parts of the 12 UTC bar.
  for (int b = 1; b <= 6; ++b) {
    if (fixture.perHourBand[0][b] == 0) continue;
    // The first two characters of the band text are the number for 80 m to 10 m; 160 m has three
    // digits and is spelled out.
    const std::string band = b == 1 ? "160" : std::string(BandText[b]).substr(0, 2);
    EXPECT_NE(page.find("data-band=\"" + band + "\" data-count=\"" +
                        std::to_string(fixture.perHourBand[0][b]) + "\""),
              std::string::npos)
        << band;
  }
  EXPECT_EQ(Bands(page), ExpectedBands());
  // The rate follows from the worked time: 1800 QSOs in 24 hours 30 minutes are 1800 / 24.5 =
  // 73.47, shown as 73.5.
  EXPECT_EQ(Totals(page),
            (std::vector<std::string>{
                std::to_string(fixture.totalMults) + " " + std::to_string(fixture.totalPoints),
                "qso-count 1800", "qso-rate 73.5", "score " + std::to_string(fixture.score),
                "worked-time 24 HOUR 30 MIN"}));
  EXPECT_EQ(Matches(page, "<h2>Dupes \\(([0-9]+)\\)</h2>"),
            std::vector<std::string>{std::to_string(fixture.dupes.size())});
  std::vector<std::string> undated;
  for (uint16_t k : fixture.undated) undated.push_back(std::to_string(k));
  const size_t list = page.find("id=\"undated-list\"");
  ASSERT_NE(list, std::string::npos);
  // Searching from the list's id onward keeps rows of the same form earlier in the page out of the
  // result.
  EXPECT_EQ(Matches(page.substr(list), "<tr><td>([0-9]+)</td>"), undated);

  // The statistics window of the same log shows the same figures.
  PassStartUp();
  EXPECT_EQ(Run("TEST"), ScriptEndedStatus);
  const char* names[] = {"", "", "80", "40", "20", "15", "10"};
  for (int b = 2; b <= 6; ++b) {
    // Band b stands in screen row b + 6, so 80 m is row 8 and 10 m row 12. Reading with >> drops
    // the column padding, which lets the words compare with the page's strings.
    std::istringstream row(Row(b + 6, 63, 79));
    std::string band, qsos, mults, points;
    row >> band >> qsos >> mults >> points;
    EXPECT_EQ(band + " " + qsos + " " + mults + " " + points, ExpectedBands()[b - 2]) << names[b];
  }
  // The total row has no QSO figure, so the word TOTAL is followed directly by multipliers and
  // points.
  std::istringstream total(Row(14, 63, 79));
  std::string word, mults, points;
  total >> word >> mults >> points;
  EXPECT_EQ(mults + " " + points, Totals(page)[0]);
  EXPECT_EQ(Row(16, 63, 78), "#QSO        1800");
  EXPECT_EQ(Row(17, 63, 78), "#QSO/hour   73.5");
  std::istringstream score(Row(19, 63, 80));
  std::string value;
  score >> word >> value;
  EXPECT_EQ(value, std::to_string(fixture.score));
  EXPECT_EQ(Row(22, 64, 77), "24 HOUR 30 MIN");
}

TEST_F(ReportFileTest, WhatIsMissingOrWrongEndsWithStatusTwoAndNoPage) {
  struct Case {
    std::vector<std::string> args;
    const char* remove;
    const char* message;
  } const cases[] = {
      {{"--report"}, nullptr, "pdlog: --report needs a contest name\n"},
      {{"--report", "a.b"}, nullptr, "pdlog: invalid contest name 'a.b'"},
      {{"--report", "../x"}, nullptr, "pdlog: invalid contest name '../x'"},
      {{"--report", "other"}, nullptr, "pdlog: --report OTHER: OTHER.PAR not found"},
      {{"--report", "test"}, "TEST.LOG", "pdlog: --report TEST: TEST.LOG not found"},
      {{"--report", "test"}, "TEST.PAR", "pdlog: --report TEST: TEST.PAR not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The cases share one directory, so a file is only moved aside and put back afterwards; the
    // next case finds the contest complete again.
    if (c.remove) fs::rename(c.remove, std::string(c.remove) + ".away");
    EXPECT_EQ(Report(c.args), 2);
    // rfind with position 0 can match only at the very start, so the message is compared as a
    // prefix and text after it is allowed.
    EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
    if (c.remove) fs::rename(std::string(c.remove) + ".away", c.remove);
    for (const auto& entry : fs::directory_iterator("."))
      EXPECT_NE(entry.path().extension(), ".html") << entry.path();
  }
}

TEST_F(ReportFileTest, AnUnreadableParIsTheRunTimeErrorReport) {
  // "many" is the sixth line, where a number is read; the error names that line, and the exit
  // status is the run-time error number itself.
  WriteFile("TEST.PAR", "F1XYZ\r\nF\r\n\r\n\r\n\r\nmany\r\n");
  EXPECT_EQ(Report({"--report", "TEST"}), 106);
  EXPECT_EQ(err.str(), "pdlog: runtime error 106 at read: TEST.PAR: invalid numeric format in line 6\n");
  EXPECT_FALSE(Exists("TEST.html"));
}

// An edit cut short once its journal was stored (the fault switch fails the
// write of the .LOG in place): --report shows the log as the next start will
// complete it, and writes nothing but the page.
TEST_F(ReportFileTest, APendingJournalIsAppliedInMemoryAsTheNextStartAppliesIt) {
  ASSERT_EQ(Report({"--report", "test"}), 0) << err.str();
  const std::string before = ReadFile("TEST.html");
  const std::string original = ReadFile("TEST.LOG");
  // Both runs must play exactly the same keys from the same clock, because the operation counted
  // in the first run is the one made to fail in the second. The 14 backspaces clear the whole
  // width of the CALL field, however long the old call is.
  auto correction = [this] {
    keys.events.clear();
    keys.nowMicros = keys.scriptMicros = 0;
    PassStartUp();
    keys.Ext(Key::Up);  // onto QSO 1800: another country, and finished
    for (int i = 0; i < 14; ++i) keys.Press(Key::Backspace);
    keys.Type("ZL1ABC").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  };
  // The trace lies beside the test directory, not in it.
  const std::string trace = dir + ".trace";
  correction();
  FileFaults = FileFaultState{};
  FileFaults.tracePath = trace;
  EXPECT_EQ(Run(), ScriptEndedStatus) << err.str();
  FileFaults.tracePath.clear();
  long failAt = 0, n = 0;
  bool journalStored = false;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line) && failAt == 0;) {
    ++n;
    if (line.ends_with(" fsync TEST.JNL")) journalStored = true;
    if (journalStored && line.ends_with(" write TEST.LOG")) failAt = n;
  }
  ASSERT_NE(failAt, 0) << "no write of the .LOG after the journal";

  // The first run completed the edit, so the old log is put back; otherwise the second run would
  // start from other data and the count could point at another operation.
  WriteFile("TEST.LOG", original);
  correction();
  FileFaults = FileFaultState{};
  FileFaults.failAt = failAt;
  EXPECT_EQ(Run(), RtError::DiskWrite) << err.str();
  // The fault is switched off before the report, which has a file of its own to write.
  FileFaults = FileFaultState{};
  ASSERT_TRUE(Exists("TEST.JNL"));
  const std::string log = ReadFile("TEST.LOG"), journal = ReadFile("TEST.JNL");

  ASSERT_EQ(Report({"--report", "test"}), 0) << err.str();
  const std::string pending = ReadFile("TEST.html");
  EXPECT_EQ(ReadFile("TEST.LOG"), log);
  EXPECT_EQ(ReadFile("TEST.JNL"), journal);

  // The next start completes the edit; its page is the one shown before.
  keys.events.clear();
  keys.nowMicros = keys.scriptMicros = 0;
  PassStartUp();
  EXPECT_EQ(Run(), ScriptEndedStatus) << err.str();
  EXPECT_FALSE(Exists("TEST.JNL"));
  ASSERT_EQ(Report({"--report", "test"}), 0) << err.str();
  const std::string resumed = ReadFile("TEST.html");
  // Guards the next checks: if the edit changed no figure, a report that ignored the journal could
  // pass as well.
  EXPECT_NE(Totals(resumed), Totals(before)) << "the correction changed no figure";
  EXPECT_EQ(Totals(pending), Totals(resumed));
  // Compared as a bool so that a failure doesn't print two whole pages.
  EXPECT_TRUE(pending == resumed) << "the pages differ";
}

// Headless Chromium reads the page as a browser does: the DOM it builds holds
// the bars and the statistics, and its screenshot is kept in the build
// directory for a look.
TEST_F(ReportFileTest, ChromiumShowsTheBarsAndTheStatistics) {
  if (std::system("command -v chromium > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "SKIPPED: chromium is not installed (tools/install-deps.sh installs it)";
  ASSERT_EQ(Report({"--report", "TEST"}), 0) << err.str();

  // The build directory also when the test is run by hand: this program
  // lives in its tests/ folder.
  const char* build = std::getenv("PDLOG_BUILD_DIR");
  const fs::path buildDir =
      build ? fs::path(build) : fs::read_symlink("/proc/self/exe").parent_path().parent_path();
  const std::string shot = (buildDir / "report_screenshot.png").string();
  // An old screenshot is removed first, so the checks on the file below can only be met by this
  // run.
  fs::remove(shot);
  // The time limit turns a browser that hangs into a failed command instead of a test that never
  // ends.
  const std::string common = "timeout 60 chromium --headless --no-sandbox --disable-gpu "
                             "--no-first-run --hide-scrollbars --user-data-dir=" +
                             dir + "/chromium-profile ";
  const std::string url = "file://" + dir + "/TEST.html";
  ASSERT_EQ(std::system((common + "--dump-dom " + url + " > dom.html 2> chromium.err").c_str()), 0)
      << ReadFile("chromium.err");
  // The error file is appended to, which keeps the messages of the first browser run.
  ASSERT_EQ(std::system((common + "--window-size=1100,3000 --screenshot=" + shot + " " + url +
                         " > /dev/null 2>> chromium.err")
                            .c_str()),
            0)
      << ReadFile("chromium.err");

  const std::string dom = ReadFile("dom.html");
  // The DOM is written out again as HTML with the attributes in their order, so the patterns made
  // for the file fit it too.
  EXPECT_EQ(Bars(dom), ExpectedBars());
  EXPECT_EQ(Bands(dom), ExpectedBands());
  EXPECT_EQ(Totals(dom), Totals(ReadFile("TEST.html")));
  EXPECT_EQ(Matches(dom, "<(svg) id=").size(), 3u);  // hours, score, multipliers
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 10000u);
  std::printf("screenshot: %s\n", shot.c_str());
}

}  // namespace
