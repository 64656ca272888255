// What the feeds add to a finished QSO on the main loop: the contactinfo
// built and sent to a listener that is there, to one that is not (a port
// nobody holds), and with no feed at all. The send never waits, so the three
// should be within a few microseconds of each other.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "core/feeds.h"
#include "core/reset.h"
#include "model/log_file.h"
#include "model/state.h"
#include "net/udp_feed.h"
#include "scoring/prefix_table.h"

namespace {

// A localhost UDP port: bound and kept (a listener that never reads), or
// released at once (nobody there).
int LocalPort(bool keep, int& fd) {
  fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (!keep) {
    ::close(fd);
    fd = -1;
  }
  return ntohs(a.sin_port);
}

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
  Entry.ContestName = "BENCH";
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
