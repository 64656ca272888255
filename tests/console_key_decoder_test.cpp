/*
 * Checks how the bytes a terminal sends for keys become PC keys, and which bytes must give no key.
 * Bytes enter a KeyDecoder through FeedKeyBytes with their arrival time in microseconds; NextKey,
 * given the present time, hands out keys until it returns false. Times are passed in as plain
 * numbers, so the timeout tests run without waiting. Most tests are tables run through
 * ExpectCases, while those about pauses and split reads drive a decoder directly. What waits for
 * more bytes is kept in the decoder, so independent inputs each get a new one.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Microseconds in a millisecond: the decoder counts in microseconds, so 25 * Ms is 25000.
constexpr int64_t Ms = 1000;

// Turns keys into text so that a failed comparison prints readable codes. A key with ch 0Dh and
// scan 0 shows as "0D:00", keys are parted by one space, and an empty list gives "", which is how
// tests state that no key came.
std::string Show(const std::vector<PcKey>& keys) {
  std::string out;
  char buf[16];
  for (const PcKey& k : keys) {
    std::snprintf(buf, sizeof buf, "%s%02X:%02X", out.empty() ? "" : " ", k.ch, k.scan);
    out += buf;
  }
  return out;
}

// Everything the decoder gives up to atMicros.
std::vector<PcKey> Drain(KeyDecoder& d, int64_t atMicros) {
  std::vector<PcKey> keys;
  PcKey k;
  while (NextKey(d, k, atMicros)) keys.push_back(k);
  return keys;
}

// Bytes arriving in one read, then a long pause.
std::vector<PcKey> Decode(const std::string& bytes) {
  KeyDecoder d;
  FeedKeyBytes(d, bytes, 0);
  // One second is past both the Escape and the sequence timeout, so a lone ESC comes out as a key
  // and an unfinished sequence is dropped before the keys are compared.
  return Drain(d, 1000 * Ms);
}

struct Case {
  const char* what;
  // A std::string and not a char pointer, because an input may hold a NUL byte, as the Ctrl-Space
  // case does.
  std::string bytes;
  // Empty when the bytes must be swallowed without giving a key.
  std::vector<PcKey> keys;
};

// Runs each case twice, so every table entry also tests that a sequence is recognised across
// reads.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Show(Decode(c.bytes)), Show(c.keys)) << c.what;
    // The same bytes one at a time, as a slow link delivers them, give the same keys.
    KeyDecoder d;
    // Bytes come 1 ms apart, well inside the Escape pause, so an ESC still joins the byte after
    // it. A spacing longer than the pause would turn "ESC a" into Escape and 'a'.
    for (size_t i = 0; i < c.bytes.size(); ++i) FeedKeyBytes(d, c.bytes.substr(i, 1), i * Ms);
    EXPECT_EQ(Show(Drain(d, 1000 * Ms)), Show(c.keys)) << c.what << " byte by byte";
  }
}

// Short names for the tables: O takes a character code, such as 0x03 for Ctrl-C, and E a scan
// code, such as 0x11 for Alt-W.
PcKey O(uint8_t c) { return Ordinary(c); }
PcKey E(uint8_t scan) { return Extended(scan); }

// CR and LF must stay apart: CR is Enter, and LF, which Ctrl-J also sends, is Ctrl-Enter. DEL and
// BS are both Backspace, as terminals differ in which one they send.
TEST(ConsoleKeyDecoderTest, SingleBytes) {
  ExpectCases({
      {"Enter is CR", "\r", {O(Key::Enter)}},
      {"Ctrl-Enter as Ctrl-J", "\n", {O(Key::CtrlEnter)}},
      {"Backspace as DEL", "\x7f", {O(Key::Backspace)}},
      {"Backspace as BS", "\x08", {O(Key::Backspace)}},
      {"Tab", "\t", {O(Key::Tab)}},
      {"Ctrl-N", "\x0e", {O(Key::CtrlN)}},
      {"Ctrl-P", "\x10", {O(Key::CtrlP)}},
      {"Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q arrive as keys", "\x03\x1a\x13\x11",
       {O(0x03), O(0x1A), O(0x13), O(0x11)}},
      {"printable characters as typed", "aZ5 ~", {O('a'), O('Z'), O('5'), O(' '), O('~')}},
      {"lone Escape", "\x1b", {O(Key::Escape)}},
  });
}

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Caps Lock 64, Num Lock
// 128. So 5 is Ctrl, 7 is Ctrl with Alt, and 133 is 1 + 128 + 4, Ctrl with Num Lock on, whose bit
// must be ignored. The "u" form gives the key code first, the "~" form gives 27, then the
// modifier, then the code.
TEST(ConsoleKeyDecoderTest, CtrlEnterSequences) {
  ExpectCases({
      {"kitty, foot, alacritty", "\x1b[13;5u", {O(Key::CtrlEnter)}},
      {"xterm modifyOtherKeys", "\x1b[27;5;13~", {O(Key::CtrlEnter)}},
      {"kitty with Num Lock on", "\x1b[13;133u", {O(Key::CtrlEnter)}},
      {"plain Enter in the same form", "\x1b[13u", {O(Key::Enter)}},
      {"kitty Escape", "\x1b[27u", {O(Key::Escape)}},
      {"kitty Ctrl-N", "\x1b[110;5u", {O(Key::CtrlN)}},
      {"kitty Alt-Q", "\x1b[113;3u", {E(Key::AltQ)}},
      {"kitty Shift-a", "\x1b[97;2u", {O('A')}},
      {"kitty Ctrl-Alt-Enter has no PC code", "\x1b[13;7u", {}},
  });
}

// pdlog asks the terminal for modifyOtherKeys (xterm, tmux) and the CSI-u
// keyboard protocol (kitty, foot, WezTerm); then the Ctrl and Alt forms of
// the keys pdlog uses arrive as CSI 27;mod;code ~ or CSI code;mod u, and must
// give the same PC keys as before. Shift held with Ctrl or Alt adds nothing,
// as on the PC.
TEST(ConsoleKeyDecoderTest, ModifiedKeysOnceTheTerminalReportsThem) {
  // Letter codes arrive in either case: Ctrl-Shift-P is 80 ('P') in one form and 112 ('p') in the
  // other, and both must give Ctrl-P. For Shift alone the case matters, and 97 with modifier 2
  // must come out as 'A'. Ctrl-J is 106, whose control code is 106 - 96 = 10, the LF that stands
  // for Ctrl-Enter.
  ExpectCases({
      {"Ctrl-Enter, xterm modifyOtherKeys", "\x1b[27;5;13~", {O(Key::CtrlEnter)}},
      {"Ctrl-Enter, CSI-u and tmux extended-keys", "\x1b[13;5u", {O(Key::CtrlEnter)}},
      {"Ctrl-J, xterm", "\x1b[27;5;106~", {O(Key::CtrlEnter)}},
      {"Ctrl-J, CSI-u", "\x1b[106;5u", {O(Key::CtrlEnter)}},
      {"Ctrl-P and Ctrl-N, xterm", "\x1b[27;5;112~\x1b[27;5;110~", {O(Key::CtrlP), O(Key::CtrlN)}},
      {"Ctrl-P and Ctrl-N, CSI-u", "\x1b[112;5u\x1b[110;5u", {O(Key::CtrlP), O(Key::CtrlN)}},
      {"Ctrl-Shift-P, xterm", "\x1b[27;6;80~", {O(Key::CtrlP)}},
      {"Ctrl-Shift-P, CSI-u", "\x1b[112;6u", {O(Key::CtrlP)}},
      {"Ctrl-P with Num Lock, CSI-u", "\x1b[112;133u", {O(Key::CtrlP)}},
      {"Ctrl-C is still only a key", "\x1b[27;5;99~\x1b[99;5u", {O(0x03), O(0x03)}},
      {"Alt-X, xterm and CSI-u", "\x1b[27;3;120~\x1b[120;3u", {E(Key::AltX), E(Key::AltX)}},
      {"Alt-Shift-X, xterm and CSI-u", "\x1b[27;4;88~\x1b[120;4u", {E(Key::AltX), E(Key::AltX)}},
      {"Alt-1, xterm and CSI-u", "\x1b[27;3;49~\x1b[49;3u", {E(Key::Alt1), E(Key::Alt1)}},
      {"Escape, CSI-u", "\x1b[27u", {O(Key::Escape)}},
      {"Shift-Enter is Enter", "\x1b[27;2;13~\x1b[13;2u", {O(Key::Enter), O(Key::Enter)}},
      {"Shift-a, xterm", "\x1b[27;2;65~", {O('A')}},
      {"Shift-Tab is no key of pdlog's", "\x1b[27;2;9~\x1b[9;2u", {}},
      {"Ctrl-Alt-P has no PC code", "\x1b[27;7;112~\x1b[112;7u", {}},
  });
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  // Compares both reported forms with the plain ESC-letter form, whose scan codes the next test
  // checks against a table. For 'q', code 113, the inputs are CSI 27;3;113~ and CSI 113;3u.
  for (char c : letters) {
    const std::string code = std::to_string(static_cast<int>(c));
    const PcKey alt = Decode(std::string("\x1b") + c).front();
    EXPECT_EQ(Show(Decode("\x1b[27;3;" + code + "~")), Show({alt})) << c << " xterm";
    EXPECT_EQ(Show(Decode("\x1b[" + code + ";3u")), Show({alt})) << c << " CSI-u";
  }
}

TEST(ConsoleKeyDecoderTest, AltLettersAndDigitsInEitherCase) {
  const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  // Runs parallel to letters, index by index, so a change in the order of one needs the same
  // change in the other.
  const uint8_t scans[] = {Key::AltQ, Key::AltW, Key::AltE, Key::AltR, Key::AltT, Key::AltY,
                           Key::AltU, Key::AltI, Key::AltO, Key::AltP, Key::AltA, Key::AltS,
                           Key::AltD, Key::AltF, Key::AltG, Key::AltH, Key::AltJ, Key::AltK,
                           Key::AltL, Key::AltZ, Key::AltX, Key::AltC, Key::AltV, Key::AltB,
                           Key::AltN, Key::AltM};
  for (size_t i = 0; i < letters.size(); ++i) {
    const char upper = letters[i];
    const char lower = static_cast<char>(upper - 'A' + 'a');
    // Upper-case O and P also begin longer sequences (ESC O and ESC P). With nothing after them
    // they must still come out as Alt-O and Alt-P once the pause is over.
    EXPECT_EQ(Show(Decode(std::string("\x1b") + upper)), Show({E(scans[i])})) << upper;
    EXPECT_EQ(Show(Decode(std::string("\x1b") + lower)), Show({E(scans[i])})) << lower;
  }
  // The literals are split, as in "\x1b" "1", because a hex escape takes in every hex digit after
  // it: joined, \x1b1 would be read as one character code. Alt-W and Alt-M are given as bare
  // numbers, which checks the scan codes themselves and not just the Key constants.
  ExpectCases({
      {"Alt-1", "\x1b" "1", {E(Key::Alt1)}},
      {"Alt-9", "\x1b" "9", {E(Key::Alt9)}},
      {"Alt-0", "\x1b" "0", {E(Key::Alt0)}},
      {"Alt-W, Alt-M", "\x1bw\x1bm", {E(0x11), E(0x32)}},
      {"Alt-O typed alone (ESC O, nothing after it)", "\x1bO", {E(Key::AltO)}},
  });
}

// Several sequences stand back to back in one input, so each must end exactly at its own last
// byte. In CSI 1;2A the modifier 2 is Shift alone, which is dropped.
TEST(ConsoleKeyDecoderTest, NavigationKeys) {
  ExpectCases({
      {"arrows, CSI (xterm, tmux)", "\x1b[A\x1b[B\x1b[D\x1b[C",
       {E(Key::Up), E(Key::Down), E(Key::Left), E(Key::Right)}},
      {"arrows, SS3 (application mode)", "\x1bOA\x1bOB\x1bOD\x1bOC",
       {E(Key::Up), E(Key::Down), E(Key::Left), E(Key::Right)}},
      {"Home: xterm, xterm app mode, tmux and Linux, rxvt", "\x1b[H\x1bOH\x1b[1~\x1b[7~",
       {E(Key::Home), E(Key::Home), E(Key::Home), E(Key::Home)}},
      {"End: xterm, xterm app mode, tmux and Linux, rxvt", "\x1b[F\x1bOF\x1b[4~\x1b[8~",
       {E(Key::End), E(Key::End), E(Key::End), E(Key::End)}},
      {"PgUp, PgDn, Ins, Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {E(Key::PgUp), E(Key::PgDn), E(Key::Ins), E(Key::Del)}},
      {"Shift-Up is Up, as on the PC", "\x1b[1;2A", {E(Key::Up)}},
  });
}

// The numbers before '~' have gaps: F5 is 15 but F6 is 17, and F10 is 21 but F11 is 23, so they
// can't be worked out by adding to F1's. In the Linux console form the second '[' would otherwise
// count as a final byte; the decoder has to take one more byte after it.
TEST(ConsoleKeyDecoderTest, FunctionKeys) {
  ExpectCases({
      {"F1-F4, SS3 (xterm, tmux)", "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {E(Key::F1), E(Key::F2), E(Key::F3), E(Key::F4)}},
      {"F1-F4, vt220 (rxvt, PuTTY)", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {E(Key::F1), E(Key::F2), E(Key::F3), E(Key::F4)}},
      {"F1-F5, Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {E(Key::F1), E(Key::F2), E(Key::F3), E(Key::F4), E(Key::F5)}},
      {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {E(Key::F5), E(Key::F6), E(Key::F7), E(Key::F8), E(Key::F9), E(Key::F10)}},
      {"F11, F12", "\x1b[23~\x1b[24~", {E(Key::F11), E(Key::F12)}},
  });
}

// In the rxvt forms the last byte carries the modifier: '^' in place of '~' means Ctrl and '$'
// means Shift. A number means different things by its final byte: CSI 5~ is PgUp, but in CSI 5H
// the 5 is the modifier Ctrl. An ESC before a whole sequence means Alt, so ESC ESC [11~ is Alt-F1
// and not Escape followed by F1. Modifier 69 is 1 + 64 + 4, Ctrl with Caps Lock.
TEST(ConsoleKeyDecoderTest, ModifiedKeys) {
  ExpectCases({
      {"Ctrl-F1..F4, xterm and tmux", "\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S",
       {E(Key::CtrlF1), E(Key::CtrlF2), E(Key::CtrlF3), E(Key::CtrlF4)}},
      {"Ctrl-F1, old xterm and konsole SS3 form", "\x1bO5P", {E(Key::CtrlF1)}},
      {"Ctrl-F1, SS3 with both parameters", "\x1bO1;5P", {E(Key::CtrlF1)}},
      {"Ctrl-F1..F4, rxvt", "\x1b[11^\x1b[12^\x1b[13^\x1b[14^",
       {E(Key::CtrlF1), E(Key::CtrlF2), E(Key::CtrlF3), E(Key::CtrlF4)}},
      {"Alt-F1, Alt-F2, Alt-F8, xterm and tmux", "\x1b[1;3P\x1b[1;3Q\x1b[19;3~",
       {E(Key::AltF1), E(Key::AltF2), E(Key::AltF8)}},
      {"Alt-F1, Alt-F8 with an ESC prefix (rxvt)", "\x1b\x1b[11~\x1b\x1b[19~",
       {E(Key::AltF1), E(Key::AltF8)}},
      {"Alt-F2, ESC prefix on SS3", "\x1b\x1bOQ", {E(Key::AltF2)}},
      {"Ctrl-Home, Ctrl-End, Ctrl-PgUp, Ctrl-PgDn, xterm and tmux",
       "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {E(Key::CtrlHome), E(Key::CtrlEnd), E(Key::CtrlPgUp), E(Key::CtrlPgDn)}},
      {"Ctrl-Home, Ctrl-End via the vt220 forms", "\x1b[1;5~\x1b[4;5~",
       {E(Key::CtrlHome), E(Key::CtrlEnd)}},
      {"Ctrl-Home, Ctrl-End, Ctrl-PgUp, Ctrl-PgDn, rxvt", "\x1b[7^\x1b[8^\x1b[5^\x1b[6^",
       {E(Key::CtrlHome), E(Key::CtrlEnd), E(Key::CtrlPgUp), E(Key::CtrlPgDn)}},
      {"Ctrl-Home, old single-parameter form", "\x1b[5H", {E(Key::CtrlHome)}},
      {"Ctrl-Home with kitty's Caps Lock bit", "\x1b[1;69H", {E(Key::CtrlHome)}},
      {"Shift-Ins, rxvt", "\x1b[2$", {E(Key::Ins)}},
  });
}

// Giving up too early would type the rest of a sequence as letters, and reading too far would eat
// the 'x'. Shift isn't dropped everywhere: Ctrl-Shift-Home (modifier 6) gives nothing, though
// Ctrl-Shift-P is Ctrl-P.
TEST(ConsoleKeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
  // Each is followed by an 'x' that must come through alone.
  const std::vector<std::string> unknown = {
      "\x1b[Z",            // Shift-Tab
      "\x1b[99~",          // no such vt220 key
      "\x1b[1;7A",         // Ctrl-Alt-Up
      "\x1b[1;6H",         // Ctrl-Shift-Home
      "\x1b[200~",         // bracketed paste start
      "\x1b[<0;10;5M",     // SGR mouse report
      "\x1b[?1;2c",        // device attributes reply
      "\x1b[>1;2;3c",      // secondary device attributes reply
      "\x1b[1 q",          // intermediate byte
      "\x1bOx",            // keypad 8 in application mode
      "\x1b\r",            // Alt-Enter
      "\x1b\x7f",          // Alt-Backspace
      "\x1b;",             // Alt-;
      "\x1b\x1b[1;7A",     // ESC prefix on a modified key
      "\x1b[[Z",           // Linux-console form of no key
      "\x1b[1;3u",         // kitty Alt with a control code
      "\x1b[27;5;200~",    // modifyOtherKeys for a non-ASCII key
  };
  for (const std::string& seq : unknown)
    EXPECT_EQ(Show(Decode(seq + "x")), Show({O('x')})) << "escaped: " << seq.substr(1);
}

// Bytes from 80h up give no key, and an ESC before them is swallowed too. E1h is 'a' with the top
// bit set, yet must not become Alt-A. The 9Bh case shows that this byte isn't taken as an 8-bit
// CSI: the 'A' after it is a letter, not Up. The NUL string needs its explicit length, since a
// bare literal would end at once.
TEST(ConsoleKeyDecoderTest, NonAsciiBytesAreIgnored) {
  ExpectCases({
      {"UTF-8 between letters", "a\xc3\xa9" "b", {O('a'), O('b')}},
      {"8-bit meta", "\xe1", {}},
      {"Alt with a UTF-8 letter", "\x1b\xc3\xa9" "c", {O('c')}},
      {"NUL (Ctrl-Space)", std::string("\0", 1), {}},
      {"a high byte breaks a sequence off", "\x1b[1;\x9b" "A", {O('A')}},
  });
}

// An overlong sequence has to be remembered as one being dropped, or its remaining digits would be
// typed. A control byte still ends it and counts as a key. After two ESCs the third byte decides:
// with 'a' the first is Escape and the second makes Alt-A, while '[' would make the first an Alt
// prefix.
TEST(ConsoleKeyDecoderTest, BrokenAndOverlongSequences) {
  ExpectCases({
      {"a control byte breaks a sequence off and counts", "\x1b[1;\r", {O(Key::Enter)}},
      {"an ESC breaks a sequence off and starts anew", "\x1b[1\x1b[A", {E(Key::Up)}},
      {"overlong sequence dropped to its final byte",
       "\x1b[" + std::string(100, '1') + "Ax", {O('x')}},
      {"overlong rxvt form dropped to its '$'", "\x1b[" + std::string(50, '1') + "$x", {O('x')}},
      {"overlong sequence broken by CR", "\x1b[" + std::string(100, ';') + "\r",
       {O(Key::Enter)}},
      {"many keys in one read", "ab\x1b[A\x1bOP\r\x1bq",
       {O('a'), O('b'), E(Key::Up), E(Key::F1), O(Key::Enter), E(Key::AltQ)}},
      {"Escape twice", "\x1b\x1b", {O(Key::Escape), O(Key::Escape)}},
      {"Escape then Alt-A", "\x1b\x1b" "a", {O(Key::Escape), E(Key::AltA)}},
  });
}

// A string ends at BEL or at ST (ESC \); unlike in a CSI sequence, CR, Tab and LF inside it
// neither end it nor count as keys. ESC P is both Alt-P and the DCS introducer, so the bytes after
// it decide: "x" leaves Alt-P and a letter, while ">|" and "1$r" begin a string.
TEST(ConsoleKeyDecoderTest, TerminalStringsAreSwallowedToTheirEnd) {
  // Replies a terminal sends on its own or to another program's query; none
  // of their bytes may reach a field. Each is followed by an 'x'.
  ExpectCases({
      {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07x", {O('x')}},
      {"OSC clipboard reply ended by ST", "\x1b]52;c;RExMQUJD\x1b\\x", {O('x')}},
      {"DCS version reply", "\x1bP>|tmux 3.3a\x1b\\x", {O('x')}},
      {"DCS setting reply", "\x1bP1$r0;1m\x1b\\x", {O('x')}},
      {"APC graphics reply", "\x1b_Gi=1;OK\x1b\\x", {O('x')}},
      {"PM", "\x1b^private\x1b\\x", {O('x')}},
      {"control bytes inside a string", "\x1b]2;a\rb\tc\nd\x07x", {O('x')}},
      {"two strings in a row", "\x1b]10;?\x07\x1b]11;?\x07x", {O('x')}},
      {"an ESC that is no ST ends the string and starts a key", "\x1b]0;title\x1b[Ax",
       {E(Key::Up), O('x')}},
      {"Alt-P typed alone is still Alt-P", "\x1bP", {E(Key::AltP)}},
      {"Alt-P and a letter", "\x1bPx", {E(Key::AltP), O('x')}},
      {"ESC ] alone is swallowed as before", "\x1b]", {}},
  });
}

// Each C1 byte is the 7-bit form's second byte plus 40h: ']' is 5Dh, so OSC is 9Dh, and ST is 9Ch.
// The same values occur inside UTF-8 characters, so the decoder must know how many continuation
// bytes a lead byte still expects: E2h expects two, which makes the 90h after 82h part of a
// character.
TEST(ConsoleKeyDecoderTest, EightBitStringsAreSwallowedAsTheSevenBitOnes) {
  // The C1 forms of the string introducers and of ST; each case is followed by an 'x'.
  ExpectCases({
      {"OSC title ended by ST", "\x9d" "0;t\x9c" "x", {O('x')}},
      {"OSC colour reply ended by BEL", "\x9d" "11;rgb:0000/0000/0000\x07x", {O('x')}},
      {"DCS version reply", "\x90>|tmux 3.3a\x9c" "x", {O('x')}},
      {"SOS", "\x98" "any text\x9c" "x", {O('x')}},
      {"PM", "\x9e" "privacy\x9c" "x", {O('x')}},
      {"APC", "\x9f" "Gi=1;OK\x9c" "x", {O('x')}},
      {"8-bit string ended by the 7-bit ST", "\x9d" "0;t\x1b\\x", {O('x')}},
      {"an ESC that is no ST ends it and starts a key", "\x9d" "0;t\x1b[Ax",
       {E(Key::Up), O('x')}},
      // UTF-8 continuation bytes in the C1 range are parts of characters, not controls.
      {"UTF-8 with a 9Dh continuation", "\xc3\x9d" "ab", {O('a'), O('b')}},
      {"UTF-8 with a 90h continuation", "\xe2\x82\x90" "x", {O('x')}},
      {"a 7-bit string holding a UTF-8 9Ch ends at its BEL", "\x1b]2;\xc3\x9c" "b\x07x", {O('x')}},
  });
}

// Two limits end such a string: the sequence timeout and MaxTerminalStringBytes. In the second
// case exactly that many '1's follow ESC ] and all are swallowed; the 'y' after them is the first
// key.
TEST(ConsoleKeyDecoderTest, AStringWhoseEndIsLostEatsNoMoreKeys) {
  // Nothing comes for a while after the string's bytes: the keys then typed count.
  KeyDecoder d;
  FeedKeyBytes(d, "\x1b]11;rgb:00", 0);
  EXPECT_EQ(Show(Drain(d, 100 * Ms)), "");
  FeedKeyBytes(d, "ab", SequenceTimeoutMicros + Ms);
  EXPECT_EQ(Show(Drain(d, SequenceTimeoutMicros + Ms)), Show({O('a'), O('b')}));

  // Nor does one that goes on for ever: after the bound, bytes are keys again.
  ExpectCases({{"an endless string", "\x1b]" + std::string(MaxTerminalStringBytes, '1') + "yz",
                {O('y'), O('z')}}});
}

// MicrosUntilKeyTimeout gives the time left before waiting bytes are settled, or -1 when none
// wait. Here Escape must be out by 25 ms, and the next test needs an 'a' at 20 ms to join it
// still, so EscapeTimeoutMicros has to lie between the two.
TEST(ConsoleKeyDecoderTest, LoneEscapeWaitsForThePause) {
  KeyDecoder d;
  PcKey k;
  FeedKeyBytes(d, "\x1b", 0);
  EXPECT_EQ(MicrosUntilKeyTimeout(d, 0), EscapeTimeoutMicros);
  EXPECT_FALSE(NextKey(d, k, 10 * Ms));
  EXPECT_EQ(MicrosUntilKeyTimeout(d, 10 * Ms), EscapeTimeoutMicros - 10 * Ms);
  EXPECT_TRUE(NextKey(d, k, 25 * Ms));
  EXPECT_EQ(k, O(Key::Escape));
  EXPECT_FALSE(NextKey(d, k, 100 * Ms));
  EXPECT_EQ(MicrosUntilKeyTimeout(d, 100 * Ms), -1);
}

TEST(ConsoleKeyDecoderTest, EscapeThenLetterWithinThePauseIsAlt) {
  KeyDecoder d;
  FeedKeyBytes(d, "\x1b", 0);
  FeedKeyBytes(d, "a", 20 * Ms);
  EXPECT_EQ(Show(Drain(d, 20 * Ms)), Show({E(Key::AltA)}));
}

TEST(ConsoleKeyDecoderTest, EscapeThenLetterAfterThePauseAreTwoKeys) {
  // Nobody asked for a key in between: the arrival time alone decides.
  KeyDecoder d;
  FeedKeyBytes(d, "\x1b", 0);
  // Feeding must settle the overdue Escape before it adds the 'a'; otherwise the two bytes would
  // look like Alt-A when a key is asked for.
  FeedKeyBytes(d, "a", 30 * Ms);
  EXPECT_EQ(Show(Drain(d, 30 * Ms)), Show({O(Key::Escape), O('a')}));
}

TEST(ConsoleKeyDecoderTest, SplitSequenceIsJoined) {
  KeyDecoder d;
  PcKey k;
  FeedKeyBytes(d, "\x1b", 0);
  FeedKeyBytes(d, "[1;", 10 * Ms);
  EXPECT_FALSE(NextKey(d, k, 40 * Ms));  // a begun sequence waits longer than Escape
  // The wait counts from the latest bytes, not from the ESC: they came at 10 ms, so at 40 ms 30 ms
  // have gone.
  EXPECT_EQ(MicrosUntilKeyTimeout(d, 40 * Ms), SequenceTimeoutMicros - 30 * Ms);
  FeedKeyBytes(d, "5H", 50 * Ms);
  EXPECT_EQ(Show(Drain(d, 50 * Ms)), Show({E(Key::CtrlHome)}));
}

TEST(ConsoleKeyDecoderTest, AbandonedSequenceTypesNothing) {
  KeyDecoder d;
  FeedKeyBytes(d, "\x1b[1;5", 0);
  // The limit itself already counts as expired: at exactly SequenceTimeoutMicros the sequence is
  // dropped, and so the next line expects -1 and not 0.
  EXPECT_EQ(Show(Drain(d, SequenceTimeoutMicros)), "");
  EXPECT_EQ(MicrosUntilKeyTimeout(d, SequenceTimeoutMicros), -1);
  FeedKeyBytes(d, "x", SequenceTimeoutMicros + Ms);
  EXPECT_EQ(Show(Drain(d, SequenceTimeoutMicros + Ms)), Show({O('x')}));
}

TEST(ConsoleKeyDecoderTest, OverlongSequenceFedInPiecesIsDroppedToItsEnd) {
  KeyDecoder d;
  FeedKeyBytes(d, "\x1b[", 0);
  // Twenty reads of six bytes make 120 parameter bytes, so the dropping has to go on from one read
  // to the next until the '~'.
  for (int i = 0; i < 20; ++i) FeedKeyBytes(d, "12;34;", i * Ms);
  FeedKeyBytes(d, "5~y", 21 * Ms);
  EXPECT_EQ(Show(Drain(d, 21 * Ms)), Show({O('y')}));
}

// Random bytes in random pieces at close times decode as the same bytes in
// one piece: no key depends on how reads split the input, and nothing piles up.
TEST(ConsoleKeyDecoderTest, RandomInputIsIndependentOfReadSplits) {
  // A fixed seed, and plain remainders in place of a library distribution, give the same inputs on
  // every platform, so a failing round can be repeated.
  std::mt19937 rng(1234);
  // ESC, '[' and ';' appear more than once so that random strings often form sequences or pieces
  // of them.
  const std::string alphabet = std::string("\x1b\x1b\x1b[[O;;0123456789~^$uAPH\r\n\x7f\x80\xc3q");
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    const int len = static_cast<int>(rng() % 40);
    for (int i = 0; i < len; ++i) bytes += alphabet[rng() % alphabet.size()];
    KeyDecoder whole, pieces;
    FeedKeyBytes(whole, bytes, 0);
    size_t at = 0;
    while (at < bytes.size()) {
      size_t n = 1 + rng() % 4;
      // The byte offset serves as the time in microseconds. It stays below 40, so no timeout can
      // fall between pieces and only the splits differ.
      FeedKeyBytes(pieces, bytes.substr(at, n), static_cast<int64_t>(at));
      at += n;
      EXPECT_LE(pieces.pending.size(), 64u);
    }
    const int64_t late = 1000 * Ms;
    EXPECT_EQ(Show(Drain(pieces, late)), Show(Drain(whole, late))) << round;
    // After the late drain nothing may be left waiting, not even a sequence cut off at the end of
    // the input.
    EXPECT_TRUE(pieces.pending.empty());
  }
}

}  // namespace
