#include "radio/voice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "console/dynamic_library.h"
#include "radio/rig.h"

namespace {

using Clock = std::chrono::steady_clock;

// The sound card's buffer, and how far ahead of the clock the thread fills
// it: small, so that a stop loses little, and timed by the clock too, so
// that a device that takes samples faster than it plays them (a file, a
// null device) still lasts as long as the message and PTT falls at its end.
constexpr unsigned BufferMicros = 100000;
constexpr auto Lead = std::chrono::milliseconds(60);
constexpr int ChunksPerSecond = 100;
// The longest the thread waits for the device at a time.
constexpr int DeviceWaitMs = 10;
// How long the program's end and the end of a recording wait for the thread.
constexpr auto ThreadEndWait = std::chrono::milliseconds(300);
// A recording longer than this is cut: a message is never ten minutes long.
constexpr int MaxRecordSeconds = 600;

// ALSA is loaded by the voice thread at its first message: a start of the
// program does not wait for the library, and a run with no sound card
// still logs.
struct Alsa {
  decltype(&snd_pcm_open) open;
  decltype(&snd_pcm_set_params) set_params;
  decltype(&snd_pcm_writei) writei;
  decltype(&snd_pcm_readi) readi;
  decltype(&snd_pcm_recover) recover;
  decltype(&snd_pcm_drain) drain;
  decltype(&snd_pcm_drop) drop;
  decltype(&snd_pcm_close) close;
  decltype(&snd_strerror) strerror;
  decltype(&snd_lib_error_set_handler) set_error_handler;
  decltype(&snd_pcm_wait) wait;
  decltype(&snd_pcm_delay) delay;
};

struct LoadedAlsa {
  Alsa calls{};
  std::string problem;  // empty when loaded
};

// ALSA writes its complaints to stderr, which is the logging screen; the
// problems reach the operator through TakeVoiceProblem instead.
void Silent(const char*, int, const char*, int, const char*, ...) {}

template <class F>
void Resolve(void* lib, const char* name, F& f, std::string& problem) {
  ResolveFunction(lib, ALSA_SONAME, name, f, problem);
}

LoadedAlsa LoadAlsa() {
  LoadedAlsa a;
  void* lib = OpenDynamicLibrary(ALSA_SONAME, "ALSA", a.problem);
  if (lib == nullptr) return a;
  Alsa& c = a.calls;
  Resolve(lib, "snd_pcm_open", c.open, a.problem);
  Resolve(lib, "snd_pcm_set_params", c.set_params, a.problem);
  Resolve(lib, "snd_pcm_writei", c.writei, a.problem);
  Resolve(lib, "snd_pcm_readi", c.readi, a.problem);
  Resolve(lib, "snd_pcm_recover", c.recover, a.problem);
  Resolve(lib, "snd_pcm_drain", c.drain, a.problem);
  Resolve(lib, "snd_pcm_drop", c.drop, a.problem);
  Resolve(lib, "snd_pcm_close", c.close, a.problem);
  Resolve(lib, "snd_strerror", c.strerror, a.problem);
  Resolve(lib, "snd_lib_error_set_handler", c.set_error_handler, a.problem);
  Resolve(lib, "snd_pcm_wait", c.wait, a.problem);
  Resolve(lib, "snd_pcm_delay", c.delay, a.problem);
  if (a.problem.empty()) c.set_error_handler(Silent);
  return a;
}

// ALSA's calls, loaded at the first use; nullptr (with the reason) when it
// cannot be loaded.
const Alsa* TheAlsa(std::string& problem) {
  static const LoadedAlsa loaded = LoadAlsa();
  problem = loaded.problem;
  return loaded.problem.empty() ? &loaded.calls : nullptr;
}

struct Voice {
  std::thread thread;
  std::mutex lock;
  std::condition_variable wake;
  std::string device;
  bool enabled = false;  // StartVoice was called; the thread comes with the first work
  bool quit = false;
  bool finished = false;  // the thread has left its loop
  uint64_t generation = 0;  // bumped by every play and stop
  SoundList job;
  bool jobPending = false;
  bool keyed = false;  // this thread asked for PTT on, for the message of keyedFor
  std::atomic<bool> playing{false};
  std::string problem;
  // Recording.
  bool recordWanted = false;
  WavFormat recordFormat;
  std::atomic<bool> recording{false};
  std::atomic<int> level{0};
  WavSound recorded;
  bool recordDone = false;
};
Voice V;

void Problem(const std::string& what) {
  std::lock_guard<std::mutex> hold(V.lock);
  V.problem = what;
}

// Under V.lock: PTT released when this thread had keyed it.
void ReleaseLocked() {
  if (V.keyed) RequestRigPtt(false);
  V.keyed = false;
}

snd_pcm_t* OpenPcm(const Alsa& a, snd_pcm_stream_t stream, const WavFormat& f) {
  snd_pcm_t* pcm = nullptr;
  // Never blocking: a sound card that stalls (a USB hiccup) holds the thread
  // for one short wait at a time, never for good.
  int err = a.open(&pcm, V.device.c_str(), stream, SND_PCM_NONBLOCK);
  if (err < 0) {
    Problem("audio " + V.device + ": " + a.strerror(err));
    return nullptr;
  }
  err = a.set_params(pcm, f.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                           SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(f.channels),
                           static_cast<unsigned>(f.rate), 1, BufferMicros);
  if (err < 0) {
    Problem("audio " + V.device + ": " + a.strerror(err));
    a.close(pcm);
    return nullptr;
  }
  return pcm;
}

// Wait until t, or less when this message is no longer wanted; true when it
// is still wanted.
bool WaitWanted(Clock::time_point t, uint64_t gen) {
  std::unique_lock<std::mutex> hold(V.lock);
  V.wake.wait_until(hold, t, [gen] { return V.quit || V.generation != gen; });
  return !V.quit && V.generation == gen;
}

// Key the radio for the message of gen, unless it was stopped meanwhile.
void KeyFor(uint64_t gen) {
  std::lock_guard<std::mutex> hold(V.lock);
  if (V.quit || V.generation != gen || V.keyed) return;
  V.keyed = RequestRigPtt(true);
}

// Wait while the device still holds sound of the message of gen (its delay),
// for at most a second: a device that stalls ends the message anyway.
void PlayOut(const Alsa& a, snd_pcm_t* pcm, uint64_t gen) {
  const auto limit = Clock::now() + std::chrono::seconds(1);
  for (;;) {
    snd_pcm_sframes_t frames = 0;
    if (a.delay(pcm, &frames) < 0 || frames <= 0 || Clock::now() > limit) return;
    if (!WaitWanted(Clock::now() + std::chrono::milliseconds(DeviceWaitMs), gen)) return;
  }
}

// Play one message; false when it was stopped or replaced.
void Play(const SoundList& sounds, uint64_t gen) {
  std::string problem;
  const Alsa* alsa = TheAlsa(problem);
  if (alsa == nullptr) {
    Problem(problem);
    return;
  }
  const Alsa& a = *alsa;
  snd_pcm_t* pcm = nullptr;
  WavFormat current;
  const Clock::time_point start = Clock::now();
  double seconds = 0;  // of sound handed to the device
  bool wanted = true;
  for (const auto& sound : sounds) {
    if (!wanted) break;
    const WavFormat& f = sound->format;
    if (!(f == current) || pcm == nullptr) {
      if (pcm != nullptr) {
        PlayOut(a, pcm, gen);
        a.close(pcm);
      }
      pcm = OpenPcm(a, SND_PCM_STREAM_PLAYBACK, f);
      current = f;
      if (pcm == nullptr) break;
    }
    KeyFor(gen);
    const size_t frameBytes = static_cast<size_t>(f.FrameBytes());
    const size_t totalFrames = sound->samples.size() / frameBytes;
    const size_t chunk = static_cast<size_t>(f.rate / ChunksPerSecond);
    size_t done = 0;
    while (done < totalFrames) {
      const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(seconds)) - Lead;
      if (!(wanted = WaitWanted(due, gen))) break;
      const size_t n = std::min(chunk, totalFrames - done);
      snd_pcm_sframes_t w = a.writei(pcm, sound->samples.data() + done * frameBytes, n);
      if (w == -EAGAIN) {
        a.wait(pcm, DeviceWaitMs);
        continue;
      }
      if (w < 0) w = a.recover(pcm, static_cast<int>(w), 1);
      if (w < 0) {
        Problem("audio " + V.device + ": " + a.strerror(static_cast<int>(w)));
        wanted = false;
        break;
      }
      done += static_cast<size_t>(w);
      seconds += static_cast<double>(w) / f.rate;
    }
  }
  if (pcm != nullptr) {
    // The end of the message: what the device holds plays out (the clock
    // says when), unless it was stopped.
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(seconds));
    if (wanted && WaitWanted(end, gen)) PlayOut(a, pcm, gen);
    a.drop(pcm);
    a.close(pcm);
  }
}

