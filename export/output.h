// Writing the contest files: the logged QSOs they are made from, the safe
// write, and what a failed write tells the operator.
#pragma once

#include <string>
#include <vector>

#include "model/qso_record.h"
#include "scoring/tally.h"

// QSOs 1..NewQsoNr-1 of the contest log, in log order; in a shared contest
// the merged log's QSOs (all stations', wiped ones left out), in time order.
std::vector<QsoRecord> LoggedQsos();
// The tally the contest's entry is scored by: the contest's, or in a shared
// contest the merged log's.
Tally EntryTally();

// A contest file that could not be written. The run goes on: the temporary
// file is gone and an earlier file of that name is whole.
struct ExportFailure {
  std::string file;
  std::string reason;  // the system's text for the error
};

// Write bytes to path through a temporary file, fsync and rename; throws
// ExportFailure instead of ending the run.
void WriteExportFile(const std::string& path, const std::string& bytes);

// The row-19 message for a failure: the file and a short reason, so that it
// fits the 35 characters of a result strip with an eight-character name.
std::string ExportFailureMessage(const ExportFailure& failure);
