// Shared by the libFuzzer targets: a scratch directory for the loaders'
// files, and a check that aborts (so libFuzzer keeps the input) when a
// property of the loaded data does not hold.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The loaders read from the current directory: one of its own for the whole
// run, in memory where there is a tmpfs.
inline void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/pdlog-fuzz-XXXXXX"
                                                            : "/tmp/pdlog-fuzz-XXXXXX";
  static std::string made;
  if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) std::abort();
  made = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
}

inline void WriteInput(const std::string& name, std::string_view bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

inline void RemoveInput(const std::string& name) { std::remove(name.c_str()); }

// A property that must hold; otherwise the input is a finding.
inline void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The input of a log loader's target: byte 0 chooses the capacity and, with
// bit 7, that a journal follows (bytes 1-2 its length); the rest is the log.
struct LogFuzzInput {
  uint8_t mode = 0;
  bool withJournal = false;
  std::string_view journal;
  std::string_view log;
};

inline LogFuzzInput SplitLogFuzzInput(const uint8_t* data, size_t size) {
  LogFuzzInput in;
  in.mode = data[0];
  in.log = AsText(data + 1, size - 1);
  in.withJournal = (in.mode & 0x80) && in.log.size() >= 2;
  if (in.withJournal) {
    const size_t length = (static_cast<uint8_t>(in.log[0]) | static_cast<uint8_t>(in.log[1]) << 8) %
                          (in.log.size() - 1);
    in.journal = in.log.substr(2, length);
    in.log = in.log.substr(2 + length);
  }
  return in;
}

// Write the journal of the input as name, or remove one left from before.
inline void WriteJournalInput(const std::string& name, const LogFuzzInput& in) {
  if (in.withJournal)
    WriteInput(name, in.journal);
  else
    RemoveInput(name);
}
