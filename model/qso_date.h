// The date of a QSO record: characters of its fields by position and the
// century rule every file and figure uses for its two-digit year.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters from..from+count-1 (1-based) of text; positions the text does
// not hold give nothing, so a short DATE or UTC never reads past its end.
std::string FieldChars(std::string_view text, size_t from, size_t count);

// The century of characters 5-6 of a DDMMYY date: "19" when they read as a
// number above 90 (years 91-99), else "20" (00-90, and anything that is no
// number). Every file uses this one rule.
std::string CenturyText(std::string_view ddmmyy);
// The four-digit year of a DDMMYY date: the century, then characters 5-6.
std::string FullYearText(std::string_view ddmmyy);
