// The headless backend: a script of keys, pauses and signals on a virtual
// clock, for tests that drive the whole program and read the cells.
//
// Each scripted event arrives at a virtual time; a key is available once the
// virtual clock has reached it. Waiting advances the clock to the next event.
// When the script is used up and the program waits for a key, the run ends
// with ScriptEndedStatus.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "console/backend.h"

struct HeadlessBackend : Backend {
  struct Event {
    int64_t atMicros;
    PcKey key;
    int signal = 0;  // a signal instead of a key
  };

  int64_t nowMicros = 0;
  int64_t scriptMicros = 0;  // time at which the next scripted event arrives
  int64_t utcEpochSeconds = 1781438400;  // 2026-06-14 12:00:00 UTC at virtual time 0
  std::deque<Event> events;
  int presents = 0;
  int bells = 0;

  // Script building, in order.
  HeadlessBackend& Type(std::string_view text);  // ordinary characters
  HeadlessBackend& Press(uint8_t ch);
  HeadlessBackend& Press(PcKey key);
  HeadlessBackend& Ext(uint8_t scan);
  HeadlessBackend& Pause(int64_t ms);
  HeadlessBackend& Signal(int sig);

  bool TakeKey(PcKey& key) override;
  void WaitForInput(int64_t maxMicros) override;
  int64_t MonotonicMicros() override { return nowMicros; }
  int64_t SystemUtcSeconds() override { return utcEpochSeconds + nowMicros / 1000000; }
  int TakeSignal() override;
  bool InputExhausted() override { return events.empty(); }
  void Present(const ConsoleState&) override { ++presents; }
  void Bell() override { ++bells; }
};
