// CP437 bytes as the characters a PC showed.
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace {

TEST(Cp437Test, BytesBecomeThePcCharactersInUtf8) {
  struct Case {
    std::string cp437, utf8;
  } cases[] = {
      {"PD 1.2", "PD 1.2"},
      {"\xE1", "\xC3\x9F"},                // beta, the version's last character
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // double box corner and line
      {std::string("\x00\x01", 2), " \xE2\x98\xBA"},               // blank cell, smiley
      {"\xDB", "\xE2\x96\x88"},            // full block of the dupe mark
      {"\xFF", "\xC2\xA0"},                // no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
  EXPECT_EQ(Cp437ToUnicode(0xCD), U'\u2550');
}

}  // namespace
