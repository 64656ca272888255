#include "core/report_file.h"

#include "console/files.h"
#include "console/program_end.h"
#include "core/log.h"
#include "export/report.h"
#include "model/contest_files.h"
#include "model/log_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "scoring/rule_set_file.h"
#include "scoring/tally.h"

int WriteContestReport(const std::string& contest, std::ostream& out, std::ostream& err) {
  const ContestFiles files = ContestFilesFor(contest);
  for (const std::string* name : {&files.par, &files.log}) {
    if (!FileExists(*name)) {
      err << "pdlog: --report " << contest << ": " << *name << " not found in this directory\n";
      return 2;
    }
  }
  // The contest as values of its own: nothing of a run is touched but the
  // prefix table, which the zero-point reasons look calls up in.
  const RuleSetChoice choice = ChooseRuleSet(files, "");
  if (!choice.rules) {
    err << choice.refusal << "\n";
    return 2;
  }
  ContestParams params;
  ContestLog log;
  Tally tally(*choice.rules);
  std::string report;
  const int status = RunToEnd(
      [&] {
        params = ReadParamsFile(files.par);
        if (FileExists(PrefixFileName)) ParsePrefixLines(ReadTextLines(PrefixFileName), nullptr);
        PrepareLog(log, tally.rules());
        // An edit cut short by a crash is completed (or dropped) by the next
        // start; the page shows the log as that start will, writing nothing.
        LoadLogBytes(log, tally, LogBytesAsTheNextStartReadsThem(files.log, files.journal));
        const ReportFigures figures = ContestFigures(log, tally, params);
        WriteFileAtomic(files.report, ReportHtml(figures, log, params, contest));
      },
      report);
  if (!report.empty()) err << report << "\n";
  if (status == 0) {
    out << "pdlog: " << files.report << " written (" << (log.NewQsoNr - 1) << " QSOs)\n";
    if (log.ignoredBytes != 0 || log.recordsLeftOut != 0)
      err << "pdlog: " << files.log << ": " << log.ignoredBytes << " bytes ignored, "
          << log.recordsLeftOut << " QSOs not loaded\n";
  }
  return status;
}
