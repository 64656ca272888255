/*
 * Queues scripted keys and signals with their arrival times and hands them out, strictly in script
 * order, once the virtual clock that WaitForInput moves has reached them.
 */
#include "console/headless.h"

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
  for (char c : text) Press(static_cast<uint8_t>(c));
  return *this;
}

HeadlessBackend& HeadlessBackend::Press(uint8_t ch) { return Press(Ordinary(ch)); }

HeadlessBackend& HeadlessBackend::Press(PcKey key) {
  events.push_back(Event{scriptMicros, key, 0});
  return *this;
}

HeadlessBackend& HeadlessBackend::Ext(uint8_t scan) { return Press(Extended(scan)); }

HeadlessBackend& HeadlessBackend::Pause(int64_t ms) {
  // A script extended during the run counts its pause from the present, not from a time already
  // past.
  if (scriptMicros < nowMicros) scriptMicros = nowMicros;
  scriptMicros += ms * 1000;
  return *this;
}

HeadlessBackend& HeadlessBackend::Signal(int sig) {
  events.push_back(Event{scriptMicros, PcKey{}, sig});
  return *this;
}

// A signal at the front holds back the keys behind it until TakeSignal removes it.
bool HeadlessBackend::TakeKey(PcKey& key) {
  if (events.empty() || events.front().signal != 0 || events.front().atMicros > nowMicros)
    return false;
  key = events.front().key;
  events.pop_front();
  return true;
}

int HeadlessBackend::TakeSignal() {
  if (events.empty() || events.front().signal == 0 || events.front().atMicros > nowMicros)
    return 0;
  int sig = events.front().signal;
  events.pop_front();
  return sig;
}

void HeadlessBackend::WaitForInput(int64_t maxMicros) {
  // No limit: up to the next event, if there is one to come.
  int64_t target = maxMicros < 0 ? -1 : nowMicros + maxMicros;
  if (!events.empty()) {
    int64_t next = events.front().atMicros;
    // At 0 with an event at 500000, a limit of 800000 stops at 500000, a limit of 200000 at
    // 200000.
    if (next > nowMicros && (target < 0 || next < target)) target = next;
  }
  if (target < 0) return;
  nowMicros = target;
  if (scriptMicros < nowMicros) scriptMicros = nowMicros;
}
