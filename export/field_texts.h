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
