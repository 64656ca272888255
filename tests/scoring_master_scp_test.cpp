// MASTER.SCP: the lines read and skipped, where the file is looked for, the
// load screen's line, and the index against a plain scan of every call.
#include "scoring/master_scp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/files.h"
#include "tests/support/test_env.h"

namespace {

std::vector<std::string> Calls() {
  std::vector<std::string> calls;
  for (uint32_t i = 0; i < MasterScpCount(); ++i) calls.emplace_back(MasterScpCall(i));
  return calls;
}

std::vector<uint32_t> IndexMatches(std::string_view text) {
  std::vector<uint32_t> found;
  ForEachMasterScpMatchNr(text, [&](uint32_t i) {
    found.push_back(i);
    return true;
  });
  return found;
}

// The reference: a scan of every call in file order, over the calls joined
// by line ends so that no match runs from one call into the next.
struct LinearScan {
  std::string joined;
  std::vector<size_t> starts;

  LinearScan() {
    for (uint32_t i = 0; i < MasterScpCount(); ++i) {
      starts.push_back(joined.size());
      joined += MasterScpCall(i);
      joined += '\n';
    }
  }
  std::vector<uint32_t> Matches(const std::string& text) const {
    std::vector<uint32_t> found;
    if (text.empty()) return found;
    for (size_t at = joined.find(text); at != std::string::npos; at = joined.find(text, at + 1)) {
      const auto call = static_cast<uint32_t>(
          std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
      if (found.empty() || found.back() != call) found.push_back(call);
    }
    return found;
  }
};

TEST(MasterScpTest, LinesAreReadSkippedOrCountedAsDamaged) {
  std::string bytes =
      "# Release 2026\n"
      "#\r\n"
      "DL1ABC\r\n"
      "\n"
      "   \t\r\n"
      "ct1xyz\n"            // upper-cased
      "  K1ABC/P  \n"       // blanks around it dropped
      "DL1 ABC\n"           // damaged: a blank inside
      "F5-AB\n"             // damaged: no call character
      "G4ABCDEFGHIJKLM\n"   // damaged: 15 characters
      "G4ABCDEFGHIJKL\n"    // 14: still a call
      "ON4\xC4X\n";         // damaged: a byte outside ASCII
  bytes += std::string("PA\0Z\n", 5);  // damaged: a NUL
  bytes += "W1AW";                     // the last line without its line end
  ParseMasterScp(bytes);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"DL1ABC", "CT1XYZ", "K1ABC/P", "G4ABCDEFGHIJKL", "W1AW"}));
  EXPECT_EQ(MasterScp.damagedLines, 5u);
}

TEST(MasterScpTest, AnEmptyOrCommentOnlyFileHoldsNoCallAndFindsNothing) {
  for (const char* bytes : {"", "# only\n#\n", "\n\n"}) {
    ParseMasterScp(bytes);
    EXPECT_EQ(MasterScpCount(), 0u);
    EXPECT_EQ(MasterScp.damagedLines, 0u);
    EXPECT_TRUE(IndexMatches("DL").empty());
  }
}

TEST(MasterScpTest, SearchGivesTheCallsContainingTheTextInFileOrder) {
  ParseMasterScp("DL1ABC\nAAAA\nK1ABC\nDL2AB\nCT1ABC\nXAX\n");
  struct Case {
    const char* text;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"ABC", {"DL1ABC", "K1ABC", "CT1ABC"}},
      {"AB", {"DL1ABC", "K1ABC", "DL2AB", "CT1ABC"}},
      {"1AB", {"DL1ABC", "K1ABC", "CT1ABC"}},
      {"DL", {"DL1ABC", "DL2AB"}},
      {"AA", {"AAAA"}},  // once, though the pair is there three times
      {"AAAA", {"AAAA"}},
      {"AAAAA", {}},
      {"X", {"XAX"}},
      {"DL1ABC", {"DL1ABC"}},
      {"QQ", {}},
      {"", {}},       // an empty text occurs nowhere
      {"a", {}},      // the CALL field holds capitals only
      {"D L", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    ForEachMasterScpMatch(c.text, [&](std::string_view call) {
      found.emplace_back(call);
      return true;
    });
    EXPECT_EQ(found, c.calls) << c.text;
  }
  // The visitor stops the search.
  std::vector<std::string> first;
  ForEachMasterScpMatch("AB", [&](std::string_view call) {
    first.emplace_back(call);
    return first.size() < 2;
  });
  EXPECT_EQ(first, (std::vector<std::string>{"DL1ABC", "K1ABC"}));
}

