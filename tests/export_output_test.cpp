// Writing a contest file: the logged QSOs it is made from, a failed write
// that leaves the earlier file whole, and the message it gives.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "export/output.h"
#include "model/state.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

class OutputTest : public TempDirTest {};

// Slots are used from 1, and NewQsoNr is the number the next QSO will get. Slot 4 is filled here
// on purpose: with NewQsoNr at 4 it must still be left out, giving slots 1 to 3.
TEST_F(OutputTest, LoggedQsosAreOneToTheNewLineExcluded) {
  Log.slots.resize(5);
  for (uint16_t k = 1; k <= 4; ++k) {
    Log.slots[k] = std::make_unique<QsoRecord>();
    Log.slots[k]->CALL = "DL" + std::to_string(k) + "A";
  }
  Log.NewQsoNr = 4;
  const std::vector<QsoRecord> qsos = LoggedQsos();
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(qsos[0].CALL.view(), "DL1A");
  EXPECT_EQ(qsos[2].CALL.view(), "DL3A");
  // The slots stay filled, so the empty result comes from NewQsoNr alone.
  Log.NewQsoNr = 1;
  EXPECT_TRUE(LoggedQsos().empty());
}

TEST_F(OutputTest, AFileIsReplacedWhole) {
  // The earlier text is longer than the new one, so writing over it without truncating would leave
  // a visible tail.
  WriteFile("TEST.RES", "old and longer than the new bytes");
  WriteExportFile("TEST.RES", "new\r\n");
  EXPECT_EQ(ReadFile("TEST.RES"), "new\r\n");
  EXPECT_FALSE(Exists("TEST.RES.tmp"));
}

TEST_F(OutputTest, ADirectoryInTheWayFailsWithoutEndingTheRun) {
  fs::create_directory("TEST.ADI");
  try {
    WriteExportFile("TEST.ADI", "bytes");
    // Reached only if nothing was thrown; without it a silent success would skip the checks in the
    // handler.
    FAIL() << "no failure";
  } catch (const ExportFailure& failure) {
    EXPECT_EQ(failure.file, "TEST.ADI");
    EXPECT_EQ(ExportFailureMessage(failure), "TEST.ADI failed: is a directory");
  }
  EXPECT_TRUE(fs::is_directory("TEST.ADI"));
  EXPECT_FALSE(Exists("TEST.ADI.tmp"));
}

TEST_F(OutputTest, AFullDiskKeepsTheEarlierFileWholeAndRemovesTheTemporary) {
  const std::string earlier(100, 'e');
  WriteFile("TEST.CBR", earlier);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process. Once it is ignored, a write past the limit
  // fails with EFBIG instead, so this has to come before the limit is lowered.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit changes; the hard limit stays, so the saved value can be set again
  // afterwards.
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    WriteExportFile("TEST.CBR", std::string(5000, 'n'));
  } catch (const ExportFailure& failure) {
    message = ExportFailureMessage(failure);
  }
  // The limit and the signal handler go back before the checks, which therefore run under normal
  // conditions.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, "TEST.CBR failed: file too large");
  EXPECT_EQ(ReadFile("TEST.CBR"), earlier);
  EXPECT_FALSE(Exists("TEST.CBR.tmp"));
}

// The name and " failed: " take 21 of the 35 characters, leaving 14 for the reason; "file too
// large" uses exactly those.
TEST(OutputMessageTest, ShortReasonsFitTheStripWithAnEightCharacterName) {
  struct Case {
    int err;
    const char* message;
  } cases[] = {{ENOSPC, "ABCDEFGH.FIL failed: disk full"},
               {EDQUOT, "ABCDEFGH.FIL failed: disk full"},
               {EFBIG, "ABCDEFGH.FIL failed: file too large"},
               {EACCES, "ABCDEFGH.FIL failed: no permission"},
               {EPERM, "ABCDEFGH.FIL failed: no permission"},
               {EROFS, "ABCDEFGH.FIL failed: read-only disk"},
               {EIO, "ABCDEFGH.FIL failed: Input/output error"}};
  for (const Case& c : cases) {
    const std::string message = ExportFailureMessage({"ABCDEFGH.FIL", std::strerror(c.err)});
    EXPECT_EQ(message, c.message) << c.err;
    // An errno without a short text of its own keeps the strerror wording, which makes 39
    // characters for EIO, so the limit is not asked of it.
    if (c.err != EIO) {
      EXPECT_LE(message.size(), 35u) << message;
    }
  }
}

}  // namespace
