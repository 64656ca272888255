// Start-up on a full-size contest (1799 QSOs, a full station database, the
// shipped prefix table): the station database, and the run up to the first
// screen and on to the next, with and without MASTER.SCP, on the headless
// backend (the terminal's own start is in tools/probe.py's launch figure).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/headless.h"
#include "console/screen.h"
#include "core/program.h"
#include "model/qso_record.h"
#include "model/state.h"
#include "scoring/station_db.h"

namespace {

namespace fs = std::filesystem;

std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("PDLOG_SOURCE_DIR");
  const fs::path base = root ? fs::path(root) : fs::path(__FILE__).parent_path().parent_path();
  return (base / relative).string();
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string StationLines(int count) {
  std::string bytes;
  for (int k = 0; k < count; ++k) {
    char line[32];
    std::snprintf(line, sizeof line, "CT%d%c%c%c        LX\r\n", k % 10, 'A' + k / 260 % 26,
                  'A' + k / 10 % 26, 'A' + k % 26);
    bytes += line;
  }
  return bytes;
}

std::string LogBytes(int count) {
  std::string bytes;
  for (int k = 1; k <= count; ++k) {
    QsoRecord q;
    q.NR = QsoNumberText(static_cast<uint16_t>(k));
    q.DATE = "140626";
    q.UTC = "1100";
    q.BAND = "20 ";
    q.CALL = "DL" + std::to_string(k) + "A";
    q.RS = "59";
    q.RR = "59";
    q.NRR = "001";
    q.P = 3;
    const QsoBytes r = SerializeQso(q);
    bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return bytes;
}

// A contest directory for the length of one benchmark.
struct ContestDir {
  fs::path dir, old;
  ContestDir() {
    dir = fs::temp_directory_path() / ("pdlog-bench-start-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(SourceFile("data/PFXWRLD.DAT"), dir / "PFXWRLD.DAT",
                  fs::copy_options::overwrite_existing);
    Write(dir / "TEST.PAR", "F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n");
    Write(dir / "TEST.LOG", LogBytes(1799));
    Write(dir / "ZI_VUVU.DAT", StationLines(StationDbCapacity));
    old = fs::current_path();
    fs::current_path(dir);
  }
  ~ContestDir() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

void BM_LoadStationDb6000(benchmark::State& state) {
  ContestDir contest;
  for (auto _ : state) {
    AllocateStationDb();
    LoadStationDb();
    benchmark::DoNotOptimize(StationDb.count);
  }
}
BENCHMARK(BM_LoadStationDb6000)->Unit(benchmark::kMicrosecond);

// The run until it waits for its first key: keys are the script, and the run
// ends where the script does. With scp, MASTER.SCP as a run finds it by
// default (from hamradio-files where the contest has none); else --scp off.
void RunUntilKeys(HeadlessBackend& keys, bool scp) {
  std::ostringstream err;
  Options = RunOptions{};
  Options.contestArg = "TEST";
  if (!scp) Options.scpFile = "off";
  RunProgram(keys, err);
}

void BM_StartUpToFirstScreen(benchmark::State& state) {
  ContestDir contest;
  for (auto _ : state) {
    HeadlessBackend keys;
    RunUntilKeys(keys, state.range(0) != 0);
  }
  state.SetLabel(state.range(0) ? "MASTER.SCP" : "--scp off");
  Console.backend = nullptr;
}
BENCHMARK(BM_StartUpToFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// On from the first screen: the log read and the next screen.
void BM_StartUpToLoggingScreen(benchmark::State& state) {
  ContestDir contest;
  for (auto _ : state) {
    HeadlessBackend keys;
    keys.Press(' ');
    RunUntilKeys(keys, state.range(0) != 0);
  }
  state.SetLabel(state.range(0) ? "MASTER.SCP" : "--scp off");
  Console.backend = nullptr;
}
BENCHMARK(BM_StartUpToLoggingScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
