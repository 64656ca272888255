// The message keys' file, CONTEST.MSG beside the contest's other files: for
// each of F1-F10 a voice message (SSB) and a text message (CW), each with a
// label, plus a few settings. Plain ASCII lines; '#' starts a comment line.
//
//   VOICE folder          the WAV folder, relative to the contest directory
//   REPEAT seconds        auto-CQ: the pause between the end of F1 and the next
//   CWSPEED wpm           the CW speed at start
//   F1 SSB CQ  cq.wav {MYCALL} cqend.wav
//   F1 CW  CQ  CQ TEST {MYCALL} {MYCALL} TEST
//
// A message line is the key, the mode, a label of up to 6 characters and the
// body: for SSB, WAV file names in the voice folder and fields; for CW, text
// and fields. The fields are {MYCALL}, {CALL}, {RST} and {EXCH} (the sent
// serial). A bad line is kept as a problem naming its line; the rest loads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class MessageMode : uint8_t { Ssb = 0, Cw = 1 };

enum class MessageField : uint8_t { OwnCall, Call, SentReport, SentExchange };

// A WAV file name or CW text (isField false), or a field.
struct MessagePart {
  bool isField = false;
  MessageField field = MessageField::OwnCall;
  std::string text;
  bool operator==(const MessagePart&) const = default;
};

struct Message {
  std::string label;  // empty: the key has no message in this mode
  std::vector<MessagePart> parts;
  int line = 0;          // its line in the file
  bool usable = false;   // false when missing or when a check at load refused it
};

constexpr int MessageKeyCount = 10;
constexpr size_t MessageLabelSize = 6;

struct MessageSet {
  std::array<std::array<Message, 2>, MessageKeyCount> keys;  // [F1..F10][mode]
  std::string voiceFolder = "VOICE";
  int repeatSeconds = 10;
  int cwWpm = 24;
  std::vector<std::string> problems;  // "TEST.MSG line 4: ...", in file order

  const Message& at(int key, MessageMode mode) const {
    return keys[static_cast<size_t>(key - 1)][static_cast<size_t>(mode)];
  }
  Message& at(int key, MessageMode mode) {
    return keys[static_cast<size_t>(key - 1)][static_cast<size_t>(mode)];
  }
};

constexpr int MinCwWpm = 5, MaxCwWpm = 60;

// The set the lines give; fileName names the file in the problems.
MessageSet ParseMessageLines(const std::vector<std::string>& lines, std::string_view fileName);
// The file read and parsed; a missing file gives an empty set.
MessageSet LoadMessageFile(const std::string& path);

// The name of the per-character WAV that speaks c ('0'-'9', 'a'-'z', '/' as
// "slash"), or empty for a character with none.
std::string CharacterWavName(char c);
