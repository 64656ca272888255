// The field editors' keys, in whole runs on the headless backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/program_end.h"
#include "model/state.h"
#include "tests/support/program_fixture.h"

namespace {

class FieldEditorTest : public ProgramTest {};

// Ins shows the dupe window with the bands the typed call's country is still
// needed on (the mark after the band text), not those of the call before it.
TEST_F(FieldEditorTest, InsMarksTheNeededBandsOfTheCallTyped) {
  struct Case {
    const char* call;
    const char* marked;  // one character per band, 80 to 10 m
  } cases[] = {
      {"K1AB", "xxxxx"},  // no K worked yet: needed everywhere
      {"DL3X", "xx.xx"},  // DL worked on 20 m
      {"XX9", "....."},   // no country: never a multiplier
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    keys = HeadlessBackend{};
    std::remove("TEST.LOG");
    WriteParFile();
    PassStartUp();
    TypeQso("DL1ABC", "1");
    TypeQso("F5ABC", "2");  // the marks of F, the call accepted last, are all set
    keys.Type(c.call).Ext(Key::Ins);
    EXPECT_EQ(Run(), ScriptEndedStatus);
    std::string marks;
    for (int band = 2; band <= 6; ++band) marks += Row(18 + band, 5, 5) == "\x01" ? 'x' : '.';
    EXPECT_EQ(marks, c.marked);
    EXPECT_EQ(Row(22, 2, 4), "20 ");  // window row 4: 20 m
    // Only looked up: the line keeps no country or points until the call is accepted.
    EXPECT_EQ(Slot(3).DXCC.view(), "");
    EXPECT_EQ(Slot(3).P, 0);
    EXPECT_EQ(Slot(3).CALL.view(), c.call);
  }
}

}  // namespace
