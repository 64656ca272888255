// The RES conversion ContestName + ".RES": one fixed-column line per QSO,
// nothing else.
#pragma once

#include <string>
#include <vector>

#include "model/qso_record.h"

std::string ResFileBytes(const std::vector<QsoRecord>& qsos);

// Write ContestName + ".RES" from the log (throws ExportFailure).
void WriteResFile();
