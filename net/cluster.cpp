/*
 * Runs a detached worker thread that connects to a node, logs in, sorts its lines into spots and
 * notices, and reconnects with growing waits. Work loops over Connect and Session, and Session
 * hands lines to Deliver, which leaves the results in Shared for the Take functions. The queue,
 * the notice and done are guarded by the lock; stop, status and the counters are atomic. Current
 * itself has no lock, so the public functions belong to one thread.
 */
#include "net/cluster.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What the worker and the program share. The worker holds it too, so a
// worker left behind by StopCluster never touches freed memory.
struct Shared {
  // Filled in before the thread starts and only read afterwards, so it needs no lock.
  ClusterSetting setting;
  int wakeRead = -1, wakeWrite = -1;  // a byte written ends every wait
  std::atomic<bool> stop{false};
  std::atomic<ClusterStatus> status{ClusterStatus::Connecting};
  std::atomic<uint64_t> connections{0};
  std::atomic<uint64_t> dropped{0};
  std::mutex lock;
  std::deque<ClusterSpot> spots;
  std::string notice;
  bool noticeNew = false;
  bool done = false;
  std::condition_variable ended;

  // Runs when the last holder lets go, so the pipe is not closed under a worker still polling it.
  ~Shared() {
    if (wakeRead >= 0) ::close(wakeRead);
    if (wakeWrite >= 0) ::close(wakeWrite);
  }
};

std::shared_ptr<Shared> Current;

constexpr int ConnectTimeoutMs = 10000;
constexpr int FirstRetryMs = 1000, LongestRetryMs = 30000;

// Waits up to ms for the stop; true when it came.
bool WaitOrStop(Shared& s, int ms) {
  pollfd p{s.wakeRead, POLLIN, 0};
  if (!s.stop.load()) ::poll(&p, 1, ms);
  return s.stop.load();
}

