/*
 * Gives each test an empty directory of its own, a scripted backend on the console and reset
 * program state, so relative file names in a test land in that directory. SetUp remembers the
 * earlier working directory, and TearDown returns to it before it deletes the tree.
 */
#include "console/screen.h"
#include "core/reset.h"
#include "tests/support/test_env.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string SourcePath(const std::string& relative) {
  const char* root = std::getenv("PDLOG_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + relative;
}

void TempDirTest::SetUp() {
  oldCwd = fs::current_path().string();
  // mkdtemp overwrites the six X in place, so the pattern has to be a writable string.
  std::string pattern = (fs::temp_directory_path() / "pdlog-test-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  dir = made;
  fs::current_path(dir);
  Console.backend = &keys;
  ResetProgramState();
}

void TempDirTest::TearDown() {
  Console.backend = nullptr;
  fs::current_path(oldCwd);
  // With an error_code a failed delete is dropped instead of thrown out of TearDown.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void TempDirTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

std::string TempDirTest::ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDirTest::Exists(const std::string& name) { return fs::exists(name); }

void TempDirTest::CopyFromSource(const std::string& relative, const std::string& name) {
  fs::copy_file(SourcePath(relative), name, fs::copy_options::overwrite_existing);
}

std::string Row(int row, int from, int to) { return ScreenRowText(row, from, to); }
