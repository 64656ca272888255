// pdlog: the command line, then one run on the real terminal.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "console/terminal_curses.h"
#include "core/program.h"
#include "model/state.h"
#include "net/share_link.h"
#include "radio/rig.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write like a full disk, with its error
  // report, instead of killing the program with the terminal left raw.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = ParseCommandLine(args, std::cout, std::cerr);
  if (status >= 0) return status;
  Options.scpInBackground = true;
  std::unique_ptr<Backend> terminal = MakeCursesBackend();
  const int end = RunProgram(*terminal, std::cerr);
  if (RigWorkerLeftRunning() || ShareWorkersRunning()) {
    // A radio thread still waits in hamlib, or a shared contest's link in the
    // NATS library: the process ends under it, without the library and static
    // destructors that thread might still be using.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(end);
  }
  return end;
}
