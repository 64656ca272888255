// Test-only: one station of a shared contest as a process of its own. It runs
// the whole program in DIR on a backend that types QSOs at a pace, on the
// real clocks (the link works in real time), then waits until its merged log
// holds EXPECT QSOs and the link has settled, writes what it holds and quits.
//
//   pdlog_share_station DIR CONTEST URL STATION|--follow TOTAL EXPECT [PACE_US] [edit-wipe]
//
// A station started again after a kill types on from the QSOs its .LOG holds.
// It leaves DIR/result.txt ("STATION QSOS CHECKSUM", or "TIMEOUT ...") and
// DIR/merged.txt (one line per QSO of the merged log: id, call, band, NRR).
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "core/program.h"
#include "core/share.h"
#include "model/shared_log.h"
#include "model/state.h"
#include "net/share_link.h"
#include "scoring/tally.h"

namespace {

constexpr int64_t SettleTimeoutMicros = 120'000'000;

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Letters(unsigned n, int count) {
  std::string s;
  for (int i = 0; i < count; ++i, n /= 26) s += static_cast<char>('A' + n % 26);
  return s;
}

struct StationBackend : Backend {
  std::string station;
  int total = 0, expect = 0;
  int64_t paceMicros = 2000, nextKeyAt = 0, settleSince = 0;
  bool editWipe = false;
  int phase = 0;  // 0 start-up, 1 logging, 2 settling, 3 quitting
  std::deque<PcKey> keys;

  void Type(const std::string& text) {
    for (char c : text) keys.push_back(Ordinary(static_cast<uint8_t>(c)));
  }
  void Press(uint8_t ch, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back(Ordinary(ch));
  }

  // QSO n of this station: a call of its own (a CT call with a district every
  // fifth QSO), RS and RR as they come, a serial or a district as NRR.
  void TypeQso(int n) {
    unsigned seed = static_cast<unsigned>(n) * 7919u;
    for (char c : station) seed = seed * 31u + static_cast<unsigned char>(c);
    const bool portuguese = n % 5 == 0;
    static const char* const prefixes[] = {"DL", "F", "G", "I", "EA", "OK", "SP", "W"};
    const std::string call = portuguese ? "CT" + std::to_string(1 + n % 9) + Letters(seed, 3)
                                        : prefixes[n % 8] + std::to_string(n % 10) + Letters(seed, 3);
    Type(call);
    Press(Key::Enter, 3);
    const auto& districts = ActiveRules().districts;
    Type(portuguese ? std::string(districts[n % districts.size()].code)
                    : std::to_string(100 + n % 900));
    Press(Key::Enter);
  }

  void WriteResult(bool settled) {
    std::ofstream merged("merged.txt", std::ios::trunc);
    size_t count = 0;
    for (const MergedQso& m : MergedLog()) {
      merged << (m.station.empty() ? station : m.station) << ":" << m.number << " "
             << m.record->CALL.view() << " " << m.record->BAND.view() << " " << m.record->NRR.view()
             << "\n";
      ++count;
    }
    std::ofstream result("result.txt", std::ios::trunc);
    result << (settled ? "" : "TIMEOUT ") << station << " " << count << " " << MergedLogChecksum()
           << "\n";
  }

  void Refill() {
    if (phase == 0) {
      Press(Key::Space);   // the prefix table's load screen
      Press(Key::Escape);  // the help
      Press(Key::Enter, 2);  // the clock dialog's time and date
      phase = 1;
      return;
    }
    if (phase == 1) {
      const int stored = Log.NewQsoNr - 1;
      if (Options.follow || stored >= total) {
        if (editWipe && !Options.follow) {
          // The QSO before the last gets another call; the last one is wiped.
          keys.push_back(Extended(Key::Up));
          keys.push_back(Extended(Key::Up));
          Press(Key::Backspace, 14);
          Type("DL0EDIT");
          Press(Key::Enter, 4);
          Press(Key::Backspace, 14);
          Press(Key::Enter);
          keys.push_back(Extended(Key::CtrlEnd));
        }
        phase = 2;
        settleSince = SteadyMicros();
        return;
      }
      TypeQso(stored + 1);
      return;
    }
    if (phase == 2) {
      const bool full = expect < 0 || static_cast<int>(MergedLog().size()) == expect;
      const bool settled = full && (Options.follow || ShareSettled());
      if (!settled && SteadyMicros() - settleSince < SettleTimeoutMicros) return;
      WriteResult(settled);
      Type("QUIT");
      Press(Key::Enter);
      Press('Y');
      phase = 3;
    }
  }

  bool TakeKey(PcKey& key) override {
    if (keys.empty()) Refill();
    if (keys.empty() || SteadyMicros() < nextKeyAt) return false;
    key = keys.front();
    keys.pop_front();
    nextKeyAt = SteadyMicros() + paceMicros;
    return true;
  }
  void WaitForInput(int64_t maxMicros) override {
    const int64_t wait = maxMicros < 0 || maxMicros > 1000 ? 1000 : maxMicros;
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
  }
  int64_t MonotonicMicros() override { return SteadyMicros(); }
  int64_t SystemUtcSeconds() override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::cerr << "usage: pdlog_share_station DIR CONTEST URL STATION|--follow TOTAL EXPECT "
                 "[PACE_US] [edit-wipe]\n";
    return 2;
  }
  if (::chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  StationBackend backend;
  const std::string who = argv[4];
  std::vector<std::string> args = {"--scp", "off", "--share", argv[3]};
  if (who == "--follow") {
    args.push_back("--follow");
    backend.station = "FOLLOWER";
  } else {
    args.insert(args.end(), {"--station", who});
    backend.station = who;
  }
  args.push_back(argv[2]);
  backend.total = std::stoi(argv[5]);
  backend.expect = std::stoi(argv[6]);
  if (argc > 7) backend.paceMicros = std::stoll(argv[7]);
  backend.editWipe = argc > 8 && std::string(argv[8]) == "edit-wipe";
  const int parsed = ParseCommandLine(args, std::cout, std::cerr);
  if (parsed >= 0) return parsed;
  const int status = RunProgram(backend, std::cerr);
  // As pdlog ends: not under a link's worker still in the NATS library.
  if (ShareWorkersRunning()) {
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
  }
  return status;
}
