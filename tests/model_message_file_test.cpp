// The message keys' file: messages and settings read from lines, and every
// bad line named by its number while the others load.
#include "model/message_file.h"

#include <gtest/gtest.h>

namespace {

// Hands ParseMessageLines short lists of lines and compares the MessageSet that comes back;
// TEST.MSG is just the name that the problem texts carry. Wav, Text and Field build the expected
// parts. One test reads a correct list, the next puts a bad line between two good ones, and the
// last checks which WAV name a character gets.
MessagePart Wav(const char* name) { return MessagePart{false, MessageField::OwnCall, name}; }
MessagePart Text(const char* text) { return MessagePart{false, MessageField::OwnCall, text}; }
// Here the field counts and the text stays empty. In Wav and Text it is the other way round:
// OwnCall just fills the place.
MessagePart Field(MessageField f) { return MessagePart{true, f, ""}; }

TEST(MessageFileTest, MessagesAndSettingsAreRead) {
  const MessageSet set = ParseMessageLines(
      {
          "# the contest's messages",
          "VOICE voice",
          "REPEAT 8",
          "CWSPEED 28",
          "",
          "F1 SSB CQ cq.wav {MYCALL} cq-end.wav",
          "F1 CW  CQ   cq test {mycall} {MYCALL}  test",
          "f2\tssb exch {CALL} {RST} {EXCH}",
          "F10 CW TU tu 73 {mycall}",
      },
      "TEST.MSG");
  // front() on an empty list would be undefined, but what follows << runs only when the check
  // fails, and then there is a problem to show.
  EXPECT_TRUE(set.problems.empty()) << set.problems.front();
  EXPECT_EQ(set.voiceFolder, "voice");
  EXPECT_EQ(set.repeatSeconds, 8);
  EXPECT_EQ(set.cwWpm, 28);

  struct Case {
    int key;
    MessageMode mode;
    const char* label;
    std::vector<MessagePart> parts;
  };
  // The line with f2, a tab and "ssb exch" must give key 2, SSB and label EXCH: a tab parts words
  // as a blank does, and lower case is accepted.
  const Case cases[] = {
      {1, MessageMode::Ssb, "CQ", {Wav("cq.wav"), Field(MessageField::OwnCall), Wav("cq-end.wav")}},
      // CW words between fields are one text, upper-cased.
      {1, MessageMode::Cw, "CQ", {Text("CQ TEST"), Field(MessageField::OwnCall), Field(MessageField::OwnCall), Text("TEST")}},
      {2, MessageMode::Ssb, "EXCH",
       {Field(MessageField::Call), Field(MessageField::SentReport), Field(MessageField::SentExchange)}},
      {10, MessageMode::Cw, "TU", {Text("TU 73"), Field(MessageField::OwnCall)}},
  };
  for (const Case& c : cases) {
    const Message& m = set.at(c.key, c.mode);
    EXPECT_TRUE(m.usable) << "F" << c.key;
    EXPECT_EQ(m.label, c.label) << "F" << c.key;
    EXPECT_EQ(m.parts, c.parts) << "F" << c.key;
  }
  // F2 was given for SSB alone, and the two modes of a key are separate messages, so its CW side
  // stays unusable. A key without a line can still be asked for.
  EXPECT_FALSE(set.at(2, MessageMode::Cw).usable);
  EXPECT_TRUE(set.at(3, MessageMode::Ssb).label.empty());
}

TEST(MessageFileTest, EachBadLineIsNamedAndTheOthersLoad) {
  struct Case {
    const char* line;
    const char* problem;  // the text after "TEST.MSG line 2: "
  };
  const Case cases[] = {
      {"F11 SSB CQ cq.wav", "unknown word 'F11' (F1-F10, VOICE, REPEAT, CWSPEED)"},
      {"F0 SSB CQ cq.wav", "unknown word 'F0' (F1-F10, VOICE, REPEAT, CWSPEED)"},
      {"F3 AM CQ cq.wav", "the mode 'AM' is neither SSB nor CW"},
      {"F3 SSB CQ", "a message needs a mode (SSB or CW), a label and a text"},
      {"F3 SSB TOOLONGLABEL cq.wav", "the label 'TOOLONGLABEL' is longer than 6 characters"},
      // A WAV is a plain name in the voice folder: no path out of it.
      {"F3 SSB CQ ../../etc/x.wav", "'../../etc/x.wav' is no WAV file name or field"},
      {"F3 SSB CQ /tmp/x.wav", "'/tmp/x.wav' is no WAV file name or field"},
      {"F3 SSB CQ cq.mp3", "'cq.mp3' is no WAV file name or field"},
      {"F3 SSB CQ {NAME}", "'{NAME}' is no WAV file name or field"},
      {"F3 CW CQ CQ\x07TEST", "'CQ\\x07TEST' holds a character CW cannot send"},
      {"F1 SSB CQ2 other.wav", "F1 SSB was given on line 1"},
      {"REPEAT 0", "REPEAT takes seconds, 1 to 600"},
      {"REPEAT ten", "REPEAT takes seconds, 1 to 600"},
      {"CWSPEED 99", "CWSPEED takes words per minute, 5 to 60"},
      {"VOICE ../elsewhere", "the voice folder must lie inside the contest directory"},
      {"VOICE /var/voice", "the voice folder must lie inside the contest directory"},
      {"VOICE a b", "VOICE takes one folder name"},
  };
  for (const Case& c : cases) {
    const MessageSet set = ParseMessageLines({"F1 SSB CQ cq.wav", c.line, "F2 SSB EXCH exch.wav"}, "TEST.MSG");
    // Stops the test before problems[0] is read from an empty list.
    ASSERT_EQ(set.problems.size(), 1u) << c.line;
    EXPECT_EQ(set.problems[0], std::string("TEST.MSG line 2: ") + c.problem) << c.line;
    // The lines around the bad one are there.
    EXPECT_TRUE(set.at(1, MessageMode::Ssb).usable) << c.line;
    // For the second F1 line this shows that the first one wins: the parts are still cq.wav, not
    // other.wav.
    EXPECT_EQ(set.at(1, MessageMode::Ssb).parts, std::vector<MessagePart>{Wav("cq.wav")}) << c.line;
    EXPECT_TRUE(set.at(2, MessageMode::Ssb).usable) << c.line;
  }
}

TEST(MessageFileTest, CharacterWavsNameDigitsLettersAndTheStroke) {
  struct Case {
    char c;
    const char* name;
  };
  // Letters of either case give a lower-case file name, so 'A' becomes a.wav. A character without
  // a WAV gives an empty name.
  const Case cases[] = {{'0', "0.wav"}, {'9', "9.wav"}, {'A', "a.wav"}, {'z', "z.wav"},
                        {'/', "slash.wav"}, {' ', ""}, {'?', ""}};
  for (const Case& c : cases) EXPECT_EQ(CharacterWavName(c.c), c.name) << c.c;
}

}  // namespace
