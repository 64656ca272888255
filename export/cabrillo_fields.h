// The column converters of the Cabrillo QSO lines: pure functions of their
// argument.
#pragma once

#include <string>
#include <string_view>

// " 1800" .. "28000", "50000", "144.0", "432.0" by band or MHz text; five
// blanks for a text that is none of them.
std::string CabrilloFrequency(std::string_view band);
// "PH" for a mode text starting with S, else "CW".
std::string CabrilloMode(std::string_view mode);
// YYYY-MM-DD of a DDMMYY date, with the century rule of every file.
std::string CabrilloDate(std::string_view ddmmyy);
// The call with its blanks removed, left-justified in 13 columns; a longer
// call stays whole.
std::string CabrilloCallColumn(std::string_view call);
// The NRR with its blanks removed, right-justified in 4 columns.
std::string CabrilloExchangeColumn(std::string_view nrr);
