#include "console/input.h"

#include <vector>

#include "console/backend.h"
#include "console/program_end.h"
#include "console/screen.h"

namespace {

Backend& Be() { return *Console.backend; }

void CheckSignal() {
  int sig = Be().TakeSignal();
  if (sig != 0 && Console.signalHandler) Console.signalHandler(sig);
}

// Microseconds until the tick pump next has to run for the screen: the tick
// the handler asked to be woken at (by default the next one), or -1 without
// a handler, when only a key can change anything.
int64_t MicrosToNextWake() {
  if (!Console.tickHandler) return -1;
  const int64_t tick = Console.wakeTick > Console.ticksDone ? Console.wakeTick : Console.ticksDone + 1;
  const double at = tick / TicksPerSecond * 1e6;
  const int64_t due = Console.tickEpochMicros + static_cast<int64_t>(at) + 1;
  const int64_t left = due - Be().MonotonicMicros();
  return left < 1 ? 1 : left;
}

bool TakeWaitingKey(PcKey& key) {
  PumpTicks();
  CheckSignal();
  return Be().TakeKey(key);
}

}  // namespace

void ActOnSignals() {
  if (Console.backend) CheckSignal();
}

void PumpTicks() {
  if (!Console.tickHandler || !Console.backend) return;
  int64_t elapsed = Be().MonotonicMicros() - Console.tickEpochMicros;
  auto due = static_cast<int64_t>(elapsed / 1e6 * TicksPerSecond);
  while (Console.ticksDone < due && Console.tickHandler) {
    ++Console.ticksDone;
    Console.tickHandler();
  }
}

void PresentScreen() {
  if (Console.backend) Be().Present(Console);
}

void RingBell() {
  if (Console.backend && !Console.bellOff) Be().Bell();
}

void RefuseInput() {
  RingBell();
  // Typed after the refused key and before the bell was heard, they were
  // meant for something else: in the field asked for again they would be
  // logged where the operator did not mean them.
  while (Console.backend && KeyPressed()) GetKey();
}

PcKey GetKey() {
  if (Console.scanPending) {
    Console.scanPending = false;
    return Extended(Console.pendingScan);
  }
  if (Console.lookaheadFull) {
    Console.lookaheadFull = false;
    return Console.lookahead;
  }
  PcKey key;
  for (;;) {
    if (TakeWaitingKey(key)) return key;
    if (Be().InputExhausted()) throw ProgramExit{ScriptEndedStatus, {}};
    PresentScreen();
    Be().WaitForInput(MicrosToNextWake());
  }
}

uint8_t ReadKey() {
  if (Console.scanPending) {
    Console.scanPending = false;
    return Console.pendingScan;
  }
  PcKey key = GetKey();
  if (key.extended()) {
    Console.scanPending = true;
    Console.pendingScan = key.scan;
    return 0;
  }
  return key.ch;
}

namespace {

// KeyPressed without mirroring the screen.
bool KeyWaiting() {
  if (Console.scanPending || Console.lookaheadFull) return true;
  if (TakeWaitingKey(Console.lookahead)) {
    Console.lookaheadFull = true;
    return true;
  }
  return false;
}

}  // namespace

bool KeyPressed() {
  if (Console.scanPending || Console.lookaheadFull) return true;
  PresentScreen();
  return KeyWaiting();
}

