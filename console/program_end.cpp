#include "console/program_end.h"

#include <cerrno>
#include <cstring>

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
