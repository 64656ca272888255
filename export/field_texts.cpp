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
  if (out.size() <= width) out.resize(std::min(width + 1, Capacity), ' ');
  return out;
}
