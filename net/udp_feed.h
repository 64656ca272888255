// The UDP feed: one datagram per document to every HOST:PORT of --udp. The
// sockets never block: a send that the kernel cannot take at once is dropped
// and counted, so a listener that is gone, slow or never there costs a key
// nothing. Targets are resolved once, at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UdpTarget {
  std::string host;
  std::string port;
};

// HOST:PORT[,HOST:PORT...]; an IPv6 address in brackets ([::1]:12060).
// False, with the reason, for an empty host, a bad port or an empty list.
bool ParseUdpTargets(std::string_view text, std::vector<UdpTarget>& targets, std::string& problem);

// Resolve every target and open the sockets; false, with the target and the
// reason, when one cannot be resolved (nothing is kept open then).
bool OpenUdpFeed(const std::vector<UdpTarget>& targets, std::string& problem);
void CloseUdpFeed();
bool UdpFeedOpen();

// Send one datagram to every target, without waiting.
void SendUdpFeed(std::string_view datagram);

struct UdpFeedCounts {
  uint64_t sent = 0;
  uint64_t dropped = 0;  // the kernel refused it at once (no buffer, no route, ...)
};
UdpFeedCounts UdpFeedTotals();
