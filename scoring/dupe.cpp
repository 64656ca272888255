#include "scoring/dupe.h"

#include "console/screen.h"
#include "model/state.h"
#include "scoring/multipliers.h"

namespace {

constexpr int DupeFirstCol = 1, DupeFirstRow = 19, DupeLastCol = 61, DupeLastRow = 25;
constexpr int ListColumn = 8;
// A listed QSO is cut at the window's right edge: wrapping would run into the
// next band's row.
constexpr size_t ListWidth = DupeLastCol - DupeFirstCol + 1 - (ListColumn - 1);

std::string RightAligned(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string DottedDate(std::string_view d) {
  std::string out(d.substr(0, 2));
  if (d.size() > 2) out += '.' + std::string(d.substr(2, 2));
  if (d.size() > 4) out += '.' + std::string(d.substr(4, 2));
  return out;
}

std::string DupeLine(const QsoRecord& q) {
  std::string line = RightAligned(q.NR.view(), 4);
  line += "   ";
  line += DottedDate(q.DATE.view());
  line += ' ';
  line += q.UTC.view();
  line += ' ';
  line += q.CALL.view();
  line += ' ';
  line += q.RS.view();
  line += ' ';
  line += q.RR.view();
  line += q.NRR.view();
  line += ' ';
  line += std::to_string(q.P);
  line += ' ';
  line += q.DXCC.view();
  return line;
}

}  // namespace

uint8_t BandIndexOf(std::string_view bandText) {
  for (uint8_t b = 1; b <= 6; ++b)
    if (bandText == BandText[b]) return b;
  return 0;
}

std::string CallForDupe(std::string_view call) {
  std::string s(call);
  // From the last position down, so that a deletion never moves a position
  // still to be examined.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] != '/') continue;
    const size_t position = i + 1;
    if (position >= 2 && position <= 4)
      s.erase(i, 1);
    else if (position >= 5)
      s.erase(i);
  }
  return s;
}

bool CheckDupe(std::string_view call, std::string_view band) {
  TextBackground(1);
  SetWindow(DupeFirstCol, DupeFirstRow, DupeLastCol, DupeLastRow);
  ClearWindow();
  TextColor(15);
  for (uint8_t b = 2; b <= 6; ++b) {
    GotoXY(2, b);
    WriteText(BandText[b]);
    if (Scoring.BandNeedsDxcc[b]) WriteChar('\x01');
  }

  bool dupe = false;
  const std::string wanted = CallForDupe(call);
  // An empty call is no station: the start-up call only draws the band column.
  if (!wanted.empty()) {
    for (uint16_t k = 1; k < Log.CurrentQsoNr; ++k) {
      const QsoRecord& q = Slot(k);
      const uint8_t row = BandIndexOf(q.BAND.view());
      if (row == 0) continue;  // a damaged band counts on no band
      if (CallForDupe(q.CALL.view()) != wanted) continue;
      if (q.BAND.view() == band) {
        TextColor(12);
        dupe = true;
      } else {
        TextColor(15);
      }
      // Clear the row first, so that a shorter later QSO leaves nothing of an earlier one.
      GotoXY(ListColumn, row);
      ClearToEndOfLine();
      WriteText(DupeLine(q).substr(0, ListWidth));
    }
  }

  TextColor(15);
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
  if (dupe) {
    const QsoRecord& line = Slot(Log.CurrentQsoNr);
    GotoXY(14, Entry.EntryRow);
    TextColor(12);
    WriteText(line.CALL.view());
    WriteChar(' ');
    for (size_t p = line.CALL.size() + 1; p <= 11; ++p) WriteChar('\xDB');
    TextColor(15);
  }
  return dupe;
}
