// A headless script held at marked places until a worker thread (the radio,
// a network peer), which runs in real time, has got there.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/headless.h"

// The headless script, held at the places a test marks until the radio
// worker (which runs in real time) has got there. While held, the virtual
// clock goes on, so the ticks that bring the radio to the screen come.
struct PacedBackend : Backend {
  explicit PacedBackend(HeadlessBackend& keys) : keys(keys) {}

  struct Gate {
    size_t before;  // the number of scripted events to take first
    std::function<bool()> open;
  };

  bool Held() {
    const size_t taken = total - keys.events.size();
    for (Gate& g : gates) {
      if (g.before != taken || !g.open) continue;
      if (g.open()) {
        g.open = nullptr;
        continue;
      }
      if (std::chrono::steady_clock::now() - heldSince() > std::chrono::seconds(3)) {
        ADD_FAILURE() << "the worker did not get there before event " << taken;
        g.open = nullptr;
        continue;
      }
      return true;
    }
    holding = false;
    return false;
  }
  std::chrono::steady_clock::time_point heldSince() {
    if (!holding) {
      holding = true;
      since = std::chrono::steady_clock::now();
    }
    return since;
  }

  bool TakeKey(PcKey& key) override { return !Held() && keys.TakeKey(key); }
  void Bell() override { keys.Bell(); }
  void WaitForInput(int64_t maxMicros) override {
    if (!Held()) return keys.WaitForInput(maxMicros);
    keys.nowMicros += maxMicros;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int64_t MonotonicMicros() override { return keys.MonotonicMicros(); }
  int64_t SystemUtcSeconds() override { return keys.SystemUtcSeconds(); }
  int TakeSignal() override { return Held() ? 0 : keys.TakeSignal(); }
  bool InputExhausted() override { return !Held() && keys.InputExhausted(); }

  HeadlessBackend& keys;
  std::vector<Gate> gates;
  size_t total = 0;
  bool holding = false;
  std::chrono::steady_clock::time_point since;
};