namespace {

enum class EscapeKey { Erases, GivesUpWhenEmpty, GivesUp };

// ReadLine; Escape erases the line, or gives up (gaveUp set) on an empty line
// or at once.
std::string ReadLineUntil(int capacity, EscapeKey escape, bool& gaveUp) {
  gaveUp = false;
  std::string line;
  // Where each character was echoed: a line may wrap at the window's edge (or
  // scroll it at the last cell), and erasing must find the characters again.
  struct Place {
    int x, y;
  };
  std::vector<Place> echoed;
  auto eraseLast = [&] {
    const Place at = echoed.back();
    echoed.pop_back();
    line.pop_back();
    if (at.y < 1) return;  // scrolled out of the window already
    const TextWindowState& w = Console.window;
    PutCell(w.x1 + at.x - 1, w.y1 + at.y - 1, Cell{' ', w.attr});
    GotoXY(at.x, at.y);
  };
  for (;;) {
    PcKey key = GetKey();
    if (key.extended()) continue;
    if (key.ch == '\r') break;
    if (key.ch == Key::Backspace) {
      if (!line.empty()) eraseLast();
    } else if (key.ch == Key::Escape) {
      if (escape == EscapeKey::GivesUp ||
          (escape == EscapeKey::GivesUpWhenEmpty && line.empty())) {
        gaveUp = true;
        return {};
      }
      while (!line.empty()) eraseLast();
    } else if (key.ch >= 0x20 && static_cast<int>(line.size()) < capacity) {
      const Place at{WhereX(), WhereY()};
      const bool scrolls = at.x == WindowWidth() && at.y == WindowHeight();
      line += static_cast<char>(key.ch);
      WriteChar(static_cast<char>(key.ch));
      if (scrolls)
        for (Place& p : echoed) --p.y;
      echoed.push_back(scrolls ? Place{at.x, at.y - 1} : at);
    }
  }
  WriteLine();
  return line;
}

}  // namespace

std::string ReadLine(int capacity) {
  bool gaveUp = false;
  return ReadLineUntil(capacity, EscapeKey::Erases, gaveUp);
}

bool ReadLineOrGiveUp(int capacity, std::string& line) {
  bool gaveUp = false;
  line = ReadLineUntil(capacity, EscapeKey::GivesUpWhenEmpty, gaveUp);
  return !gaveUp;
}

bool ReadLineOrEscape(int capacity, std::string& line) {
  bool gaveUp = false;
  line = ReadLineUntil(capacity, EscapeKey::GivesUp, gaveUp);
  return !gaveUp;
}

std::optional<uint16_t> ReadNumber() {
  std::string text = ReadLine(5);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  if (i == end) return std::nullopt;
  unsigned long n = 0;
  for (size_t k = i; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned long>(text[k] - '0');
    if (n > 65535) return std::nullopt;
  }
  return static_cast<uint16_t>(n);
}

void WaitMilliseconds(int ms) {
  const int64_t until = Be().MonotonicMicros() + static_cast<int64_t>(ms) * 1000;
  PresentScreen();
  // Keys wait to be read; the handler's ticks run when it asked to be woken
  // and when the wait ends.
  for (;;) {
    PumpTicks();
    CheckSignal();
    const int64_t left = until - Be().MonotonicMicros();
    if (left <= 0) return;
    const int64_t wake = MicrosToNextWake();
    Be().Sleep(wake >= 0 && wake < left ? wake : left);
  }
}

bool WaitMillisecondsOrKey(int ms) {
  const int64_t until = Be().MonotonicMicros() + static_cast<int64_t>(ms) * 1000;
  for (;;) {
    if (KeyWaiting()) return true;  // runs the due ticks
    const int64_t left = until - Be().MonotonicMicros();
    if (left <= 0) return false;
    // What the ticks changed goes out now, not a wake-up later; at the end
    // the caller draws on.
    PresentScreen();
    const int64_t wake = MicrosToNextWake();
    Be().WaitForInput(wake >= 0 && wake < left ? wake : left);
  }
}

void InstallTickHandler(void (*handler)()) {
  Console.tickHandler = handler;
  Console.ticksDone = 0;
  Console.wakeTick = 0;
  Console.wakeAskedOn = -1;
  Console.tickEpochMicros = Console.backend ? Be().MonotonicMicros() : 0;
}

void RemoveTickHandler() { Console.tickHandler = nullptr; }

void WakeInTicks(int ticks) {
  const int64_t at = Console.ticksDone + (ticks < 1 ? 1 : ticks);
  // Several parts of one handler may ask on the same tick: the earliest holds.
  if (Console.wakeAskedOn == Console.ticksDone && Console.wakeTick <= at) return;
  Console.wakeTick = at;
  Console.wakeAskedOn = Console.ticksDone;
}
