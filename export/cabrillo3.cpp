/*
 * Builds the Cabrillo 3.0 entry as text; the caller writes the file. Cabrillo3LogBytes puts the
 * header lines first, with Tag leaving out optional ones that have no value, then adds a line from
 * Cabrillo3QsoLine for each QSO not cancelled. Column shapes most QSO fields so that the
 * blank-separated fields keep their number and order.
 */
#include "export/cabrillo3.h"

#include "console/text.h"
#include "export/cabrillo_fields.h"
#include "export/entry_texts.h"

namespace {

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

// A tag with a typed value; left out when there is no value.
void Tag(std::string& out, std::string_view tag, std::string_view value) {
  // The test is made on the cleaned text, and a value of blanks alone counts as none.
  const std::string safe = SafeAsciiText(value);
  if (safe.find_first_not_of(' ') == std::string::npos) return;
  Line(out, std::string(tag) + ": " + safe);
}

// A column of at least width characters; a field the QSO lacks is "-", so
// that a reader splitting on blanks still finds every field.
std::string Column(std::string_view text, size_t width) {
  // Blanks inside a field would split it in two for a reader, so they go first. The "-" is set
  // before padding: an empty report of width 3 becomes "-  ". A text longer than the width is kept
  // whole, which shifts the columns after it but loses nothing.
  std::string column = SafeAsciiText(RemoveChar(text, ' '));
  if (column.empty()) column = "-";
  if (column.size() < width) column.resize(width, ' ');
  return column;
}

// Own and worked call share one width, so the columns after them line up.
std::string CallOf(std::string_view call) { return Column(call, 13); }

}  // namespace

std::string Cabrillo3QsoLine(const QsoRecord& q, size_t place, std::string_view ownCall) {
  std::string line = "QSO: ";
  line += RightAligned(std::to_string(QsoKhz(q)), 5);
  // A mode other than Cw is written as PH.
  line += q.Mode == QsoMode::Cw ? " CW " : " PH ";
  line += CabrilloDate(q.DATE.view());
  line += ' ';
  line += Column(q.UTC.view(), 4);
  line += ' ';
  line += CallOf(ownCall);
  line += ' ';
  line += Column(q.RS.view(), 3);
  line += ' ';
  line += Column(SentSerialText(q, place), 6);
  line += ' ';
  line += CallOf(q.CALL.view());
  line += ' ';
  line += Column(q.RR.view(), 3);
  line += ' ';
  line += Column(q.NRR.view(), 1);  // the last column: no trailing blanks
  return line;
}

std::string Cabrillo3LogBytes(const std::vector<QsoRecord>& qsos, const EntryHeader& h) {
  std::string out;
  out.reserve(700 + qsos.size() * 84);
  Line(out, "START-OF-LOG: 3.0");
  Line(out, "CREATED-BY: pdlog " + AsciiVersionText());
  Line(out, "CONTEST: PORTUGAL-DAY");
  // Cleaned once and used for both the header and the QSO lines, so the two agree.
  const std::string ownCall = SafeAsciiText(RemoveChar(h.stationCall, ' '));
  Line(out, "CALLSIGN: " + ownCall);
  Line(out, "CATEGORY-OPERATOR: SINGLE-OP");
  Line(out, std::string("CATEGORY-ASSISTED: ") + (h.assisted ? "ASSISTED" : "NON-ASSISTED"));
  Line(out, "CATEGORY-BAND: ALL");
  Line(out, "CATEGORY-MODE: " + ModeCategory(qsos));
  Line(out, "CATEGORY-POWER: " + PowerCategory(h.print.PowerWatts));
  Line(out, "CATEGORY-TRANSMITTER: ONE");
  Line(out, "CLAIMED-SCORE: " + std::to_string(h.claimedScore));
  Tag(out, "CLUB", h.print.Club);
  Tag(out, "NAME", h.operatorName);
  Tag(out, "ADDRESS", h.address);
  Tag(out, "OPERATORS", h.print.OperatorsList);
  // The empty test must come before the label is added: "RIG: " alone is not blank, so Tag would
  // write it. The power and antenna lines need the same, with 0 W meaning no value.
  Tag(out, "SOAPBOX", h.print.RigDescription.empty() ? "" : "RIG: " + h.print.RigDescription);
  Tag(out, "SOAPBOX", h.print.PowerWatts == 0 ? "" : "PWR: " + std::to_string(h.print.PowerWatts) + " W");
  Tag(out, "SOAPBOX", h.print.Antenna.empty() ? "" : "ANT: " + h.print.Antenna);
  // The place is the position in the whole log, cancelled QSOs included, so leaving one out does
  // not move the places of those after it.
  for (size_t i = 0; i < qsos.size(); ++i)
    if (!IsCancelledQso(qsos[i])) Line(out, Cabrillo3QsoLine(qsos[i], i + 1, ownCall));
  Line(out, "END-OF-LOG:");
  return out;
}
