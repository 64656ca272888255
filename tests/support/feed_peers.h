// The feeds' peers for the tests: a UDP listener on a free localhost port, a
// scoreboard stand-in (tests/support/score_server.py) started and stopped by
// its pid, and XML read back through xmllint, a real parser.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_env.h"

class UdpListener {
 public:
  UdpListener() {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~UdpListener() { ::close(fd); }
  std::string Target() const { return "127.0.0.1:" + std::to_string(port); }
  // Every datagram that has arrived, waiting up to timeoutMs for the first.
  std::vector<std::string> Take(int timeoutMs = 2000) {
    std::vector<std::string> got;
    pollfd p{fd, POLLIN, 0};
    int wait = timeoutMs;
    while (::poll(&p, 1, wait) > 0) {
      char buf[65536];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n > 0) got.emplace_back(buf, static_cast<size_t>(n));
      wait = 0;  // the rest were sent before the first was read
    }
    return got;
  }
  int fd = -1;
  int port = 0;
};

// xmllint on the document: true when it is well formed.
inline bool WellFormedXml(const std::string& xml) {
  const std::string path = "feed-doc.xml";
  std::ofstream(path, std::ios::binary) << xml;
  return std::system(("xmllint --noout " + path + " 2>/dev/null").c_str()) == 0;
}

// The string value of an XPath expression over the document, by xmllint.
inline std::string XPath(const std::string& xml, const std::string& expr) {
  const std::string path = "feed-doc.xml";
  std::ofstream(path, std::ios::binary) << xml;
  std::string quoted = expr;  // inside the shell's single quotes
  for (char& c : quoted)
    if (c == '\'') c = '"';
  FILE* p = ::popen(("xmllint --xpath 'string(" + quoted + ")' " + path + " 2>/dev/null").c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  if (!out.empty() && out.back() == '\n') out.pop_back();  // xmllint ends the value with one
  return out;
}

inline std::string RootOf(const std::string& xml) { return XPath(xml, "name(/*)"); }

// Poll cond until it holds or seconds pass; the result of the last look.
inline bool Eventually(const std::function<bool()>& cond, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// tests/support/score_server.py MODE DIR on a free port.
class ScoreServer {
 public:
  ScoreServer(const std::string& mode, const std::string& dir) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      const std::string script = SourcePath("tests/support/score_server.py");
      ::execlp("python3", "python3", script.c_str(), mode.c_str(), dir.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    char buf[16] = {};
    size_t got = 0;
    while (got < sizeof buf - 1) {
      const ssize_t n = ::read(out[0], buf + got, 1);
      if (n <= 0 || buf[got] == '\n') break;
      ++got;
    }
    ::close(out[0]);
    port = std::atoi(buf);
  }
  ~ScoreServer() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/post"; }
  pid_t pid = -1;
  int port = 0;
};
