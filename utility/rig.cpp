#include "utility/rig.h"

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

constexpr auto PollInterval = std::chrono::milliseconds(200);
constexpr auto RetryInterval = std::chrono::milliseconds(1000);

// The worker and what it shares with the program. The reading is one word
// (status in the top byte, the frequency in Hz below), so that the program
// reads a consistent value without a lock.
struct RigState {
  std::thread worker;
  std::atomic<uint64_t> reading{0};
  std::atomic<int64_t> wantedHz{0};  // a frequency to send, 0 for none
  std::mutex lock;                   // guards stop, for the worker's waits
  std::condition_variable wake;
  bool stop = false;
};
RigState Rig;

constexpr int StatusShift = 56;
constexpr uint64_t HzMask = (uint64_t{1} << StatusShift) - 1;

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

void SetConf(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  if (token != RIG_CONF_END) rig_set_conf(rig, token, value.c_str());
}

void Work(RigSpec spec) {
  RIG* rig = rig_init(static_cast<rig_model_t>(spec.model));
  if (rig == nullptr) {
    Publish(RigStatus::Silent, 0);
    while (!Pause(RetryInterval)) {
    }
    return;
  }
  if (!spec.device.empty()) SetConf(rig, "rig_pathname", spec.device);
  if (spec.baud != 0) SetConf(rig, "serial_speed", std::to_string(spec.baud));
  bool open = false;
  int64_t lastHz = 0;
  while (!Stopping()) {
    if (!open) {
      if (rig_open(rig) != RIG_OK) {
        // Nobody to tune: an old request would surprise when the radio comes back.
        Rig.wantedHz.store(0);
        Publish(RigStatus::Silent, lastHz);
        if (Pause(RetryInterval)) break;
        continue;
      }
      open = true;
      // Every read asks the radio, so a radio that stops answering shows at once.
      rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
    }
    if (const int64_t want = Rig.wantedHz.exchange(0); want > 0)
      rig_set_freq(rig, RIG_VFO_CURR, static_cast<freq_t>(want));
    freq_t f = 0;
    if (rig_get_freq(rig, RIG_VFO_CURR, &f) == RIG_OK && f > 0) {
      lastHz = std::llround(f);
      Publish(RigStatus::Answering, lastHz);
      if (Pause(PollInterval)) break;
      continue;
    }
    Rig.wantedHz.store(0);
    Publish(RigStatus::Silent, lastHz);
    rig_close(rig);
    open = false;
    if (Pause(RetryInterval)) break;
  }
  if (open) rig_close(rig);
  rig_cleanup(rig);
}

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

void QuietHamlib() {
  // hamlib writes its messages to stderr, which is the logging screen.
  rig_set_debug(RIG_DEBUG_NONE);
}

}  // namespace

bool ParseRigSpec(std::string_view text, RigSpec& spec, std::string& problem) {
  spec = RigSpec{};
  const size_t colon = text.find(':');
  const std::string_view model = text.substr(0, colon);
  if (!AllDigits(model) || std::stoi(std::string(model)) == 0) {
    problem = "the model is not a number (rigctl -l lists them)";
    return false;
  }
  spec.model = std::stoi(std::string(model));
  QuietHamlib();
  rig_load_all_backends();
  const struct rig_caps* caps = rig_get_caps(static_cast<rig_model_t>(spec.model));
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
      spec.baud = std::stoi(std::string(baud));
      rest = rest.substr(0, last);
    }
  }
  spec.device = std::string(rest);
  return true;
}

void StartRig(const RigSpec& spec) {
  StopRig();
  if (spec.model == 0) return;
  QuietHamlib();
  Publish(RigStatus::Silent, 0);
  Rig.worker = std::thread(Work, spec);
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
}

RigReading LastRigReading() {
  const uint64_t word = Rig.reading.load(std::memory_order_acquire);
  return RigReading{static_cast<RigStatus>(word >> StatusShift), static_cast<int64_t>(word & HzMask)};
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

uint8_t ContestBandOfHz(int64_t hz) {
  struct Range {
    int64_t low, high;
  };
  // 160, 80, 40, 20, 15, 10 m.
  static const Range Bands[] = {{1800000, 2000000},   {3500000, 4000000},   {7000000, 7300000},
                                {14000000, 14350000}, {21000000, 21450000}, {28000000, 29700000}};
  for (uint8_t b = 0; b < 6; ++b)
    if (hz >= Bands[b].low && hz <= Bands[b].high) return static_cast<uint8_t>(b + 1);
  return 0;
}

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
