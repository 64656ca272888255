// The file layer: safe rewrites (unique temporaries, the mode kept, no
// symbolic link replaced), record writes that never leave part of a record,
// appended lines, the lock, the removal of a killed run's temporaries, the
// error numbers, and the test-only fault switch.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

// The tests use relative names, so they rely on the base fixture having made its temporary
// directory the current one. They arm faults through the global FileFaults, and the helpers then
// show what was thrown, which names are left and which steps ran.
class FilesTest : public TempDirTest {
 protected:
  void TearDown() override {
    // The fault switch and the lock are global to the process, so left set they would reach into
    // the next test.
    FileFaults = FileFaultState{};
    ReleaseFileLock();
    TempDirTest::TearDown();
  }
  // Every name in the test directory.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  mode_t ModeOf(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }
  // The failure that body throws (code 0 when it throws none).
  RuntimeFailure FailureOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const RuntimeFailure& f) {
      return f;
    }
    return RuntimeFailure{};
  }
  std::vector<std::string> Trace() {
    std::vector<std::string> lines;
    std::ifstream in(dir + "/trace");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// One record of 61 bytes, the size passed to the record writers. Record n starts at byte n x 61,
// so record 2 follows 122 bytes.
std::string Record(char c) { return std::string(61, c); }

// --- rewrites ----------------------------------------------------------------

TEST_F(FilesTest, ARewriteKeepsTheModeOfTheFileItReplaces) {
  // None of these modes is 0644, what a new file gets under the common umask 022, so a rewrite
  // that lost the old mode would show.
  for (mode_t mode : {0600, 0640, 0664}) {
    SCOPED_TRACE(mode);
    WriteFile("TEST.PAR", "old\r\n");
    ASSERT_EQ(::chmod("TEST.PAR", mode), 0);
    WriteFileAtomic("TEST.PAR", "new\r\n");
    EXPECT_EQ(ReadFile("TEST.PAR"), "new\r\n");
    EXPECT_EQ(ModeOf("TEST.PAR"), mode);
  }
  // A new file gets what the umask leaves of rw for everyone.
  const mode_t mask = ::umask(027);
  // 0666 without the bits of 027 is 0640. The umask belongs to the whole process, so it is put
  // back straight after the write.
  WriteFileAtomic("NEW.PAR", "x");
  ::umask(mask);
  EXPECT_EQ(ModeOf("NEW.PAR"), 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"NEW.PAR", "TEST.PAR"}));
}

TEST_F(FilesTest, ARewriteDoesNotCollideWithAFixedTemporaryName) {
  // What a second copy's temporary (or anything else) at NAME.tmp may be.
  fs::create_directory("TEST.LOG.tmp");
  WriteFile("TEST.LOG", Record('a'));
  // With a directory at TEST.LOG.tmp, neither opening that name for writing nor renaming it over
  // the file could work, so the rewrite has to pick another name.
  WriteFileAtomic("TEST.LOG", Record('b'));
  EXPECT_EQ(ReadFile("TEST.LOG"), Record('b'));
  EXPECT_EQ(Names(), (std::vector<std::string>{"TEST.LOG", "TEST.LOG.tmp"}));
}

TEST_F(FilesTest, NoWriteGoesThroughASymbolicLink) {
  WriteFile("elsewhere", "precious");
  struct Case {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"rewrite", [] { WriteFileAtomic("LINK", "new"); }},
      {"record", [] { WriteRecordAt("LINK", 0, Record('r').data(), 61); }},
      {"records", [] { WriteRecordsAt("LINK", 61, {{0, Record('r')}}); }},
      {"append", [] { AppendTextLine("LINK", "CT1ABC"); }},
      {"durable", [] { WriteFileDurably("LINK", "j"); }},
      {"lock", [] {
         long pid = 0;
         TryLockFile("LINK", pid);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove takes the link, not its target, and is no error when nothing is there, as on the
    // first round. A fresh link keeps one case's damage out of the next.
    fs::remove("LINK");
    fs::create_symlink("elsewhere", "LINK");
    const RuntimeFailure f = FailureOf(c.write);
    EXPECT_EQ(f.code, RtError::AccessDenied);
    EXPECT_EQ(f.file, "LINK");
    EXPECT_NE(f.reason.find("symbolic link"), std::string::npos) << f.reason;
    // A rename would replace the link with a plain file, and an open that follows it would change
    // elsewhere, so both are checked.
    EXPECT_TRUE(fs::is_symlink("LINK"));
    EXPECT_EQ(ReadFile("elsewhere"), "precious");
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"LINK", "elsewhere"}));
}

