#include "console/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "console/program_end.h"

namespace {

void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      FailIo(RtError::DiskWrite, "write", path, err);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// The rename is only durable once the directory holding the name is synced.
// A directory that cannot be opened for reading, or a filesystem that cannot
// sync directories, leaves nothing more to be done.
void SyncDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    int err = errno;
    ::close(fd);
    FailIo(RtError::DiskWrite, "fsync", dir, err);
  }
  ::close(fd);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsWritableDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailIo(RtError::FileNotFound, "open", path, errno);
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      FailIo(RtError::DiskRead, "read", path, err);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  std::string bytes = ReadWholeFile(path);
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
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) FailIo(RtError::DiskWrite, "rewrite", path, errno);
  try {
    WriteAll(fd, bytes.data(), bytes.size(), path);
  } catch (const RuntimeFailure&) {
    // A full disk must not leave a half-written temporary beside the old file.
    ::unlink(temp.c_str());
    throw;
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    FailIo(RtError::DiskWrite, "fsync", path, err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    FailIo(RtError::DiskWrite, "close", path, err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    FailIo(RtError::DiskWrite, "rename", path, err);
  }
  SyncDirectoryOf(path);
}

void WriteRecordAt(const std::string& path, uint32_t index, const void* data, size_t recordSize) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) FailIo(RtError::DiskWrite, "open", path, errno);
  off_t offset = static_cast<off_t>(index) * static_cast<off_t>(recordSize);
  if (::lseek(fd, offset, SEEK_SET) < 0) {
    int err = errno;
    ::close(fd);
    FailIo(RtError::DiskWrite, "seek", path, err);
  }
  WriteAll(fd, static_cast<const char*>(data), recordSize, path);
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    FailIo(RtError::DiskWrite, "fsync", path, err);
  }
  if (::close(fd) != 0) FailIo(RtError::DiskWrite, "close", path, errno);
}

uint64_t FreeSpaceBytes() {
  struct statvfs fs {};
  if (::statvfs(".", &fs) != 0) return 0;
  return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
}

std::vector<std::string> ListFilesWithSuffix(const std::string& suffix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
