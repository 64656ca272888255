// The printed log NAME.FIL: the summary sheet, the multiplier
// check list and the log pages, separated by form feeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/clock.h"
#include "model/qso_record.h"
#include "model/state.h"
#include "scoring/tally.h"

// The station details asked at every PRINTLOG, kept for the run only.
struct PrintDialogValues {
  std::string RigDescription;  // capacity 35
  uint16_t PowerWatts = 0;     // at least 1 after the dialog
  std::string Antenna;         // capacity 35
  std::string OperatorsList;   // capacity 35
  std::string Club;            // capacity 35
  uint8_t LinesPerPage = 0;    // 30..70 after the dialog
};
extern PrintDialogValues PrintDialog;

void ResetPrintDialog();

constexpr size_t PrintTextCapacity = 35;

// The whole-number conversion of the dialog: optional leading blanks, an
// optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing else. The value is a signed 16-bit number (hexadecimal up to $FFFF
// read as its 16 bits); false for any other text, the empty one included.
bool ConvertWholeNumber(std::string_view text, int16_t& value);

// Summary sheet, check list and the log pages: 3 + N div linesPerPage.
unsigned PageCount(size_t qsoCount, unsigned linesPerPage);

// The three headings of every log page, 70 characters each.
extern const std::string LogHeading1, LogHeading2, LogHeading3;

// The headings of a contest with a mode per QSO: wide log pages with
// three-character reports, points above 9 and each QSO's kHz.
extern const std::string WideLogHeading1, WideLogHeading2, WideLogHeading3;

// Append the whole printed log to file. The multiplier keys come from
// scoring's lists, the totals from totals; today is the program clock's date.
void WritePrintedLog(std::string& file, const std::vector<QsoRecord>& qsos,
                     const ContestParams& params, const PrintDialogValues& print,
                     const Tally& tally, const ScoreFigures& totals, const UtcTime& today);
