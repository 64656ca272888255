#include "model/qso_date.h"

std::string FieldChars(std::string_view text, size_t from, size_t count) {
  if (from < 1 || from > text.size()) return {};
  return std::string(text.substr(from - 1, count));
}

std::string CenturyText(std::string_view ddmmyy) {
  const std::string year = FieldChars(ddmmyy, 5, 2);
  // Leading blanks and a sign would be taken by the number conversion, but
  // two characters can only exceed 90 as two digits.
  const bool digits = year.size() == 2 && year[0] >= '0' && year[0] <= '9' && year[1] >= '0' &&
                      year[1] <= '9';
  return digits && (year[0] - '0') * 10 + (year[1] - '0') > 90 ? "19" : "20";
}

std::string FullYearText(std::string_view ddmmyy) {
  return CenturyText(ddmmyy) + FieldChars(ddmmyy, 5, 2);
}
