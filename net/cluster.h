// The DX cluster client (--cluster HOST:PORT): one worker thread connects,
// logs in with the station's call at the node's prompt, reads its lines and
// reconnects by itself, waiting longer after each failure. The program only
// takes what the worker left in a bounded queue; it never waits on the node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/cluster_text.h"

struct ClusterSetting {
  std::string host;  // empty: no cluster
  std::string port;
  std::string call;  // sent at the login prompt (only its call characters)
};

enum class ClusterStatus : uint8_t {
  Off,         // no --cluster
  Connecting,  // resolving, connecting, or waiting before the next try
  Connected,   // a connection is open
};

// Spots waiting beyond this many are dropped (and counted) until the program
// takes some.
constexpr size_t ClusterQueueLimit = 16384;

void StartCluster(const ClusterSetting& setting);
// Ends the worker: its connection is closed at once, and the program waits
// for the thread at most a moment (a name lookup may hang; it is left to end).
void StopCluster();

ClusterStatus CurrentClusterStatus();
// Moves up to max waiting spots, oldest first, to the end of out.
size_t TakeClusterSpots(std::vector<ClusterSpot>& out, size_t max);
// The latest line from the node that was no spot (safe text), when one came
// since the last call.
bool TakeClusterNotice(std::string& text);
// How many connections were made since the start (the first one counts).
uint64_t ClusterConnections();
uint64_t ClusterDroppedSpots();
// Spots the worker left for the program to take.
size_t ClusterSpotsWaiting();
