#include "console/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/program_end.h"

namespace {

FileFaultState FaultsFromEnvironment() {
  FileFaultState f;
  if (const char* at = std::getenv("PDLOG_TEST_FAULT_AT")) f.failAt = std::atol(at);
  if (const char* trace = std::getenv("PDLOG_TEST_FAULT_TRACE")) f.tracePath = trace;
  return f;
}

// Counts one write, fsync or rename; true when it is the one that must fail.
bool InjectedFault(const char* what, const std::string& path) {
  ++FileFaults.count;
  if (!FileFaults.tracePath.empty()) {
    const std::string line = std::to_string(FileFaults.count) + " " + what + " " + path + "\n";
    int fd = ::open(FileFaults.tracePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
      ::close(fd);
    }
  }
  // The test is for equality, so with failAt 3 only the third operation fails and the fourth goes
  // through again.
  return FileFaults.failAt != 0 && FileFaults.count == FileFaults.failAt;
}

ssize_t CountedWrite(int fd, const char* data, size_t size, const std::string& path) {
  if (InjectedFault("write", path)) {
    // A disk that fills up halfway: part of the bytes land, then the error.
    if (size > 1) {
      [[maybe_unused]] ssize_t n = ::write(fd, data, size / 2);
    }
    // Set after the partial write, which may itself change errno.
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size);
}

int CountedFsync(int fd, const std::string& path) {
  if (InjectedFault("fsync", path)) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

int CountedRename(const std::string& from, const std::string& to) {
  if (InjectedFault("rename", to)) {
    errno = EIO;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

// Writes all bytes; false with errno set when a write fails.
bool WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    // A short write moves data and size on: if 4 of 10 bytes land, the next call gets the other 6.
    // Each round, a retry after EINTR included, counts as one operation.
    ssize_t n = CountedWrite(fd, data, size, path);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A name only becomes durable once the directory holding it is synced. A
// directory that cannot be opened for reading, or a filesystem that cannot
// sync directories, leaves nothing more to be done.
void SyncDirectoryOf(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (CountedFsync(fd, dir) != 0 && errno != EINVAL && errno != ENOTSUP) {
    int err = errno;
    ::close(fd);
    FailIo(RtError::DiskWrite, "fsync", dir, err);
  }
  ::close(fd);
}

[[noreturn]] void FailSymlink(const std::string& operation, const std::string& path) {
  throw RuntimeFailure{RtError::AccessDenied, operation, path,
                       "is a symbolic link; pdlog does not write through one"};
}

[[noreturn]] void FailNotRegular(int code, const std::string& operation, const std::string& path) {
  throw RuntimeFailure{code, operation, path, "is not a regular file"};
}

// Open for writing without following a link; ELOOP means a link stood there.
// Without blocking: a FIFO or a device in the file's place is refused, not
// waited on (ENXIO is a FIFO that nobody reads).
int OpenForWriting(const std::string& path, int flags, const std::string& operation) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0 && errno == ELOOP) FailSymlink(operation, path);
  if (fd < 0 && errno == ENXIO) FailNotRegular(RtError::AccessDenied, operation, path);
  if (fd < 0) return fd;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    FailNotRegular(RtError::AccessDenied, operation, path);
  }
  return fd;
}

// The mode a new file gets: what the umask leaves of rw for everyone.
mode_t NewFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 027 gives 0666 &
  // ~027 = 0640.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

constexpr const char* TempMark = ".tmp-";

// "NAME.tmp-PID-XXXXXX": the process that wrote it can be told from the name.
bool IsTemporaryOfDeadProcess(const std::string& name) {
  // In "LOG.tmp-4711-aB3xYz" the mark is at 3, the id starts at 8, the dash is at 12, and 19 - 12
  // - 1 leaves the six characters mkostemp chose.
  const size_t mark = name.rfind(TempMark);
  if (mark == std::string::npos || mark == 0) return false;
  const size_t pidAt = mark + std::strlen(TempMark);
  const size_t dash = name.find('-', pidAt);
  if (dash == std::string::npos || dash == pidAt || name.size() - dash - 1 != 6) return false;
  long pid = 0;
  for (size_t i = pidAt; i < dash; ++i) {
    // Checked before the next digit is added, so the id never exceeds 1000000009 and fits a 32-bit
    // pid_t.
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return false;
    pid = pid * 10 + (name[i] - '0');
  }
  if (pid <= 0) return false;
  // Our own id counts as stale too, left by an earlier process with the same number. The cleanup
  // must therefore not run while a rewrite is under way.
  if (pid == static_cast<long>(::getpid())) return true;
  // Signal 0 only probes. Success or EPERM means the process exists and may still need its
  // temporary.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// -1 while no lock is held; LockPath has a meaning only otherwise.
int LockFd = -1;
std::string LockPath;

}  // namespace

FileFaultState FileFaults = FaultsFromEnvironment();

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}

