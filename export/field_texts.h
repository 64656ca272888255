// Texts cut from QSO fields for the contest files: characters picked by
// position, the century of a two-digit year, the date orders and the padded
// columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/printed_log.h"
#include "model/qso_record.h"
#include "model/state.h"

// Characters from..from+count-1 (1-based) of text; positions the text does
// not hold give nothing, so a short DATE or UTC never reads past its end.
std::string FieldChars(std::string_view text, size_t from, size_t count);

// The century of characters 5-6 of a DDMMYY date: "19" when they read as a
// number above 90 (years 91-99), else "20" (00-90, and anything that is no
// number). Every file uses this one rule.
std::string CenturyText(std::string_view ddmmyy);
// The four-digit year of a DDMMYY date: the century, then characters 5-6.
std::string FullYearText(std::string_view ddmmyy);

// DD-MM-YY of a DDMMYY date, for the printed log.
std::string LogDateText(std::string_view ddmmyy);
// MM/DD/YY of a DDMMYY date, for the RES file.
std::string ResDateText(std::string_view ddmmyy);

// The text cut to 14 characters; when it is not longer than width, blanks
// are added up to width + 1 characters, never past 14. A longer text comes
// back as it is. Width 14 gives a call in exactly 14 columns; width 3 an NRR
// of up to 3 characters in exactly 4.
std::string ColumnText(std::string_view text, size_t width);

// The text with every control byte (below 20h, and 7Fh) made a blank: a CR or
// an ESC from a damaged record or a hand-edited .PAR must not start a line of
// its own in a contest file or reach a printer as a control.
std::string BlankControls(std::string_view text);
// The same for every text of QSOs, of the station's parameters and of the
// print dialog's values, for the text files built from them.
std::vector<QsoRecord> BlankControls(const std::vector<QsoRecord>& qsos);
ContestParams BlankControls(const ContestParams& params);
PrintDialogValues BlankControls(const PrintDialogValues& print);
