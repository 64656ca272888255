#include "radio/rig.h"

#include "scoring/contest_rules.h"

#include <dlfcn.h>
#include <hamlib/rig.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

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
  decltype(&rig_get_mode) get_mode;
  decltype(&rig_set_conf) set_conf;
  decltype(&rig_token_lookup) token_lookup;
  decltype(&rig_set_debug) set_debug;
  decltype(&rig_load_all_backends) load_all_backends;
  decltype(&rig_get_caps) get_caps;
  decltype(&rig_set_cache_timeout_ms) set_cache_timeout_ms;
};

struct LoadedHamlib {
  Hamlib calls{};
  std::string problem;  // empty when loaded
};

template <class F>
bool Resolve(void* lib, const char* name, F& f, std::string& problem) {
  f = reinterpret_cast<F>(::dlsym(lib, name));
  if (f == nullptr && problem.empty()) problem = std::string(HAMLIB_SONAME) + " lacks " + name;
  return f != nullptr;
}

LoadedHamlib LoadHamlib() {
  LoadedHamlib h;
  // Never closed: hamlib keeps its tables until the process ends.
  void* lib = ::dlopen(HAMLIB_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = ::dlerror();
    h.problem = std::string("hamlib cannot be loaded: ") + (why ? why : HAMLIB_SONAME);
    return h;
  }
  Hamlib& c = h.calls;
  Resolve(lib, "rig_init", c.init, h.problem);
  Resolve(lib, "rig_open", c.open, h.problem);
  Resolve(lib, "rig_close", c.close, h.problem);
  Resolve(lib, "rig_cleanup", c.cleanup, h.problem);
  Resolve(lib, "rig_get_freq", c.get_freq, h.problem);
  Resolve(lib, "rig_set_freq", c.set_freq, h.problem);
  Resolve(lib, "rig_get_mode", c.get_mode, h.problem);
  Resolve(lib, "rig_set_conf", c.set_conf, h.problem);
  Resolve(lib, "rig_token_lookup", c.token_lookup, h.problem);
  Resolve(lib, "rig_set_debug", c.set_debug, h.problem);
  Resolve(lib, "rig_load_all_backends", c.load_all_backends, h.problem);
  Resolve(lib, "rig_get_caps", c.get_caps, h.problem);
  Resolve(lib, "rig_set_cache_timeout_ms", c.set_cache_timeout_ms, h.problem);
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

// The worker and what it shares with the program. The reading is one word
// (status in the top byte, the frequency in Hz below), so that the program
// reads a consistent value without a lock.
struct RigState {
  std::thread worker;
  std::atomic<uint64_t> reading{0};
  std::atomic<int64_t> wantedHz{0};  // a frequency to send, 0 for none
  std::atomic<uint8_t> mode{0};      // ModeWord of the last mode read
  std::mutex lock;                   // guards stop, for the worker's waits
  std::condition_variable wake;
  bool stop = false;
};
RigState Rig;

constexpr int StatusShift = 56;
constexpr uint64_t HzMask = (uint64_t{1} << StatusShift) - 1;

// The mode in one byte: 0 not known, else the QsoMode plus one.
uint8_t ModeWord(std::optional<QsoMode> mode) { return mode ? static_cast<uint8_t>(*mode) + 1 : 0; }

void ReadMode(const Hamlib& h, RIG* rig) {
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  if (h.get_mode(rig, RIG_VFO_CURR, &mode, &width) == RIG_OK)
    Rig.mode.store(ModeWord(QsoModeOfRigMode(mode)), std::memory_order_release);
}

void Publish(RigStatus status, int64_t hz) {
  const uint64_t h = hz < 0 ? 0 : static_cast<uint64_t>(hz) & HzMask;
  Rig.reading.store(static_cast<uint64_t>(status) << StatusShift | h, std::memory_order_release);
}

// Wait for d, or less when asked to stop or to tune; true when asked to stop.
bool Pause(std::chrono::milliseconds d) {
  std::unique_lock<std::mutex> hold(Rig.lock);
  return Rig.wake.wait_for(hold, d, [] { return Rig.stop || Rig.wantedHz.load() != 0; }) &&
         Rig.stop;
}

bool Stopping() {
  std::lock_guard<std::mutex> hold(Rig.lock);
  return Rig.stop;
}

void SetConf(const Hamlib& h, RIG* rig, const char* name, const std::string& value) {
  const token_t token = h.token_lookup(rig, name);
  if (token != RIG_CONF_END) h.set_conf(rig, token, value.c_str());
}

void Work(RigSetting setting) {
  const Hamlib* h = TheHamlib();
  RIG* rig = h ? h->init(static_cast<rig_model_t>(setting.model)) : nullptr;
  if (rig == nullptr) {
    Publish(RigStatus::Silent, 0);
    while (!Pause(RetryInterval)) {
    }
    return;
  }
  if (!setting.device.empty()) SetConf(*h, rig, "rig_pathname", setting.device);
  if (setting.baud != 0) SetConf(*h, rig, "serial_speed", std::to_string(setting.baud));
  bool open = false;
  int64_t lastHz = 0;
  while (!Stopping()) {
    if (!open) {
      if (h->open(rig) != RIG_OK) {
        // Nobody to tune: an old request would surprise when the radio comes back.
        Rig.wantedHz.store(0);
        Publish(RigStatus::Silent, lastHz);
        if (Pause(RetryInterval)) break;
        continue;
      }
      open = true;
      // Every read asks the radio, so a radio that stops answering shows at once.
      h->set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
    }
    if (const int64_t want = Rig.wantedHz.exchange(0); want > 0)
      h->set_freq(rig, RIG_VFO_CURR, static_cast<freq_t>(want));
    freq_t f = 0;
    if (h->get_freq(rig, RIG_VFO_CURR, &f) == RIG_OK && f > 0) {
      lastHz = std::llround(f);
      ReadMode(*h, rig);
      Publish(RigStatus::Answering, lastHz);
      if (Pause(PollInterval)) break;
      continue;
    }
    Rig.wantedHz.store(0);
    Publish(RigStatus::Silent, lastHz);
    h->close(rig);
    open = false;
    if (Pause(RetryInterval)) break;
  }
  if (open) h->close(rig);
  h->cleanup(rig);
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
  Publish(RigStatus::Silent, 0);
  Rig.worker = std::thread(Work, setting);
}

void StopRig() {
  if (Rig.worker.joinable()) {
    {
      std::lock_guard<std::mutex> hold(Rig.lock);
      Rig.stop = true;
    }
    Rig.wake.notify_all();
    Rig.worker.join();
  }
  Rig.stop = false;
  Rig.wantedHz.store(0);
  Rig.reading.store(0);
  Rig.mode.store(0);
}

RigReading LastRigReading() {
  const uint64_t word = Rig.reading.load(std::memory_order_acquire);
  RigReading reading{static_cast<RigStatus>(word >> StatusShift), static_cast<int64_t>(word & HzMask), {}};
  if (const uint8_t mode = Rig.mode.load(std::memory_order_acquire); mode != 0)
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

bool RequestRigFrequency(int64_t hz) {
  if (hz <= 0 || LastRigReading().status != RigStatus::Answering) return false;
  {
    std::lock_guard<std::mutex> hold(Rig.lock);
    Rig.wantedHz.store(hz);
  }
  Rig.wake.notify_all();
  return true;
}

FinishedFrequency FrequencyOfFinishedQso(const RigReading& reading, uint8_t radioBand, uint8_t lineBand,
                                         uint32_t lineBandEdgeKhz) {
  if (reading.status != RigStatus::Answering) return {lineBandEdgeKhz, false};
  if (radioBand == 0 || radioBand != lineBand) return {lineBandEdgeKhz, true};
  return {KhzOfHz(reading.hz), false};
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
