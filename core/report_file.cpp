#include "core/report_file.h"

#include "console/files.h"
#include "console/program_end.h"
#include "core/log.h"
#include "core/reset.h"
#include "export/report.h"
#include "model/log_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/multipliers.h"
#include "scoring/prefix_table.h"

int WriteContestReport(const std::string& contest, std::ostream& out, std::ostream& err) {
  ResetProgramState();
  Entry.ContestName = contest;
  Entry.ParFileName = contest + ".PAR";
  Entry.LogFileName = contest + ".LOG";
  const std::string page = contest + ".html";

  for (const std::string* name : {&Entry.ParFileName, &Entry.LogFileName}) {
    if (!FileExists(*name)) {
      err << "pdlog: --report " << contest << ": " << *name << " not found in this directory\n";
      return 2;
    }
  }
  std::string report;
  const int status = RunToEnd(
      [&] {
        ReadParams();
        // Only the reasons of zero-point QSOs look calls up; the figures come
        // from the log as it loads.
        if (FileExists(PrefixFileName)) ParsePrefixLines(ReadTextLines(PrefixFileName), nullptr);
        Log.LogCapacity = MaxLogCapacity;
        AllocateLog();
        // An edit cut short by a crash is completed (or dropped) by the next
        // start; the page shows the log as that start will.
        LoadLogBytes(LogBytesAsTheNextStartReadsThem());
        const ReportFigures figures = ContestFigures(Log, Scoring, Params);
        WriteFileAtomic(page, ReportHtml(figures, Log, Params, contest));
      },
      report);
  if (!report.empty()) err << report << "\n";
  if (status == 0) {
    out << "pdlog: " << page << " written (" << (Log.NewQsoNr - 1) << " QSOs)\n";
    if (Log.ignoredBytes != 0 || Log.recordsLeftOut != 0)
      err << "pdlog: " << Entry.LogFileName << ": " << Log.ignoredBytes << " bytes ignored, "
          << Log.recordsLeftOut << " QSOs not loaded\n";
  }
  return status;
}
