// The super check partial's list: reading and indexing the shipped MASTER.SCP
// (goal: under 10 ms) and one search for the live list, the first 24 calls
// holding a typed text (goal: under 50 us).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "console/files.h"
#include "scoring/master_scp.h"

namespace {

const char* const ShippedFile = "/usr/share/hamradio-files/MASTER.SCP";

void BM_LoadAndIndexMasterScp(benchmark::State& state) {
  if (!FileExists(ShippedFile)) {
    state.SkipWithError("hamradio-files is not installed");
    return;
  }
  for (auto _ : state) {
    ParseMasterScp(ReadWholeFile(ShippedFile));
    IndexMasterScp();
    benchmark::DoNotOptimize(MasterScpCount());
  }
  state.counters["calls"] = MasterScpCount();
}
BENCHMARK(BM_LoadAndIndexMasterScp)->Unit(benchmark::kMillisecond);

// Texts as an operator types them: the first 2 to 6 characters of a call or a
// piece from its middle, taken from the file itself.
std::vector<std::string> TypedTexts() {
  std::vector<std::string> texts;
  std::mt19937 random(14);
  for (int k = 0; k < 512; ++k) {
    const std::string_view call = MasterScpCall(static_cast<uint32_t>(random() % MasterScpCount()));
    const size_t n = 2 + random() % 5;
    if (call.size() < n) continue;
    const size_t at = k % 2 == 0 ? 0 : random() % (call.size() - n + 1);
    texts.emplace_back(call.substr(at, n));
  }
  return texts;
}

template <size_t MinLength, size_t MaxLength>
void BM_SearchMasterScp(benchmark::State& state) {
  if (!FileExists(ShippedFile)) {
    state.SkipWithError("hamradio-files is not installed");
    return;
  }
  ParseMasterScp(ReadWholeFile(ShippedFile));
  std::vector<std::string> texts;
  for (std::string& t : TypedTexts())
    if (t.size() >= MinLength && t.size() <= MaxLength) texts.push_back(std::move(t));
  size_t k = 0;
  for (auto _ : state) {
    int shown = 0;
    ForEachMasterScpMatch(texts[k++ % texts.size()], [&](std::string_view call) {
      benchmark::DoNotOptimize(call.data());
      return ++shown < 24;
    });
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_SearchMasterScp<2, 2>)->Name("BM_SearchMasterScp/2chars")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchMasterScp<3, 3>)->Name("BM_SearchMasterScp/3chars")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchMasterScp<4, 6>)->Name("BM_SearchMasterScp/4to6chars")->Unit(benchmark::kMicrosecond);

// The slowest kind of text: one whose rarest piece of three is common but
// which few calls hold whole, so most candidates are looked at and dropped.
void BM_SearchMasterScpWorstOfFile(benchmark::State& state) {
  if (!FileExists(ShippedFile)) {
    state.SkipWithError("hamradio-files is not installed");
    return;
  }
  ParseMasterScp(ReadWholeFile(ShippedFile));
  // Of every piece of 4 to 6 characters of the file's calls, the one whose
  // search looks at the most calls before it has 24 or runs out.
  std::string worst;
  size_t most = 0;
  for (uint32_t i = 0; i < MasterScpCount(); ++i) {
    const std::string_view call = MasterScpCall(i);
    for (size_t n = 4; n <= 6; ++n)
      for (size_t at = 0; at + n <= call.size(); ++at) {
        const std::string_view t = call.substr(at, n);
        const ScpCandidates c = MasterScpCandidates(t);
        if (static_cast<size_t>(c.end - c.begin) <= most) continue;
        // A list's bytes are at least its calls: a shorter one cannot be the worst.
        size_t looked = 0, found = 0;
        ForEachMasterScpCandidate(c, [&](uint32_t i) {
          ++looked;
          if (MasterScpCall(i).find(t) != std::string_view::npos) ++found;
          return found < 24;
        });
        if (looked > most) {
          most = looked;
          worst = std::string(t);
        }
      }
  }
  for (auto _ : state) {
    int shown = 0;
    ForEachMasterScpMatch(worst, [&](std::string_view) { return ++shown < 24; });
    benchmark::DoNotOptimize(shown);
  }
  state.SetLabel(worst);
  state.counters["candidates"] = static_cast<double>(most);
}
BENCHMARK(BM_SearchMasterScpWorstOfFile)->Unit(benchmark::kMicrosecond);

}  // namespace
