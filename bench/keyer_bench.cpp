// The voice keyer's Escape: from the key to PTT off at hamlib's dummy radio
// behind a rigctld started here on a free localhost port, with ALSA playing
// into a file. The time is the radio's: rigctld's timed trace says when its
// dummy took PTT off (hamlib then waits 50 ms of its own before it answers,
// which the counter "answered_ms" includes). One try a repetition, so that
// the report gives the median and the max of the tries (the goal: 20 ms).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "console/headless.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/message_keys.h"
#include "core/reset.h"
#include "model/contest_files.h"
#include "model/state.h"
#include "radio/rig.h"
#include "radio/wav.h"
#include "tests/support/daemons.h"

namespace {

namespace fs = std::filesystem;

// A contest directory with F1 a minute of tone, ALSA into a file, the radio.
struct Station {
  std::string dir;
  Daemon rigctld;
  int port = 0;
  HeadlessBackend backend;

  Station() {
    char pattern[] = "/tmp/pdlog-keyer-bench.XXXXXX";
    dir = ::mkdtemp(pattern);
    fs::current_path(dir);
    std::ofstream(dir + "/asound.conf") << "pcm.!default { type file; slave.pcm \"null\"; file \"" << dir
                                        << "/out.raw\"; format \"raw\" }\npcm.null { type null }\n";
    ::setenv("ALSA_CONFIG_PATH", (dir + "/asound.conf").c_str(), 1);
    ::mkdir("VOICE", 0777);
    WavSound tone;
    tone.format = WavFormat{8000, 1, 16};
    for (int i = 0; i < 8000 * 60; ++i) {
      const auto v = static_cast<int16_t>(8000 * std::sin(i * 0.3));
      tone.samples += static_cast<char>(v & 0xFF);
      tone.samples += static_cast<char>(v >> 8 & 0xFF);
    }
    std::ofstream("VOICE/cq.wav", std::ios::binary) << WavFileBytes(tone);
    std::ofstream("TEST.MSG") << "F1 SSB CQ cq.wav\n";
    Console.backend = &backend;
    ResetProgramState();
    Entry.files = ContestFilesFor("TEST");
    port = StartDummyRigctld(rigctld, dir + "/rigctld.log", {"-vvvvv", "-Z"});
    if (port == 0) return;
    StartRig(RigSetting{2, "127.0.0.1:" + std::to_string(port), 0});
    Within(5, [] { return LastRigReading().status == RigStatus::Answering; });
    LoadMessages();
    StartKeyers();
  }
  ~Station() {
    StopKeyers();
    StopRig();
    rigctld.Stop();
    Console.backend = nullptr;
    fs::current_path("/");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Seconds since midnight UTC of a trace line's "2027-01-01T00:27:49.729927-0000".
double TraceSeconds(const std::string& line) {
  const size_t t = line.find('T');
  if (t == std::string::npos || line.size() < t + 16) return -1;
  return std::stoi(line.substr(t + 1, 2)) * 3600.0 + std::stoi(line.substr(t + 4, 2)) * 60.0 +
         std::stod(line.substr(t + 7, 9));
}

double NowSecondsOfDay() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::fmod(std::chrono::duration<double>(now).count(), 86400.0);
}

// When the dummy last took PTT off, from the whole trace lines after offset
// (rigctld may be writing the last one); offset moves past them.
double LastPttOff(const std::string& log, std::streamoff& offset) {
  std::ifstream in(log, std::ios::binary);
  in.seekg(offset);
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t whole = rest.rfind('\n');
  if (whole == std::string::npos) return -1;
  offset += static_cast<std::streamoff>(whole + 1);
  std::istringstream lines(rest.substr(0, whole + 1));
  std::string line;
  double at = -1;
  bool off = false;
  while (std::getline(lines, line)) {
    if (line.find("rigctl_set_ptt: ptt=0") != std::string::npos) off = true;
    if (off && line.find("dummy_set_ptt entered") != std::string::npos) {
      at = TraceSeconds(line);
      off = false;
    }
  }
  return at;
}

// One try: F1, a moment of sound, Escape. The seconds from the key to the
// dummy's PTT off, and to rigctld's answer; a negative first figure when the
// trace's stamp was taken across a second boundary (its second and its
// microseconds come apart there), false when a step failed.
bool Try(Station& station, std::streamoff& offset, double& off, double& answered, std::string& why) {
  MessageKey(Extended(Key::F1));
  if (!Within(5, [&] { return AskRigctld(station.port, "t") == "1"; })) {
    why = "no PTT for F1";
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double keySeconds = NowSecondsOfDay();
  const auto key = std::chrono::steady_clock::now();
  MessageKey(Ordinary(Key::Escape));
  if (!Within(5, [&] { return AskRigctld(station.port, "t") == "0"; })) {
    why = "PTT stayed on after Escape";
    return false;
  }
  answered = std::chrono::duration<double>(std::chrono::steady_clock::now() - key).count();
  double at = -1;
  Within(2, [&] { return (at = LastPttOff(station.dir + "/rigctld.log", offset)) >= 0; });
  if (at < 0) {
    why = "no PTT off in rigctld's trace";
    return false;
  }
  off = at - keySeconds;
  return true;
}

void BM_EscapeToPttOff(benchmark::State& state) {
  static Station station;
  if (station.port == 0) {
    state.SkipWithError("rigctld (Debian libhamlib-utils) did not start");
    return;
  }
  static std::streamoff offset = 0;
  for (auto _ : state) {
    double off = -1, answered = 0;
    std::string why;
    // A try whose stamp straddled a second is taken again.
    for (int attempt = 0; attempt < 3 && off < 0; ++attempt) {
      if (!Try(station, offset, off, answered, why)) {
        state.SkipWithError(why.c_str());
        return;
      }
    }
    state.SetIterationTime(off);
    state.counters["answered_ms"] = answered * 1000;
  }
}
BENCHMARK(BM_EscapeToPttOff)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace
