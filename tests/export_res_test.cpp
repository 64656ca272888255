// The RES conversion: whole files against their fixtures, and positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/res.h"
#include "model/state.h"
#include "tests/support/export_logs.h"

namespace {

// Compares the bytes ResFileBytes makes from records in memory with fixtures and written-out
// lines, then has WriteResFile convert the global Log and reads the result back from disk.
TEST(ResFileTest, WholeFilesAsTheFixturesHoldThem) {
  EXPECT_EQ(ResFileBytes(ExampleLog()), ExportFixture("example.RES"));
  EXPECT_EQ(ResFileBytes({}), ExportFixture("empty.RES"));
  EXPECT_EQ(ExportFixture("empty.RES").size(), 0u);
  EXPECT_EQ(ResFileBytes(EdgeLog()), ExportFixture("edges.RES"));
}

TEST(ResFileTest, TheNumberIsThePositionInTheLog) {
  std::vector<QsoRecord> qsos = ManyQsos(1234);
  // Index 1233 holds the 1234th QSO. With its NR overwritten, the 1234 in the expected line can
  // come only from the position.
  qsos[1233].NR = CancelMark;
  const std::string file = ResFileBytes(qsos);
  const std::string last = "06/14/26 1100 1234 20  SSB  DL1234A        59\r\n";
  ASSERT_GE(file.size(), last.size());
  EXPECT_EQ(file.substr(file.size() - last.size()), last);
}

TEST(ResFileTest, ControlBytesOfADamagedRecordBecomeBlanks) {
  const std::string file = ResFileBytes(HostileLog());
  EXPECT_EQ(StrayControlBytes(file), 0u);
  EXPECT_EQ(file.substr(0, file.find("\r\n")), "06/10/24 1234    1 20  SSB  Q0 [2JABC      59");
  size_t lines = 0;
  // Stepping 2 bytes passes the CR LF just found; a CR LF let through from a record would make the
  // count exceed the number of records.
  for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, HostileLog().size());
}

class ResWriteTest : public TempDirTest {};

TEST_F(ResWriteTest, WritesTheContestsFile) {
  Entry.files = ContestFilesFor("ABCDEFGH");
  Log.slots.resize(3);
  Log.slots[1] = std::make_unique<QsoRecord>(ExampleLog()[0]);
  Log.slots[2] = std::make_unique<QsoRecord>();
  // QSOs start at slot 1, so the blank record in slot 2, the next number, must add no line.
  Log.NewQsoNr = 2;
  // Any tail of this text left behind would break the comparison below.
  WriteFile("ABCDEFGH.RES", "an older conversion, longer than the new one......");
  WriteResFile();
  EXPECT_EQ(ReadFile("ABCDEFGH.RES"), ExportFixture("example.RES"));
  EXPECT_FALSE(Exists("ABCDEFGH.RES.tmp"));
}

}  // namespace
