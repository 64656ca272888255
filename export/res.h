// The RES conversion NAME.RES: one fixed-column line per QSO,
// nothing else.
#pragma once

#include <string_view>

#include "scoring/contest_rules.h"

#include <string>
#include <vector>

#include "model/qso_record.h"

// mode empty: each QSO's own (a contest with a mode per QSO).
std::string ResFileBytes(const std::vector<QsoRecord>& qsos,
                         std::string_view mode = DefaultRules().modeText);

// Write NAME.RES from the log (throws ExportFailure).
void WriteResFile();
