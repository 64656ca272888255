// The contest files of a full log of 1800 QSOs: building the bytes of each
// file, and all four written as PRINTLOG, ADIF and LOG/RES write them, each
// through a synced temporary file (goal: under 20 ms for all four).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "export/adif.h"
#include "export/cabrillo.h"
#include "export/output.h"
#include "export/printed_log.h"
#include "export/res.h"
#include "model/clock.h"
#include "model/state.h"
#include "scoring/tally.h"

namespace {

namespace fs = std::filesystem;

// 1800 QSOs over the five bands, one in ten a new country, one in twenty a
// district; the multiplier lists to match.
void FillContest() {
  const char* bands[] = {"80 ", "40 ", "20 ", "15 ", "10 "};
  Log.slots.clear();
  Log.slots.resize(MaxLogCapacity + 2);
  ContestTally.Reset();
  for (uint16_t k = 1; k <= MaxLogCapacity + 1; ++k) {
    auto q = std::make_unique<QsoRecord>();
    q->NR = QsoNumberText(k);
    if (k <= MaxLogCapacity) {
      const int b = 2 + k % 5;
      q->DATE = "140626";
      q->UTC = std::to_string(1000 + k % 60);
      q->BAND = bands[b - 2];
      q->CALL = "DL" + std::to_string(k) + "ABC";
      q->RS = "59";
      q->RR = "59";
      q->NRR = k % 20 == 0 ? "LX" : std::to_string(100 + k % 900);
      q->P = 3;
      if (k % 10 == 0) q->DXCC = "D" + std::to_string(k % 100) + "   ";
      ContestTally.Count(k, *q);
    }
    Log.slots[k] = std::move(q);
  }
  Log.LogCapacity = MaxLogCapacity;
  Log.NewQsoNr = MaxLogCapacity + 1;
  Params.StationCall = "F1XYZ";
  Params.OperatorName = "JOHN";
  Params.HomeAddress = "PARIS";
  PrintDialog = PrintDialogValues{"IC-7300", 100, "DIPOLE", "F1XYZ", "", 50};
  Entry.files = ContestFilesFor("BENCH");
}

void BM_AdifBytes(benchmark::State& state) {
  FillContest();
  for (auto _ : state) benchmark::DoNotOptimize(AdifFileBytes(LoggedQsos(), "F1XYZ", "140626"));
}
BENCHMARK(BM_AdifBytes)->Unit(benchmark::kMicrosecond);

void BM_CabrilloBytes(benchmark::State& state) {
  FillContest();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        CabrilloLogBytes(LoggedQsos(), Params, PrintDialog, ContestTally.Totals()));
}
BENCHMARK(BM_CabrilloBytes)->Unit(benchmark::kMicrosecond);

void BM_ResBytes(benchmark::State& state) {
  FillContest();
  for (auto _ : state) benchmark::DoNotOptimize(ResFileBytes(LoggedQsos()));
}
BENCHMARK(BM_ResBytes)->Unit(benchmark::kMicrosecond);

void BM_PrintedLogBytes(benchmark::State& state) {
  FillContest();
  const UtcTime today{2026, 6, 14, 12, 0, 0};
  for (auto _ : state) {
    std::string file;
    WritePrintedLog(file, LoggedQsos(), Params, PrintDialog, ContestTally, ContestTally.Totals(), today);
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_PrintedLogBytes)->Unit(benchmark::kMicrosecond);

// The four files written into a scratch contest directory, as the commands do.
void BM_AllFourFilesWritten(benchmark::State& state) {
  FillContest();
  const fs::path old = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "pdlog-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no scratch directory");
    return;
  }
  fs::current_path(pattern);
  const UtcTime today{2026, 6, 14, 12, 0, 0};
  for (auto _ : state) {
    std::string file;
    WritePrintedLog(file, LoggedQsos(), Params, PrintDialog, ContestTally, ContestTally.Totals(), today);
    WriteExportFile("BENCH.FIL", file);
    WriteCabrilloLog();
    WriteAdifFile();
    WriteResFile();
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size("BENCH.FIL") + fs::file_size("BENCH.CBR") +
                                                fs::file_size("BENCH.ADI") + fs::file_size("BENCH.RES"));
  fs::current_path(old);
  fs::remove_all(pattern);
}
BENCHMARK(BM_AllFourFilesWritten)->Unit(benchmark::kMillisecond);

}  // namespace