TEST_F(FilesTest, EveryFailingStepOfARewriteLeavesTheOldFileAndNoTemporary) {
  // The rewrite's counted steps: write, fsync, rename, directory fsync.
  for (long n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    WriteFile("TEST.PAR", "old\r\n");
    // Resetting also zeroes the step count, so failAt counts from the start of this rewrite.
    FileFaults = FileFaultState{};
    FileFaults.failAt = n;
    const RuntimeFailure f = FailureOf([] { WriteFileAtomic("TEST.PAR", "new contents\r\n"); });
    EXPECT_EQ(f.code, RtError::DiskWrite);
    // The directory sync fails after the rename: the new file is in place.
    EXPECT_EQ(ReadFile("TEST.PAR"), n == 4 ? "new contents\r\n" : "old\r\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TEST.PAR"}));
  }
  FileFaults = FileFaultState{};
  FileFaults.failAt = 5;
  WriteFileAtomic("TEST.PAR", "fine\r\n");
  // A fault set past the last step does not fire, and the count of 4 proves the loop above reached
  // every step. A rewrite that gains a step fails here until the loop covers it.
  EXPECT_EQ(FileFaults.count, 4);
}

// --- records -----------------------------------------------------------------

TEST_F(FilesTest, AnAppendThatFailsHalfwayIsCutBackToTheLastWholeRecord) {
  WriteFile("TEST.LOG", Record('a') + Record('b'));
  FileFaults.failAt = 1;  // the write stores half of the record, then the disk is full
  const RuntimeFailure f = FailureOf([] { WriteRecordAt("TEST.LOG", 2, Record('c').data(), 61); });
  EXPECT_EQ(f.code, RtError::DiskWrite);
  EXPECT_EQ(f.operation, "write");
  EXPECT_EQ(ReadFile("TEST.LOG"), Record('a') + Record('b'));

  // And when the fsync fails the record is not left either.
  FileFaults = FileFaultState{};
  FileFaults.failAt = 2;
  // By the second step all 61 bytes are in the file, so the cut back to 122 bytes has to remove a
  // complete record.
  EXPECT_EQ(FailureOf([] { WriteRecordAt("TEST.LOG", 2, Record('c').data(), 61); }).operation,
            "fsync");
  EXPECT_EQ(ReadFile("TEST.LOG"), Record('a') + Record('b'));
}

TEST_F(FilesTest, AFileSizeLimitInTheMiddleOfARecordLeavesNoPartOfIt) {
  // The kernel stores what fits under the limit and then refuses the rest.
  WriteFile("TEST.LOG", Record('a') + Record('b'));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ kills the process; ignored, the write past the limit fails with EFBIG
  // instead, whose text is the reason expected below.
  auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 61 x 2 + 9 = 131, so 9 of the new record's 61 bytes fit. The hard limit stays as it was, since
  // an unprivileged process could not raise it again.
  small.rlim_cur = 61 * 2 + 9;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const RuntimeFailure f = FailureOf([] { WriteRecordAt("TEST.LOG", 2, Record('c').data(), 61); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old);
  EXPECT_EQ(f.code, RtError::DiskWrite);
  EXPECT_EQ(f.reason, "File too large");
  EXPECT_EQ(ReadFile("TEST.LOG").size(), 122u);
}

TEST_F(FilesTest, CreatingARecordFileSyncsItsDirectoryOnce) {
  FileFaults.tracePath = dir + "/trace";
  WriteRecordAt("TEST.LOG", 0, Record('a').data(), 61);
  WriteRecordAt("TEST.LOG", 1, Record('b').data(), 61);
  // The first call creates the file, so its new directory entry needs a sync too (step 3). The
  // second finds the file there and needs two steps; the count runs on across calls.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"1 write TEST.LOG", "2 fsync TEST.LOG", "3 fsync .",
                                               "4 write TEST.LOG", "5 fsync TEST.LOG"}));
  EXPECT_EQ(ReadFile("TEST.LOG"), Record('a') + Record('b'));
}

TEST_F(FilesTest, RecordsInPlaceGoOutInOneSync) {
  WriteFile("TEST.LOG", Record('a') + Record('b') + Record('c'));
  FileFaults.tracePath = dir + "/trace";
  // The pairs are record index and data, not in file order: z goes to byte 122, y to byte 0, and b
  // at byte 61 stays.
  WriteRecordsAt("TEST.LOG", 61, {{2, Record('z')}, {0, Record('y')}});
  EXPECT_EQ(ReadFile("TEST.LOG"), Record('y') + Record('b') + Record('z'));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"1 write TEST.LOG", "2 write TEST.LOG",
                                               "3 fsync TEST.LOG"}));
}

// --- appended lines ----------------------------------------------------------

