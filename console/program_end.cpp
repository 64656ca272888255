/*
 * Turns the exceptions that end a run into an exit status and a one-line report. FailIo maps an
 * errno value to a run-time error number and throws it; RunToEnd catches it and returns that
 * number as the status. The crash hook stands apart: one atomic pointer, set in normal flow and
 * read when a crash signal arrives.
 */
#include "console/program_end.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

std::string PrintableText(std::string_view bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Unsigned, since a negative char would index before hex; 1Bh splits into 1 and 11 and becomes
    // \x1B.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b <= 0x7E) {
      out += c;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

std::string RuntimeFailure::Report() const {
  return "pdlog: runtime error " + std::to_string(code) + " at " + PrintableText(operation) + ": " +
         PrintableText(file) + ": " + PrintableText(reason);
}

void FailIo(int defaultCode, const std::string& operation, const std::string& file, int err) {
  int code = defaultCode;
  switch (err) {
    case ENOENT: code = RtError::FileNotFound; break;
    case ENOTDIR: code = RtError::PathNotFound; break;
    case EACCES:
    case EPERM:
    case EROFS: code = RtError::AccessDenied; break;
    // Other values keep the caller's code: ENOSPC with DiskWrite stays 101.
    default: break;
  }
  throw RuntimeFailure{code, operation, file, err ? std::strerror(err) : "unexpected end"};
}

int RunToEnd(const std::function<void()>& body, std::string& report) {
  report.clear();
  try {
    body();
  } catch (const ProgramExit& end) {
    report = end.message;
    return end.status;
  } catch (const RuntimeFailure& failure) {
    report = failure.Report();
    return failure.code;
  } catch (const std::bad_alloc&) {
    // Caught ahead of its base std::exception, which would give status 70 instead.
    report = "pdlog: runtime error 203: out of memory";
    return 203;
  } catch (const std::exception& e) {
    // A fault of the program itself: the caller still gives the terminal back.
    report = std::string("pdlog: internal error: ") + e.what();
    return 70;
  } catch (...) {
    // Not even a standard exception: still an end, so the terminal comes back.
    report = "pdlog: internal error: unknown exception";
    return 70;
  }
  return 0;
}

namespace {
std::atomic<void (*)()> CrashHook{nullptr};
}  // namespace

void SetCrashHook(void (*hook)()) { CrashHook.store(hook); }

void RunCrashHook() {
  // Loaded once, so the pointer tested is the one called.
  if (void (*hook)() = CrashHook.load()) hook();
}
