// The .PAR file written and read back, and the contest name check.
#include <gtest/gtest.h>

#include <string>

#include "console/program_end.h"
#include "model/params.h"
#include "model/state.h"
#include "tests/support/test_env.h"

namespace {

// Checks the six lines of the .PAR file in both directions, and the contest name rule against a
// table. ReadParams takes no arguments: it finds the file through Entry.files and fills the global
// Params, so a test writes TEST.PAR first, then reads, then looks at Params. WriteParams appends
// to the caller's string and leaves the file to the caller.
class ParamsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // This replaces the whole set of names, so par and log have to be set after it.
    Entry.files = ContestFilesFor("TEST");
    Entry.files.par = "TEST.PAR";
    Entry.files.log = "TEST.LOG";
  }
};

TEST_F(ParamsTest, WritesSixCrLfLinesAndReadsThemBack) {
  Params.StationCall = "CT1ABC";
  Params.OwnPrefix = "CT";
  Params.OperatorName = "JOAO";
  Params.HomeAddress = "RUA 5 LISBOA";
  Params.PortableAddress = "";
  // More than 16 bits can hold: cut to 16 bits it would come back as 7.
  Params.OperatingTicks = 65543;
  std::string bytes = "kept ";  // appended to what is there
  WriteParams(bytes);
  EXPECT_EQ(bytes, "kept CT1ABC\r\nCT\r\nJOAO\r\nRUA 5 LISBOA\r\n\r\n65543\r\n");

  // Drops the five characters of "kept ", so that the file begins with the station call.
  WriteFile("TEST.PAR", bytes.substr(5));
  // Cleared, so that the values checked below can come only from the file.
  Params = ContestParams{};
  ReadParams();
  EXPECT_EQ(Params.StationCall, "CT1ABC");
  EXPECT_EQ(Params.OwnPrefix, "CT");
  EXPECT_EQ(Params.OperatorName, "JOAO");
  EXPECT_EQ(Params.HomeAddress, "RUA 5 LISBOA");
  EXPECT_EQ(Params.PortableAddress, "");
  EXPECT_EQ(Params.OperatingTicks, 65543);
}

TEST_F(ParamsTest, LongLinesAreCutToTheirFields) {
  const std::string forty(40, 'A');
  WriteFile("TEST.PAR", forty + "\r\nEA8ABCD\r\n" + forty + "\r\n" + forty + "\r\n" + forty +
                            "\r\n-7\r\n");
  ReadParams();
  EXPECT_EQ(Params.StationCall, std::string(35, 'A'));
  // The prefix keeps 5 of its 7 characters, the other texts 35 of 40. The rest of a long line is
  // dropped and does not spill into the next field.
  EXPECT_EQ(Params.OwnPrefix, "EA8AB");
  EXPECT_EQ(Params.OperatorName, std::string(35, 'A'));
  EXPECT_EQ(Params.HomeAddress, std::string(35, 'A'));
  EXPECT_EQ(Params.PortableAddress, std::string(35, 'A'));
  EXPECT_EQ(Params.OperatingTicks, -7);

  std::string bytes;
  WriteParams(bytes);  // a negative time is written with its sign
  EXPECT_NE(bytes.find("\r\n-7\r\n"), std::string::npos);
}

TEST_F(ParamsTest, TheSixthLineIsReadAsANumber) {
  struct Case {
    const char* line;
    int32_t ticks;
  } cases[] = {
      {"0", 0},         {"   1234", 1234},        {"\t42", 42},       {"+8", 8},
      {"99 minutes", 99}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"", 0},          {"   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteFile("TEST.PAR", std::string("K1AB\r\nK\r\n\r\n\r\n\r\n") + c.line + "\r\n");
    // No case expects 555, so a read that left the old value in place would fail, also for the
    // empty line that must give 0.
    Params.OperatingTicks = 555;
    ReadParams();
    EXPECT_EQ(Params.OperatingTicks, c.ticks);
  }
}

TEST_F(ParamsTest, ASixthLineThatIsNoNumberIsRunTimeError106) {
  // "12X" fails although "99 minutes" is read as 99: a blank may end the number, a letter may not.
  // 2147483648 is one more than INT32_MAX.
  const char* lines[] = {"12X", "abc", "-", "1.5", "2147483648", "99999999999999999999"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    WriteFile("TEST.PAR", std::string("K1AB\r\nK\r\n\r\n\r\n\r\n") + line + "\r\n");
    try {
      ReadParams();
      ADD_FAILURE() << "no error";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.code, RtError::InvalidNumeric);
      // rfind from position 0 can match only at the start, so this checks the beginning of the
      // report and leaves the rest open.
      EXPECT_EQ(failure.Report().rfind("pdlog: runtime error 106 at read: TEST.PAR: ", 0), 0u)
          << failure.Report();
    }
  }
}

TEST_F(ParamsTest, AShortFileReadsAsEmptyLines) {
  WriteFile("TEST.PAR", "K1AB\r\nK\r\n");
  // An old value must not survive: the lines missing after the second clear their fields, and the
  // missing number becomes 0 without an error.
  Params.OperatorName = "OLD";
  ReadParams();
  EXPECT_EQ(Params.StationCall, "K1AB");
  EXPECT_EQ(Params.OperatorName, "");
  EXPECT_EQ(Params.OperatingTicks, 0);
}

TEST(IsValidContestName, LettersDigitsHyphenAndUnderscoreOnly) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"TEST", true},      {"PD-2026", true},   {"MY_LOG", true},   {"test", true},
      {"CQ", true},        {"7", true},         {"-_", true},       {"", false},
      {"TEST.PAR", false}, {"MY LOG", false},   {"A/B", false},     {"..", false},
      {"A(", false},       {"A*", false},       {"A:", false},      {"A?", false},
      {"A\\", false},      {"A]", false},
      // Shell and punctuation characters that the message does not allow.
      {"A!", false},       {"A#", false},       {"A$", false},      {"A%", false},
      {"A&", false},       {"A@", false},       {"A^", false},      {"A~", false},
      {"A{", false},       {"A|", false},       {"A}", false},      {"A'", false},
      {"A`", false},
      // Control bytes and bytes above 7Fh.
      {"A\x01", false},    {"A\x1B[2J", false}, {"A\x7F", false},   {"CAF\xC3\xA9", false},
      {"\xE1", false},
      // Only 12 characters are looked at.
      {"ABCDEFGHIJKL.PAR", true}, {"ABCDEFGHIJK.PAR", false},
  };
  // In "ABCDEFGHIJKL.PAR" the dot is the 13th character and is not seen; in "ABCDEFGHIJK.PAR" it
  // is the 12th and makes the name invalid.
  for (const Case& c : cases) EXPECT_EQ(IsValidContestName(c.name), c.valid) << c.name;
}

}  // namespace
