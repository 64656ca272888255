/*
 * Parses the list of UDP targets, resolves them to addresses and sends each datagram to all of
 * them. ParseUdpTargets only checks the text; OpenUdpFeed does the name lookups and opens at most
 * one socket per address family, shared by all targets of that family. Sockets, addresses and
 * totals sit in one global that nothing here locks, so opening, sending and closing must not
 * overlap.
 */
#include "net/udp_feed.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

struct Destination {
  sockaddr_storage address{};
  socklen_t length = 0;
  int fd = -1;  // the socket of its address family
};

struct UdpFeedState {
  int fd4 = -1, fd6 = -1;
  std::vector<Destination> destinations;
  UdpFeedCounts counts;
};
UdpFeedState Feed;

// The limit of five digits keeps value at 99999 or less, so it cannot overflow before the range
// check.
bool IsPort(std::string_view p) {
  if (p.empty() || p.size() > 5) return false;
  unsigned value = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

int OpenSocket(int family) {
  const int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Dashboards of a whole station listen on a subnet's broadcast address.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  return fd;
}

}  // namespace

// Takes one item per round up to the next comma. An empty text or a trailing comma gives an empty
// item, which fails for want of a port. After a failure, targets still holds the items before the
// bad one.
bool ParseUdpTargets(std::string_view text, std::vector<UdpTarget>& targets, std::string& problem) {
  targets.clear();
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    std::string_view host, port;
    if (!item.empty() && item.front() == '[') {
      const size_t close = item.find(']');
      if (close == std::string_view::npos || close + 1 >= item.size() || item[close + 1] != ':') {
        problem = "'" + std::string(item) + "' is not [ADDRESS]:PORT";
        return false;
      }
      // For [::1]:12060 the closing bracket is at 4, so the host is the three characters from 1
      // and the port begins at 6.
      host = item.substr(1, close - 1);
      port = item.substr(close + 2);
    } else {
      const size_t colon = item.rfind(':');
      if (colon == std::string_view::npos) {
        problem = "'" + std::string(item) + "' has no :PORT";
        return false;
      }
      host = item.substr(0, colon);
      port = item.substr(colon + 1);
    }
    if (host.empty()) {
      problem = "'" + std::string(item) + "' has no host";
      return false;
    }
    if (!IsPort(port)) {
      problem = "'" + std::string(item) + "': the port must be 1 to 65535";
      return false;
    }
    targets.push_back({std::string(host), std::string(port)});
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// Closes an earlier feed first, which also sets the totals back to zero. Resolving may wait for a
// name server. An empty list succeeds, but the feed then does not count as open.
bool OpenUdpFeed(const std::vector<UdpTarget>& targets, std::string& problem) {
  CloseUdpFeed();
  std::vector<Destination> destinations;
  for (const UdpTarget& t : targets) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(t.host.c_str(), t.port.c_str(), &hints, &found);
    if (rc != 0 || found == nullptr) {
      problem = "cannot resolve " + t.host + ": " + ::gai_strerror(rc);
      return false;
    }
    // The first address only: a name with several would get each datagram twice.
    Destination d;
    std::memcpy(&d.address, found->ai_addr, found->ai_addrlen);
    d.length = found->ai_addrlen;
    // This field holds the family until the second loop, which uses it to choose the socket and
    // then overwrites it.
    d.fd = found->ai_family;  // the family for now; the socket below
    ::freeaddrinfo(found);
    destinations.push_back(d);
  }
  for (Destination& d : destinations) {
    // A reference into Feed, so a socket opened for one target is found again by the next of its
    // family and closed by CloseUdpFeed.
    int& fd = d.fd == AF_INET6 ? Feed.fd6 : Feed.fd4;
    if (fd < 0) fd = OpenSocket(d.fd);
    if (fd < 0) {
      // The text is built before the close, which could change errno.
      problem = std::string("cannot open a UDP socket: ") + std::strerror(errno);
      CloseUdpFeed();
      return false;
    }
    d.fd = fd;
  }
  // Set only when everything has worked, so UdpFeedOpen stays false after a failure.
  Feed.destinations = std::move(destinations);
  return true;
}

void CloseUdpFeed() {
  if (Feed.fd4 >= 0) ::close(Feed.fd4);
  if (Feed.fd6 >= 0) ::close(Feed.fd6);
  // Back to -1 and empty, so closing twice does no harm.
  Feed = UdpFeedState{};
}

bool UdpFeedOpen() { return !Feed.destinations.empty(); }

void SendUdpFeed(std::string_view datagram) {
  for (const Destination& d : Feed.destinations) {
    const ssize_t n = ::sendto(d.fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&d.address), d.length);
    // Counted per target: one datagram to three targets adds three in all. Sent means that the
    // kernel took it, not that it arrived.
    if (n == static_cast<ssize_t>(datagram.size()))
      ++Feed.counts.sent;
    else
      ++Feed.counts.dropped;
  }
}

UdpFeedCounts UdpFeedTotals() { return Feed.counts; }
