/*
 * Reorders dates, pads columns and blanks control bytes for the text files of a contest. The
 * BlankControls overloads work on copies, so the caller's log, parameters and dialog values stay
 * as they were.
 */
#include "export/field_texts.h"

#include <algorithm>

#include "model/qso_date.h"

std::string LogDateText(std::string_view ddmmyy) {
  return FieldChars(ddmmyy, 1, 2) + "-" + FieldChars(ddmmyy, 3, 2) + "-" + FieldChars(ddmmyy, 5, 2);
}

std::string ResDateText(std::string_view ddmmyy) {
  return FieldChars(ddmmyy, 3, 2) + "/" + FieldChars(ddmmyy, 1, 2) + "/" + FieldChars(ddmmyy, 5, 2);
}

std::string ColumnText(std::string_view text, size_t width) {
  constexpr size_t Capacity = 14;
  std::string out(text.substr(0, Capacity));
  // With width 3, "12" grows to 4 characters and "12345" stays at 5; with width 14 the limit is
  // 14, not 15.
  if (out.size() <= width) out.resize(std::min(width + 1, Capacity), ' ');
  return out;
}

std::string BlankControls(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

namespace {

template <size_t N>
void Blank(FixedText<N>& field) {
  // Blanking in place keeps the field's length and thus the columns. The cast matters where char
  // is signed: the FEh bytes of the cancel mark would count as negative and be blanked, and
  // IsCancelledQso would miss them.
  for (size_t i = 0; i < field.len; ++i)
    if (static_cast<unsigned char>(field.data[i]) < 0x20 || field.data[i] == 0x7F) field.data[i] = ' ';
}

}  // namespace

std::vector<QsoRecord> BlankControls(const std::vector<QsoRecord>& qsos) {
  std::vector<QsoRecord> out = qsos;
  for (QsoRecord& q : out) {
    Blank(q.NR);
    Blank(q.DATE);
    Blank(q.UTC);
    Blank(q.BAND);
    Blank(q.CALL);
    Blank(q.RS);
    Blank(q.RR);
    Blank(q.NRR);
    Blank(q.DXCC);
    Blank(q.DIST);
  }
  return out;
}

ContestParams BlankControls(const ContestParams& params) {
  ContestParams out = params;
  for (std::string* s : {&out.StationCall, &out.OwnPrefix, &out.OperatorName, &out.HomeAddress,
                         &out.PortableAddress})
    *s = BlankControls(*s);
  return out;
}

PrintDialogValues BlankControls(const PrintDialogValues& print) {
  PrintDialogValues out = print;
  for (std::string* s : {&out.RigDescription, &out.Antenna, &out.OperatorsList, &out.Club})
    *s = BlankControls(*s);
  return out;
}
