// libFuzzer target for the prefix table PFXWRLD.DAT and the country lookup.
//
// Input: the file. Checked: at most MaxPrefixEntries entries, each a points
// digit, a five-character DXCC text and a prefix of at most 9 characters,
// the rest counted as left out; and the indexed lookup gives what the plain
// search gives, for calls made of the prefixes read and of the input's bytes.
#include <string>
#include <vector>

#include "console/files.h"
#include "core/reset.h"
#include "model/state.h"
#include "scoring/prefix_table.h"
#include "tests/support/prefix_lookup.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  ResetProgramState();
  WriteInput(PrefixFileName, AsText(data, size));
  ParsePrefixLines(ReadTextLines(PrefixFileName), nullptr);
  Expect(PrefixTable.entries.size() <= MaxPrefixEntries, "the table holds at most its entries");
  for (const PrefixEntry& e : PrefixTable.entries) {
    Expect(e.pointsDigit >= '0' && e.pointsDigit <= '6', "points are a digit 0..6");
    Expect(e.DXCC.size() == 5, "a DXCC text has five characters");
    Expect(e.prefix.size() <= 9, "a prefix has at most nine characters");
  }
  Params.OwnPrefix = size > 0 && data[0] & 1 ? "DL" : "";

  std::vector<std::string> calls = {"DL1ABC", "CT1/DL1ABC", "DL1ABC/P", "K1ABC/QRP", "", "/", "A/B/C"};
  for (size_t i = 0; i < PrefixTable.entries.size() && i < 40; ++i) {
    calls.push_back(PrefixTable.entries[i].prefix);
    calls.push_back(PrefixTable.entries[i].prefix + "1AB");
    calls.push_back("EA8/" + PrefixTable.entries[i].prefix + "9Z");
  }
  const std::string_view input = AsText(data, size);
  for (size_t at = 0; at < input.size() && calls.size() < 120; at += 7)
    calls.emplace_back(input.substr(at, 14));
  for (const std::string& call : calls) {
    std::string linearDxcc;
    uint8_t linearPoints = 0;
    const Country found = LookupCountry(call);
    const std::string& dxcc = found.dxcc;
    const uint8_t points = found.points;
    LookupCountryLinear(call, linearDxcc, linearPoints);
    Expect(dxcc == linearDxcc && points == linearPoints, "the index finds what the plain search finds");
    Expect(points <= 6, "a lookup scores at most 6");
  }
  return 0;
}
