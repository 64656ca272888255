#include "console/program_end.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

std::string RuntimeFailure::Report() const {
  return "pdlog: runtime error " + std::to_string(code) + " at " + operation + ": " + file + ": " +
         reason;
}

void FailIo(int defaultCode, const std::string& operation, const std::string& file, int err) {
  int code = defaultCode;
  switch (err) {
    case ENOENT: code = RtError::FileNotFound; break;
    case ENOTDIR: code = RtError::PathNotFound; break;
    case EACCES:
    case EPERM:
    case EROFS: code = RtError::AccessDenied; break;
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
