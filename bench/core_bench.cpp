// The cost of the operator's keystrokes: one character typed into CALL, and
// one QSO finished on a full-size log (record write and fsync included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "console/headless.h"
#include "console/program_end.h"
#include "bench/local_port.h"
#include "console/screen.h"
#include "core/entry_cycle.h"
#include "core/feeds.h"
#include "core/field_editor.h"
#include "core/reset.h"
#include "model/log_file.h"
#include "model/state.h"
#include "net/cluster.h"
#include "scoring/band_map.h"
#include "scoring/prefix_table.h"
#include "tests/support/cluster_node.h"
#include "ui/band_map_keys.h"
#include "ui/band_map_view.h"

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

// A DX cluster node that never stops sending spots (distinct calls on 20 m),
// the client connected to it and its queue full: the state of a burst.
struct SpotFlood {
  SpotFlood() {
    node.Flood([this] {
      std::string chunk;
      for (int i = 0; i < 500; ++i, ++sent) {
        const int n = sent % 100000;
        chunk += "DX de K1TTT:     1" + std::to_string(4000 + n % 350) + ".0  W" +
                 std::to_string(n % 10) + "X" + std::to_string(n) + "     cq test      1200Z\r\n";
      }
      return chunk;
    });
    StartCluster(ClusterSetting{"127.0.0.1", std::to_string(node.port()), "F1XYZ"});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ClusterSpotsWaiting() < 10000 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~SpotFlood() { StopCluster(); }
  // Until a tick's worth waits, the clock of the benchmark stopped: the node
  // may be slower than the program.
  static void WaitForATicksWorth(benchmark::State& state) {
    state.PauseTiming();
    while (ClusterSpotsWaiting() < 128) std::this_thread::sleep_for(std::chrono::microseconds(100));
    state.ResumeTiming();
  }
  TestClusterNode node;
  int sent = 0;
};

// One tick during the burst: the spots of a tick into a map that is full,
// with the map open (sorted and drawn every fourth tick) or closed.
void BM_BandMapTickDuringSpotBurst(benchmark::State& state) {
  HeadlessBackend keys;
  FreshLog(keys, 1799);
  SpotFlood flood;
  BandMapView.open = state.range(0) != 0;
  BandMapView.band = 4;
  size_t taken = 0;
  for (auto _ : state) {
    SpotFlood::WaitForATicksWorth(state);
    BandMapView.changed = true;
    taken += BandMapTick();
  }
  state.counters["spots/tick"] = static_cast<double>(taken) / static_cast<double>(state.iterations());
  state.counters["map"] = static_cast<double>(BandMap.entries.size());
  BandMapView.open = false;
  Console.backend = nullptr;
}
BENCHMARK(BM_BandMapTickDuringSpotBurst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A key during the burst: the tick before it, then the key, as the key wait
// runs them; to be read beside BM_TypeOneCharacterInCall.
void BM_TypeOneCharacterInCallDuringSpotBurst(benchmark::State& state) {
  HeadlessBackend keys;
  FreshLog(keys, 1799);
  SpotFlood flood;
  QsoRecord& line = Slot(Log.CurrentQsoNr);
  size_t taken = 0;
  for (auto _ : state) {
    SpotFlood::WaitForATicksWorth(state);
    taken += BandMapTick();
    line.CALL = "DL1AB";
    keys.Press('C').Press(Key::Enter);
    EditCallField(14, Entry.EntryRow, 14, line.CALL);
    benchmark::DoNotOptimize(line.CALL.len);
  }
  state.counters["spots/tick"] = static_cast<double>(taken) / static_cast<double>(state.iterations());
  Console.backend = nullptr;
}
BENCHMARK(BM_TypeOneCharacterInCallDuringSpotBurst)->Unit(benchmark::kMicrosecond);

// The whole burst of 10 000 spots taken into the map, tick by tick.
void BM_TakeABurstOf10000Spots(benchmark::State& state) {
  HeadlessBackend keys;
  FreshLog(keys, 1799);
  SpotFlood flood;
  for (auto _ : state) {
    state.PauseTiming();
    ResetBandMap();
    while (ClusterSpotsWaiting() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.ResumeTiming();
    for (size_t taken = 0; taken < 10000;) taken += BandMapTick();
  }
  Console.backend = nullptr;
}
BENCHMARK(BM_TakeABurstOf10000Spots)->Unit(benchmark::kMillisecond);

// The next-station key on a band holding the map's limit of stations.
void BM_NextStationKeyOnAFullBand(benchmark::State& state) {
  HeadlessBackend keys;
  FreshLog(keys, 1799);
  Entry.CurrentBand = 4;
  for (size_t i = 0; i < BandMapLimit; ++i)
    AddSpot("W" + std::to_string(i % 10) + "X" + std::to_string(i), 4,
            14000000 + static_cast<int64_t>(i) * 50, 0, "K1TTT", "cq");
  for (auto _ : state) {
    Slot(Log.CurrentQsoNr).CALL.clear();
    NextStationUp();
    benchmark::DoNotOptimize(Slot(Log.CurrentQsoNr).CALL.len);
  }
  Console.backend = nullptr;
}
BENCHMARK(BM_NextStationKeyOnAFullBand)->Unit(benchmark::kMicrosecond);

// The same with --udp to a localhost port nobody listens on.
void BM_FinishQsoOnFullLogUdpListenerGone(benchmark::State& state) {
  int fd;
  FinishQsosOnFullLog(state, "127.0.0.1:" + std::to_string(LocalPort(false, fd)));
}
BENCHMARK(BM_FinishQsoOnFullLogUdpListenerGone)->Unit(benchmark::kMicrosecond);

}  // namespace
