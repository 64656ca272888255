// A DX cluster node on a free localhost port, for the tests and the
// benchmarks: it greets each connection with "login: " (no line end), takes
// the call sent, and then sends what the test asks for. One connection at a
// time; a new one replaces the old.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class TestClusterNode {
 public:
  TestClusterNode() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // the system picks a free port
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Serve(); });
  }
  ~TestClusterNode() {
    stop_ = true;
    Poke();
    thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Bytes to the client once it has logged in (queued until then).
  void Send(std::string bytes) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      out_.push_back(std::move(bytes));
    }
    Poke();
  }
  void SendLine(const std::string& line) { Send(line + "\r\n"); }
  // Close the connection, as a node that goes down does.
  void Drop() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      dropWanted_ = true;
    }
    Poke();
  }
  // Bytes to send whenever the queue is empty: a node that never stops.
  void Flood(std::function<std::string()> more) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      flood_ = std::move(more);
    }
    Poke();
  }

  // Waits (bounded) until the logins counted reach n; the calls they sent.
  bool WaitForLogins(int n, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, limit, [&] { return logins_ >= n; });
  }
  // Waits (bounded) until everything queued was sent.
  bool WaitUntilSent(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, limit, [&] { return out_.empty() && logins_ > 0; });
  }
  std::string lastLogin() {
    std::lock_guard<std::mutex> hold(lock_);
    return lastLogin_;
  }

 private:
  void Poke() {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &b, 1);
  }

  void Serve() {
    std::string login;
    bool loggedIn = false;
    while (!stop_) {
      bool sending = false;
      {
        std::lock_guard<std::mutex> hold(lock_);
        sending = loggedIn && (!out_.empty() || flood_);
      }
      pollfd p[3] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0},
                     {client_, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0}};
      ::poll(p, client_ >= 0 ? 3 : 2, 1000);
      if (p[1].revents & POLLIN) {
        char b[64];
        [[maybe_unused]] ssize_t n = ::read(wake_[0], b, sizeof b);
      }
      if (p[0].revents & POLLIN) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          if (client_ >= 0) ::close(client_);
          client_ = fd;
          loggedIn = false;
          login.clear();
          const std::string hello = "Hello from the test node\r\nlogin: ";
          [[maybe_unused]] ssize_t n = ::send(client_, hello.data(), hello.size(), MSG_NOSIGNAL);
        }
        continue;
      }
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (dropWanted_ && client_ >= 0) {
          ::close(client_);
          client_ = -1;
        }
        dropWanted_ = false;
      }
      if (client_ < 0) continue;
      if (p[2].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[512];
        const ssize_t n = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) {
          ::close(client_);
          client_ = -1;
          continue;
        }
        if (n > 0) login.append(buffer, static_cast<size_t>(n));
        const size_t end = login.find_first_of("\r\n");
        if (!loggedIn && end != std::string::npos) {
          std::lock_guard<std::mutex> hold(lock_);
          lastLogin_ = login.substr(0, end);
          ++logins_;
          loggedIn = true;
          changed_.notify_all();
        }
      }
      if (loggedIn && (p[2].revents & POLLOUT)) SendSome();
    }
  }

  void SendSome() {
    std::unique_lock<std::mutex> hold(lock_);
    if (out_.empty() && flood_) out_.push_back(flood_());
    if (out_.empty()) return;
    std::string& front = out_.front();
    const ssize_t n = ::send(client_, front.data(), front.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) front.erase(0, static_cast<size_t>(n));
    if (front.empty()) out_.pop_front();
    if (out_.empty()) changed_.notify_all();
  }

  int listener_ = -1, client_ = -1, port_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::string> out_;
  std::function<std::string()> flood_;
  bool dropWanted_ = false;
  int logins_ = 0;
  std::string lastLogin_;
};
