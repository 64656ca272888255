// The cost of the operator's keystrokes: one character typed into CALL, and
// one QSO finished on a full-size log (record write and fsync included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/headless.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "bench/local_port.h"
#include "core/entry_cycle.h"
#include "core/feeds.h"
#include "core/field_editor.h"
#include "core/reset.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/prefix_table.h"

namespace {

void FreshLog(HeadlessBackend& keys, int logged) {
  Console.backend = &keys;
  ResetProgramState();
  // A 2010 contest's log holds up to 9999 QSOs.
  Log.LogCapacity = static_cast<uint16_t>(std::max(logged + 1, static_cast<int>(MaxLogCapacity)));
  AllocateLog();
  ParsePrefixLines({"3 DL       DL,DA,DJ,DK,", "6 CT       CT,CS,", "3 K        K,W,N,"}, nullptr);
  for (int k = 1; k <= logged; ++k) {
    QsoRecord& q = Slot(static_cast<uint16_t>(k));
    q.CALL = "DL" + std::to_string(k) + "AB";
    q.BAND = "20 ";
    q.RS = "59";
    q.RR = "59";
    q.NRR = "001";
    q.P = 3;
  }
  Log.NewQsoNr = Log.CurrentQsoNr = static_cast<uint16_t>(logged + 1);
  Entry.EntryRow = 10;
  Entry.files.log = "BENCH.LOG";
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
}

void BM_TypeOneCharacterInCall(benchmark::State& state) {
  HeadlessBackend keys;
  FreshLog(keys, static_cast<int>(state.range(0)));
  QsoRecord& line = Slot(Log.CurrentQsoNr);
  for (auto _ : state) {
    line.CALL = "DL1AB";
    keys.Press('C').Press(Key::Enter);
    EditCallField(14, Entry.EntryRow, 14, line.CALL);
    benchmark::DoNotOptimize(line.CALL.len);
  }
  Console.backend = nullptr;
}
BENCHMARK(BM_TypeOneCharacterInCall)->Arg(1799)->Arg(9999);

// target: the --udp of the run ("" for none).
void FinishQsosOnFullLog(benchmark::State& state, const std::string& target) {
  auto dir = std::filesystem::temp_directory_path() / ("pdlog-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  HeadlessBackend keys;
  FreshLog(keys, 1799);
  Entry.files = ContestFilesFor("BENCH");
  Options.udpTargets = target;
  StartFeeds();
  for (auto _ : state) {
    state.PauseTiming();
    Log.NewQsoNr = Log.CurrentQsoNr = 1800;
    Entry.EntryRow = 10;
    Slot(1800) = QsoRecord{};
    Slot(1800).NR = QsoNumberText(1800);
    keys.Type("F5XYZ").Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Type("1").Press(Key::Enter);
    state.ResumeTiming();
    try {
      EntryCycle();
    } catch (const ProgramExit&) {
    }
  }
  StopFeeds();
  Console.backend = nullptr;
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

void BM_FinishQsoOnFullLog(benchmark::State& state) { FinishQsosOnFullLog(state, ""); }
BENCHMARK(BM_FinishQsoOnFullLog)->Unit(benchmark::kMicrosecond);

// The same with --udp to a localhost port nobody listens on.
void BM_FinishQsoOnFullLogUdpListenerGone(benchmark::State& state) {
  int fd;
  FinishQsosOnFullLog(state, "127.0.0.1:" + std::to_string(LocalPort(false, fd)));
}
BENCHMARK(BM_FinishQsoOnFullLogUdpListenerGone)->Unit(benchmark::kMicrosecond);

}  // namespace
