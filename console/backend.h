// What the console needs from a terminal: a place to show the virtual screen,
// decoded keys, a monotonic clock, the system's UTC clock, and signals.
// Two implementations: the ncurses terminal and the headless test backend.
#pragma once

#include <cstdint>

#include "console/keys.h"

struct ConsoleState;

struct Backend {
  virtual ~Backend() = default;
  virtual void Begin() {}  // take over the terminal
  virtual void End() {}    // give it back as it was; safe to call twice
  // Mirror the virtual screen (only changed cells need to be sent).
  virtual void Present(const ConsoleState&) {}
  // A key that has arrived, if any; never blocks.
  virtual bool TakeKey(PcKey& key) = 0;
  // Block until input may have arrived, maxMicros passed (no limit when
  // negative) or a signal came.
  virtual void WaitForInput(int64_t maxMicros) = 0;
  // Block until micros passed or a signal came; input waits to be read.
  virtual void Sleep(int64_t micros) { WaitForInput(micros); }
  virtual int64_t MonotonicMicros() = 0;
  virtual int64_t SystemUtcSeconds() = 0;  // seconds since 1970-01-01 UTC
  // Ring the terminal's bell (BEL), with the next mirrored screen.
  virtual void Bell() {}
  // An end signal (SIGHUP, SIGTERM, SIGINT) that arrived since the last call, or 0.
  virtual int TakeSignal() { return 0; }
  // True when no key will ever come again (a used-up test script).
  virtual bool InputExhausted() { return false; }
};
