#include "radio/rig.h"

#include <hamlib/rig.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <time.h>

#include "console/dynamic_library.h"
#include "scoring/contest_rules.h"

#if defined(__SANITIZE_ADDRESS__)
// hamlib keeps its table of radio models for the life of the process and
// never frees it; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:rig_register\n"; }
#endif

namespace {

// hamlib is loaded only for a run with a radio: with its own libraries it
// would add about 2 ms to every start.
struct Hamlib {
  decltype(&rig_init) init;
  decltype(&rig_open) open;
  decltype(&rig_close) close;
  decltype(&rig_cleanup) cleanup;
  decltype(&rig_get_freq) get_freq;
  decltype(&rig_set_freq) set_freq;
  decltype(&rig_set_conf) set_conf;
  decltype(&rig_token_lookup) token_lookup;
  decltype(&rig_set_debug) set_debug;
  decltype(&rig_load_all_backends) load_all_backends;
  decltype(&rig_get_caps) get_caps;
  decltype(&rig_set_cache_timeout_ms) set_cache_timeout_ms;
  decltype(&rig_set_ptt) set_ptt;
  decltype(&rig_get_mode) get_mode;
  decltype(&rig_send_morse) send_morse;
  decltype(&rig_stop_morse) stop_morse;
  decltype(&rig_set_level) set_level;
};

struct LoadedHamlib {
  Hamlib calls{};
  std::string problem;  // empty when loaded
};

template <class F>
bool Resolve(void* lib, const char* name, F& f, std::string& problem) {
  return ResolveFunction(lib, HAMLIB_SONAME, name, f, problem);
}

LoadedHamlib LoadHamlib() {
  LoadedHamlib h;
  void* lib = OpenDynamicLibrary(HAMLIB_SONAME, "hamlib", h.problem);
  if (lib == nullptr) return h;
  Hamlib& c = h.calls;
  Resolve(lib, "rig_init", c.init, h.problem);
  Resolve(lib, "rig_open", c.open, h.problem);
  Resolve(lib, "rig_close", c.close, h.problem);
  Resolve(lib, "rig_cleanup", c.cleanup, h.problem);
  Resolve(lib, "rig_get_freq", c.get_freq, h.problem);
  Resolve(lib, "rig_set_freq", c.set_freq, h.problem);
  Resolve(lib, "rig_set_conf", c.set_conf, h.problem);
  Resolve(lib, "rig_token_lookup", c.token_lookup, h.problem);
  Resolve(lib, "rig_set_debug", c.set_debug, h.problem);
  Resolve(lib, "rig_load_all_backends", c.load_all_backends, h.problem);
  Resolve(lib, "rig_get_caps", c.get_caps, h.problem);
  Resolve(lib, "rig_set_cache_timeout_ms", c.set_cache_timeout_ms, h.problem);
  Resolve(lib, "rig_set_ptt", c.set_ptt, h.problem);
  Resolve(lib, "rig_get_mode", c.get_mode, h.problem);
  Resolve(lib, "rig_send_morse", c.send_morse, h.problem);
  Resolve(lib, "rig_stop_morse", c.stop_morse, h.problem);
  Resolve(lib, "rig_set_level", c.set_level, h.problem);
  if (!h.problem.empty()) return h;
  // hamlib writes its messages to stderr, which is the logging screen.
  c.set_debug(RIG_DEBUG_NONE);
  c.load_all_backends();
  return h;
}

// hamlib's calls, loaded at the first use; nullptr (with the reason) when
// it cannot be loaded.
const Hamlib* TheHamlib(std::string* problem = nullptr) {
  static const LoadedHamlib loaded = LoadHamlib();
  if (!loaded.problem.empty()) {
    if (problem) *problem = loaded.problem;
    return nullptr;
  }
  return &loaded.calls;
}

constexpr auto PollInterval = std::chrono::milliseconds(200);
constexpr auto RetryInterval = std::chrono::milliseconds(1000);
constexpr auto KeyedPollInterval = std::chrono::milliseconds(5);
constexpr int PttNone = -1, PttOff = 0, PttOn = 1;
// How long a read waits for the radio, once: a radio that stops answering
// shows RIG? within about a second (hamlib's own defaults wait up to 10 s).
constexpr const char* AnswerTimeoutMs = "500";
constexpr const char* AnswerRetries = "0";
// How long the end of the program waits for the worker to close the radio;
// a worker stuck in hamlib is left to end with the process.
constexpr auto StopGrace = std::chrono::milliseconds(150);

// What one worker shares with the program. The reading is one word (status
// in the top byte, the frequency in Hz below), so that the program reads a
// consistent value without a lock. The worker holds the state as long as it
// runs: a worker left behind in a hung hamlib call never touches freed
// memory, nor a later worker's state.
struct RigShared {
  std::atomic<uint64_t> reading{0};
  std::atomic<int64_t> wantedHz{0};  // a frequency to send, 0 for none
  std::mutex lock;                   // guards stop and done, for the waits
  std::condition_variable wake;
  bool stop = false;
  bool done = false;  // the worker has closed the radio and ends
};

// The current worker's state (null without one) and the thread; touched by
// the program's thread only.
struct RigWorker {
  std::shared_ptr<RigShared> shared;
  std::thread thread;
};
RigWorker Rig;
bool WorkerLeft = false;

// The keying requests the worker serves before anything else, so that a
// release waits for no frequency read. The PTT wish is one word, so that a
// crash handler may set it without a lock.
struct Keying {
  std::atomic<int> wantedPtt{PttNone};   // PttOn, PttOff, or PttNone when served
  std::atomic<bool> keyed{false};        // the radio was last told PTT on
  std::atomic<bool> releaseFailed{false};
  std::atomic<bool> pttRefused{false};  // the radio has no PTT by command
  std::atomic<bool> modeCw{false};
  std::atomic<int> wantedWpm{0};
  std::atomic<bool> stopMorse{false};
  std::mutex morseLock;  // guards morse
  std::string morse;     // text to send, empty for none
  std::atomic<bool> morsePending{false};
  // The open radio and the worker's thread, for a crash handler that runs on
  // the worker itself.
  std::atomic<RIG*> openRig{nullptr};
  std::atomic<pthread_t> workerThread{};
};
Keying Key;

bool KeyingWanted() {
  return Key.wantedPtt.load() != PttNone || Key.morsePending.load() || Key.stopMorse.load() ||
         Key.wantedWpm.load() != 0;
}

constexpr int StatusShift = 56;
constexpr uint64_t HzMask = (uint64_t{1} << StatusShift) - 1;

void Publish(RigShared& s, RigStatus status, int64_t hz) {
  const uint64_t h = hz < 0 ? 0 : static_cast<uint64_t>(hz) & HzMask;
  s.reading.store(static_cast<uint64_t>(status) << StatusShift | h, std::memory_order_release);
}

// Wait for d, or less when asked to stop or to tune; true when asked to stop.
bool Pause(RigShared& s, std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  std::unique_lock<std::mutex> hold(s.lock);
  for (;;) {
    // While keyed, look in short slices: a crash handler can ask for the
    // release but cannot notify.
    auto slice = end - std::chrono::steady_clock::now();
    if (Key.keyed.load() && slice > KeyedPollInterval) slice = KeyedPollInterval;
    if (s.wake.wait_for(hold, slice,
                        [&s] { return s.stop || s.wantedHz.load() != 0 || KeyingWanted(); }))
      return s.stop;
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

bool Stopping(RigShared& s) {
  std::lock_guard<std::mutex> hold(s.lock);
  return s.stop;
}

void SetConf(const Hamlib& h, RIG* rig, const char* name, const std::string& value) {
  const token_t token = h.token_lookup(rig, name);
  if (token != RIG_CONF_END) h.set_conf(rig, token, value.c_str());
}

// Serve the keying requests: PTT first, then the CW.
void ServeKeying(const Hamlib& h, RIG* rig) {
  const int ptt = Key.wantedPtt.exchange(PttNone);
  if (ptt == PttOn) {
    // A radio that said no is not keyed; one whose answer was lost may be.
    const int r = h.set_ptt(rig, RIG_VFO_CURR, RIG_PTT_ON);
    const bool refused = r == -RIG_ENAVAIL || r == -RIG_ENIMPL || r == -RIG_EINVAL || r == -RIG_ERJCTED;
    Key.keyed.store(!refused);
    Key.pttRefused.store(refused);
  } else if (ptt == PttOff && Key.keyed.load()) {
    const bool released = h.set_ptt(rig, RIG_VFO_CURR, RIG_PTT_OFF) == RIG_OK;
    Key.releaseFailed.store(!released);
    if (released) {
      Key.keyed.store(false);
    } else {
      // Tried again at the next turn until the radio takes it.
      int none = PttNone;
      Key.wantedPtt.compare_exchange_strong(none, PttOff);
    }
  }
  if (Key.stopMorse.exchange(false)) h.stop_morse(rig, RIG_VFO_CURR);
  if (const int wpm = Key.wantedWpm.exchange(0); wpm > 0) {
    value_t v{};
    v.i = wpm;
    h.set_level(rig, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, v);
  }
  if (Key.morsePending.exchange(false)) {
    std::string text;
    {
      std::lock_guard<std::mutex> hold(Key.morseLock);
      text.swap(Key.morse);
    }
    if (!text.empty()) h.send_morse(rig, RIG_VFO_CURR, text.c_str());
  }
}

// The radio released on the way out, whatever was asked last.
void ReleaseBeforeClose(const Hamlib& h, RIG* rig) {
  if (!Key.keyed.load() && Key.wantedPtt.load() != PttOff) return;
  Key.wantedPtt.store(PttNone);
  const bool released = h.set_ptt(rig, RIG_VFO_CURR, RIG_PTT_OFF) == RIG_OK;
  Key.releaseFailed.store(!released);
  if (released) {
    Key.keyed.store(false);
  } else {
    // Asked again once the radio answers.
    Key.wantedPtt.store(PttOff);
  }
}

// The radio's mode as a contest mode in one byte: 0 not known, else the
// QsoMode plus one.
std::atomic<uint8_t> RadioMode{0};

uint8_t ModeWord(std::optional<QsoMode> mode) { return mode ? static_cast<uint8_t>(*mode) + 1 : 0; }

void ReadMode(const Hamlib& h, RIG* rig) {
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  if (h.get_mode(rig, RIG_VFO_CURR, &mode, &width) == RIG_OK) {
    Key.modeCw.store(mode == RIG_MODE_CW || mode == RIG_MODE_CWR);
    RadioMode.store(ModeWord(QsoModeOfRigMode(mode)), std::memory_order_release);
  }
}

// With no radio to hear them, a keying request would surprise when it comes
// back; a release stays asked for.
void DropKeyingWhileClosed() {
  int on = PttOn;
  Key.wantedPtt.compare_exchange_strong(on, PttNone);
  Key.morsePending.store(false);
  Key.stopMorse.store(false);
  Key.wantedWpm.store(0);
}

// The worker's loop. hamlib's calls are taken by value: nothing of the
// program's static state but the keying's atomics is used once the program
// may have ended.
void Poll(const Hamlib h, RigShared& s, const RigSetting& setting) {
  RIG* rig = h.init(static_cast<rig_model_t>(setting.model));
  if (rig == nullptr) {
    Publish(s, RigStatus::Silent, 0);
    while (!Pause(s, RetryInterval)) {
    }
    return;
  }
  if (!setting.device.empty()) SetConf(h, rig, "rig_pathname", setting.device);
  if (setting.baud != 0) SetConf(h, rig, "serial_speed", std::to_string(setting.baud));
  SetConf(h, rig, "timeout", AnswerTimeoutMs);
  SetConf(h, rig, "retry", AnswerRetries);
  bool open = false;
  int64_t lastHz = 0;
  while (!Stopping(s)) {
    if (!open) {
      if (h.open(rig) != RIG_OK) {
        // Nobody to tune: an old request would surprise when the radio comes back.
        s.wantedHz.store(0);
        DropKeyingWhileClosed();
        Publish(s, RigStatus::Silent, lastHz);
        if (Pause(s, RetryInterval)) break;
        continue;
      }
      open = true;
      Key.openRig.store(rig);
      // Every read asks the radio, so a radio that stops answering shows at once.
      h.set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
    }
    ServeKeying(h, rig);
    if (const int64_t want = s.wantedHz.exchange(0); want > 0)
      h.set_freq(rig, RIG_VFO_CURR, static_cast<freq_t>(want));
    freq_t f = 0;
    if (h.get_freq(rig, RIG_VFO_CURR, &f) == RIG_OK && f > 0) {
      lastHz = std::llround(f);
      ReadMode(h, rig);
      Publish(s, RigStatus::Answering, lastHz);
      if (Pause(s, PollInterval)) break;
      continue;
    }
    s.wantedHz.store(0);
    Publish(s, RigStatus::Silent, lastHz);
    ReleaseBeforeClose(h, rig);
    Key.openRig.store(nullptr);
    h.close(rig);
    open = false;
    if (Pause(s, RetryInterval)) break;
  }
  if (open) {
    ReleaseBeforeClose(h, rig);
    Key.openRig.store(nullptr);
    h.close(rig);
  }
  h.cleanup(rig);
}

void Work(const Hamlib* hamlib, std::shared_ptr<RigShared> shared, RigSetting setting) {
  Key.workerThread.store(pthread_self());
  if (hamlib != nullptr) {
    Poll(*hamlib, *shared, setting);
  } else {
    Publish(*shared, RigStatus::Silent, 0);
    while (!Pause(*shared, RetryInterval)) {
    }
  }
  {
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->done = true;
  }
  shared->wake.notify_all();
}

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool ParseRigSetting(std::string_view text, RigSetting& setting, std::string& problem) {
  setting = RigSetting{};
  const size_t colon = text.find(':');
  const std::string_view model = text.substr(0, colon);
  if (!AllDigits(model) || std::stoi(std::string(model)) == 0) {
    problem = "the model is not a number (rigctl -l lists them)";
    return false;
  }
  setting.model = std::stoi(std::string(model));
  const Hamlib* h = TheHamlib(&problem);
  if (h == nullptr) return false;
  const struct rig_caps* caps = h->get_caps(static_cast<rig_model_t>(setting.model));
  if (caps == nullptr) {
    problem = "hamlib knows no model " + std::string(model) + " (rigctl -l lists them)";
    return false;
  }
  if (colon == std::string_view::npos) return true;
  std::string_view rest = text.substr(colon + 1);
  if (caps->port_type == RIG_PORT_SERIAL) {
    if (const size_t last = rest.rfind(':'); last != std::string_view::npos) {
      const std::string_view baud = rest.substr(last + 1);
      if (!AllDigits(baud) || std::stoi(std::string(baud)) == 0) {
        problem = "the speed is not a number of baud";
        return false;
      }
      setting.baud = std::stoi(std::string(baud));
      rest = rest.substr(0, last);
    }
  }
  setting.device = std::string(rest);
  return true;
}

void StartRig(const RigSetting& setting) {
  StopRig();
  if (setting.model == 0) return;
  Rig.shared = std::make_shared<RigShared>();
  Publish(*Rig.shared, RigStatus::Silent, 0);
  Rig.thread = std::thread(Work, TheHamlib(), Rig.shared, setting);
}

void StopRig() {
  if (!Rig.shared) return;
  RigShared& s = *Rig.shared;
  bool done = false;
  {
    std::unique_lock<std::mutex> hold(s.lock);
    s.stop = true;
    s.wake.notify_all();
    // A radio that answers is closed properly; one that hangs in hamlib is
    // not waited for: the end of the program never waits on a device.
    done = s.wake.wait_for(hold, StopGrace, [&s] { return s.done; });
  }
  if (done)
    Rig.thread.join();
  else
    Rig.thread.detach();
  WorkerLeft = WorkerLeft || !done;
  Rig.shared.reset();
  Key.wantedPtt.store(PttNone);
  Key.keyed.store(false);
  Key.releaseFailed.store(false);
  Key.pttRefused.store(false);
  Key.modeCw.store(false);
  RadioMode.store(0);
  Key.morsePending.store(false);
  Key.stopMorse.store(false);
  Key.wantedWpm.store(0);
}

bool RigWorkerLeftRunning() { return WorkerLeft; }

RigReading LastRigReading() {
  if (!Rig.shared) return RigReading{};
  const uint64_t word = Rig.shared->reading.load(std::memory_order_acquire);
  RigReading reading{static_cast<RigStatus>(word >> StatusShift), static_cast<int64_t>(word & HzMask)};
  if (const uint8_t mode = RadioMode.load(std::memory_order_acquire); mode != 0)
    reading.mode = static_cast<QsoMode>(mode - 1);
  return reading;
}

std::optional<QsoMode> QsoModeOfRigMode(uint64_t hamlibMode) {
  switch (hamlibMode) {
    case RIG_MODE_USB:
    case RIG_MODE_LSB:
    case RIG_MODE_AM:
    case RIG_MODE_FM: return QsoMode::Ssb;
    case RIG_MODE_CW:
    case RIG_MODE_CWR: return QsoMode::Cw;
    default: return std::nullopt;
  }
}

uint32_t KhzOfHz(int64_t hz) {
  if (hz <= 0) return 0;
  const int64_t khz = (hz + 500) / 1000;
  return khz > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(khz);
}

FinishedFrequency FrequencyOfFinishedQso(const RigReading& reading, uint8_t radioBand, uint8_t lineBand,
                                         uint32_t lineBandEdgeKhz) {
  if (reading.status != RigStatus::Answering) return {lineBandEdgeKhz, false};
  if (radioBand == 0 || radioBand != lineBand) return {lineBandEdgeKhz, true};
  return {KhzOfHz(reading.hz), false};
}

bool RequestRigFrequency(int64_t hz) {
  if (hz <= 0 || LastRigReading().status != RigStatus::Answering) return false;
  RigShared& s = *Rig.shared;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.wantedHz.store(hz);
  }
  s.wake.notify_all();
  return true;
}

uint8_t ContestBandOfHz(int64_t hz) { return BandOfHz(hz); }

std::string RigDisplayText(const RigReading& reading) {
  switch (reading.status) {
    case RigStatus::NoRig: return {};
    case RigStatus::Silent: return "RIG?";
    case RigStatus::Answering: break;
  }
  // Tenths of a kHz while they fit in seven characters, whole kHz above.
  const int64_t tenths = (reading.hz + 50) / 100;
  std::string number;
  if (tenths < 1000000) {
    number = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  } else {
    number = std::to_string((reading.hz + 500) / 1000);
    if (number.size() > 7) number = "-------";
  }
  return number + " kHz";
}

namespace {

// A request to the worker, woken at once.
template <class Set>
bool AskWorker(Set set) {
  if (LastRigReading().status == RigStatus::NoRig || !Rig.shared) return false;
  RigShared& s = *Rig.shared;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    set();
  }
  s.wake.notify_all();
  return true;
}

}  // namespace

bool RequestRigPtt(bool on) {
  return AskWorker([on] { Key.wantedPtt.store(on ? PttOn : PttOff); });
}

void ReleaseRigPttFromSignal() {
  if (!Key.keyed.load() && Key.wantedPtt.load() != PttOn) return;
  Key.wantedPtt.store(PttOff);
  if (pthread_equal(pthread_self(), Key.workerThread.load())) {
    // The crash stopped the worker itself: nobody else can release, so the
    // release is made here, unsafe as a call from a handler is, rather than
    // leave the transmitter keyed.
    if (RIG* rig = Key.openRig.load(); rig != nullptr)
      if (const Hamlib* h = TheHamlib(); h != nullptr) h->set_ptt(rig, RIG_VFO_CURR, RIG_PTT_OFF);
    return;
  }
  // The worker looks every few milliseconds while keyed; wait for it a while.
  for (int i = 0; i < 100 && Key.keyed.load(); ++i) {
    timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
  }
}

bool RigPttKeyed() { return Key.keyed.load(); }
bool RigPttReleaseFailed() { return Key.releaseFailed.load(); }
bool RigPttRefused() { return Key.pttRefused.load(); }
bool RigModeIsCw() { return LastRigReading().status == RigStatus::Answering && Key.modeCw.load(); }

bool RequestRigMorse(const std::string& text) {
  return AskWorker([&text] {
    {
      std::lock_guard<std::mutex> hold(Key.morseLock);
      Key.morse = text;
    }
    Key.morsePending.store(true);
  });
}

bool RequestRigStopMorse() {
  return AskWorker([] {
    Key.morsePending.store(false);
    Key.stopMorse.store(true);
  });
}

bool RequestRigKeySpeed(int wpm) {
  return AskWorker([wpm] { Key.wantedWpm.store(wpm); });
}
