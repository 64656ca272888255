// The live partial list under the CALL field, searched after every key that
// changes the call, on a full log of 1800 QSOs (goal: under 50 us a search);
// and the search with the list drawn, for comparison.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/headless.h"
#include "console/screen.h"
#include "core/reset.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "ui/district_lists.h"
#include "ui/screen_regions.h"

namespace {

// Calls as a contest brings them: a prefix, a digit, two or three letters,
// some portable.
std::vector<std::string> ContestCalls(size_t count) {
  const char* const prefixes[] = {"DL", "DK", "F", "G", "M", "K", "W", "N", "EA", "I",
                                  "OK", "SP", "HA", "YO", "LZ", "UA", "JA", "VK", "PY", "CT",
                                  "CS", "CU", "ON", "PA", "OE", "HB9", "OH", "SM", "LA", "OZ"};
  std::mt19937 random(20260610);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> calls;
  while (calls.size() < count) {
    std::string call = prefixes[random() % std::size(prefixes)];
    if (call.back() < '0' || call.back() > '9') call += static_cast<char>('0' + random() % 10);
    for (int i = 0; i < 2 + static_cast<int>(random() % 2); ++i) call += letters[random() % 26];
    if (random() % 10 == 0) call += "/P";
    calls.push_back(call);
  }
  return calls;
}

void FullLog(HeadlessBackend& keys) {
  Console.backend = &keys;
  ResetProgramState();
  Log.LogCapacity = MaxLogCapacity;
  AllocateLog();
  const std::vector<std::string> calls = ContestCalls(MaxLogCapacity);
  for (uint16_t k = 1; k <= MaxLogCapacity; ++k) Slot(k).CALL = calls[k - 1];
  Log.NewQsoNr = Log.CurrentQsoNr = static_cast<uint16_t>(MaxLogCapacity + 1);
  SelectLogWindow();
}

// The texts an operator has typed: one that is nowhere in the log, so the
// whole log is searched, a rare one, and a common one that fills the list
// early.
void LiveTexts(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Arg(2);
}
const char* const Texts[] = {"QQ9ZZ", "A1B", "DL"};

void BM_LivePartialMatches1800(benchmark::State& state) {
  HeadlessBackend keys;
  FullLog(keys);
  const std::string text = Texts[state.range(0)];
  int found = 0;
  for (auto _ : state) {
    const LiveMatches m = LivePartialMatches(text);
    found = m.count;
    benchmark::DoNotOptimize(m.qso.data());
  }
  state.SetLabel(text);
  state.counters["calls"] = found;
  Console.backend = nullptr;
}
BENCHMARK(BM_LivePartialMatches1800)->Apply(LiveTexts)->Unit(benchmark::kMicrosecond);

void BM_LivePartialListDrawn1800(benchmark::State& state) {
  HeadlessBackend keys;
  FullLog(keys);
  const std::string text = Texts[state.range(0)];
  for (auto _ : state) {
    LivePartialList(text);
    benchmark::DoNotOptimize(Console.cells.data());
  }
  state.SetLabel(text);
  Console.backend = nullptr;
}
BENCHMARK(BM_LivePartialListDrawn1800)->Apply(LiveTexts)->Unit(benchmark::kMicrosecond);

// The same with the shipped MASTER.SCP filling the places the log leaves
// (goal: under 50 us a search, the list drawn).
void BM_LiveListWithMasterScp1800(benchmark::State& state) {
  const char* const file = "/usr/share/hamradio-files/MASTER.SCP";
  if (!FileExists(file)) {
    state.SkipWithError("hamradio-files is not installed");
    return;
  }
  HeadlessBackend keys;
  FullLog(keys);
  ParseMasterScp(ReadWholeFile(file));
  const std::string text = Texts[state.range(0)];
  int found = 0;
  for (auto _ : state) {
    LivePartialList(text);
    benchmark::DoNotOptimize(Console.cells.data());
  }
  const LiveMatches m = LiveListMatches(text);
  found = m.count + m.scpCount;
  state.SetLabel(text);
  state.counters["calls"] = found;
  Console.backend = nullptr;
}
BENCHMARK(BM_LiveListWithMasterScp1800)->Apply(LiveTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
