#include "export/res.h"

#include "scoring/tally.h"

#include "export/field_texts.h"
#include "export/output.h"
#include "model/state.h"

std::string ResFileBytes(const std::vector<QsoRecord>& loggedQsos, std::string_view mode) {
  // Control bytes of a damaged record are blanked: a line per QSO, no controls.
  const std::vector<QsoRecord> qsos = BlankControls(loggedQsos);
  std::string out;
  out.reserve(qsos.size() * 48);
  size_t k = 0;
  for (const QsoRecord& q : qsos) {
    ++k;
    out += ResDateText(q.DATE.view());
    out += ' ';
    out += q.UTC.view();
    out += ' ';
    // The position in the log, not the NR text (which may be the cancel mark).
    out += QsoNumberText(static_cast<unsigned>(k));
    out += ' ';
    out += q.BAND.view();
    out += ' ';
    // A contest of one mode names it; one of two, each QSO's own.
    const std::string_view m = mode.empty() ? ModeText(q.Mode) : mode;
    out += m;
    out += std::string(m.size() < 3 ? 5 - m.size() : 2, ' ');
    out += ColumnText(q.CALL.view(), 14);
    out += ' ';
    out += q.RR.view();
    out += "\r\n";
  }
  return out;
}

void WriteResFile() {
  const std::string_view mode = ActiveRules().modePerQso ? std::string_view() : ActiveRules().modeText;
  WriteExportFile(Entry.files.res, ResFileBytes(LoggedQsos(), mode));
}
