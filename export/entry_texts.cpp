/*
 * Makes the plain texts and figures of a QSO or a log that entry files state, from version to mode
 * category; nothing here keeps state between calls.
 */
#include "export/entry_texts.h"

#include "model/state.h"
#include "scoring/contest_rules.h"

std::string AsciiVersionText() {
  std::string out;
  for (const char c : std::string_view(VersionText)) {
    // E1h is the beta sign in CP437; it is replaced before SafeAsciiText, which would turn it into
    // '?'.
    if (c == '\xE1')
      out += 'b';
    else
      out += c;
  }
  return SafeAsciiText(out);
}

std::string SafeAsciiText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E || c == '<' || c == '>') c = '?';
  }
  return out;
}

uint32_t QsoKhz(const QsoRecord& qso) {
  if (qso.Khz != 0) return qso.Khz;
  // The lower edges of the contest bands, index as BandText.
  static const uint32_t Edges[7] = {0, 1800, 3500, 7000, 14000, 21000, 28000};
  return Edges[BandIndexOf(qso.BAND.view())];
}

std::string SentSerialText(const QsoRecord& qso, size_t place) {
  // Place 7 without a stored number gives "007"; 1234 keeps its four digits.
  std::string digits = std::to_string(qso.SentNr != 0 ? qso.SentNr : place);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

bool IsCancelledQso(const QsoRecord& qso) { return qso.NR == "\xFE\xFE\xFE\xFE"; }

std::string PowerCategory(unsigned watts) {
  if (watts > 100) return "HIGH";
  if (watts > 5) return "LOW";
  return "QRP";
}

std::string ModeCategory(const std::vector<QsoRecord>& qsos) {
  bool ssb = false, cw = false;
  // A cancelled QSO sets neither flag, so one cancelled CW QSO leaves an SSB log SSB.
  for (const QsoRecord& q : qsos)
    if (!IsCancelledQso(q)) (q.Mode == QsoMode::Cw ? cw : ssb) = true;
  if (ssb && cw) return "MIXED";
  return cw ? "CW" : "SSB";
}
