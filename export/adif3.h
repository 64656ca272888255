// The ADIF 3 file of a 2010 contest: a header naming the ADIF version, the
// program and the time of the export, then one record per QSO with the
// contest exchange both ways, for logbooks and award checkers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/clock.h"
#include "model/qso_record.h"

constexpr const char* AdifContestId = "REP-PORTUGAL-DAY-HF";

// "<NAME:length>value " with the value made safe; nothing for an empty value.
std::string Adif3Field(std::string_view name, std::string_view value);
// "14.250" of 14250 kHz.
std::string AdifMhzText(uint32_t khz);
// One record, ended by <EOR>; place is the QSO's 1-based place in the log.
std::string Adif3Record(const QsoRecord& qso, size_t place, std::string_view stationCall);
std::string Adif3FileBytes(const std::vector<QsoRecord>& qsos, std::string_view stationCall,
                           const UtcTime& created);
