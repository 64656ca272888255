// Test support: a fresh temporary contest directory, a headless backend and
// fresh program state for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/headless.h"

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Write a file in the test directory.
  void WriteFile(const std::string& name, const std::string& bytes);
  std::string ReadFile(const std::string& name);
  bool Exists(const std::string& name);
  // Copy a file from the source tree (e.g. "data/PFXWRLD.DAT") into the directory.
  void CopyFromSource(const std::string& relative, const std::string& name);

  std::string dir;
  HeadlessBackend keys;

 private:
  std::string oldCwd;
};

// Path of a file in the source tree.
std::string SourcePath(const std::string& relative);

// Screen row text, columns from..to.
std::string Row(int row, int from = 1, int to = 80);
