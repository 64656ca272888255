/*
 * Carries messages between the program and a NATS JetStream stream on one detached thread per
 * started link. Start builds a shared state block and the thread; from then on the two sides meet
 * only in that block, under its lock or through its atomic stop flag. Publish fills the outbox and
 * TakeReceived empties the received queue, while the worker connects, serves and closes, and
 * begins again after a failure. The last sequence read outlives each connection, so reading goes
 * on where it broke off. Calls into the library go through a table of function pointers filled
 * once per process.
 */
#include "net/share_link.h"

#include <nats/nats.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "console/dynamic_library.h"
#include "net/shared_qso.h"

namespace {

// The NATS library's calls, loaded at the first run that shares: with the TLS
// libraries it brings it would add to every start.
struct Nats {
  // decltype takes each signature from nats.h without using the function itself, so the program
  // needs no link to the library.
  decltype(&natsOptions_Create) optionsCreate;
  decltype(&natsOptions_SetURL) setUrl;
  decltype(&natsOptions_SetTimeout) setTimeout;
  decltype(&natsOptions_SetMaxReconnect) setMaxReconnect;
  decltype(&natsOptions_SetReconnectWait) setReconnectWait;
  decltype(&natsOptions_Destroy) optionsDestroy;
  decltype(&natsConnection_Connect) connect;
  decltype(&natsConnection_Status) connectionStatus;
  decltype(&natsConnection_Destroy) connectionDestroy;
  decltype(&natsConnection_JetStream) jetStream;
  decltype(&jsCtx_Destroy) jsDestroy;
  decltype(&jsOptions_Init) jsOptionsInit;
  decltype(&jsStreamConfig_Init) streamConfigInit;
  decltype(&js_AddStream) addStream;
  decltype(&jsStreamInfo_Destroy) streamInfoDestroy;
  decltype(&jsPubOptions_Init) pubOptionsInit;
  decltype(&js_Publish) publish;
  decltype(&jsPubAck_Destroy) pubAckDestroy;
  decltype(&jsSubOptions_Init) subOptionsInit;
  decltype(&js_SubscribeSync) subscribeSync;
  decltype(&natsSubscription_NextMsg) nextMsg;
  decltype(&natsSubscription_Destroy) subscriptionDestroy;
  decltype(&natsMsg_GetData) msgData;
  decltype(&natsMsg_GetDataLength) msgDataLength;
  decltype(&natsMsg_GetMetaData) msgMetaData;
  decltype(&jsMsgMetaData_Destroy) metaDataDestroy;
  decltype(&natsMsg_Destroy) msgDestroy;
  decltype(&natsStatus_GetText) statusText;
  decltype(&nats_Open) open;
};

// The signatures above come from the nats.h seen at compile time, so the library opened at run
// time has to match that header.
constexpr const char* NatsSoname = "libnats.so.3.4";

template <class F>
void Resolve(void* lib, const char* name, F& f, std::string& problem) {
  ResolveFunction(lib, NatsSoname, name, f, problem);
}

// Loaded once, never closed: the library keeps threads of its own.
const Nats* LoadNats(std::string& problem) {
  // Static, so the one load serves the whole process: a later call, from whichever thread, gets
  // the same table or the same failure text, and problem is overwritten each time, with an empty
  // text on success.
  static Nats calls{};
  static std::string why;
  static const bool loaded = [] {
    void* lib = OpenDynamicLibrary(NatsSoname, "the NATS library", why);
    if (lib == nullptr) return false;
    Nats& c = calls;
    Resolve(lib, "natsOptions_Create", c.optionsCreate, why);
    Resolve(lib, "natsOptions_SetURL", c.setUrl, why);
    Resolve(lib, "natsOptions_SetTimeout", c.setTimeout, why);
    Resolve(lib, "natsOptions_SetMaxReconnect", c.setMaxReconnect, why);
    Resolve(lib, "natsOptions_SetReconnectWait", c.setReconnectWait, why);
    Resolve(lib, "natsOptions_Destroy", c.optionsDestroy, why);
    Resolve(lib, "natsConnection_Connect", c.connect, why);
    Resolve(lib, "natsConnection_Status", c.connectionStatus, why);
    Resolve(lib, "natsConnection_Destroy", c.connectionDestroy, why);
    Resolve(lib, "natsConnection_JetStream", c.jetStream, why);
    Resolve(lib, "jsCtx_Destroy", c.jsDestroy, why);
    Resolve(lib, "jsOptions_Init", c.jsOptionsInit, why);
    Resolve(lib, "jsStreamConfig_Init", c.streamConfigInit, why);
    Resolve(lib, "js_AddStream", c.addStream, why);
    Resolve(lib, "jsStreamInfo_Destroy", c.streamInfoDestroy, why);
    Resolve(lib, "jsPubOptions_Init", c.pubOptionsInit, why);
    Resolve(lib, "js_Publish", c.publish, why);
    Resolve(lib, "jsPubAck_Destroy", c.pubAckDestroy, why);
    Resolve(lib, "jsSubOptions_Init", c.subOptionsInit, why);
    Resolve(lib, "js_SubscribeSync", c.subscribeSync, why);
    Resolve(lib, "natsSubscription_NextMsg", c.nextMsg, why);
    Resolve(lib, "natsSubscription_Destroy", c.subscriptionDestroy, why);
    Resolve(lib, "natsMsg_GetData", c.msgData, why);
    Resolve(lib, "natsMsg_GetDataLength", c.msgDataLength, why);
    Resolve(lib, "natsMsg_GetMetaData", c.msgMetaData, why);
    Resolve(lib, "jsMsgMetaData_Destroy", c.metaDataDestroy, why);
    Resolve(lib, "natsMsg_Destroy", c.msgDestroy, why);
    Resolve(lib, "natsStatus_GetText", c.statusText, why);
    Resolve(lib, "nats_Open", c.open, why);
    // The library's own start (its random generator seeded through OpenSSL)
    // is made here, once: a worker caught in it when the program exits would
    // meet OpenSSL's cleanup at exit and crash the ending.
    if (why.empty() && c.open(-1) != NATS_OK) why = "the NATS library cannot be started";
    return why.empty();
  }();
  problem = why;
  return loaded ? &calls : nullptr;
}

// Never more waiting to be taken than this: beyond it the worker stops
// reading until the program has taken some.
constexpr size_t MaxReceivedWaiting = 10000;
// Bounds the connect, the JetStream requests and the wait for each publish acknowledgement.
constexpr int64_t ServerTimeoutMs = 2000;

// Counts workers of all links, including those whose link has already let go of them.
std::atomic<int> LiveWorkers{0};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct Outgoing {
  std::string id;
  std::string body;
};

}  // namespace

