/*
 * Runs a file write, turns a RuntimeFailure into a kept retry and a message, and counts the ticks
 * until kept writes are due again. WriteSideFile adds, renews or drops the file's entry in Kept,
 * and RetrySideFiles sends each entry back through it, so a retry that succeeds removes itself.
 */
#include "model/side_files.h"

#include <utility>
#include <vector>

#include "console/program_end.h"

namespace {

struct Pending {
  std::string file;
  std::function<void()> retry;
};

std::vector<Pending> Kept;
// The latest failure not shown yet: shown even when a later write of the file
// succeeded before the next tick.
std::string Unshown;
int ticksToRetry = SideFileRetryTicks;

Pending* KeptFor(const std::string& file) {
  for (Pending& p : Kept)
    if (p.file == file) return &p;
  return nullptr;
}

void Forget(const std::string& file) {
  for (auto it = Kept.begin(); it != Kept.end(); ++it)
    if (it->file == file) {
      Kept.erase(it);
      return;
    }
}

}  // namespace

bool WriteSideFile(const std::string& file, const std::function<void()>& write,
                   std::function<void()> retry) {
  try {
    write();
  } catch (const RuntimeFailure& failure) {
    Pending* p = KeptFor(file);
    if (p == nullptr) {
      Kept.push_back(Pending{file, {}});
      p = &Kept.back();
    }
    // A later failure replaces the earlier retry, so a file has one entry at most and the newest
    // write is the one repeated.
    p->retry = retry ? std::move(retry) : write;
    Unshown = PrintableText(file) + " NOT SAVED: " + PrintableText(failure.reason);
    return false;
  }
  Forget(file);
  return true;
}

std::string TakeSideFileMessage() { return std::exchange(Unshown, std::string()); }

void RetrySideFiles() {
  // A copy: each retry goes back through WriteSideFile, which edits the list.
  const std::vector<Pending> now = Kept;
  for (const Pending& p : now) WriteSideFile(p.file, p.retry);
}

bool SideFilePending(const std::string& file) { return KeptFor(file) != nullptr; }

bool SideFileRetryDue() {
  if (Kept.empty()) {
    // Starting over while nothing is kept gives the next failure the full 182 ticks.
    ticksToRetry = SideFileRetryTicks;
    return false;
  }
  if (--ticksToRetry > 0) return false;
  ticksToRetry = SideFileRetryTicks;
  return true;
}

void ResetSideFiles() {
  Kept.clear();
  Unshown.clear();
  ticksToRetry = SideFileRetryTicks;
}
