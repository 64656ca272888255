// One copy per contest, and what a killed run leaves for the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "console/program_end.h"
#include "model/contest_files.h"
#include "model/log_file.h"
#include "model/state.h"
#include "tests/support/program_fixture.h"

namespace {

class ContestFilesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Entry.files = ContestFilesFor("TEST");
    Entry.files.log = "TEST.LOG";
    Entry.files.par = "TEST.PAR";
  }
  // The lock belongs to the process, so it is given up here lest it stay held into the next test.
  void TearDown() override {
    ReleaseContest();
    TempDirTest::TearDown();
  }
};

// The status and message of LockContest in another process.
std::pair<int, std::string> LockInAnotherProcess(const std::string& name) {
  int fds[2];
  // -1 is neither 0 nor ContestInUseStatus, so a failed pipe cannot pass for an answer.
  if (::pipe(fds) != 0) return {-1, ""};
  const pid_t child = ::fork();
  if (child == 0) {
    ReleaseContest();  // a process of its own: the parent's lock is not its lock
    // The reply is the status, a blank and the message; "0 " stands if LockContest returns without
    // ending the program.
    std::string reply = "0 ";
    try {
      LockContest(name);
    } catch (const ProgramExit& end) {
      reply = std::to_string(end.status) + " " + end.message;
    }
    [[maybe_unused]] ssize_t n = ::write(fds[1], reply.data(), reply.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string reply;
  char buf[256];
  // The read ends only when no write end is open, which is why the parent closes its own copy
  // first.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  // Only the first blank separates, as the message has blanks of its own.
  const size_t blank = reply.find(' ');
  return {std::stoi(reply.substr(0, blank)), reply.substr(blank + 1)};
}

TEST_F(ContestFilesTest, ASecondCopyOnTheContestEndsWith75NamingTheHolder) {
  LockContest("TEST");
  const auto [status, message] = LockInAnotherProcess("TEST");
  EXPECT_EQ(status, ContestInUseStatus);
  EXPECT_EQ(message, "pdlog: contest TEST is open in another pdlog (process " +
                         std::to_string(::getpid()) + "); end that one first");
  // Another contest in the same directory is free.
  EXPECT_EQ(LockInAnotherProcess("OTHER").first, 0);
  ReleaseContest();
  EXPECT_EQ(LockInAnotherProcess("TEST").first, 0);
}

TEST_F(ContestFilesTest, OpeningTheContestClearsWhatAKilledRunLeft) {
  // A child that has ended and been waited for supplies a process id that no longer runs, to put
  // in the temporary's name.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string temp = "TEST.LOG.tmp-" + std::to_string(gone) + "-Ab12Cd";
  WriteFile(temp, "half a log");
  // Three records, so the journal's record 2 lies within the log; one past its end would not be
  // written.
  WriteFile("TEST.LOG", PreparedLogBytes(3));
  QsoBytes edited{};
  edited.fill('e');
  WriteFile("TEST.JNL", JournalBytes({{2, edited}}));
  WriteFile("TEST.CLK", "-60\r\n");
  OpenContestFiles();
  EXPECT_FALSE(Exists(temp));
  EXPECT_FALSE(Exists("TEST.JNL"));
  // Record 2 starts at (2 - 1) * 61 = 61, so these are exactly the bytes the journal replaces.
  EXPECT_EQ(ReadFile("TEST.LOG").substr(61, 61), std::string(61, 'e'));
  EXPECT_EQ(Clock.CorrectionSeconds, -60);
  EXPECT_TRUE(Exists("TEST.LCK"));
}

}  // namespace
