// The ways a run ends. Thrown from wherever the end happens and caught by the
// program's entry point, which restores the terminal first.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A normal end with an exit status (quit, abandoned parameter screen, ...).
struct ProgramExit {
  int status = 0;
  std::string message;  // a line for stderr once the terminal is restored
};

// An input/output error: "pdlog: runtime error N at OPERATION: FILE: REASON",
// its parts made printable.
struct RuntimeFailure {
  int code = 0;
  std::string operation;
  std::string file;
  std::string reason;
  std::string Report() const;
};

// Run-time error numbers.
namespace RtError {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int DiskRead = 100;
constexpr int DiskWrite = 101;
constexpr int InvalidNumeric = 106;
}  // namespace RtError

// Bytes from outside (a path, a command-line word, a line of a data file)
// made safe for a message on stderr: every byte that is not printable ASCII
// is written as \xNN, so nothing can reach the terminal as a control.
std::string PrintableText(std::string_view bytes);

// Throws RuntimeFailure for the errno value err.
[[noreturn]] void FailIo(int defaultCode, const std::string& operation, const std::string& file,
                         int err);

// Run by the crash handler once the terminal is given back, before the
// process dies: it must be async-signal-safe (the radio's PTT release).
void SetCrashHook(void (*hook)());
void RunCrashHook();

// Status with which the headless backend ends a run whose script is used up.
constexpr int ScriptEndedStatus = 250;

// Runs body and turns every way it can end (ProgramExit, RuntimeFailure, out
// of memory, an internal fault) into an exit status and its one-line report.
int RunToEnd(const std::function<void()>& body, std::string& report);
