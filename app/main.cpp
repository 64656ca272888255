// pdlog: the command line, then one run on the real terminal.
#include <iostream>
#include <string>
#include <vector>

#include "console/terminal_curses.h"
#include "core/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = ParseCommandLine(args, std::cout, std::cerr);
  if (status >= 0) return status;
  std::unique_ptr<Backend> terminal = MakeCursesBackend();
  return RunProgram(*terminal, std::cerr);
}
