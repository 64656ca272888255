#include "console/key_decoder.h"

#include <vector>

#include "console/text.h"

namespace {

constexpr uint8_t Esc = 0x1B;

// Keys a terminal sequence names, before its modifier is applied.
enum class TermKey : uint8_t {
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// A sequence in canonical form: the final byte alone for the letter forms
// (CSI A, SS3 A and CSI 1;5A are all "A"), the number and "~" for the
// vt220 forms (CSI 5~ and CSI 5;5~ are "5~"), "[" and the letter for the
// Linux console's function keys (ESC [ [ A).
struct SequenceEntry {
  const char* canonical;
  TermKey key;
};

constexpr SequenceEntry SequenceTable[] = {
    // xterm, tmux, screen, VTE, konsole, rxvt, Linux console: cursor keys (CSI; SS3 in
    // application mode)
    {"A", TermKey::Up}, {"B", TermKey::Down}, {"C", TermKey::Right}, {"D", TermKey::Left},
    // xterm, VTE, konsole: Home and End
    {"H", TermKey::Home}, {"F", TermKey::End},
    // xterm, tmux, VTE, konsole: F1-F4 (SS3 P..S; CSI 1;5P with a modifier)
    {"P", TermKey::F1}, {"Q", TermKey::F2}, {"R", TermKey::F3}, {"S", TermKey::F4},
    // tmux, screen, Linux console, PuTTY (vt220 Find and Select): Home and End
    {"1~", TermKey::Home}, {"4~", TermKey::End},
    // rxvt, urxvt: Home and End
    {"7~", TermKey::Home}, {"8~", TermKey::End},
    // every vt220-style terminal: the editing keys
    {"2~", TermKey::Ins}, {"3~", TermKey::Del}, {"5~", TermKey::PgUp}, {"6~", TermKey::PgDn},
    // rxvt, urxvt, PuTTY, xterm-r6: F1-F4
    {"11~", TermKey::F1}, {"12~", TermKey::F2}, {"13~", TermKey::F3}, {"14~", TermKey::F4},
    // xterm, tmux, screen, VTE, rxvt, Linux console: F5-F12
    {"15~", TermKey::F5}, {"17~", TermKey::F6}, {"18~", TermKey::F7}, {"19~", TermKey::F8},
    {"20~", TermKey::F9}, {"21~", TermKey::F10}, {"23~", TermKey::F11}, {"24~", TermKey::F12},
    // Linux console: F1-F5
    {"[A", TermKey::F1}, {"[B", TermKey::F2}, {"[C", TermKey::F3}, {"[D", TermKey::F4},
    {"[E", TermKey::F5},
};

// The PC BIOS scan codes of each key: alone, with Shift, Ctrl, Alt (0: no such key).
struct PcScans {
  uint8_t plain, shift, ctrl, alt;
};

constexpr PcScans PcScanTable[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};

enum class Mod { Plain, Shift, Ctrl, Alt, Other };

// The xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8), with an
// ESC prefix counting as Alt. Combinations have no PC code of their own,
// except that shiftFolds lets Shift add nothing to Ctrl or Alt (a letter).
Mod ModOf(int param, bool altPrefix, bool shiftFolds = false) {
  int bits = param > 1 ? (param - 1) & ~0xC0 : 0;  // kitty adds Caps Lock 64, Num Lock 128
  if (altPrefix) {
    if (bits & 2) return Mod::Other;
    bits |= 2;
  }
  if (shiftFolds && (bits & 6) != 0) bits &= ~1;
  switch (bits) {
    case 0: return Mod::Plain;
    case 1: return Mod::Shift;
    case 2: return Mod::Alt;
    case 4: return Mod::Ctrl;
    default: return Mod::Other;
  }
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
uint8_t Upper(uint8_t c) { return static_cast<uint8_t>(UpperCaseChar(static_cast<char>(c))); }

// The Alt scan code of a letter or digit: the PC keyboard rows.
uint8_t AltScan(uint8_t c) {
  static constexpr std::string_view Rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr uint8_t RowStart[] = {0x10, 0x1E, 0x2C};
  if (c == '0') return Key::Alt0;
  if (IsDigit(c)) return static_cast<uint8_t>(Key::Alt1 + (c - '1'));
  c = Upper(c);
  for (int r = 0; r < 3; ++r) {
    size_t at = Rows[r].find(static_cast<char>(c));
    if (at != std::string_view::npos) return static_cast<uint8_t>(RowStart[r] + at);
  }
  return 0;
}

// What one step of decoding yields: used == 0 means more bytes are needed.
struct Outcome {
  size_t used = 0;
  bool hasKey = false;
  PcKey key;
  bool skipRest = false;  // an overlong sequence: drop its remaining bytes as they come
  bool startsString = false;  // a terminal string begins: drop up to its end
  bool eightBit = false;      // begun by an 8-bit introducer, so 9Ch (ST) may end it
};

Outcome NeedMore() { return {}; }
Outcome Swallow(size_t used) { return Outcome{used, false, {}, false, false, false}; }
Outcome Give(size_t used, PcKey key) { return Outcome{used, true, key, false, false, false}; }

// A key sent as its character code with a modifier (CSI code;mod u from
// kitty, foot, alacritty, WezTerm and tmux; CSI 27;mod;code ~ from xterm's
// modifyOtherKeys and tmux). Ctrl-Enter is the one that matters here, but
// once pdlog asks for these modes the Ctrl and Alt letters come this way too,
// and with Shift held as the PC takes them: Ctrl-Shift-P is Ctrl-P, Alt-Shift-X
// is Alt-X.
Outcome CharacterKey(size_t used, int code, int modParam, bool altPrefix) {
  const bool alnum = code >= 0 && code < 0x80 &&
                     (IsLetter(static_cast<uint8_t>(code)) || IsDigit(static_cast<uint8_t>(code)));
  const Mod mod = ModOf(modParam, altPrefix, alnum);
  switch (mod) {
    case Mod::Plain:
    case Mod::Shift:
      if (code == '\r') return Give(used, Ordinary(Key::Enter));
      // Shift-Tab is a key of its own on the PC, one pdlog does not use.
      if (code == '\t') return mod == Mod::Shift ? Swallow(used) : Give(used, Ordinary(Key::Tab));
      if (code == Esc) return Give(used, Ordinary(Key::Escape));
      if (code == 0x7F || code == 0x08) return Give(used, Ordinary(Key::Backspace));
      if (code >= 0x20 && code <= 0x7E) {
        uint8_t c = static_cast<uint8_t>(code);
        return Give(used, Ordinary(mod == Mod::Shift ? Upper(c) : c));
      }
      return Swallow(used);
    case Mod::Ctrl:
      if (code == '\r') return Give(used, Ordinary(Key::CtrlEnter));
      if (code > 0x40 && code <= 0x7E && (code & 0x1F) != 0)
        return Give(used, Ordinary(static_cast<uint8_t>(code & 0x1F)));
      return Swallow(used);
    case Mod::Alt:
      if (alnum) return Give(used, Extended(AltScan(static_cast<uint8_t>(code))));
      return Swallow(used);
    case Mod::Other: break;
  }
  return Swallow(used);
}

Outcome TableKey(size_t used, const std::string& canonical, Mod mod) {
  for (const SequenceEntry& e : SequenceTable) {
    if (canonical != e.canonical) continue;
    const PcScans& s = PcScanTable[static_cast<int>(e.key)];
    uint8_t scan = 0;
    switch (mod) {
      case Mod::Plain: scan = s.plain; break;
      case Mod::Shift: scan = s.shift; break;
      case Mod::Ctrl: scan = s.ctrl; break;
      case Mod::Alt: scan = s.alt; break;
      case Mod::Other: break;
    }
    return scan ? Give(used, Extended(scan)) : Swallow(used);
  }
  return Swallow(used);
}

// The numeric parameters of a sequence; an empty one is -1, a kitty
// sub-parameter after ':' is dropped.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out(1, -1);
  bool inSub = false;
  for (char ch : params) {
    if (ch == ';') {
      out.push_back(-1);
      inSub = false;
    } else if (ch == ':') {
      inSub = true;
    } else if (!inSub && IsDigit(static_cast<uint8_t>(ch))) {
      int& n = out.back();
      if (n < 0) n = 0;
      if (n < 100000) n = n * 10 + (ch - '0');
    }
  }
  return out;
}

// A whole sequence: its parameter bytes and final byte, reduced to the
// canonical form and looked up.
Outcome Interpret(size_t used, std::string_view params, uint8_t final, bool ss3, bool altPrefix) {
  for (char ch : params) {
    uint8_t b = static_cast<uint8_t>(ch);
    if (!IsDigit(b) && b != ';' && b != ':') return Swallow(used);  // mouse, replies, ...
  }
  std::vector<int> n = Numbers(params);
  auto param = [&](size_t i) { return i < n.size() && n[i] >= 0 ? n[i] : 1; };
  if (ss3) {
    // SS3 takes no number; some old xterms and konsole sent the modifier as one (SS3 5P).
    return TableKey(used, std::string(1, static_cast<char>(final)), ModOf(param(n.size() - 1), altPrefix));
  }
  int rxvtMod = 0;  // rxvt marks Ctrl and Shift in the final byte of a vt220 form
  switch (final) {
    case '^': rxvtMod = 5; final = '~'; break;
    case '$': rxvtMod = 2; final = '~'; break;
    case '@': rxvtMod = 6; final = '~'; break;
    default: break;
  }
  if (final == 'u') return CharacterKey(used, param(0), param(1), altPrefix);
  if (final == '~') {
    if (n[0] == 27 && n.size() >= 3) return CharacterKey(used, param(2), param(1), altPrefix);
    if (n[0] < 0) return Swallow(used);
    int mod = rxvtMod ? rxvtMod : param(1);
    return TableKey(used, std::to_string(n[0]) + "~", ModOf(mod, altPrefix));
  }
  // Letter forms: CSI 1;5H, or the older single-parameter CSI 5H.
  int mod = n.size() >= 2 ? param(1) : param(0);
  return TableKey(used, std::string(1, static_cast<char>(final)), ModOf(mod, altPrefix));
}

constexpr size_t MaxSequenceLength = 40;

// A sequence whose introducer ('[' or 'O') is at p[intro].
Outcome DecodeSequence(std::string_view p, size_t intro, bool altPrefix, bool noMore) {
  const bool ss3 = p[intro] == 'O';
  size_t i = intro + 1;
  if (!ss3 && i < p.size() && p[i] == '[') {  // Linux console: ESC [ [ A .. ESC [ [ E
    if (i + 1 >= p.size()) return noMore ? Swallow(p.size()) : NeedMore();
    uint8_t f = static_cast<uint8_t>(p[i + 1]);
    if (f < 0x40 || f > 0x7E) return Swallow(i + 1);
    return TableKey(i + 2, std::string("[") + static_cast<char>(f), ModOf(1, altPrefix));
  }
  const size_t paramsAt = i;
  for (; i < p.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(p[i]);
    if (b == '$') break;                   // rxvt: the Shift forms end in '$'
    if (b >= 0x20 && b <= 0x3F) continue;  // parameter and intermediate bytes
    if (b >= 0x40 && b <= 0x7E) break;     // final byte
    return Swallow(i);  // a control byte or 80h+: not a key sequence, drop what came
  }
  if (i >= p.size()) {
    if (p.size() > MaxSequenceLength) {
      Outcome o = Swallow(p.size());
      o.skipRest = true;
      return o;
    }
    if (!noMore) return NeedMore();
    if (ss3 && i == intro + 1 && !altPrefix) return Give(i, Extended(AltScan('O')));
    return Swallow(i);
  }
  if (i + 1 > MaxSequenceLength) return Swallow(i + 1);
  return Interpret(i + 1, p.substr(paramsAt, i - paramsAt), static_cast<uint8_t>(p[i]), ss3,
                   altPrefix);
}

Outcome SingleByte(uint8_t b) {
  if (b == 0x7F || b == 0x08) return Give(1, Ordinary(Key::Backspace));
  if (b == 0x00) return Swallow(1);  // Ctrl-Space; 0 would read as an extended key
  return Give(1, Ordinary(b));       // CR is Enter, LF (Ctrl-J) Ctrl-Enter, the rest as typed
}

bool IsStringIntroducer(uint8_t c) { return c == ']' || c == 'P' || c == '_' || c == '^'; }

// ESC and a string introducer: a string when the next byte came with them (for
// DCS a parameter byte, as in every reply; a letter after ESC P is Alt-P and
// that letter); alone, the key it was before strings were known.
Outcome DecodeStringStart(std::string_view p, bool noMore) {
  const uint8_t c = static_cast<uint8_t>(p[1]);
  if (p.size() == 2) {
    if (!noMore) return NeedMore();
    return c == 'P' ? Give(2, Extended(AltScan(c))) : Swallow(2);
  }
  const uint8_t next = static_cast<uint8_t>(p[2]);
  if (c == 'P' && (next < 0x20 || next > 0x3F)) return Give(2, Extended(AltScan(c)));
  Outcome o = Swallow(2);
  o.startsString = true;
  return o;
}

// 8-bit C1 string introducers: DCS, SOS, OSC, PM, APC.
bool IsEightBitStringIntroducer(uint8_t b) {
  return b == 0x90 || b == 0x98 || b == 0x9D || b == 0x9E || b == 0x9F;
}

// A byte of 80h or above: a UTF-8 character is dropped whole, lead and
// continuation bytes, so that a continuation byte (80h-BFh) is never taken
// for a C1 control; a C1 string introducer on its own starts a string.
Outcome DecodeHighByte(std::string_view p, bool noMore) {
  const uint8_t b = static_cast<uint8_t>(p[0]);
  if (IsEightBitStringIntroducer(b)) {
    Outcome o = Swallow(1);
    o.startsString = true;
    o.eightBit = true;
    return o;
  }
  const size_t follow = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2
                        : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
  size_t used = 1;
  while (used <= follow) {
    if (used == p.size()) {
      if (!noMore) return NeedMore();
      break;
    }
    const uint8_t c = static_cast<uint8_t>(p[used]);
    if (c < 0x80 || c > 0xBF) break;
    ++used;
  }
  return Swallow(used);
}

// Decode the key at the front of p. noMore: no further bytes will join it.
Outcome DecodeFront(std::string_view p, bool noMore) {
  uint8_t b = static_cast<uint8_t>(p[0]);
  if (b >= 0x80) return DecodeHighByte(p, noMore);
  if (b != Esc) return SingleByte(b);
  if (p.size() == 1) return noMore ? Give(1, Ordinary(Key::Escape)) : NeedMore();
  uint8_t c = static_cast<uint8_t>(p[1]);
  if (c == '[' || c == 'O') return DecodeSequence(p, 1, false, noMore);
  if (IsStringIntroducer(c)) return DecodeStringStart(p, noMore);
  if (c == Esc) {
    // rxvt, and xterm with metaSendsEscape, send Alt with a key sequence as ESC and the sequence.
    if (p.size() >= 3 && (p[2] == '[' || p[2] == 'O')) return DecodeSequence(p, 2, true, noMore);
    if (p.size() == 2 && !noMore) return NeedMore();
    return Give(1, Ordinary(Key::Escape));  // the second ESC starts afresh
  }
  if (c < 0x80 && (IsLetter(c) || IsDigit(c))) return Give(2, Extended(AltScan(c)));
  if (c >= 0x80) return Swallow(1);  // Alt with a non-ASCII key: its bytes are dropped next
  return Swallow(2);                 // Alt with another key: not a key of the PC set
}

bool SequenceBegun(std::string_view p) {
  if (p.size() >= 2 && (p[1] == '[' || p[1] == 'O')) return true;
  return p.size() >= 3 && p[1] == Esc && (p[2] == '[' || p[2] == 'O');
}

int64_t TimeoutFor(const KeyDecoder& d) {
  return d.inString || SequenceBegun(d.pending) ? SequenceTimeoutMicros : EscapeTimeoutMicros;
}

void EndString(KeyDecoder& d) {
  d.inString = false;
  d.eightBitString = false;
  d.stringBytes = 0;
}

// Inside a terminal string: drop its bytes up to BEL or ST. An ESC not
// followed by a backslash ends the string and starts a key of its own. False when
// the next byte is needed to decide.
bool SkipStringByte(KeyDecoder& d, bool noMore) {
  const uint8_t b = static_cast<uint8_t>(d.pending[0]);
  if (b == Esc) {
    if (d.pending.size() < 2) {
      if (!noMore) return false;
      EndString(d);  // the end never came; the ESC is decoded afresh
      return true;
    }
    EndString(d);
    if (d.pending[1] == '\\') d.pending.erase(0, 2);
    return true;
  }
  d.pending.erase(0, 1);
  if (b == 0x07 || (b == 0x9C && d.eightBitString) || ++d.stringBytes >= MaxTerminalStringBytes) EndString(d);
  return true;
}

// Decode all that can be decoded by nowMicros.
void Settle(KeyDecoder& d, int64_t nowMicros) {
  if (d.inString && nowMicros - d.lastArrivalMicros >= SequenceTimeoutMicros) {
    // Nothing came for a while: a string whose end was lost eats no more keys.
    if (d.pending.empty() || d.pending[0] != Esc) EndString(d);
  }
  while (!d.pending.empty()) {
    if (d.inString) {
      if (!SkipStringByte(d, nowMicros - d.lastArrivalMicros >= SequenceTimeoutMicros)) return;
      continue;
    }
    if (d.skippingSequence) {
      uint8_t b = static_cast<uint8_t>(d.pending[0]);
      if (b < 0x20 || b > 0x7E) {
        d.skippingSequence = false;  // the sequence was broken off; decode this byte afresh
        continue;
      }
      d.pending.erase(0, 1);
      if (b >= 0x40 || b == '$') d.skippingSequence = false;  // its final byte
      continue;
    }
    bool noMore = nowMicros - d.lastArrivalMicros >= TimeoutFor(d);
    Outcome o = DecodeFront(d.pending, noMore);
    if (o.used == 0) return;
    if (o.hasKey) d.ready.push_back(o.key);
    d.pending.erase(0, o.used);
    if (o.skipRest) d.skippingSequence = true;
    if (o.startsString) {
      d.inString = true;
      d.eightBitString = o.eightBit;
    }
  }
}

}  // namespace

void FeedKeyBytes(KeyDecoder& decoder, std::string_view bytes, int64_t nowMicros) {
  Settle(decoder, nowMicros);  // what timed out before these bytes came is settled without them
  if (decoder.skippingSequence && nowMicros - decoder.lastArrivalMicros >= SequenceTimeoutMicros)
    decoder.skippingSequence = false;
  if (decoder.inString && nowMicros - decoder.lastArrivalMicros >= SequenceTimeoutMicros)
    EndString(decoder);
  decoder.pending.append(bytes);
  decoder.lastArrivalMicros = nowMicros;
  Settle(decoder, nowMicros);
}

bool NextKey(KeyDecoder& decoder, PcKey& key, int64_t nowMicros) {
  Settle(decoder, nowMicros);
  if (decoder.ready.empty()) return false;
  key = decoder.ready.front();
  decoder.ready.pop_front();
  return true;
}

int64_t MicrosUntilKeyTimeout(const KeyDecoder& decoder, int64_t nowMicros) {
  if (decoder.pending.empty()) return -1;
  int64_t left = decoder.lastArrivalMicros + TimeoutFor(decoder) - nowMicros;
  return left < 0 ? 0 : left;
}
