// A localhost UDP port for the feeds' benchmarks.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A localhost UDP port: bound and kept (a listener that never reads), or
// released at once (nobody there).
inline int LocalPort(bool keep, int& fd) {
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