// What the worker and the program share; the worker holds it as long as it runs.
struct ShareLinkState {
  // Written by Start before the thread exists and not changed afterwards, which is why both sides
  // read it without the lock.
  ShareSetting setting;
  std::atomic<bool> stop{false};
  std::mutex lock;  // guards the three below
  std::deque<Outgoing> outbox;
  std::deque<ShareReceived> received;
  ShareStatus status;
};

namespace {

// Used by its own thread alone, so its members need no lock; only what it reaches through link_ is
// shared.
class Worker {
 public:
  Worker(std::shared_ptr<ShareLinkState> link, uint64_t fromSequence)
      : link_(std::move(link)), last_(fromSequence) {}

  // A library that cannot be loaded ends the thread at once, with the reason left in the status. A
  // server that cannot be reached is tried again after a pause of about a second, until stop is
  // set.
  void Run() {
    std::string problem;
    n_ = LoadNats(problem);
    if (n_ == nullptr) {
      Note(false, problem);
      return;
    }
    stream_ = ShareStreamName(link_->setting.contest);
    subject_ = ShareSubject(link_->setting.contest);
    while (!link_->stop.load()) {
      if (!Connect()) {
        Pause(1000);
        continue;
      }
      Serve();
      Close();
    }
    Close();
  }

 private:
  // An empty problem leaves the old text standing; only a contact clears it, so the last failure
  // stays readable until the server answers again. Each call also copies last_ out, which is how
  // the program learns how far the reading has come.
  void Note(bool connected, const std::string& problem, bool contact = false) {
    std::lock_guard<std::mutex> hold(link_->lock);
    link_->status.connected = connected;
    if (!problem.empty()) link_->status.problem = problem;
    if (contact) {
      link_->status.lastContactMs = NowMs();
      link_->status.problem.clear();
    }
    link_->status.lastSequence = last_;
  }