TEST_F(FilesTest, AnAppendedLineEndsWithCrLfAndMendsAMissingLineEnd) {
  AppendTextLine("ZI_VUVU.DAT", "CT1ABC        LX");
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "CT1ABC        LX\r\n");
  WriteFile("ZI_VUVU.DAT", "; hand edited\r\nCT1ABC        LX");
  // The last line has no CR LF here, so the append must supply one first, or both entries would
  // run together on one line.
  AppendTextLine("ZI_VUVU.DAT", "CT1XYZ        PT");
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "; hand edited\r\nCT1ABC        LX\r\nCT1XYZ        PT\r\n");

  FileFaults = FileFaultState{};
  FileFaults.failAt = 1;
  EXPECT_EQ(FailureOf([] { AppendTextLine("ZI_VUVU.DAT", "CT1QQQ        BR"); }).code,
            RtError::DiskWrite);
  EXPECT_EQ(ReadFile("ZI_VUVU.DAT"), "; hand edited\r\nCT1ABC        LX\r\nCT1XYZ        PT\r\n");
}

// --- reading -----------------------------------------------------------------

TEST_F(FilesTest, AMissingFileIsError2AndAnyOtherFailureToOpenOneIs100) {
  EXPECT_EQ(FailureOf([] { ReadWholeFile("NONE.LOG"); }).code, RtError::FileNotFound);
  EXPECT_EQ(FailureOf([] { ReadWholeFile("NODIR/X.LOG"); }).code, RtError::FileNotFound);
  WriteFile("FILE", "x");
  // A plain file where a directory should be gives ENOTDIR, not the ENOENT of the two cases above,
  // hence the different code.
  EXPECT_EQ(FailureOf([] { ReadWholeFile("FILE/X.LOG"); }).code, RtError::PathNotFound);
  // A name that cannot be opened although it is there: a loop of links, a socket.
  fs::create_symlink("LOOP", "LOOP");
  const RuntimeFailure loop = FailureOf([] { ReadWholeFile("LOOP"); });
  EXPECT_EQ(loop.code, RtError::DiskRead);
  EXPECT_EQ(loop.operation, "open");
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The short relative name matters: sun_path is a small fixed array, and the full path of a
  // temporary directory might not fit.
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", "SOCKET");
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(FailureOf([] { ReadWholeFile("SOCKET"); }).code, RtError::DiskRead);
  ::close(s);
}

TEST_F(FilesTest, OnlyARegularFileIsReadAndThenOnlyUpToItsBound) {
  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  fs::create_directory("DIR");
  // None of these may block or grow without end: they fail as a missing file.
  for (const char* path : {"FIFO", "/dev/zero", "/dev/null", "DIR"}) {
    SCOPED_TRACE(path);
    const RuntimeFailure f = FailureOf([path] { ReadWholeFile(path); });
    EXPECT_EQ(f.code, RtError::FileNotFound);
    EXPECT_EQ(f.file, path);
    EXPECT_EQ(f.reason, "is not a regular file");
    EXPECT_EQ(FailureOf([path] { ReadTextLines(path); }).code, RtError::FileNotFound);
  }
  WriteFile("TEN", "0123456789");
  // The bound is inclusive: 10 bytes pass under a bound of 10, while a bound of 9 refuses the file
  // instead of returning its first 9 bytes.
  EXPECT_EQ(ReadWholeFile("TEN", 10), "0123456789");
  const RuntimeFailure big = FailureOf([] { ReadWholeFile("TEN", 9); });
  EXPECT_EQ(big.code, RtError::DiskRead);
  EXPECT_NE(big.reason.find("larger than 9 bytes"), std::string::npos) << big.reason;
}

TEST_F(FilesTest, NoWriteInPlaceGoesToAFifoOrWaitsOnOne) {
  struct Case {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"record", [] { WriteRecordAt("FIFO", 0, Record('r').data(), 61); }},
      {"records", [] { WriteRecordsAt("FIFO", 61, {{0, Record('r')}}); }},
      {"append", [] { AppendTextLine("FIFO", "CT1ABC"); }},
      {"durable", [] { WriteFileDurably("FIFO", "j"); }},
      {"lock", [] {
         long pid = 0;
         TryLockFile("FIFO", pid);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("FIFO");
    // Nobody has this FIFO open, so a plain open for writing would wait for a reader.
    ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
    const RuntimeFailure f = FailureOf(c.write);
    EXPECT_EQ(f.code, RtError::AccessDenied);
    EXPECT_EQ(f.file, "FIFO");
    EXPECT_EQ(f.reason, "is not a regular file");
    EXPECT_TRUE(IsSpecialFile("FIFO"));
  }
  // A FIFO someone reads is refused the same way.
  fs::remove("FIFO");
  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  // O_NONBLOCK lets the read end open at once with no writer. With a reader there, opening for
  // writing would succeed, so the refusal must come from the file's type and not from a failed
  // open.
  const int reader = ::open("FIFO", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(FailureOf([] { WriteFileDurably("FIFO", "j"); }).reason, "is not a regular file");
  ::close(reader);
  WriteFile("PLAIN", "x");
  EXPECT_FALSE(IsSpecialFile("PLAIN"));
  EXPECT_FALSE(IsSpecialFile("NONE"));
}

// --- the lock ------------------------------------------------------------------

// Whether another process can take the lock, and the holder it is told.
std::pair<bool, long> LockFromAnotherProcess(const std::string& path) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {false, -1};
  const pid_t child = ::fork();
  if (child == 0) {
    // As a process of its own: the parent's open lock is not this one's.
    ReleaseFileLock();
    long holder = 0;
    const bool got = TryLockFile(path, holder);
    const long reply[2] = {got ? 1 : 0, holder};
    // The child leaves by _exit, so that it runs neither the fixture's teardown nor the exit
    // handlers copied from the parent.
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], reply, sizeof reply);
    ::_exit(0);
  }
  long reply[2] = {-1, -1};
  [[maybe_unused]] ssize_t n = ::read(pipeFds[0], reply, sizeof reply);
  ::waitpid(child, nullptr, 0);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  return {reply[0] == 1, reply[1]};
}