bool IsWritableDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool IsSameDirectory(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // Testing the type of a alone is enough, as equal device and inode make b the same directory.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// What became of reading a file whole.
struct FileRead {
  enum class Result { Read, Failed, NotRegular, TooLarge, OthersMayRead } result = Result::Read;
  std::string bytes;
  int err = 0;                   // with Failed: the errno value
  const char* operation = "open";
};

// A regular file of at most limit bytes, read whole. O_NONBLOCK: opening a
// FIFO must not wait for a writer; it is refused once open.
FileRead ReadRegularFile(const std::string& path, uint64_t limit, bool othersMayRead) {
  using Result = FileRead::Result;
  FileRead r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    r.result = Result::Failed;
    r.err = errno;
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.result = Result::Failed;
    r.err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    r.result = Result::NotRegular;
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    r.result = Result::TooLarge;
  } else if (!othersMayRead && (st.st_mode & 077) != 0) {
    r.result = Result::OthersMayRead;
  } else {
    r.bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.result = Result::Failed;
        r.err = errno;
        r.operation = "read";
        break;
      }
      if (n == 0) break;
      // The file may grow while it is read.
      if (r.bytes.size() + static_cast<uint64_t>(n) > limit) {
        r.result = Result::TooLarge;
        break;
      }
      r.bytes.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (r.result != Result::Read) r.bytes.clear();
  return r;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, uint64_t limit) {
  FileRead r = ReadRegularFile(path, limit, true);
  switch (r.result) {
    case FileRead::Result::Read:
    case FileRead::Result::OthersMayRead: break;
    // A missing file is error 2; any other failure to open or read one is a read error.
    case FileRead::Result::Failed: FailIo(RtError::DiskRead, r.operation, path, r.err);
    // A FIFO, a device or a directory is no file of pdlog's: it is taken as
    // missing, as the default paths' existence checks take it.
    case FileRead::Result::NotRegular: FailNotRegular(RtError::FileNotFound, "open", path);
    case FileRead::Result::TooLarge:
      throw RuntimeFailure{RtError::DiskRead, "read", path,
                           "larger than " + std::to_string(limit) + " bytes, the most read of it"};
  }
  return std::move(r.bytes);
}

std::optional<std::string> ReadBoundedFile(const std::string& path, uint64_t maxBytes,
                                           std::string& problem, bool othersMayRead) {
  FileRead r = ReadRegularFile(path, maxBytes, othersMayRead);
  switch (r.result) {
    case FileRead::Result::Read: return std::move(r.bytes);
    case FileRead::Result::Failed: problem = std::strerror(r.err); break;
    case FileRead::Result::NotRegular: problem = "not a regular file"; break;
    case FileRead::Result::TooLarge:
      problem = "larger than " + std::to_string(maxBytes) + " bytes";
      break;
    case FileRead::Result::OthersMayRead: problem = "readable by other users (chmod 600 it)"; break;
  }
  return std::nullopt;
}

std::vector<std::string> ReadTextLines(const std::string& path, uint64_t limit) {
  std::string bytes = ReadWholeFile(path, limit);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.push_back(bytes.substr(start, stop - start));
    start = next;
  }
  return lines;
}