  std::string Text(natsStatus s) const {
    const char* t = n_->statusText(s);
    return t ? t : "NATS error";
  }

  // Sleeps in slices of 50 ms, so a stop is noticed within about one slice instead of after the
  // whole pause.
  void Pause(int ms) {
    for (int waited = 0; waited < ms && !link_->stop.load(); waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  // Each step runs only if the ones before it succeeded, so s holds the first failure, and that is
  // what the status shows.
  bool Connect() {
    natsOptions* opts = nullptr;
    natsStatus s = n_->optionsCreate(&opts);
    if (s == NATS_OK) s = n_->setUrl(opts, link_->setting.url.c_str());
    if (s == NATS_OK) s = n_->setTimeout(opts, ServerTimeoutMs);
    // Reconnects are ours: each one makes the stream and the reading anew.
    if (s == NATS_OK) s = n_->setMaxReconnect(opts, 0);
    if (s == NATS_OK) s = n_->connect(&nc_, opts);
    // The connection works on its own copy of the options, so they are freed here whether it was
    // made or not.
    if (opts) n_->optionsDestroy(opts);
    if (s != NATS_OK) {
      Note(false, "server " + link_->setting.url + ": " + Text(s));
      return false;
    }
    jsOptions jo;
    n_->jsOptionsInit(&jo);
    jo.Wait = ServerTimeoutMs;
    s = n_->jetStream(&js_, nc_, &jo);
    // The stream comes before the subscription, which names it and would fail without it.
    if (s == NATS_OK) s = EnsureStream();
    if (s == NATS_OK) s = Subscribe();
    if (s != NATS_OK) {
      Note(false, "server " + link_->setting.url + ": " + Text(s));
      return false;
    }
    Note(true, {}, true);
    return true;
  }

  // Asks for the stream on every connect instead of looking for it first, so stations starting
  // together need no agreement on who makes it. The duplicate window is given in nanoseconds: 24
  // hours are 86,400,000,000,000, far beyond 32 bits, hence the int64_t at the head of the
  // product.
  natsStatus EnsureStream() {
    jsStreamConfig cfg;
    n_->streamConfigInit(&cfg);
    cfg.Name = stream_.c_str();
    const char* subjects[] = {subject_.c_str()};
    // cfg only points at the names; the local array and the member strings outlive the addStream
    // call that reads them.
    cfg.Subjects = subjects;
    cfg.SubjectsLen = 1;
    cfg.Storage = js_FileStorage;
    // A message sent again within this time is kept once; beyond it the
    // receivers still apply each version of a QSO once.
    cfg.Duplicates = int64_t{24} * 3600 * 1000 * 1000 * 1000;
    jsStreamInfo* si = nullptr;
    jsErrCode err = static_cast<jsErrCode>(0);
    natsStatus s = n_->addStream(&si, js_, &cfg, nullptr, &err);
    if (si) n_->streamInfoDestroy(si);
    // There already (from another station or an earlier run): fine.
    if (s != NATS_OK && err == JSStreamNameExistErr) s = NATS_OK;
    return s;
  }

  // With last_ at 0 the whole stream is read; with last_ at 41 the first message asked for is 42.
  // A new connection therefore does not fetch again what this worker has already taken.
  natsStatus Subscribe() {
    jsSubOptions so;
    n_->subOptionsInit(&so);
    so.Stream = stream_.c_str();
    so.Ordered = true;
    if (last_ == 0) {
      so.Config.DeliverPolicy = js_DeliverAll;
    } else {
      so.Config.DeliverPolicy = js_DeliverByStartSequence;
      so.Config.OptStartSeq = last_ + 1;
    }
    jsErrCode err = static_cast<jsErrCode>(0);
    return n_->subscribeSync(&sub_, js_, subject_.c_str(), nullptr, &so, &err);
  }

  // Releases in the reverse order of making, because the subscription and the context rest on the
  // connection. The null pointers make a repeated call harmless, as when Run closes after Serve
  // and again on leaving its loop.
  void Close() {
    if (sub_) n_->subscriptionDestroy(sub_);
    if (js_) n_->jsDestroy(js_);
    if (nc_) n_->connectionDestroy(nc_);
    sub_ = nullptr;
    js_ = nullptr;
    nc_ = nullptr;
  }

  // Publish and read until the connection fails or the program stops.
  void Serve() {
    while (!link_->stop.load()) {
      if (n_->connectionStatus(nc_) != NATS_CONN_STATUS_CONNECTED) {
        Note(false, "server " + link_->setting.url + ": connection lost");
        return;
      }
      // After something was published the read is only a short look, so a full outbox is not held
      // up by the 100 ms wait. With no traffic, that wait is what paces the loop.
      bool busy = false;
      if (!link_->setting.follow) {
        const int sent = PublishWaiting();
        // Returning hands control back to Run, which closes everything and connects anew.
        if (sent < 0) return;
        busy = sent > 0;
      }
      const int read = ReadSome(busy ? 0 : 100);
      if (read < 0) return;
    }
  }

  // The messages waiting, oldest first; -1 when the server failed one.
  int PublishWaiting() {
    int sent = 0;
    for (;;) {
      Outgoing next;
      {
        std::lock_guard<std::mutex> hold(link_->lock);
        if (link_->outbox.empty()) return sent;
        // A copy: the message stays at the front until the server has acknowledged it, so after a
        // failure it goes out again with the same id. The lock is released before the network
        // call, or Publish would wait on the server.
        next = link_->outbox.front();
      }
      jsPubOptions po;
      n_->pubOptionsInit(&po);
      po.MsgId = next.id.c_str();
      po.MaxWait = ServerTimeoutMs;
      jsPubAck* ack = nullptr;
      jsErrCode err = static_cast<jsErrCode>(0);
      const natsStatus s = n_->publish(&ack, js_, subject_.c_str(), next.body.data(),
                                       static_cast<int>(next.body.size()), &po, &err);
      if (ack) n_->pubAckDestroy(ack);
      if (s != NATS_OK) {
        Note(false, "publish: " + Text(s));
        return -1;
      }
      {
        std::lock_guard<std::mutex> hold(link_->lock);
        // The front is still the message just sent: only this worker removes from the outbox, and
        // Publish adds at the back.
        link_->outbox.pop_front();
        link_->status.unacknowledged = link_->outbox.size();
      }
      Note(true, {}, true);
      if (++sent == 64) return sent;  // reading gets its turn
    }
  }

  // Up to a batch of messages, waiting at most waitMs for the first; -1 when
  // the reading failed.
  int ReadSome(int64_t waitMs) {
    int read = 0;
    for (; read < 256; ++read) {
      {
        std::lock_guard<std::mutex> hold(link_->lock);
        // Checked before each message, and only this worker adds to the queue, so it never grows
        // past the limit. What is not read stays in the stream.
        if (link_->received.size() >= MaxReceivedWaiting) {
          // With nothing read yet, the zero leads to the short sleep at the end, so a full queue
          // does not make Serve spin.
          waitMs = 0;
          break;
        }
      }
      natsMsg* msg = nullptr;
      // The first message gets the caller's wait and the later ones 1 ms each, so a batch ends
      // soon after the messages run dry. A wait of 0 is raised to 1 ms.
      const natsStatus s = n_->nextMsg(&msg, sub_, read == 0 ? (waitMs > 0 ? waitMs : 1) : 1);
      // A time-out is the normal end of a batch, not a failure.
      if (s == NATS_TIMEOUT) break;
      if (s != NATS_OK) {
        Note(false, "read: " + Text(s));
        return -1;
      }
      jsMsgMetaData* meta = nullptr;
      if (n_->msgMetaData(&meta, msg) == NATS_OK && meta != nullptr) {
        const uint64_t seq = meta->Sequence.Stream;
        n_->metaDataDestroy(meta);
        const int len = n_->msgDataLength(msg);
        // Anything seen before (a consumer made anew) is skipped.
        if (seq > last_) {
          // Moves on for a message of any size, so an oversized one is not asked for again.
          last_ = seq;
          ShareReceived r;
          r.sequence = seq;
          // A body that is too long is left empty, but its sequence number still reaches the
          // program, which can then count it as passed.
          if (len >= 0 && static_cast<size_t>(len) <= MaxSharedQsoBytes)
            r.body.assign(n_->msgData(msg), static_cast<size_t>(len));
          std::lock_guard<std::mutex> hold(link_->lock);
          link_->received.push_back(std::move(r));
        }
      }
      n_->msgDestroy(msg);
    }
    if (read > 0) Note(true, {}, true);
    // Covers the full queue and the quick look that found nothing; neither has waited long by
    // itself.
    if (waitMs == 0 && read == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return read;
  }

  std::shared_ptr<ShareLinkState> link_;
  // The highest sequence taken so far; it starts at the caller's number and only grows.
  uint64_t last_;
  const Nats* n_ = nullptr;
  std::string stream_, subject_;
  natsConnection* nc_ = nullptr;
  jsCtx* js_ = nullptr;
  natsSubscription* sub_ = nullptr;
};

}  // namespace

std::string ShareUrlProblem(std::string_view url) {
  constexpr std::string_view scheme = "nats://";
  if (url.substr(0, scheme.size()) != scheme) return "the server must be given as nats://HOST:PORT";
  const std::string_view rest = url.substr(scheme.size());
  const size_t colon = rest.rfind(':');
  if (rest.empty() || colon == std::string_view::npos || colon == 0 || colon + 1 == rest.size())
    return "the server must be given as nats://HOST:PORT";
  for (char c : rest.substr(0, colon))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '-' || c == '[' || c == ']' || c == ':'))
      return "the server's host may hold only letters, digits, '.', '-' (or an [IPv6] address)";
  int port = 0;
  for (char c : rest.substr(colon + 1)) {
    if (c < '0' || c > '9') return "the server's port must be a number";
    // The limit is tested after every digit, so port is at most 65535 before the next step and
    // cannot overflow however many digits follow.
    port = port * 10 + (c - '0');
    if (port > 65535) return "the server's port must be 1 to 65535";
  }
  if (port == 0) return "the server's port must be 1 to 65535";
  return {};
}

bool ShareWorkersRunning() { return LiveWorkers.load() > 0; }

// For a contest TEST the stream is PDLOG_TEST and the subject pdlog.TEST.qso. Stations meet only
// if they derive the same two names.
std::string ShareStreamName(std::string_view contest) { return "PDLOG_" + std::string(contest); }

std::string ShareSubject(std::string_view contest) { return "pdlog." + std::string(contest) + ".qso"; }

// Starting again drops the earlier link first, along with its queues and status; the new worker
// gets a state block of its own, so a worker still ending cannot touch the new one's data.
void ShareLink::Start(const ShareSetting& setting, uint64_t fromSequence) {
  Stop();
  link_ = std::make_shared<ShareLinkState>();
  link_->setting = setting;
  link_->status.started = true;
  link_->status.lastSequence = fromSequence;
  // Loaded and started by the caller, before the worker runs: see LoadNats.
  std::string problem;
  // The text is not used here: LoadNats keeps it, and the worker's own call gets it again and puts
  // it in the status.
  LoadNats(problem);
  // Raised before the thread exists, so ShareWorkersRunning already counts a worker that has not
  // begun to run.
  ++LiveWorkers;
  // The thread holds its own reference to the state and none to the ShareLink, which may be gone
  // before the thread ends.
  std::thread([link = link_, fromSequence] {
    Worker(link, fromSequence).Run();
    --LiveWorkers;
  }).detach();
}

// Only sets the flag and lets go of this side's reference; the state is freed when the worker has
// let go too. Without a link it does nothing.
void ShareLink::Stop() {
  if (!link_) return;
  link_->stop.store(true);
  link_.reset();
}

// Returns once the message is queued; the outbox has no upper limit, so it grows while the server
// is away.
void ShareLink::Publish(const std::string& messageId, const std::string& body) {
  if (!link_ || link_->setting.follow) return;
  std::lock_guard<std::mutex> hold(link_->lock);
  link_->outbox.push_back({messageId, body});
  link_->status.unacknowledged = link_->outbox.size();
}

// Taking messages is also what lets a worker stopped by the full queue read on.
std::vector<ShareReceived> ShareLink::TakeReceived(size_t max) {
  std::vector<ShareReceived> out;
  if (!link_) return out;
  std::lock_guard<std::mutex> hold(link_->lock);
  while (!link_->received.empty() && out.size() < max) {
    out.push_back(std::move(link_->received.front()));
    link_->received.pop_front();
  }
  return out;
}

// Returns a copy taken under the lock, so its fields belong together; without a link it is a
// default status with started false.
ShareStatus ShareLink::Status() const {
  if (!link_) return {};
  std::lock_guard<std::mutex> hold(link_->lock);
  return link_->status;
}