TEST_F(FilesTest, TheLockIsHeldUntilReleasedAndNamesItsHolder) {
  long holder = -1;
  ASSERT_TRUE(TryLockFile("TEST.LCK", holder));
  EXPECT_EQ(ReadFile("TEST.LCK"), std::to_string(::getpid()) + "\r\n");
  EXPECT_TRUE(TryLockFile("TEST.LCK", holder));  // held already: still ours
  // This must be false although the child called ReleaseFileLock: giving up its inherited copy
  // must not free the parent's lock.
  EXPECT_EQ(LockFromAnotherProcess("TEST.LCK"), std::make_pair(false, long{::getpid()}));
  // The refused process wrote nothing.
  EXPECT_EQ(ReadFile("TEST.LCK"), std::to_string(::getpid()) + "\r\n");
  ReleaseFileLock();
  EXPECT_EQ(LockFromAnotherProcess("TEST.LCK").first, true);
}

// --- a killed run's temporaries ------------------------------------------------

TEST_F(FilesTest, TheTemporariesOfProcessesThatAreGoneAreRemoved) {
  // A child that has ended and been waited for yields a process number no longer in use. Without
  // the wait it would stay a zombie, and its number would still be taken.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());
  // The first two names are to go: a dead process number with six characters after it. The rest
  // stay, be it for a live process, no number, a suffix of five characters or x as the number.
  for (const std::string& name : std::vector<std::string>{
           "TEST.LOG.tmp-" + dead + "-a1B2c3", "ZI_VUVU.DAT.tmp-" + dead + "-zzzzzz",
        "TEST.PAR.tmp-" + alive + "-a1B2c3", "TEST.LOG.tmp", "TEST.LOG.tmp-" + dead + "-short",
        "notes.tmp-x-a1B2c3", "TEST.LOG"})
    WriteFile(name, "x");
  fs::create_directory("ARCH");
  WriteFile("ARCH/TEST.LOG.tmp-" + dead + "-q1w2e3", "x");
  RemoveLeftoverTemporaries(".");
  RemoveLeftoverTemporaries("ARCH");
  EXPECT_EQ(Names(), (std::vector<std::string>{"ARCH", "TEST.LOG", "TEST.LOG.tmp",
                                               "TEST.LOG.tmp-" + dead + "-short",
                                               "TEST.PAR.tmp-" + alive + "-a1B2c3",
                                               "notes.tmp-x-a1B2c3"}));
  EXPECT_TRUE(fs::is_empty("ARCH"));
}

// --- the rest ------------------------------------------------------------------

TEST_F(FilesTest, FreeSpaceAndSizesAndDirectories) {
  EXPECT_TRUE(FreeSpaceBytes().has_value());
  WriteFile("TEST.LOG", Record('a'));
  EXPECT_EQ(FileSize("TEST.LOG"), std::optional<uint64_t>(61));
  EXPECT_EQ(FileSize("NONE"), std::nullopt);
  fs::create_directory("ARCH");
  fs::create_directory_symlink(dir, "SELF");
  // A link to the directory and its full path with a trailing slash both have to match, so
  // comparing the path texts would not do.
  EXPECT_TRUE(IsSameDirectory("SELF", "."));
  EXPECT_TRUE(IsSameDirectory(dir + "/", "."));
  EXPECT_FALSE(IsSameDirectory("ARCH", "."));
  // The same name twice is still false, because it is a file and not a directory.
  EXPECT_FALSE(IsSameDirectory("TEST.LOG", "TEST.LOG"));
  RemoveFile("TEST.LOG");
  RemoveFile("TEST.LOG");  // already gone: no error
  EXPECT_FALSE(Exists("TEST.LOG"));
}

}  // namespace