void WriteFileAtomic(const std::string& path, const std::string& bytes) {
  struct stat old {};
  // lstat sees a link itself; stat would report its target, and the rename would then replace the
  // link.
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) FailSymlink("rewrite", path);
  const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();

  // Beside path, because rename works only within one filesystem, and with the id by which
  // RemoveLeftoverTemporaries judges it.
  std::string temp = path + TempMark + std::to_string(::getpid()) + "-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) FailIo(RtError::DiskWrite, "rewrite", path, errno);
  auto fail = [&](const char* operation, int err) {
    // A failed rewrite must not leave a half-written temporary beside the old file.
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    FailIo(RtError::DiskWrite, operation, path, err);
  };
  // mkstemp makes the file private; the new one keeps the mode of the one it replaces.
  ::fchmod(fd, mode);
  if (!WriteAll(fd, bytes.data(), bytes.size(), path)) fail("write", errno);
  // The content must reach the disk before the rename, or a crash could leave path naming an
  // incomplete file.
  if (CountedFsync(fd, path) != 0) fail("fsync", errno);
  const int closed = ::close(fd);
  // Keeps fail from closing the descriptor a second time.
  fd = -1;
  if (closed != 0) fail("close", errno);
  if (CountedRename(temp, path) != 0) fail("rename", errno);
  // The new file already stands under path, so a failure raised here does not mean the old content
  // is still there.
  SyncDirectoryOf(path);
}

void WriteRecordAt(const std::string& path, uint32_t index, const void* data, size_t recordSize) {
  bool created = false;
  int fd = OpenForWriting(path, O_RDWR, "open");
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL makes created true only when this call made the file; if another process makes it
    // first, the open fails with EEXIST.
    fd = OpenForWriting(path, O_RDWR | O_CREAT | O_EXCL, "open");
    created = fd >= 0;
  }
  if (fd < 0) FailIo(RtError::DiskWrite, "open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    FailIo(RtError::DiskWrite, "open", path, err);
  }
  const off_t oldSize = st.st_size;
  const off_t offset = static_cast<off_t>(index) * static_cast<off_t>(recordSize);
  auto fail = [&](const char* operation, int err) {
    // Extending the file: cut it back to its last whole record, so that a
    // restart finds no part of the record that was not stored.
    if (offset + static_cast<off_t>(recordSize) > oldSize) {
      // With 100-byte records, index 3 starts at 300. A file of 350 bytes is cut to 300, dropping
      // a partial record; one of 200 goes back to 200, so no gap of zeros stays. A record wholly
      // inside the old size is not cut, as that would lose those after it.
      if (::ftruncate(fd, std::min(offset, oldSize)) == 0) ::fsync(fd);
    }
    ::close(fd);
    FailIo(RtError::DiskWrite, operation, path, err);
  };
  if (::lseek(fd, offset, SEEK_SET) < 0) fail("seek", errno);
  if (!WriteAll(fd, static_cast<const char*>(data), recordSize, path)) fail("write", errno);
  if (CountedFsync(fd, path) != 0) fail("fsync", errno);
  // From here fail must not be used: it would work on a descriptor already closed.
  if (::close(fd) != 0) FailIo(RtError::DiskWrite, "close", path, errno);
  if (created) SyncDirectoryOf(path);
}

void WriteRecordsAt(const std::string& path, size_t recordSize,
                    const std::vector<std::pair<uint32_t, std::string>>& records) {
  // Without O_CREAT a missing file is an error. Records go out in the order given, so the later of
  // two with one index stays, and a failure leaves those before it written.
  int fd = OpenForWriting(path, O_RDWR, "open");
  if (fd < 0) FailIo(RtError::DiskWrite, "open", path, errno);
  auto fail = [&](const char* operation, int err) {
    ::close(fd);
    FailIo(RtError::DiskWrite, operation, path, err);
  };
  for (const auto& [index, bytes] : records) {
    if (bytes.size() != recordSize) fail("write", EINVAL);
    if (::lseek(fd, static_cast<off_t>(index) * static_cast<off_t>(recordSize), SEEK_SET) < 0)
      fail("seek", errno);
    if (!WriteAll(fd, bytes.data(), bytes.size(), path)) fail("write", errno);
  }
  if (CountedFsync(fd, path) != 0) fail("fsync", errno);
  if (::close(fd) != 0) FailIo(RtError::DiskWrite, "close", path, errno);
}

