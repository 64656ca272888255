// Keys, line input and the tick pump.
//
// Every wait for a key, every key test and WaitMilliseconds run the installed
// tick handler once for each timer tick (PC rate, 1193182/65536 per second)
// that has come due on the backend's monotonic clock, and mirror the screen.
// Nothing runs concurrently with the program. A wait for a key sleeps until a
// key comes or the tick the handler named with WakeInTicks (by default the
// next one), so an idle program wakes only when the screen is to change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/keys.h"

constexpr double TicksPerSecond = 1193182.0 / 65536.0;

// Read one key without echo: the character, or 0 and then the scan code on the
// next call for an extended key. Waits for a key.
uint8_t ReadKey();
// Read one whole key (an extended key as ch 0 and its scan code).
PcKey GetKey();
// True when a key is waiting (does not wait).
bool KeyPressed();

// Line input with echo at the cursor: printable characters up to capacity,
// Backspace erases, Escape erases the line, Enter ends it.
std::string ReadLine(int capacity);
// The same, but Escape on an empty line gives up: false, and line empty.
bool ReadLineOrGiveUp(int capacity, std::string& line);
// The same, but Escape gives up whatever has been typed.
bool ReadLineOrEscape(int capacity, std::string& line);
// The same, read as an unsigned 16-bit number; none for input that is not one.
std::optional<uint16_t> ReadNumber();

// Act on an end signal (SIGHUP, SIGTERM, SIGINT) that has come, as every
// wait for a key does: for long work between waits, such as the loads.
void ActOnSignals();

void WaitMilliseconds(int ms);
// The same wait, ended early when a key is waiting; the key stays to be read.
// True when a key ended it.
bool WaitMillisecondsOrKey(int ms);

// The timer-tick hook: handler runs once per due tick from now on.
void InstallTickHandler(void (*handler)());
void RemoveTickHandler();
// Run the handler for every tick that has come due (called by the waits).
void PumpTicks();
// Called by the tick handler: its next change to the screen comes in this
// many ticks (counted from the tick it is running for), so a wait for a key
// need not wake before. Ticks in between still all run, when the pump next
// does. Asked for anew on every tick, as the default is the next tick; of
// several asks on one tick the earliest holds.
void WakeInTicks(int ticks);

// Mirror the virtual screen to the backend now.
void PresentScreen();
// Ring the terminal's bell once (a refused input), unless the bell is off.
void RingBell();
// A refused key: the bell, and the keys typed ahead dropped.
void RefuseInput();
