/*
 * Builds the printed log as one byte string, with CR LF line ends and CP437 rules. WritePrintedLog
 * blanks control bytes in copies of its input, fixes the page count, then appends the summary
 * sheet, the check list and the log pages through one Lines object, which holds the target string
 * and the choice of narrow or wide layout. The page count must agree with the page turns in
 * LogPages, since it is printed before they happen. The dialog's values and its number conversion
 * live here too.
 */
#include "export/printed_log.h"

#include <algorithm>
#include <limits>

#include "console/text.h"
#include "export/entry_texts.h"
#include "export/field_texts.h"
#include "model/qso_date.h"

PrintDialogValues PrintDialog;

// Power goes back to 0, which PrintValuesForExport takes as not asked yet.
void ResetPrintDialog() { PrintDialog = PrintDialogValues{}; }

bool ConvertWholeNumber(std::string_view text, int16_t& value) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const bool hex = at < text.size() && text[at] == '$';
  if (hex) ++at;
  if (at == text.size()) return false;
  // The decimal limit is one above the largest int16_t so that "-32768" passes; a plain "32768"
  // passes too and is turned away by the range check further down.
  const long limit = hex ? 0xFFFF : 32768;
  long magnitude = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    // Checking after every digit keeps magnitude small however long the text is, so it cannot
    // overflow.
    if (magnitude > limit) return false;
  }
  long result = negative ? -magnitude : magnitude;
  // The sign is applied before the cut to 16 bits: "-$1" gives -1 and "-$FFFF", -65535, gives 1.
  if (hex) {
    // Hexadecimal gives the 16 bits: $FFFF is -1.
    result = static_cast<int16_t>(static_cast<uint16_t>(result & 0xFFFF));
  } else if (result > std::numeric_limits<int16_t>::max()) {
    return false;
  }
  value = static_cast<int16_t>(result);
  return true;
}

unsigned PageCount(size_t qsoCount, unsigned linesPerPage) {
  // With 50 lines a page, 49 QSOs give 3 pages and 50 give 4, because LogPages opens a new page as
  // soon as one is full, even with no QSO left. linesPerPage must not be 0.
  return 3 + static_cast<unsigned>(qsoCount / linesPerPage);
}

// C4h is the horizontal line of CP437. One blank and 69 of them make 70 characters; the third
// heading reaches 70 as 1 + 62 + 4 + 3.
const std::string LogHeading1 = " " + std::string(69, '\xC4');
const std::string LogHeading2 =
    "   Nr    DATE    UTC  MODE   CALL         BAND Rs Rr NRr  P DXCC  DIST";
const std::string LogHeading3 = " " + std::string(62, '\xC4') + "mult" + std::string(3, '\xC4');
const std::string WideLogHeading1 = " " + std::string(78, '\xC4');
const std::string WideLogHeading2 =
    "   Nr    DATE    UTC  MODE   CALL         BAND Rs  Rr  NRr   P DXCC  DIST    kHz";
const std::string WideLogHeading3 = " " + std::string(63, '\xC4') + "mult" + std::string(11, '\xC4');

