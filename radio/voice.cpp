#include "radio/voice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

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
// A recording longer than this is cut: a message is never ten minutes long.
constexpr int MaxRecordSeconds = 600;

struct Voice {
  std::thread thread;
  std::mutex lock;
  std::condition_variable wake;
  std::string device;
  bool quit = false;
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

snd_pcm_t* OpenPcm(snd_pcm_stream_t stream, const WavFormat& f) {
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, V.device.c_str(), stream, 0);
  if (err < 0) {
    Problem("audio " + V.device + ": " + snd_strerror(err));
    return nullptr;
  }
  err = snd_pcm_set_params(pcm, f.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                           SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(f.channels),
                           static_cast<unsigned>(f.rate), 1, BufferMicros);
  if (err < 0) {
    Problem("audio " + V.device + ": " + snd_strerror(err));
    snd_pcm_close(pcm);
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

// Play one message; false when it was stopped or replaced.
void Play(const SoundList& sounds, uint64_t gen) {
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
        snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
      }
      pcm = OpenPcm(SND_PCM_STREAM_PLAYBACK, f);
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
      snd_pcm_sframes_t w = snd_pcm_writei(pcm, sound->samples.data() + done * frameBytes, n);
      if (w < 0) w = snd_pcm_recover(pcm, static_cast<int>(w), 1);
      if (w < 0) {
        Problem("audio " + V.device + ": " + snd_strerror(static_cast<int>(w)));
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
    if (wanted && WaitWanted(end, gen)) {
      snd_pcm_drain(pcm);
    } else {
      snd_pcm_drop(pcm);
    }
    snd_pcm_close(pcm);
  }
}

void Record() {
  WavFormat f;
  {
    std::lock_guard<std::mutex> hold(V.lock);
    f = V.recordFormat;
  }
  WavSound sound;
  sound.format = f;
  snd_pcm_t* pcm = OpenPcm(SND_PCM_STREAM_CAPTURE, f);
  const size_t frameBytes = static_cast<size_t>(f.FrameBytes());
  const size_t chunk = static_cast<size_t>(f.rate / 10);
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
    snd_pcm_sframes_t r = snd_pcm_readi(pcm, buffer.data(), chunk);
    if (r < 0) r = snd_pcm_recover(pcm, static_cast<int>(r), 1);
    if (r < 0) {
      Problem("audio " + V.device + ": " + snd_strerror(static_cast<int>(r)));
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
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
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
}


// ALSA writes its complaints to stderr, which is the logging screen; the
// problems reach the operator through TakeVoiceProblem instead.
void Silent(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void StartVoice(const std::string& device) {
  StopVoice();
  snd_lib_error_set_handler(Silent);
  V.device = device.empty() ? "default" : device;
  V.quit = false;
  V.thread = std::thread(Work);
}

void StopVoice() {
  if (V.thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(V.lock);
      V.quit = true;
      ++V.generation;
      ReleaseLocked();
    }
    V.wake.notify_all();
    V.thread.join();
  }
  std::lock_guard<std::mutex> hold(V.lock);
  V.job.clear();
  V.jobPending = false;
  V.recordWanted = false;
  V.recordDone = false;
  V.recording.store(false);
  V.playing.store(false);
  V.problem.clear();
}

void PlayVoice(SoundList sounds) {
  if (!V.thread.joinable() || sounds.empty()) return;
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
  if (!V.thread.joinable()) return false;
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
  // The capture thread ends within one read of a tenth of a second.
  V.wake.wait(hold, [] { return V.recordDone; });
  V.recordDone = false;
  WavSound sound = std::move(V.recorded);
  V.recorded = WavSound{};
  return sound;
}
