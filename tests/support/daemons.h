// Test support: real daemons (rigctld, cwdaemon) started by a test on a free
// localhost port and stopped by their pid, and a plain client for rigctld.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A port the kernel gave out as free a moment ago (type SOCK_STREAM or SOCK_DGRAM).
inline int FreeLocalPort(int type) {
  const int s = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

// Poll until done() or seconds have passed.
inline bool Within(double seconds, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A program run in the background, its output to logFile, stopped at the end.
class Daemon {
 public:
  Daemon() = default;
  Daemon(const std::vector<std::string>& argv, const std::string& logFile) { Start(argv, logFile); }
  ~Daemon() { Stop(); }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  bool Start(const std::vector<std::string>& argv, const std::string& logFile) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    const int err = posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (err != 0) pid_ = -1;
    return pid_ > 0;
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
};

// One command to rigctld and the first line of its answer ("" when it does
// not answer).
inline std::string AskRigctld(int port, const std::string& command) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  std::string line;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string c = command + "\n";
    if (::write(s, c.data(), c.size()) == static_cast<ssize_t>(c.size())) {
      char ch;
      while (::read(s, &ch, 1) == 1 && ch != '\n') line += ch;
    }
  }
  ::close(s);
  return line;
}

// rigctld with hamlib's dummy radio (PTT by command) on a free port, with
// more options (e.g. "-vvvvv" "-Z" for a timed trace); 0 when it would not
// start.
inline int StartDummyRigctld(Daemon& daemon, const std::string& logFile,
                             const std::vector<std::string>& more = {}) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = FreeLocalPort(SOCK_STREAM);
    std::vector<std::string> argv = {"rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(port)};
    argv.insert(argv.end(), more.begin(), more.end());
    daemon.Start(argv, logFile);
    if (Within(5, [&] { return !AskRigctld(port, "f").empty() || !daemon.Running(); }) && daemon.Running())
      return port;
    daemon.Stop();
  }
  return 0;
}

// cwdaemon with no keying device and no sound on a free UDP port, its trace
// (what it is asked, what it would key) line by line in logFile; 0 when it
// would not start.
inline int StartCwdaemon(Daemon& daemon, const std::string& logFile) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = FreeLocalPort(SOCK_DGRAM);
    daemon.Start({"stdbuf", "-oL", "cwdaemon", "-n", "-d", "null", "-x", "n", "-p", std::to_string(port), "-iii"},
                 logFile);
    auto started = [&] {
      FILE* f = std::fopen(logFile.c_str(), "r");
      if (f == nullptr) return false;
      char line[512];
      bool found = false;
      while (!found && std::fgets(line, sizeof line, f)) found = std::strstr(line, "starting generator") != nullptr;
      std::fclose(f);
      return found || !daemon.Running();
    };
    if (Within(5, started) && daemon.Running()) return port;
    daemon.Stop();
  }
  return 0;
}