// Every text of 2 and 3 characters in the shipped file, and random texts of
// 1 to 6 characters, give the same calls through the index as by the scan.
TEST(MasterScpTest, IndexMatchesTheLinearScanOnTheShippedFile) {
  if (!FileExists("/usr/share/hamradio-files/MASTER.SCP"))
    GTEST_SKIP() << "hamradio-files is not installed (tools/install-deps.sh installs it)";
  ParseMasterScp(ReadWholeFile("/usr/share/hamradio-files/MASTER.SCP"));
  ASSERT_GT(MasterScpCount(), 50000u);

  std::set<std::string> texts;
  for (uint32_t i = 0; i < MasterScpCount(); ++i) {
    const std::string_view call = MasterScpCall(i);
    for (size_t n = 2; n <= 3; ++n)
      for (size_t at = 0; at + n <= call.size(); ++at) texts.emplace(call.substr(at, n));
  }
  ASSERT_GT(texts.size(), 10000u);
  const LinearScan scan;
  for (const std::string& t : texts) ASSERT_EQ(IndexMatches(t), scan.Matches(t)) << t;

  std::mt19937 random(14);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
  std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1), length(1, 6),
      callNr(0, MasterScpCount() - 1);
  for (int k = 0; k < 4000; ++k) {
    std::string t;
    if (k % 2 == 0) {
      for (size_t n = length(random); n > 0; --n) t += alphabet[letter(random)];
    } else {
      // A piece of a real call, so that long texts find something too.
      const std::string_view call = MasterScpCall(static_cast<uint32_t>(callNr(random)));
      const size_t n = std::min(length(random), call.size());
      t = std::string(call.substr(call.size() - n));
    }
    ASSERT_EQ(IndexMatches(t), scan.Matches(t)) << t;
  }
}

class MasterScpLoadTest : public TempDirTest {};

TEST_F(MasterScpLoadTest, TheFileIsNamedOrFoundInTheContestDirectoryThenTheSystemOne) {
  WriteFile("system.scp", "K1ABC\nW1AW\n");
  WriteFile("named.scp", "G4ABC\n");

  LoadMasterScp("", "system.scp");
  EXPECT_EQ(MasterScp.source, ScpSource::SystemFile);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"K1ABC", "W1AW"}));
  EXPECT_EQ(MasterScpLoadLine(), "MASTER.SCP -> 2 calls read from system.scp.");

  WriteFile("MASTER.SCP", "#\nDL1ABC\nbad call\n");
  LoadMasterScp("", "system.scp");
  EXPECT_EQ(MasterScp.source, ScpSource::ContestDir);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"DL1ABC"}));
  EXPECT_EQ(MasterScpLoadLine(),
            "MASTER.SCP -> 1 calls read from the contest directory. 1 damaged lines skipped.");

  LoadMasterScp("named.scp", "system.scp");
  EXPECT_EQ(MasterScp.source, ScpSource::Named);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"G4ABC"}));
  EXPECT_EQ(MasterScpLoadLine(), "MASTER.SCP -> 1 calls read from named.scp.");

  LoadMasterScp("off", "system.scp");
  EXPECT_EQ(MasterScpCount(), 0u);
  EXPECT_EQ(MasterScpLoadLine(), "MASTER.SCP -> off, no super check partial.");
}

