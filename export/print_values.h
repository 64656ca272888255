// The print dialog's values of a contest, kept in ContestName + ".PRD" so
// that the next export offers them again: one "NAME=value" line each, CR LF,
// written through a temporary file, fsynced and renamed (a crash leaves the
// old file or the new one).
#pragma once

#include <string>

#include "export/printed_log.h"

std::string PrintValuesBytes(const PrintDialogValues& values);
// The values a file's bytes hold; what is missing, damaged or out of range
// keeps its value from defaults (texts are cut to the dialog's capacity and
// lose control bytes).
PrintDialogValues ParsePrintValues(const std::string& bytes, const PrintDialogValues& defaults = {});

// Store them for the contest (throws ExportFailure, as an export does).
void SavePrintValues(const std::string& path, const PrintDialogValues& values);
// The stored values, or defaults when there is no file.
PrintDialogValues LoadPrintValues(const std::string& path, const PrintDialogValues& defaults = {});

// The values an export of this run's contest uses: those asked in this run,
// else, in a contest whose print values are kept, the stored ones.
PrintDialogValues PrintValuesForExport();
