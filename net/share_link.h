// The link of one station to the shared contest on a NATS JetStream server.
//
// One worker thread owns the connection: it makes sure the contest's stream
// exists, publishes what the station stored (each message with its id, so
// the server keeps one copy of a message sent twice) and reads the stream
// from a sequence number on. The program only hands messages over and takes
// the received ones from a queue; no call here waits on the server, and
// stopping never waits for the worker. The NATS library is loaded only for a
// run that shares, so that every other start stays as fast as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ShareSetting {
  std::string url;      // nats://HOST:PORT
  std::string contest;  // the contest's name: the stream PDLOG_<contest>
  std::string station;  // this station's name
  bool follow = false;  // read only, never publish
};

// An empty text, or why url is no nats://HOST:PORT (only that form: no
// credentials in the URL, no list of servers).
std::string ShareUrlProblem(std::string_view url);
std::string ShareStreamName(std::string_view contest);
std::string ShareSubject(std::string_view contest);

struct ShareReceived {
  uint64_t sequence = 0;  // the stream's sequence number of the message
  std::string body;
};

struct ShareStatus {
  bool started = false;
  bool connected = false;
  int64_t lastContactMs = 0;  // wall clock (ms since 1970) of the last answer from the server
  size_t unacknowledged = 0;  // handed over, not yet acknowledged by the server
  uint64_t lastSequence = 0;  // the last sequence read from the stream
  std::string problem;        // the last failure, printable; empty when none
};

struct ShareLinkState;

// A worker of a stopped link may still be inside the NATS library (a connect
// waiting for its time-out): the program then ends without the library and
// static destructors that worker might still be using.
bool ShareWorkersRunning();

// One station's link; the program has one, a test may run several.
class ShareLink {
 public:
  ShareLink() = default;
  ShareLink(const ShareLink&) = delete;
  ShareLink& operator=(const ShareLink&) = delete;
  ~ShareLink() { Stop(); }

  // Start the worker; it reads the stream from sequence fromSequence + 1 on.
  void Start(const ShareSetting& setting, uint64_t fromSequence);
  // End the worker without waiting for it; messages not yet acknowledged are
  // lost to this run (the next start publishes them again from the station's
  // files).
  void Stop();
  bool Running() const { return link_ != nullptr; }
  // Hand a message over for publishing; messageId makes a second copy of it
  // one message on the server. Nothing for a follower.
  void Publish(const std::string& messageId, const std::string& body);
  // The messages read since the last call, at most max, in stream order.
  std::vector<ShareReceived> TakeReceived(size_t max);
  ShareStatus Status() const;

 private:
  std::shared_ptr<ShareLinkState> link_;
};
