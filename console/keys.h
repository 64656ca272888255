// PC key codes. An ordinary key is its character; an extended key is read as
// 0 followed by its scan code.
#pragma once

#include <cstdint>

namespace Key {
// Single-byte keys.
constexpr uint8_t Backspace = 0x08;
constexpr uint8_t Tab = 0x09;
constexpr uint8_t CtrlEnter = 0x0A;
constexpr uint8_t Enter = 0x0D;
constexpr uint8_t CtrlN = 0x0E;
constexpr uint8_t CtrlP = 0x10;
constexpr uint8_t Escape = 0x1B;
constexpr uint8_t Space = 0x20;

// Scan codes of extended keys (second byte).
constexpr uint8_t AltW = 0x11, AltE = 0x12, AltR = 0x13, AltT = 0x14, AltY = 0x15,
                  AltU = 0x16, AltI = 0x17, AltO = 0x18, AltP = 0x19, AltQ = 0x10;
constexpr uint8_t AltA = 0x1E, AltS = 0x1F, AltD = 0x20, AltF = 0x21, AltG = 0x22,
                  AltH = 0x23, AltJ = 0x24, AltK = 0x25, AltL = 0x26;
constexpr uint8_t AltZ = 0x2C, AltX = 0x2D, AltC = 0x2E, AltV = 0x2F, AltB = 0x30,
                  AltN = 0x31, AltM = 0x32;
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40,
                  F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D,
                  End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
constexpr uint8_t CtrlF1 = 0x5E, CtrlF2 = 0x5F, CtrlF3 = 0x60, CtrlF4 = 0x61;
constexpr uint8_t AltF1 = 0x68, AltF2 = 0x69, AltF8 = 0x6F;
constexpr uint8_t CtrlEnd = 0x75, CtrlPgDn = 0x76, CtrlHome = 0x77, CtrlPgUp = 0x84;
constexpr uint8_t CtrlUp = 0x8D, CtrlDown = 0x91;
// Alt-1 .. Alt-9, Alt-0
constexpr uint8_t Alt1 = 0x78, Alt2 = 0x79, Alt3 = 0x7A, Alt4 = 0x7B, Alt5 = 0x7C,
                  Alt6 = 0x7D, Alt7 = 0x7E, Alt8 = 0x7F, Alt9 = 0x80, Alt0 = 0x81;
}  // namespace Key

// A decoded key: ch is the character, or 0 for an extended key with its scan code.
struct PcKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool extended() const { return ch == 0; }
  bool operator==(const PcKey&) const = default;
};

inline PcKey Ordinary(uint8_t c) { return PcKey{c, 0}; }
inline PcKey Extended(uint8_t scan) { return PcKey{0, scan}; }
