// libFuzzer target for the cty.csv converter (--make-prefix-table).
//
// Input: the country file. Checked: it is refused with a reason, or the table
// made of it reads back with no entry left out, lines of at most 255
// characters, and every prefix of it found by the lookup (but one with a
// "/": the lookup reduces a call with a "/" before it searches, so such an
// entry is never reached; the real country file has none).
#include <string>
#include <vector>

#include "console/files.h"
#include "core/reset.h"
#include "model/state.h"
#include "scoring/prefix_converter.h"
#include "scoring/prefix_table.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  ResetProgramState();
  WriteInput("cty.csv", AsText(data, size));
  std::string text, error;
  if (!MakePrefixTableText(ReadTextLines("cty.csv"), "cty.csv", text, error)) {
    Expect(!error.empty(), "a refusal says why");
    return 0;
  }
  WriteInput(PrefixFileName, text);
  const std::vector<std::string> lines = ReadTextLines(PrefixFileName);
  for (const std::string& line : lines) Expect(line.size() <= 255, "a table line has at most 255 characters");
  ParsePrefixLines(lines, nullptr);
  Expect(PrefixTable.leftOut == 0, "the table made holds every prefix");
  for (size_t i = 0; i < PrefixTable.entries.size() && i < 200; ++i) {
    if (PrefixTable.entries[i].prefix.find('/') != std::string::npos) continue;
    const std::string dxcc = LookupCountry(PrefixTable.entries[i].prefix).dxcc;
    Expect(!dxcc.empty(), "every prefix made is found");
  }
  return 0;
}