TEST_F(MasterScpLoadTest, NoFileOrOneThatCannotBeReadLeavesTheListEmpty) {
  LoadMasterScp("", "");
  EXPECT_EQ(MasterScp.source, ScpSource::None);
  EXPECT_EQ(MasterScpLoadLine(), "MASTER.SCP -> none found, no super check partial.");
  LoadMasterScp("", "missing.scp");
  EXPECT_EQ(MasterScp.source, ScpSource::None);

  LoadMasterScp("missing.scp", "");
  EXPECT_EQ(MasterScp.source, ScpSource::Unreadable);
  EXPECT_EQ(MasterScpCount(), 0u);
  EXPECT_EQ(MasterScpLoadLine(), "MASTER.SCP -> missing.scp not read: No such file or directory.");
}

TEST_F(MasterScpLoadTest, OnlyARegularFileWithinTheBoundIsRead) {
  ASSERT_EQ(::mkfifo("fifo.scp", 0644), 0);
  // A sparse file one byte past the bound: refused before anything is read.
  {
    std::ofstream big("big.scp", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(MaxScpFileBytes));
    big.put('\n');
  }
  const struct {
    const char* path;
    std::string line;
  } cases[] = {
      {"fifo.scp", "MASTER.SCP -> fifo.scp not read: is not a regular file."},
      {"/dev/zero", "MASTER.SCP -> /dev/zero not read: is not a regular file."},
      {"big.scp", "MASTER.SCP -> big.scp not read: larger than 160000000 bytes (10000000 calls), "
                  "the most pdlog reads."},
  };
  for (const auto& c : cases) {
    LoadMasterScp(c.path, "");
    EXPECT_EQ(MasterScp.source, ScpSource::Unreadable) << c.path;
    EXPECT_EQ(MasterScpCount(), 0u) << c.path;
    EXPECT_EQ(MasterScpLoadLine(), c.line);
  }
}

}  // namespace

namespace {

// Read in the background, the list is the same as read in line, and until it
// is taken over the list is empty and its line says it is being read.
TEST_F(MasterScpLoadTest, ABackgroundLoadGivesWhatALoadInLineGives) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += "DL" + std::to_string(i) + "Q\n";
  bytes += "bad call\n";
  WriteFile("MASTER.SCP", bytes);
  LoadMasterScp("", "");
  const std::vector<std::string> inLine = Calls();
  const std::string line = MasterScpLoadLine();
  ASSERT_EQ(line, "MASTER.SCP -> 200000 calls read from the contest directory. 1 damaged lines skipped.");

  StartMasterScpLoad("", "");
  if (MasterScpLoading()) {
    // The calls counted, the line is already the one of the whole list.
    EXPECT_EQ(MasterScp.start.size(), 0u);
    const std::string early = MasterScpLoadLine();
    if (MasterScpLoading()) {
      EXPECT_TRUE(early == line ||
                  early == "MASTER.SCP -> being read, for the live list.")
          << early;
    }
  }
  WaitForMasterScpLoad();
  EXPECT_FALSE(MasterScpLoading());
  EXPECT_EQ(Calls(), inLine);
  EXPECT_EQ(MasterScpLoadLine(), line);
  EXPECT_TRUE(MasterScp.indexed);  // the worker indexed it too
  std::vector<std::string> found;
  ForEachMasterScpMatch("99999Q", [&](std::string_view call) {
    found.emplace_back(call);
    return true;
  });
  EXPECT_EQ(found, (std::vector<std::string>{"DL99999Q", "DL199999Q"}));

  // Nothing to read: no worker at all.
  StartMasterScpLoad("off", "");
  EXPECT_FALSE(MasterScpLoading());
  EXPECT_EQ(MasterScpLoadLine(), "MASTER.SCP -> off, no super check partial.");
  // A reset while a worker reads drops what it will bring.
  StartMasterScpLoad("", "");
  ResetMasterScp();
  EXPECT_FALSE(MasterScpLoading());
  EXPECT_EQ(MasterScpCount(), 0u);
}

}  // namespace
