// The Cabrillo 3.0 entry of a 2010 contest: the header tags, then one QSO
// line per record in the fixed columns of the QSO template
//   QSO: freq  mo date       time call-sent     rst exch   call-rcvd     rst exch
// with the sent exchange (the report and the serial), then END-OF-LOG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/printed_log.h"
#include "model/qso_record.h"

// What the header says beside the log.
struct EntryHeader {
  std::string stationCall;
  std::string operatorName;
  std::string address;
  PrintDialogValues print;  // rig, power, antenna, operators, club
  uint64_t claimedScore = 0;
  bool assisted = false;  // cluster spots were shown during the contest
};

// One QSO line without its line end; place is the QSO's 1-based place in the log.
std::string Cabrillo3QsoLine(const QsoRecord& qso, size_t place, std::string_view ownCall);
std::string Cabrillo3LogBytes(const std::vector<QsoRecord>& qsos, const EntryHeader& header);
