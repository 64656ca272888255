// A key on a station of a shared contest never waits for the server: the
// cost of finishing one QSO on a full-size log (record write, fsync, the
// version kept, the hand-over to the link, the merged figures drawn) and of
// one tick's look at the link, without sharing and with the server up, down
// (nothing listening) and hung (SIGSTOP). The server is a nats-server -js
// started here on a free localhost port.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/headless.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "core/entry_cycle.h"
#include "core/reset.h"
#include "core/share.h"
#include "model/contest_files.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "tests/support/local_server.h"

namespace {

enum ServerState { NoSharing, ServerUp, ServerDown, ServerHung };

void FullLog(HeadlessBackend& keys) {
  Console.backend = &keys;
  ResetProgramState();
  Log.LogCapacity = MaxLogCapacity;
  AllocateLog();
  ParsePrefixLines({"3 DL       DL,DA,DJ,DK,", "6 CT       CT,CS,", "3 K        K,W,N,"}, nullptr);
  for (int k = 1; k <= 1799; ++k) {
    QsoRecord& q = Slot(static_cast<uint16_t>(k));
    q.CALL = "DL" + std::to_string(k) + "AB";
    q.BAND = "20 ";
    q.DATE = "140626";
    q.UTC = "1200";
    q.RS = "59";
    q.RR = "59";
    q.NRR = "001";
    q.P = 3;
  }
  Log.NewQsoNr = Log.CurrentQsoNr = 1800;
  Entry.EntryRow = 10;
  Entry.files = ContestFilesFor("BENCH");
  RewriteLogFile(Entry.files.log);
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
}

struct Place {
  std::filesystem::path dir, old;
  Place() {
    dir = std::filesystem::temp_directory_path() / ("pdlog-share-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~Place() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

// The server in the state asked for, and sharing started on it.
pid_t StartIn(ServerState s, HeadlessBackend& keys) {
  const int port = FreeLocalPort();
  pid_t server = 0;
  if (s == ServerUp || s == ServerHung)
    server = StartLocalServer({"nats-server", "-js", "-a", "127.0.0.1", "-p", std::to_string(port),
                               "-sd", "store"},
                              port);
  FullLog(keys);
  if (s != NoSharing) {
    Options.shareUrl = "nats://127.0.0.1:" + std::to_string(port);
    Options.station = "BENCH";
    StartSharing();
    // Connected (or, with no server, failing) before the timing starts.
    WaitUntil([] { return ShareSettled(); }, s == ServerDown ? 300 : 10000);
  }
  if (s == ServerHung) ::kill(server, SIGSTOP);
  return server;
}

void End(pid_t server) {
  StopSharing();
  Options = RunOptions{};
  Console.backend = nullptr;
  if (server > 0) {
    ::kill(server, SIGCONT);
    StopLocalServer(server, SIGKILL);
  }
}

void BM_FinishQsoOnFullLog(benchmark::State& state) {
  Place place;
  HeadlessBackend keys;
  const pid_t server = StartIn(static_cast<ServerState>(state.range(0)), keys);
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
  End(server);
}
BENCHMARK(BM_FinishQsoOnFullLog)
    ->ArgName("nosharing0_up1_down2_hung3")
    ->DenseRange(NoSharing, ServerHung)
    ->Unit(benchmark::kMicrosecond);

// One tick's part of the shared contest with nothing new: the link's queue
// and status looked at, the status line compared cell by cell.
void BM_ShareTick(benchmark::State& state) {
  Place place;
  HeadlessBackend keys;
  const pid_t server = StartIn(static_cast<ServerState>(state.range(0)), keys);
  for (auto _ : state) ShareTick();
  End(server);
}
BENCHMARK(BM_ShareTick)->ArgName("up1_down2_hung3")->DenseRange(ServerUp, ServerHung);

}  // namespace
