/*
 * Builds the contest entry NAME.CBR and writes it. WriteCabrilloLog collects the log, parameters,
 * print values and score from the program's shared state, then has either Cabrillo3LogBytes or
 * CabrilloLogBytes make the text, as the active rule set decides. CabrilloLogBytes works from its
 * arguments: it blanks control characters in copies of them, writes the header, then one line per
 * QSO and the end mark.
 */
#include "export/cabrillo.h"

#include <algorithm>

#include "console/text.h"
#include "export/cabrillo3.h"
#include "export/cabrillo_fields.h"
#include "export/field_texts.h"
#include "export/output.h"
#include "export/print_values.h"
#include "model/assisted.h"
#include "scoring/tally.h"

namespace {

// Also finishes a line already begun in out, as the QSO loop does with its last column.
void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

}  // namespace

std::string CabrilloLogBytes(const std::vector<QsoRecord>& loggedQsos,
                             const ContestParams& stationParams, const PrintDialogValues& printValues,
                             const ScoreFigures& totals, const ContestRules& rules) {
  // A CR in a value would make a header line of its own (a second
  // CLAIMED-SCORE:), an ESC reach the robot: every value has them blanked.
  const std::vector<QsoRecord> qsos = BlankControls(loggedQsos);
  // The cleaned copies carry the short names used below; reading stationParams or printValues
  // further down would bypass the blanking.
  const ContestParams params = BlankControls(stationParams);
  const PrintDialogValues print = BlankControls(printValues);
  std::string out;
  out.reserve(600 + qsos.size() * 72);
  Line(out, "START-OF-LOG: 2.0");
  // Robots split the header on blanks, like the QSO lines.
  Line(out, "CALLSIGN: " + RemoveChar(params.StationCall, ' '));
  Line(out, "CATEGORY: " + std::string(rules.categoryText));
  Line(out, "CLAIMED-SCORE: " + std::to_string(totals.score));
  // This header is fixed: an empty value keeps its line, so no club gives "CLUB: " with nothing
  // after it.
  Line(out, "CLUB: " + print.Club);
  Line(out, "CONTEST: " + std::string(rules.cabrilloContest));
  Line(out, "NAME: " + params.OperatorName);
  Line(out, "ADDRESS: " + params.HomeAddress);
  Line(out, "ADDRESS: ");
  Line(out, "OPERATORS: " + print.OperatorsList);
  Line(out, "SOAPBOX: RIG:" + print.RigDescription);
  Line(out, "SOAPBOX: PWR:" + std::to_string(print.PowerWatts));
  Line(out, "SOAPBOX: ANT:" + print.Antenna);
  Line(out, std::string("SOAPBOX: SW:pdlog(WW) ver ") + VersionText);

  // The own call and the mode are the same on each QSO line, so they are made once. The mode comes
  // from the rule set, not from the record.
  const std::string ownCall = CabrilloCallColumn(params.StationCall);
  const std::string mode = CabrilloMode(rules.modeText);
  for (const QsoRecord& q : qsos) {
    out += "QSO: ";
    out += CabrilloFrequency(q.BAND.view());
    out += ' ';
    out += mode;
    out += ' ';
    out += CabrilloDate(q.DATE.view());
    out += ' ';
    out += q.UTC.view();
    out += ' ';
    out += ownCall;
    out += ' ';
    out += q.RS.view();
    out += ' ';
    out += CabrilloCallColumn(q.CALL.view());
    out += ' ';
    out += q.RR.view();
    out += ' ';
    out += CabrilloExchangeColumn(q.NRR.view());
    Line(out, " 0");
  }
  Line(out, "END-OF-LOG:");
  return out;
}

void WriteCabrilloLog() {
  // Both branches write the same file, so the return is needed to keep the 2.0 text from replacing
  // the 3.0 one.
  if (ActiveRules().entryFiles3) {
    EntryHeader header;
    header.stationCall = Params.StationCall;
    header.operatorName = Params.OperatorName;
    header.address = Params.HomeAddress;
    header.print = PrintValuesForExport();
    // The score is signed and the header's field is not: without the lower bound of 0, a score of
    // -1 would be claimed as 18446744073709551615.
    header.claimedScore = static_cast<uint64_t>(std::max(0, ContestTally.Totals().score));
    header.assisted = SpotsWereShown();
    WriteExportFile(Entry.files.cabrillo, Cabrillo3LogBytes(LoggedQsos(), header));
    return;
  }
  WriteExportFile(Entry.files.cabrillo,
                  CabrilloLogBytes(LoggedQsos(), Params, PrintDialog, EntryTally().Totals(), ActiveRules()));
}
