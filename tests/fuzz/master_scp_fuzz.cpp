// libFuzzer target for MASTER.SCP, the super check partial's list of calls.
//
// Input: the file. Checked: every call kept is 1 to 14 letters, digits or
// "/"; and the index finds, in file order, exactly the calls a scan of every
// call finds, for texts taken from the calls and from the input; the quick
// count of the load screen is the count of the calls kept.
#include <string>
#include <vector>

#include "core/reset.h"
#include "scoring/master_scp.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  ResetProgramState();
  WriteInput("FUZZ.SCP", AsText(data, size));
  LoadMasterScp("FUZZ.SCP", "");
  std::vector<std::string> calls;
  for (uint32_t i = 0; i < MasterScpCount(); ++i) {
    const std::string call(MasterScpCall(i));
    Expect(!call.empty() && call.size() <= MaxScpCallLength, "a call has 1 to 14 characters");
    for (char c : call)
      Expect((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/',
             "a call is capitals, digits and /");
    calls.push_back(call);
  }
  const auto [counted, damaged] = CountMasterScpLines(AsText(data, size));
  Expect(counted == calls.size() && damaged == MasterScp.damagedLines,
         "the quick count is the count of the calls kept and the lines skipped");
  std::vector<std::string> texts = {"", "A", "1", "/", "DL", "CT1", "K1AB"};
  for (size_t i = 0; i < calls.size() && texts.size() < 40; i += 3)
    for (size_t len = 1; len <= 4 && len <= calls[i].size(); ++len) texts.push_back(calls[i].substr(0, len));
  const std::string_view input = AsText(data, size);
  for (size_t at = 0; at + 2 <= input.size() && texts.size() < 60; at += 5) texts.emplace_back(input.substr(at, 2));
  for (const std::string& text : texts) {
    std::vector<std::string> found, scanned;
    ForEachMasterScpMatch(text, [&](std::string_view call) {
      found.emplace_back(call);
      return true;
    });
    if (!text.empty())
      for (const std::string& call : calls)
        if (call.find(text) != std::string::npos) scanned.push_back(call);
    Expect(found == scanned, "the index finds what a scan finds, in file order");
  }
  return 0;
}
