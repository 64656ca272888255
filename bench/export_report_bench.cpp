// The report of a whole contest of 1800 QSOs: the figures, the page built
// from them, and the whole pdlog --report run from reading the .PAR and .LOG
// to the synced CONTEST.html (goal: under 20 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "console/files.h"
#include "core/log.h"
#include "core/report_file.h"
#include "core/reset.h"
#include "export/report.h"
#include "model/log_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "scoring/prefix_table.h"
#include "tests/support/contest_fixture.h"

namespace {

namespace fs = std::filesystem;

// A contest directory with the fixture's files, made once, and the log
// loaded from it as --report loads it.
struct ContestDir {
  fs::path path;
  ContestDir() {
    std::string pattern = (fs::temp_directory_path() / "pdlog-report-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    fs::current_path(path);
    const ContestFixture f = MakeContestFixture();
    std::string log;
    for (const QsoRecord& q : f.records) {
      const QsoBytes bytes = SerializeQso(q);
      log.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    WriteFileAtomic("TEST.LOG", log);
    WriteFileAtomic("TEST.PAR", f.par);
    WriteFileAtomic(PrefixFileName, f.prefixTable);
  }
  ~ContestDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

ContestDir& Dir() {
  static ContestDir dir;
  return dir;
}

void LoadContest() {
  Dir();
  ResetProgramState();
  Entry.files = ContestFilesFor("TEST");
  Entry.files.par = "TEST.PAR";
  Entry.files.log = "TEST.LOG";
  ReadParams();
  ParsePrefixLines(ReadTextLines(PrefixFileName), nullptr);
  Log.LogCapacity = MaxLogCapacity;
  AllocateLog();
  LoadLog();
}

void BM_ReportFigures(benchmark::State& state) {
  LoadContest();
  for (auto _ : state) benchmark::DoNotOptimize(ContestFigures(Log, ContestTally, Params));
}
BENCHMARK(BM_ReportFigures)->Unit(benchmark::kMillisecond);

void BM_ReportPage(benchmark::State& state) {
  LoadContest();
  size_t bytes = 0;
  for (auto _ : state) {
    const ReportFigures f = ContestFigures(Log, ContestTally, Params);
    const std::string page = ReportHtml(f, Log, Params, "TEST");
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReportPage)->Unit(benchmark::kMillisecond);

// The whole command: files read, log loaded, figures, page, synced write.
void BM_ReportCommand(benchmark::State& state) {
  Dir();
  std::ostringstream out, err;
  for (auto _ : state) {
    out.str("");
    if (WriteContestReport("TEST", out, err) != 0) state.SkipWithError(err.str().c_str());
  }
}
BENCHMARK(BM_ReportCommand)->Unit(benchmark::kMillisecond);

}  // namespace
