// Terminal input bytes to PC key codes.
//
// Data model: the bytes read from the terminal that do not yet form a whole
// key wait in `pending`, with the time the last of them arrived; decoded keys
// wait in `ready` until taken. Time is an input (microseconds on any monotonic
// scale), so Escape-versus-Alt is decided by the caller's clock: a lone ESC
// becomes Escape once EscapeTimeoutMicros have passed without a following
// byte, while ESC and a letter arriving together are Alt and that letter.
//
// Sequences are first reduced to one canonical form (final byte, number,
// modifier) whatever the terminal's variant (CSI or SS3, xterm modifier
// parameters, rxvt modifier finals, an ESC prefix for Alt), then looked up in
// one table. Unknown sequences are swallowed whole; bytes of 80h and above
// (UTF-8 characters whole, 8-bit meta) are ignored, since the keyboard gives
// ASCII only.
//
// Terminal strings (OSC ESC ], DCS ESC P, APC ESC _, PM ESC ^: colour and
// clipboard replies, version reports) are swallowed up to their end, ST
// (ESC \) or BEL; their 8-bit forms (DCS 90h, SOS 98h, OSC 9Dh, PM 9Eh, APC
// 9Fh) likewise, up to BEL, ESC \ or the 8-bit ST 9Ch. A 7-bit string begins
// only when its introducer comes together
// with the next byte (for DCS a parameter byte), so Alt-P typed alone is
// still Alt-P. A string whose end never comes is given up after
// MaxTerminalStringBytes, or when no byte has come for SequenceTimeoutMicros.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/keys.h"

// A lone ESC waits this long for the rest of an Alt key or a sequence.
constexpr int64_t EscapeTimeoutMicros = 25000;
// A sequence already begun (ESC [ or ESC O) waits longer for its end, so a
// sequence split by a slow link is not typed as stray characters.
constexpr int64_t SequenceTimeoutMicros = 200000;
// The longest terminal string swallowed before decoding starts afresh.
constexpr size_t MaxTerminalStringBytes = 65536;

struct KeyDecoder {
  std::string pending;          // bytes of a key not complete yet
  int64_t lastArrivalMicros = 0;
  bool skippingSequence = false;  // inside an overlong sequence, dropping to its end
  bool inString = false;          // inside a terminal string, dropping to its ST or BEL
  bool eightBitString = false;    // that string began with an 8-bit introducer
  size_t stringBytes = 0;         // bytes of that string dropped so far
  std::deque<PcKey> ready;
};

// Add bytes that arrived at nowMicros.
void FeedKeyBytes(KeyDecoder& decoder, std::string_view bytes, int64_t nowMicros);
// Take the next decoded key, if any; a pending lone ESC or half sequence whose
// timeout has passed by nowMicros is settled first.
bool NextKey(KeyDecoder& decoder, PcKey& key, int64_t nowMicros);
// Microseconds from nowMicros until pending bytes time out (0 if already due),
// or -1 when nothing is pending.
int64_t MicrosUntilKeyTimeout(const KeyDecoder& decoder, int64_t nowMicros);
