// The scoring work of one QSO and of an edit, with the shipped prefix table
// and a full-size log: the country lookup, the dupe check over 1800 QSOs,
// the rebuild after an edit (goal: under 2 ms) and the load of the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/headless.h"
#include "console/screen.h"
#include "core/reset.h"
#include "model/log_file.h"
#include "model/state.h"
#include "scoring/tally.h"
#include "ui/score_view.h"
#include "scoring/prefix_table.h"

namespace {

namespace fs = std::filesystem;

// The shipped table, found from the source tree.
std::string ShippedTablePath() {
  const char* root = std::getenv("PDLOG_SOURCE_DIR");
  const fs::path base = root ? fs::path(root) : fs::path(__FILE__).parent_path().parent_path();
  return (base / "data" / "PFXWRLD.DAT").string();
}

void LoadShippedTable() { ParsePrefixLines(ReadTextLines(ShippedTablePath()), nullptr); }

// Calls as a contest brings them: real prefixes with a number and a suffix,
// some portable, some Portuguese.
std::vector<std::string> ContestCalls(size_t count) {
  std::vector<std::string> prefixes;
  for (const PrefixEntry& e : PrefixTable.entries)
    if (!e.prefix.empty() && e.prefix.find(' ') == std::string::npos) prefixes.push_back(e.prefix);
  std::mt19937 random(20260610);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const char* const portugal[] = {"CT1", "CT2", "CS7", "CT3", "CU2", "CR5"};
  std::vector<std::string> calls;
  while (calls.size() < count) {
    std::string call;
    if (random() % 5 == 0) {
      call = portugal[random() % std::size(portugal)];
    } else {
      call = prefixes[random() % prefixes.size()];
      if (call.back() < '0' || call.back() > '9') call += static_cast<char>('0' + random() % 10);
    }
    for (int i = 0; i < 2 + static_cast<int>(random() % 2); ++i) call += letters[random() % 26];
    switch (random() % 10) {
      case 0: call += "/P"; break;
      case 1: call = "DL/" + call; break;
      case 2: call += "/QRP"; break;
      default: break;
    }
    calls.push_back(call.substr(0, 14));
  }
  return calls;
}

// A log of logged QSOs over the five contest bands; the entry line is the new one.
void FullLog(HeadlessBackend& keys, uint16_t logged) {
  Console.backend = &keys;
  ResetProgramState();
  LoadShippedTable();
  Log.LogCapacity = MaxLogCapacity;
  AllocateLog();
  const std::vector<std::string> calls = ContestCalls(logged);
  const char* const districts[] = {"LX", "PT", "BR", "AV", "FR", "MD", "AC", "ST"};
  for (uint16_t k = 1; k <= logged; ++k) {
    QsoRecord& q = Slot(k);
    q.CALL = calls[k - 1];
    q.BAND = BandText[2 + k % 5];
    q.DATE = "140626";
    q.UTC = "1200";
    q.RS = "59";
    q.RR = "59";
    const uint8_t points = LookupCountry(q.CALL.view()).points;
    q.P = points;
    if (points == 6)
      q.NRR = districts[k % std::size(districts)];
    else
      q.NRR = QsoNumberText(k).substr(1);
  }
  Log.NewQsoNr = Log.CurrentQsoNr = static_cast<uint16_t>(logged + 1);
  Entry.EntryRow = 11;
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
}

void BM_LookupCountry(benchmark::State& state) {
  ResetProgramState();
  LoadShippedTable();
  const std::vector<std::string> calls = ContestCalls(4096);
  size_t i = 0;
  for (auto _ : state) {
    Country found = LookupCountry(calls[i++ & 4095]);
    benchmark::DoNotOptimize(found.dxcc.data());
    benchmark::DoNotOptimize(found.points);
  }
}
BENCHMARK(BM_LookupCountry);

void BM_CheckDupeOn1800Qsos(benchmark::State& state) {
  HeadlessBackend keys;
  FullLog(keys, MaxLogCapacity);
  // A station worked on three bands, the last time on this one.
  Slot(100).CALL = "CT1ABC";
  Slot(900).CALL = "CT1ABC/P";
  Slot(1795).CALL = "CT1ABC";
  QsoRecord& line = Slot(Log.CurrentQsoNr);
  line.CALL = "CT1ABC";
  line.BAND = Slot(1795).BAND.view();
  for (auto _ : state) benchmark::DoNotOptimize(CheckDupe(line.CALL.view(), line.BAND.view()));
  Console.backend = nullptr;
}
BENCHMARK(BM_CheckDupeOn1800Qsos)->Unit(benchmark::kMicrosecond);

void BM_RecomputeScoringOf1800Qsos(benchmark::State& state) {
  HeadlessBackend keys;
  FullLog(keys, MaxLogCapacity);
  // The edited QSO is on the entry row of the log window.
  Log.CurrentQsoNr = 900;
  for (auto _ : state) {
    RecomputeScoring(900);
    benchmark::DoNotOptimize(ContestTally.Points(4));
  }
  Console.backend = nullptr;
}
BENCHMARK(BM_RecomputeScoringOf1800Qsos)->Unit(benchmark::kMillisecond);

void BM_LoadPrefixTable(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("pdlog-bench-pfx-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::copy_file(ShippedTablePath(), dir / PrefixFileName, fs::copy_options::overwrite_existing);
  fs::current_path(dir);
  HeadlessBackend keys;
  Console.backend = &keys;
  ResetProgramState();
  for (auto _ : state) {
    LoadPrefixTable();
    benchmark::DoNotOptimize(PrefixTable.entries.data());
  }
  state.counters["prefixes"] = static_cast<double>(PrefixTable.entries.size());
  Console.backend = nullptr;
  fs::current_path(old);
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadPrefixTable)->Unit(benchmark::kMillisecond);

}  // namespace
