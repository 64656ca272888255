// The Cabrillo 2.0 contest entry NAME.CBR: a fixed header, one
// QSO line per record and END-OF-LOG.
#pragma once

#include <string>
#include <vector>

#include "model/qso_record.h"
#include "model/state.h"
#include "export/printed_log.h"
#include "scoring/tally.h"

std::string CabrilloLogBytes(const std::vector<QsoRecord>& qsos, const ContestParams& params,
                             const PrintDialogValues& print, const ScoreFigures& totals,
                             const ContestRules& rules = DefaultRules());

// Write NAME.CBR from the log, the parameters, the print-dialog
// values and the score (throws ExportFailure).
void WriteCabrilloLog();