void Record() {
  std::string problem;
  const Alsa* alsa = TheAlsa(problem);
  if (alsa == nullptr) Problem(problem);
  WavFormat f;
  {
    std::lock_guard<std::mutex> hold(V.lock);
    f = V.recordFormat;
  }
  WavSound sound;
  sound.format = f;
  snd_pcm_t* pcm = alsa ? OpenPcm(*alsa, SND_PCM_STREAM_CAPTURE, f) : nullptr;
  const Alsa& a = alsa ? *alsa : Alsa{};
  const size_t frameBytes = static_cast<size_t>(f.FrameBytes());
  const size_t chunk = static_cast<size_t>(f.rate / ChunksPerSecond);
  const size_t maxBytes = static_cast<size_t>(f.rate) * MaxRecordSeconds * frameBytes;
  std::string buffer(chunk * frameBytes, '\0');
  const Clock::time_point start = Clock::now();
  size_t framesRead = 0;
  while (pcm != nullptr) {
    {
      // Timed by the clock as playback is: a device that gives samples
      // faster than real time (a file) records as long as the operator talks.
      const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                   static_cast<double>(framesRead) / f.rate));
      std::unique_lock<std::mutex> hold(V.lock);
      V.wake.wait_until(hold, due, [] { return !V.recordWanted || V.quit; });
      if (!V.recordWanted || V.quit) break;
    }
    snd_pcm_sframes_t r = a.readi(pcm, buffer.data(), chunk);
    if (r == -EAGAIN) {
      a.wait(pcm, DeviceWaitMs);
      continue;
    }
    if (r < 0) r = a.recover(pcm, static_cast<int>(r), 1);
    if (r < 0) {
      Problem("audio " + V.device + ": " + a.strerror(static_cast<int>(r)));
      break;
    }
    framesRead += static_cast<size_t>(r);
    const size_t bytes = static_cast<size_t>(r) * frameBytes;
    if (sound.samples.size() + bytes <= maxBytes) sound.samples.append(buffer, 0, bytes);
    int peak = 0;
    for (size_t i = 0; i + static_cast<size_t>(f.bits / 8) <= bytes; i += static_cast<size_t>(f.bits / 8)) {
      const int v = f.bits == 8 ? std::abs(static_cast<uint8_t>(buffer[i]) - 128) * 256
                                : std::abs(static_cast<int16_t>(static_cast<uint8_t>(buffer[i]) |
                                                                static_cast<uint8_t>(buffer[i + 1]) << 8));
      peak = std::max(peak, v);
    }
    V.level.store(std::min(100, peak * 100 / 32767));
  }
  if (pcm != nullptr) {
    a.drop(pcm);
    a.close(pcm);
  }
  std::lock_guard<std::mutex> hold(V.lock);
  V.recorded = std::move(sound);
  V.recordDone = true;
  V.recording.store(false);
  V.wake.notify_all();
}

