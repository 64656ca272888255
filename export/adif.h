// The ADIF export: the whole log as NAME.ADI, one header line and
// two lines per QSO, for general logging programs.
#pragma once

#include "scoring/contest_rules.h"

#include <string>
#include <string_view>
#include <vector>

#include "model/qso_record.h"

// One data field: tag (from "<" to ":"), the value's length, ">", the value
// and a closing blank.
std::string AdifField(std::string_view tag, std::string_view value);

// The field builders, each from one record field to its whole field text.
// Free text for the header (before <eoh>): a "<" there would start a tag, so
// it, and every control byte, becomes a blank.
std::string AdifHeaderText(std::string_view text);
std::string AdifCallField(std::string_view call);
std::string AdifDateField(std::string_view ddmmyy);
std::string AdifTimeField(std::string_view utc);
std::string AdifBandField(std::string_view band);
std::string AdifFrequencyField(std::string_view band);
std::string AdifModeField(std::string_view mode);
// selector 1: the sent report, 2: the received one.
std::string AdifReportField(std::string_view report, int selector);

// The file's bytes; today is the DDMMYY date of the export.
std::string AdifFileBytes(const std::vector<QsoRecord>& qsos, std::string_view stationCall,
                          std::string_view today,
                          std::string_view mode = DefaultRules().adifMode);

// Write NAME.ADI from the log (throws ExportFailure).
void WriteAdifFile();
