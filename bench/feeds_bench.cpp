// What the feeds add to a finished QSO on the main loop: the contactinfo
// built and sent to a listener that is there, to one that is not (a port
// nobody holds), and with no feed at all. The send never waits, so the three
// should be within a few microseconds of each other.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bench/local_port.h"
#include "core/feeds.h"
#include "core/reset.h"
#include "model/log_file.h"
#include "model/state.h"
#include "net/udp_feed.h"
#include "scoring/prefix_table.h"

namespace {

void OneQsoLogged(benchmark::State& state, const char* target) {
  ResetProgramState();
  Log.LogCapacity = MaxLogCapacity;
  AllocateLog();
  ParsePrefixLines({"3 DL       DL,DA,DJ,DK,", "6 CT       CT,CS,"}, nullptr);
  QsoRecord& q = Slot(1);
  q.NR = "   1";
  q.DATE = "130626";
  q.UTC = "1042";
  q.CALL = "CT1XYZ";
  q.BAND = "20 ";
  q.RS = "59";
  q.RR = "59";
  q.NRR = "LX";
  q.P = 6;
  Log.NewQsoNr = 2;
  Entry.files = ContestFilesFor("BENCH");
  Options = RunOptions{};
  Options.udpTargets = target;
  StartFeeds();
  for (auto _ : state) FeedQsoStored(true, 1, {});
  const UdpFeedCounts counts = UdpFeedTotals();
  state.counters["sent"] = static_cast<double>(counts.sent);
  state.counters["dropped"] = static_cast<double>(counts.dropped);
  StopFeeds();
}

void BM_QsoLoggedNoFeed(benchmark::State& state) { OneQsoLogged(state, ""); }

void BM_QsoLoggedListenerThere(benchmark::State& state) {
  int fd;
  const std::string target = "127.0.0.1:" + std::to_string(LocalPort(true, fd));
  OneQsoLogged(state, target.c_str());
  ::close(fd);
}

void BM_QsoLoggedListenerGone(benchmark::State& state) {
  int fd;
  const std::string target = "127.0.0.1:" + std::to_string(LocalPort(false, fd));
  OneQsoLogged(state, target.c_str());
}

}  // namespace

BENCHMARK(BM_QsoLoggedNoFeed);
BENCHMARK(BM_QsoLoggedListenerThere);
BENCHMARK(BM_QsoLoggedListenerGone);