void Work() {
  std::unique_lock<std::mutex> hold(V.lock);
  for (;;) {
    V.wake.wait(hold, [] { return V.quit || V.jobPending || (V.recordWanted && !V.recordDone); });
    if (V.quit) break;
    if (V.recordWanted && !V.recordDone) {
      hold.unlock();
      Record();
      hold.lock();
      continue;
    }
    const SoundList job = std::move(V.job);
    const uint64_t gen = V.generation;
    V.jobPending = false;
    hold.unlock();
    Play(job, gen);
    hold.lock();
    // A message that replaced this one keeps the radio keyed.
    if (V.generation == gen) {
      ReleaseLocked();
      V.playing.store(false);
    }
  }
  ReleaseLocked();
  V.playing.store(false);
  V.finished = true;
  V.wake.notify_all();
}

// The thread, started at the first work of a run with the voice keyer.
bool Running() {
  if (!V.enabled) return false;
  if (!V.thread.joinable()) V.thread = std::thread(Work);
  return true;
}

}  // namespace

void StartVoice(const std::string& device) {
  StopVoice();
  V.device = device.empty() ? "default" : device;
  V.quit = false;
  V.enabled = true;
}

void StopVoice() {
  V.enabled = false;
  if (V.thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(V.lock);
      V.quit = true;
      ++V.generation;
      ReleaseLocked();
    }
    V.wake.notify_all();
    // The thread makes only short waits on the device; one that still does
    // not end is left behind rather than hold the end of the program.
    std::unique_lock<std::mutex> hold(V.lock);
    if (V.wake.wait_for(hold, ThreadEndWait, [] { return V.finished; })) {
      hold.unlock();
      V.thread.join();
    } else {
      V.thread.detach();
    }
  }
  std::lock_guard<std::mutex> hold(V.lock);
  V.job.clear();
  V.jobPending = false;
  V.recordWanted = false;
  V.recordDone = false;
  V.recording.store(false);
  V.playing.store(false);
  V.problem.clear();
  V.finished = false;
}