void AppendTextLine(const std::string& path, const std::string& line) {
  bool created = false;
  int fd = OpenForWriting(path, O_RDWR | O_APPEND, "append");
  if (fd < 0 && errno == ENOENT) {
    fd = OpenForWriting(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL, "append");
    created = fd >= 0;
  }
  if (fd < 0) FailIo(RtError::DiskWrite, "append", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    FailIo(RtError::DiskWrite, "append", path, err);
  }
  std::string bytes;
  char last = '\n';
  // An empty file, or a last byte that cannot be read, counts as properly ended. For A, CR, LF, B,
  // C the byte at offset 4 is C, so CR LF goes in before the new line.
  if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
  if (last != '\n') bytes = "\r\n";  // a hand-edited file may end without one
  bytes += line;
  bytes += "\r\n";
  auto fail = [&](const char* operation, int err) {
    // Back to the size before the append, which also removes a line end added to the old last
    // line.
    if (::ftruncate(fd, st.st_size) == 0) ::fsync(fd);
    ::close(fd);
    FailIo(RtError::DiskWrite, operation, path, err);
  };
  if (!WriteAll(fd, bytes.data(), bytes.size(), path)) fail("write", errno);
  if (CountedFsync(fd, path) != 0) fail("fsync", errno);
  if (::close(fd) != 0) FailIo(RtError::DiskWrite, "close", path, errno);
  if (created) SyncDirectoryOf(path);
}

void WriteFileDurably(const std::string& path, const std::string& bytes) {
  // O_TRUNC drops the old content at once, so a later failure leaves path empty or partly written.
  int fd = OpenForWriting(path, O_WRONLY | O_CREAT | O_TRUNC, "rewrite");
  if (fd < 0) FailIo(RtError::DiskWrite, "rewrite", path, errno);
  auto fail = [&](const char* operation, int err) {
    ::close(fd);
    FailIo(RtError::DiskWrite, operation, path, err);
  };
  if (!WriteAll(fd, bytes.data(), bytes.size(), path)) fail("write", errno);
  if (CountedFsync(fd, path) != 0) fail("fsync", errno);
  if (::close(fd) != 0) FailIo(RtError::DiskWrite, "close", path, errno);
  SyncDirectoryOf(path);
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    FailIo(RtError::DiskWrite, "erase", path, errno);
}

std::optional<uint64_t> FreeSpaceBytes() {
  struct statvfs fs {};
  if (::statvfs(".", &fs) != 0) return std::nullopt;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // give 4096000 bytes.
  return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
}

std::vector<std::string> ListFilesWithSuffix(const std::string& suffix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    // The length is tested first, as the subtraction would wrap for a name shorter than suffix.
    // The entry's type is not looked at.
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool TryLockFile(const std::string& path, long& holderPid) {
  holderPid = 0;
  // A second flock through a new descriptor would clash with the one held, so a repeated request
  // is answered here.
  if (LockFd >= 0 && LockPath == path) return true;
  // A lock on another path is given up first, and stays given up even if the new one cannot be
  // had.
  ReleaseFileLock();
  // No O_TRUNC: the lock is not ours yet, and the holder's id must stay readable.
  int fd = OpenForWriting(path, O_RDWR | O_CREAT, "lock");
  if (fd < 0) FailIo(RtError::DiskWrite, "lock", path, errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      FailIo(RtError::DiskWrite, "lock", path, err);
    }
    char buf[32] = {};
    // The last byte of buf stays zero and ends the text for strtol, which gives 0 when there is no
    // number.
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n > 0) holderPid = std::strtol(buf, nullptr, 10);
    ::close(fd);
    return false;
  }
  // Only for the operator and the second copy's message: the lock is the flock.
  // A full disk must not keep a contest from being opened, so errors are let be.
  const std::string pid = std::to_string(::getpid()) + "\r\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  LockFd = fd;
  LockPath = path;
  return true;
}

void ReleaseFileLock() {
  if (LockFd >= 0) ::close(LockFd);
  LockFd = -1;
  LockPath.clear();
}

void RemoveLeftoverTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  // Names are gathered first and removed after the scan, so that readdir does not run over a
  // changing directory.
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (IsTemporaryOfDeadProcess(name)) stale.push_back(name);
  }
  ::closedir(d);
  const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  for (const std::string& name : stale) {
    struct stat st {};
    const std::string path = base + name;
    // lstat leaves links and directories with such a name alone.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}
