/*
 * Turns the log into the bytes of NAME.ADI and writes them. WriteAdifFile chooses between two
 * formats by the active rule set: the one built here, or the ADIF 3 text of Adif3FileBytes. Here
 * AdifFileBytes puts a free-text line before <eoh>, then joins the field builders' results for
 * each QSO. Each builder trims its value before the length is counted, because a reader takes
 * exactly that many bytes.
 */
#include "export/adif.h"

#include "scoring/tally.h"

#include "console/text.h"
#include "export/adif3.h"
#include "model/qso_date.h"
#include "export/field_texts.h"
#include "export/output.h"
#include "model/clock.h"
#include "model/state.h"

namespace {

constexpr const char* LineEnd = "\r\n";

}  // namespace

// The tag brings its own "<" and ":", so "<band:" with "20m" gives "<band:3>20m ". The closing
// blank is not counted. An empty value still gives a field, of length 0.
std::string AdifField(std::string_view tag, std::string_view value) {
  std::string out(tag);
  out += std::to_string(value.size());
  out += '>';
  out += value;
  out += ' ';
  return out;
}

std::string AdifHeaderText(std::string_view text) {
  std::string out = BlankControls(text);
  for (char& c : out)
    if (c == '<') c = ' ';
  return out;
}

std::string AdifCallField(std::string_view call) {
  // The whole call: a cut one would name another station.
  return AdifField("<call:", RemoveChar(call, ' '));
}

// Takes the year, month and day pairs out of DDMMYY and puts the century in front: "100610" with
// century "20" becomes "<qso_date:8:d>20100610 ". AdifField cannot build this, as the type letter
// stands between the length and ">".
std::string AdifDateField(std::string_view ddmmyy) {
  const std::string value = CenturyText(ddmmyy) + FieldChars(ddmmyy, 5, 2) +
                            FieldChars(ddmmyy, 3, 2) + FieldChars(ddmmyy, 1, 2);
  return "<qso_date:" + std::to_string(value.size()) + ":d>" + value + " ";
}

std::string AdifTimeField(std::string_view utc) { return AdifField("<time_on:", utc.substr(0, 4)); }

std::string AdifBandField(std::string_view band) {
  band = band.substr(0, 3);
  // The other bands are taken as two characters, which would make "16m" of "160".
  const std::string value = band == "160" ? "160m" : FieldChars(band, 1, 2) + "m";
  return AdifField("<band:", value);
}

std::string AdifFrequencyField(std::string_view band) {
  // A text that is no band (a damaged record) gives an empty frequency.
  return AdifField("<freq:", BandMhzText[BandIndexOf(band)]);
}

std::string AdifModeField(std::string_view mode) {
  return AdifField("<mode:", RemoveChar(mode, ' ').substr(0, 3));
}

// The cut comes before the blanks are removed, so "59 " gives "59" with length 2. A selector other
// than 1 counts as received.
std::string AdifReportField(std::string_view report, int selector) {
  return AdifField(selector == 1 ? "<rst_sent:" : "<rst_rcvd:", RemoveChar(report.substr(0, 3), ' '));
}

std::string AdifFileBytes(const std::vector<QsoRecord>& qsos, std::string_view stationCall,
                          std::string_view today,
                          std::string_view mode) {
  std::string out;
  out.reserve(64 + qsos.size() * 128);
  out += "Export from pdlog ver ";
  out += VersionText;
  out += " *** ";
  out += AdifHeaderText(stationCall);
  out += " *** ";
  out += AdifHeaderText(today);
  out += " <eoh>";
  out += LineEnd;
  for (const QsoRecord& q : qsos) {
    out += AdifCallField(q.CALL.view());
    out += AdifDateField(q.DATE.view());
    out += AdifTimeField(q.UTC.view());
    out += AdifBandField(q.BAND.view());
    // A record may be split here because the line end falls between two fields, outside the
    // counted values.
    out += LineEnd;
    out += AdifFrequencyField(q.BAND.view());
    out += AdifModeField(mode);
    out += AdifReportField(q.RS.view(), 1);
    out += AdifReportField(q.RR.view(), 2);
    out += "<eor>";
    out += LineEnd;
  }
  return out;
}

void WriteAdifFile() {
  // Both formats go to the same file name, so the return keeps the second write from replacing the
  // first.
  if (ActiveRules().entryFiles3) {
    WriteExportFile(Entry.files.adif, Adif3FileBytes(LoggedQsos(), Params.StationCall, ProgramUtcNow()));
    return;
  }
  WriteExportFile(Entry.files.adif,
                  AdifFileBytes(LoggedQsos(), Params.StationCall, QsoDateText(), ActiveRules().adifMode));
}