void PlayVoice(SoundList sounds) {
  if (!Running() || sounds.empty()) return;
  {
    std::lock_guard<std::mutex> hold(V.lock);
    ++V.generation;
    V.job = std::move(sounds);
    V.jobPending = true;
    V.playing.store(true);
  }
  V.wake.notify_all();
}

void StopVoicePlayback() {
  {
    std::lock_guard<std::mutex> hold(V.lock);
    ++V.generation;
    V.job.clear();
    V.jobPending = false;
    ReleaseLocked();
    V.playing.store(false);
  }
  V.wake.notify_all();
}

bool VoicePlaying() { return V.playing.load(); }

std::string TakeVoiceProblem() {
  std::lock_guard<std::mutex> hold(V.lock);
  std::string p;
  p.swap(V.problem);
  return p;
}

bool StartRecording(WavFormat format) {
  if (!Running()) return false;
  StopVoicePlayback();
  {
    std::lock_guard<std::mutex> hold(V.lock);
    if (V.recordWanted) return false;
    V.recordFormat = format;
    V.recordWanted = true;
    V.recordDone = false;
    V.recorded = WavSound{};
    V.level.store(0);
    V.recording.store(true);
  }
  V.wake.notify_all();
  return true;
}

bool Recording() { return V.recording.load(); }
int RecordingLevel() { return V.level.load(); }

WavSound FinishRecording() {
  std::unique_lock<std::mutex> hold(V.lock);
  if (!V.recordWanted) return WavSound{};
  V.recordWanted = false;
  V.wake.notify_all();
  // The capture thread ends within one short read; a device that holds it
  // longer gives no recording.
  if (!V.wake.wait_for(hold, ThreadEndWait, [] { return V.recordDone; })) {
    V.problem = "audio " + V.device + ": the capture device does not answer";
    return WavSound{};
  }
  V.recordDone = false;
  WavSound sound = std::move(V.recorded);
  V.recorded = WavSound{};
  return sound;
}
