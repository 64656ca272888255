/*
 * Turns the band, mode, date, call and exchange texts of one QSO into Cabrillo columns; the
 * converters share no state and can run in whatever order the caller builds its line.
 */
#include "export/cabrillo_fields.h"

#include "console/text.h"
#include "model/qso_date.h"

std::string CabrilloFrequency(std::string_view band) {
  struct Row {
    const char* first;
    const char* second;
    const char* frequency;
  };
  // Keys include their trailing blank because band is cut to three characters: "3.52" becomes
  // "3.5" and finds " 3500".
  static const Row rows[] = {
      {"160", "1.8", " 1800"}, {"80 ", "3.5", " 3500"}, {"40 ", "7.0", " 7000"},
      {"20 ", "14 ", "14000"}, {"15 ", "21 ", "21000"}, {"10 ", "28 ", "28000"},
      {"50 ", nullptr, "50000"}, {"144", nullptr, "144.0"}, {"432", nullptr, "432.0"},
  };
  band = band.substr(0, 3);
  for (const Row& r : rows)
    if (band == r.first || (r.second && band == r.second)) return r.frequency;
  return "     ";
}

std::string CabrilloMode(std::string_view mode) {
  return !mode.empty() && mode[0] == 'S' ? "PH" : "CW";
}

std::string CabrilloDate(std::string_view ddmmyy) {
  return FullYearText(ddmmyy) + "-" + FieldChars(ddmmyy, 3, 2) + "-" + FieldChars(ddmmyy, 1, 2);
}

std::string CabrilloCallColumn(std::string_view call) {
  std::string column = RemoveChar(call, ' ');
  if (column.size() < 13) column.resize(13, ' ');
  return column;
}

std::string CabrilloExchangeColumn(std::string_view nrr) {
  // The cut to 4 comes before the blanks go: "1 234" gives "1 23", then "123", then " 123".
  std::string column = RemoveChar(nrr.substr(0, 4), ' ');
  if (column.size() < 4) column.insert(0, 4 - column.size(), ' ');
  return column;
}
