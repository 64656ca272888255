// Texts cut from QSO fields for the contest files: characters picked by
// position, the century of a two-digit year, the date orders and the padded
// columns.
#pragma once

#include <string>
#include <string_view>


// DD-MM-YY of a DDMMYY date, for the printed log.
std::string LogDateText(std::string_view ddmmyy);
// MM/DD/YY of a DDMMYY date, for the RES file.
std::string ResDateText(std::string_view ddmmyy);

// The text cut to 14 characters; when it is not longer than width, blanks
// are added up to width + 1 characters, never past 14. A longer text comes
// back as it is. Width 14 gives a call in exactly 14 columns; width 3 an NRR
// of up to 3 characters in exactly 4.
std::string ColumnText(std::string_view text, size_t width);
