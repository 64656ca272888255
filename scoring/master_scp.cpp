#include "scoring/master_scp.h"

#include <cstring>

#include "console/files.h"
#include "console/program_end.h"

MasterScpState MasterScp;

void ResetMasterScp() { MasterScp = MasterScpState{}; }

namespace {

// A call's characters: A-Z, 0-9 and "/".
constexpr uint32_t Alphabet = 37;
constexpr uint32_t GramCount[3] = {Alphabet, Alphabet * Alphabet, Alphabet * Alphabet * Alphabet};
constexpr uint8_t NoCode = 255;

constexpr uint8_t CodeOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(26 + c - '0');
  if (c == '/') return 36;
  return NoCode;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The call of one line, upper-cased into out; false for a damaged line.
bool TakeCall(std::string_view line, std::string& out) {
  if (line.size() > MaxScpCallLength) return false;
  const size_t from = out.size();
  for (char c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (CodeOf(c) == NoCode) {
      out.resize(from);
      return false;
    }
    out += c;
  }
  return true;
}

// Every text of n characters of each call, once per call: counted first, then
// placed, so that each posting list is one ascending run of one array.
void BuildPostingLists(int n, PostingLists& lists) {
  const uint32_t grams = GramCount[n - 1];
  const uint32_t callCount = MasterScpCount();
  std::vector<uint32_t> lastCall(grams, UINT32_MAX);
  std::vector<uint32_t> count(grams + 1, 0);
  auto forEachGram = [&](auto&& use) {
    for (uint32_t i = 0; i < callCount; ++i) {
      const std::string_view call = MasterScpCall(i);
      for (size_t at = 0; at + n <= call.size(); ++at) {
        uint32_t g = 0;
        for (int k = 0; k < n; ++k) g = g * Alphabet + CodeOf(call[at + k]);
        if (lastCall[g] == i) continue;  // the same text twice in one call
        lastCall[g] = i;
        use(g, i);
      }
    }
  };
  forEachGram([&](uint32_t g, uint32_t) { ++count[g + 1]; });
  lists.first.assign(grams + 1, 0);
  for (uint32_t g = 0; g < grams; ++g) lists.first[g + 1] = lists.first[g] + count[g + 1];
  lists.items.assign(lists.first[grams], 0);
  std::vector<uint32_t> next(lists.first.begin(), lists.first.end() - 1);
  lastCall.assign(grams, UINT32_MAX);
  forEachGram([&](uint32_t g, uint32_t i) { lists.items[next[g]++] = i; });
}

}  // namespace

uint32_t MasterScpCount() {
  return MasterScp.start.empty() ? 0 : static_cast<uint32_t>(MasterScp.start.size() - 1);
}

std::string_view MasterScpCall(uint32_t i) {
  return std::string_view(MasterScp.calls)
      .substr(MasterScp.start[i], MasterScp.start[i + 1] - MasterScp.start[i]);
}

void ParseMasterScp(std::string_view bytes) {
  MasterScp.calls.clear();
  MasterScp.start.clear();
  MasterScp.damagedLines = 0;
  MasterScp.calls.reserve(bytes.size());
  MasterScp.start.reserve(bytes.size() / 6 + 2);
  MasterScp.start.push_back(0);
  size_t at = 0;
  while (at < bytes.size()) {
    const char* nl = static_cast<const char*>(std::memchr(bytes.data() + at, '\n', bytes.size() - at));
    const size_t end = nl ? static_cast<size_t>(nl - bytes.data()) : bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line[0] == '#') continue;
    if (TakeCall(line, MasterScp.calls))
      MasterScp.start.push_back(static_cast<uint32_t>(MasterScp.calls.size()));
    else
      ++MasterScp.damagedLines;
  }
  for (int n = 1; n <= 3; ++n) BuildPostingLists(n, MasterScp.grams[n - 1]);
}

void LoadMasterScp(const std::string& option, const std::string& systemFile) {
  ResetMasterScp();
  if (option == "off") {
    MasterScp.source = ScpSource::Off;
    return;
  }
  if (!option.empty()) {
    MasterScp.source = ScpSource::Named;
    MasterScp.path = option;
  } else if (FileExists(MasterScpFileName)) {
    MasterScp.source = ScpSource::ContestDir;
    MasterScp.path = MasterScpFileName;
  } else if (!systemFile.empty() && FileExists(systemFile)) {
    MasterScp.source = ScpSource::SystemFile;
    MasterScp.path = systemFile;
  } else {
    MasterScp.source = ScpSource::None;
    return;
  }
  // The list only helps; a file that cannot be read leaves the run going without it.
  try {
    ParseMasterScp(ReadWholeFile(MasterScp.path));
  } catch (const RuntimeFailure& failure) {
    const ScpSource tried = MasterScp.source;
    const std::string path = MasterScp.path;
    ResetMasterScp();
    MasterScp.source = ScpSource::Unreadable;
    MasterScp.path = tried == ScpSource::ContestDir ? std::string(MasterScpFileName) : path;
    MasterScp.problem = failure.reason;
  }
}

std::string MasterScpLoadLine() {
  const std::string head = std::string(MasterScpFileName) + " -> ";
  std::string line;
  switch (MasterScp.source) {
    case ScpSource::NotLoaded: return {};
    case ScpSource::Off: return head + "off, no super check partial.";
    case ScpSource::None: return head + "none found, no super check partial.";
    case ScpSource::Unreadable: return head + MasterScp.path + " not read: " + MasterScp.problem + ".";
    case ScpSource::ContestDir: line = " from the contest directory"; break;
    case ScpSource::SystemFile:
    case ScpSource::Named: line = " from " + MasterScp.path; break;
  }
  line = head + std::to_string(MasterScpCount()) + " calls read" + line + ".";
  if (MasterScp.damagedLines != 0)
    line += " " + std::to_string(MasterScp.damagedLines) + " damaged lines skipped.";
  return line;
}

ScpCandidates MasterScpCandidates(std::string_view text) {
  if (text.empty() || MasterScpCount() == 0) return {};
  for (char c : text)
    if (CodeOf(c) == NoCode) return {};
  // The rarest piece of up to three characters: every call holding the text
  // is in its list.
  const int n = text.size() < 3 ? static_cast<int>(text.size()) : 3;
  const PostingLists& lists = MasterScp.grams[n - 1];
  ScpCandidates best;
  for (size_t at = 0; at + n <= text.size(); ++at) {
    uint32_t g = 0;
    for (int k = 0; k < n; ++k) g = g * Alphabet + CodeOf(text[at + k]);
    const uint32_t* b = lists.items.data() + lists.first[g];
    const uint32_t* e = lists.items.data() + lists.first[g + 1];
    if (best.begin == nullptr || e - b < best.end - best.begin) {
      best.begin = b;
      best.end = e;
    }
  }
  best.check = text.size() > 3;
  return best;
}