namespace {

constexpr const char* CancelMark = "\xFE\xFE\xFE\xFE";

// Appends to a string owned by the caller, which must outlive it. WritePrintedLog sets it up by
// member order, out then wide, so a data member put between them would change what is set.
struct Lines {
  std::string& out;
  void Line(std::string_view text = {}) {
    out += text;
    out += "\r\n";
  }
  void Empty(int count) {
    for (int i = 0; i < count; ++i) Line();
  }
  void FormFeed() { Line("\x0C"); }
  void PageLine(unsigned page, unsigned pages) {
    Line(std::string(28, ' ') + "PAGE  : " + std::to_string(page) + " of " + std::to_string(pages));
  }
  bool wide = false;
  const std::string& Rule() const { return wide ? WideLogHeading1 : LogHeading1; }
  void Headings() {
    Line(Rule());
    Line(wide ? WideLogHeading2 : LogHeading2);
    Line(wide ? WideLogHeading3 : LogHeading3);
  }
};

void SummarySheet(Lines& l, const std::vector<QsoRecord>& qsos, const ContestParams& params,
                  const PrintDialogValues& print, const ContestRules& rules, const UtcTime& today) {
  // The contest's own year; only an empty log takes today's.
  const std::string year =
      qsos.empty() ? std::to_string(today.year) : FullYearText(qsos.front().DATE.view());
  const std::string label(14, ' ');
  l.Empty(2);
  l.Line("          ***** PORTUGAL  DAY  DX - CONTEST " + year + " *****");
  l.Empty(2);
  l.Line(label + "C  A  L  L       :  " + params.StationCall);
  l.Line(label + "OPERATOR         :  " + params.OperatorName);
  l.Line(label + "HOME ADRESS      :  " + params.HomeAddress);
  l.Line(label + "PORTABLE ADRESS  :  " + params.PortableAddress);
  // With a mode per QSO the category comes from the QSOs themselves, where ModeCategory leaves out
  // cancelled ones; otherwise the rule set names it.
  l.Line(label + "CATEGORY         :  " +
         (rules.modePerQso ? "SOMB " + ModeCategory(qsos) : std::string(rules.categoryText)));
  // A contest of the default rules shows none, as before rule sets were chosen.
  if (&rules != &DefaultRules()) l.Line(label + "RULES            :  REP " + std::string(rules.id));
  l.Line(label + "RIG DESCRIPTION");
  l.Line(label + std::string(16, '='));
  l.Line(label + "TX/RX    : " + print.RigDescription);
  l.Line(label + "A N T    : " + print.Antenna);
  l.Line(label + "SOFTWARE : pdlog(WW) ver " + VersionText);
  l.Empty(1);
  l.Line("         This is to certify that in the contest I have operated");
  l.Line("         my station in accordance to the license resolution, contest");
  l.Line("         rules and ham-spirit principle`s.");
  l.Empty(3);
  l.Line("      Date  " + std::to_string(today.day) + "-" + std::to_string(today.month) + "-" +
         std::to_string(today.year) + std::string(21, ' ') + "Signature" + std::string(16, '.'));
  l.FormFeed();
}

void CheckList(Lines& l, const std::vector<QsoRecord>& qsos, const Tally& tally,
               const ScoreFigures& totals, unsigned pages) {
  // The summary sheet is page 1 and prints no page line, so this one is 2.
  l.PageLine(2, pages);
  l.Empty(1);
  l.Line("              *****  MULTIPLIER CHECK LIST *****");
  l.Empty(1);
  std::array<bool, 7> worked{};
  // A record without a known band marks index 0, and the loop below starts at 1, so it opens no
  // band section.
  for (const QsoRecord& q : qsos) worked[BandIndexOf(q.BAND.view())] = true;
  for (uint8_t b = 1; b <= 6; ++b) {
    if (!worked[b]) continue;
    const std::string band = RemoveChar(BandText[b], ' ');
    l.Line(std::string(69, b == 1 ? '=' : '-'));
    l.Line(" BAND  " + band + " m :");
    const auto& keys = tally.Keys(b);
    int count = 0;
    // The keys stand at the front of the list, so the first empty one ends it.
    for (size_t i = 0; i < keys.size() && !keys[i].empty(); ++i) {
      // The break comes before the 11th, 21st and so on, not after the 10th: exactly ten keys end
      // with one line end and no empty line.
      if (count > 0 && count % 10 == 0) l.Line();
      l.out += ' ';
      l.out += keys[i];
      l.out += ' ';
      ++count;
    }
    l.Line();
    const ContestRules& rules = tally.rules();
    std::string total = " TOTAL(" + band + " m):  " + std::to_string(count);
    // With weights other than 1 the number of keys is not the multiplier figure, so the line also
    // shows how countries and districts make up f.mults.
    if (rules.countryWeight != 1 || rules.districtWeight != 1) {
      const ScoreFigures f = tally.Totals();
      total += "  = " + std::to_string(f.countries[b]) + " DXCC x " + std::to_string(rules.countryWeight) +
               " + " + std::to_string(f.districts[b]) + " DISTR. x " +
               std::to_string(rules.districtWeight) + " = " + std::to_string(f.mults[b]) + " POINTS";
    }
    l.Line(total);
  }
  l.Line(std::string(69, '='));
  // Counts every record passed in, cancelled ones too, unlike ModeCategory.
  l.Line("       NR OF QSO        :  " + std::to_string(qsos.size()));
  l.Line("       NR OF POINTS     :  " + std::to_string(totals.totalPoints));
  l.Line(std::string(tally.rules().districtWeight != 1 ? "       MULTIPL. POINTS  :  "
                                                        : "       NR OF MULTIPL.   :  ") +
         std::to_string(totals.totalMults));
  l.Line("       CLAIMED SCORE    :  " + std::to_string(totals.score));
  l.FormFeed();
}

// Left-justified in width columns; a longer text stays whole.
std::string Padded(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

// One QSO line with its mode (the contest's when none is given); the wide
// one has three-character reports, two-digit points and the kHz.
void LogLine(std::string& out, const QsoRecord& q, std::string_view mode, bool wide) {
  out += ' ';
  out += q.NR.view();
  out += "  ";
  out += LogDateText(q.DATE.view());
  out += "  ";
  out += q.UTC.view();
  out += "  ";
  out += Padded(mode.empty() ? ModeText(q.Mode) : mode, 3);
  out += "  ";
  // Exactly 14 columns: a longer call is cut here, while Padded would let it push the rest of the
  // line.
  out += ColumnText(q.CALL.view(), 14);
  out += ' ';
  out += q.BAND.view();
  out += ' ';
  if (wide) {
    out += Padded(q.RS.view(), 3) + ' ' + Padded(q.RR.view(), 3) + ' ' + Padded(q.NRR.view(), 4);
    out += RightAligned(std::to_string(q.P), 2) + ' ' + Padded(q.DXCC.view(), 5) + ' ';
    out += Padded(q.DIST.view(), 3) + ' ' + RightAligned(q.Khz == 0 ? "" : std::to_string(q.Khz), 6);
    // The mark is still there after BlankControls, since FEh is no control byte.
    if (q.NR == CancelMark) out += " CANCELLED!";
    out += "\r\n";
    return;
  }
  out += q.RS.view();
  out += ' ';
  out += q.RR.view();
  out += ' ';
  out += ColumnText(q.NRR.view(), 3);
  out += ' ';
  out += std::to_string(q.P);
  out += ' ';
  // Padded, so that DIST stands under its heading also without a DXCC.
  out += Padded(q.DXCC.view(), 5);
  out += ' ';
  out += q.DIST.view();
  if (q.NR == CancelMark) out += "CANCELLED!";
  out += "\r\n";
}

void LogPages(Lines& l, const std::vector<QsoRecord>& qsos, std::string_view mode,
              unsigned linesPerPage, unsigned pages) {
  unsigned page = 3;
  l.PageLine(page, pages);
  l.Empty(1);
  l.Headings();
  for (size_t k = 1; k <= qsos.size(); ++k) {
    LogLine(l.out, qsos[k - 1], mode, l.wide);
    // k counts from 1, so the page turns after QSO 50, 100 and so on at 50 lines a page. The
    // finished page gets its closing rule before the form feed, and the new one its headings at
    // once.
    if (k % linesPerPage != 0) continue;
    l.Line(l.Rule());
    l.FormFeed();
    l.PageLine(++page, pages);
    l.Empty(1);
    l.Headings();
  }
  l.Line(l.Rule());
  l.Line(std::string(31, ' ') + "pdlog(WW) ver " + VersionText);
}

}  // namespace

void WritePrintedLog(std::string& file, const std::vector<QsoRecord>& loggedQsos,
                     const ContestParams& stationParams, const PrintDialogValues& printValues,
                     const Tally& tally, const ScoreFigures& totals, const UtcTime& today) {
  // A control byte in a value would reach the printer as a control.
  const std::vector<QsoRecord> qsos = BlankControls(loggedQsos);
  const ContestParams params = BlankControls(stationParams);
  const PrintDialogValues print = BlankControls(printValues);
  // The dialog gives 30..70; a log never asked for must still not divide by 0.
  const unsigned linesPerPage = std::max<unsigned>(print.LinesPerPage, 1);
  const unsigned pages = PageCount(qsos.size(), linesPerPage);
  file.reserve(file.size() + 2500 + qsos.size() * 80);
  const ContestRules& rules = tally.rules();
  Lines l{file, rules.modePerQso};
  SummarySheet(l, qsos, params, print, rules, today);
  CheckList(l, qsos, tally, totals, pages);
  // A contest of one mode names it on every line; one of two, each QSO's own.
  LogPages(l, qsos, rules.modePerQso ? std::string_view() : rules.modeText, linesPerPage, pages);
}
