// Every way a run can end becomes an exit status and a one-line report.
#include <gtest/gtest.h>

#include <cerrno>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "console/program_end.h"

namespace {

TEST(RunToEndTest, EachEndGivesItsStatusAndReport) {
  // A body that returns and one that throws ProgramExit with status 0 look the same from outside.
  // The signal case carries 143 = 128 + 15, as shells report it.
  struct Case {
    const char* name;
    std::function<void()> body;
    int status;
    std::string report;
  } cases[] = {
      {"returns", [] {}, 0, ""},
      {"quit", [] { throw ProgramExit{0, {}}; }, 0, ""},
      {"signal", [] { throw ProgramExit{143, "pdlog: ended by signal 15"}; }, 143,
       "pdlog: ended by signal 15"},
      {"io error", [] { throw RuntimeFailure{101, "write", "TEST.LOG", "No space left on device"}; },
       101, "pdlog: runtime error 101 at write: TEST.LOG: No space left on device"},
      {"out of memory", [] { throw std::bad_alloc(); }, 203,
       "pdlog: runtime error 203: out of memory"},
      {"internal fault", [] { throw std::out_of_range("slot 1801"); }, 70,
       "pdlog: internal error: slot 1801"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty so that the cases expecting "" prove RunToEnd clears what an earlier run
    // left.
    std::string report = "left over";
    EXPECT_EQ(RunToEnd(c.body, report), c.status);
    EXPECT_EQ(report, c.report);
  }
}

TEST(FailIoTest, ErrnoChoosesTheRunTimeErrorNumber) {
  struct Case {
    int err;
    int code;
  } cases[] = {{ENOENT, RtError::FileNotFound}, {ENOTDIR, RtError::PathNotFound},
               {EACCES, RtError::AccessDenied}, {EROFS, RtError::AccessDenied},
               {ENOSPC, RtError::DiskWrite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    try {
      // DiskWrite is passed in every case, so where another code is expected, such as FileNotFound
      // for ENOENT, it must have come from errno and overridden the argument.
      FailIo(RtError::DiskWrite, "write", "X.LOG", c.err);
      FAIL() << "no throw";
    } catch (const RuntimeFailure& f) {
      EXPECT_EQ(f.code, c.code);
      EXPECT_EQ(f.file, "X.LOG");
    }
  }
}

TEST(PrintableTextTest, BytesFromOutsideCannotReachTheTerminalAsControls) {
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"TEST.LOG", "TEST.LOG"},
      {"/mnt/usb stick/a~b", "/mnt/usb stick/a~b"},
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"a\rb\nc\td", "a\\x0Db\\x0Ac\\x09d"},
      {"caf\xC3\xA9 \x9B" "2J \x7F", "caf\\xC3\\xA9 \\x9B2J \\x7F"},
      {std::string("nul\0", 4), "nul\\x00"},
  };
  // Bytes from space to '~' stay; others become \x and two upper-case hex digits. This is done
  // byte by byte, so a valid UTF-8 letter such as C3 A9 is escaped twice.
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.bytes), c.shown);
  // The file name can hold control bytes too, so the report has to escape it before it is printed.
  const RuntimeFailure f{101, "write", "/tmp/\x1b[2Jx/TEST.LOG", "No space left on device"};
  EXPECT_EQ(f.Report(), "pdlog: runtime error 101 at write: /tmp/\\x1B[2Jx/TEST.LOG: No space left on device");
}

TEST(RunToEndTest, AnEndByAnExceptionOfNoStandardTypeStillGivesAStatus) {
  std::string report;
  // An int is not caught by a handler for std::exception, so this end needs a catch-all. Only a
  // non-zero status and the start of the text are fixed here.
  const int status = RunToEnd([] { throw 42; }, report);
  EXPECT_NE(status, 0);
  EXPECT_NE(report.find("pdlog: internal error"), std::string::npos) << report;
}

}  // namespace