// A connected socket, or -1.
int Connect(Shared& s) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // This lookup blocks and the wake pipe cannot cut it short; a stop is noticed only after it
  // returns.
  if (::getaddrinfo(s.setting.host.c_str(), s.setting.port.c_str(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0 && !s.stop.load(); a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    int error = errno;
    if (error == EINPROGRESS) {
      pollfd p[2] = {{fd, POLLOUT, 0}, {s.wakeRead, POLLIN, 0}};
      // ETIMEDOUT stands unless the socket itself reports an event, so a timeout and a wake by the
      // stop both count as failures. Otherwise SO_ERROR replaces it, with 0 for a connection made.
      // The time limit holds for each address, not for the whole list.
      error = ETIMEDOUT;
      socklen_t len = sizeof error;
      if (::poll(p, 2, ConnectTimeoutMs) > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)))
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    }
    if (error != 0) {
      ::close(fd);
      // Back to -1, so that the loop goes on to the next address.
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return fd;
}

// The call as sent at the prompt: its call characters only, so that a
// parameter file cannot make it a command line of the node.
std::string LoginText(const std::string& call) {
  std::string out;
  for (char c : call)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/')
      out.push_back(c);
  return out + "\r\n";
}

bool SendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      // The socket is non-blocking, so a full send buffer is waited out here; a second without
      // room gives up, and the session ends.
      if (::poll(&p, 1, 1000) <= 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Parsed here, then handed over under the lock in one go: the program
// never waits for a parse.
void Deliver(Shared& s, const std::vector<std::string>& lines) {
  std::vector<ClusterSpot> spots;
  std::string notice;
  for (const std::string& line : lines) {
    if (auto spot = ParseDxSpot(line)) {
      spots.push_back(std::move(*spot));
    } else {
      std::string text = SafeClusterText(line);
      // Each line that is not blank replaces the one before, so a batch leaves only its last as
      // the notice.
      if (text.find_first_not_of(' ') != std::string::npos) notice = std::move(text);
    }
  }
  if (spots.empty() && notice.empty()) return;
  std::lock_guard<std::mutex> hold(s.lock);
  for (ClusterSpot& spot : spots) {
    if (s.spots.size() >= ClusterQueueLimit) {
      // With the queue full the older spots stay and the new ones are dropped, each of them
      // counted.
      s.dropped.fetch_add(1);
      continue;
    }
    s.spots.push_back(std::move(spot));
  }
  if (!notice.empty()) {
    s.notice = std::move(notice);
    s.noticeNew = true;
  }
}

// Reads the node until it drops the connection or the stop comes; true when
// it logged in.
bool Session(Shared& s, int fd) {
  ClusterLineReader reader;
  bool loggedIn = false;
  std::vector<std::string> lines;
  char buffer[4096];
  while (!s.stop.load()) {
    pollfd p[2] = {{fd, POLLIN, 0}, {s.wakeRead, POLLIN, 0}};
    // No timeout: a silent node keeps the worker here until data, a closed connection or the wake
    // byte comes.
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (s.stop.load()) break;
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    lines.clear();
    reader.Feed(std::string_view(buffer, static_cast<size_t>(n)), lines);
    if (!loggedIn) {
      // The prompt has no line end; some nodes end it all the same.
      bool prompted = IsLoginPrompt(reader.Pending());
      for (auto it = lines.begin(); it != lines.end() && !prompted; ++it)
        if (IsLoginPrompt(*it)) {
          prompted = true;
          // The prompt is taken out so that it does not become a notice; the other lines of the
          // batch are still delivered.
          lines.erase(it);
          break;
        }
      if (prompted) {
        reader.ClearPending();
        if (!SendAll(fd, LoginText(s.setting.call))) break;
        loggedIn = true;
      }
    }
    Deliver(s, lines);
  }
  return loggedIn;
}

void Work(std::shared_ptr<Shared> shared) {
  Shared& s = *shared;
  int retryMs = FirstRetryMs;
  while (!s.stop.load()) {
    s.status.store(ClusterStatus::Connecting);
    const int fd = Connect(s);
    if (fd >= 0) {
      s.connections.fetch_add(1);
      s.status.store(ClusterStatus::Connected);
      // Only a session that logged in resets the wait. A node that accepts and then hangs up
      // before the prompt is tried less and less often.
      if (Session(s, fd)) retryMs = FirstRetryMs;
      ::close(fd);
      s.status.store(ClusterStatus::Connecting);
    }
    if (WaitOrStop(s, retryMs)) break;
    // The waits run 1, 2, 4, 8 and 16 seconds, then stay at 30.
    retryMs = std::min(retryMs * 2, LongestRetryMs);
  }
  // done changes under the lock, so StopCluster cannot miss the notify between testing it and
  // going to sleep.
  std::lock_guard<std::mutex> hold(s.lock);
  s.done = true;
  s.ended.notify_all();
}

}  // namespace

void StartCluster(const ClusterSetting& setting) {
  // The old worker goes first, so an empty host or a failed pipe leaves the cluster off. Each
  // start makes a new Shared, with its counters at zero.
  StopCluster();
  if (setting.host.empty()) return;
  auto shared = std::make_shared<Shared>();
  shared->setting = setting;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  shared->wakeRead = fds[0];
  shared->wakeWrite = fds[1];
  Current = shared;
  std::thread(Work, shared).detach();
}

void StopCluster() {
  if (!Current) return;
  // With Current emptied, the status is Off at once and spots not yet taken are lost, even if the
  // worker is still ending.
  std::shared_ptr<Shared> s = std::move(Current);
  s->stop.store(true);
  const char byte = 1;
  // The byte is never read, so the pipe stays readable and later polls return at once too. The
  // flag is set before it, so a woken worker finds it.
  [[maybe_unused]] const ssize_t n = ::write(s->wakeWrite, &byte, 1);
  std::unique_lock<std::mutex> hold(s->lock);
  // The lock is released while waiting, which lets the worker set done. After 200 ms it is left to
  // end by itself, holding its own share of the state.
  s->ended.wait_for(hold, std::chrono::milliseconds(200), [&] { return s->done; });
}

ClusterStatus CurrentClusterStatus() {
  return Current ? Current->status.load() : ClusterStatus::Off;
}

size_t TakeClusterSpots(std::vector<ClusterSpot>& out, size_t max) {
  if (!Current) return 0;
  std::lock_guard<std::mutex> hold(Current->lock);
  size_t taken = 0;
  auto& q = Current->spots;
  while (taken < max && !q.empty()) {
    out.push_back(std::move(q.front()));
    q.pop_front();
    ++taken;
  }
  return taken;
}

bool TakeClusterNotice(std::string& text) {
  if (!Current) return false;
  std::lock_guard<std::mutex> hold(Current->lock);
  if (!Current->noticeNew) return false;
  // Clearing the flag gives each notice once; when nothing is new, text stays untouched.
  Current->noticeNew = false;
  text = Current->notice;
  return true;
}

uint64_t ClusterConnections() { return Current ? Current->connections.load() : 0; }
uint64_t ClusterDroppedSpots() { return Current ? Current->dropped.load() : 0; }

size_t ClusterSpotsWaiting() {
  if (!Current) return 0;
  std::lock_guard<std::mutex> hold(Current->lock);
  return Current->spots.size();
}
