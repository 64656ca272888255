#include "scoring/master_scp.h"

#include <algorithm>
#include <cstring>

#include "console/files.h"
#include "console/program_end.h"

MasterScpState MasterScp;

void ResetMasterScp() { MasterScp = MasterScpState{}; }

namespace {

// A call's characters: A-Z, 0-9 and "/".
constexpr uint32_t Alphabet = 37;
constexpr uint32_t PairCount = Alphabet * Alphabet, TripleCount = PairCount * Alphabet;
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

// The code of every character of the calls, by table: the index build looks
// up each character several times.
struct CodeTable {
  uint8_t code[256];
  constexpr CodeTable() : code{} {
    for (int c = 0; c < 256; ++c) code[c] = CodeOf(static_cast<char>(c));
  }
};
constexpr CodeTable Codes;

uint8_t Code(char c) { return Codes.code[static_cast<uint8_t>(c)]; }

// The pairs and triples of each call, each once per call: counted first, then
// placed, so that each posting list is one ascending run of one array.
void BuildPostingLists() {
  const uint32_t callCount = MasterScpCount();
  PostingLists& pairs = MasterScp.pairs;
  PostingLists& triples = MasterScp.triples;
  std::vector<uint32_t> lastPair(PairCount, UINT32_MAX), lastTriple(TripleCount, UINT32_MAX);
  pairs.first.assign(PairCount + 1, 0);
  triples.first.assign(TripleCount + 1, 0);
  auto forEachPiece = [&](auto&& usePair, auto&& useTriple) {
    for (uint32_t i = 0; i < callCount; ++i) {
      const std::string_view call = MasterScpCall(i);
      for (size_t at = 0; at + 1 < call.size(); ++at) {
        const uint32_t pair = Code(call[at]) * Alphabet + Code(call[at + 1]);
        if (lastPair[pair] != i) {  // the same piece twice in one call counts once
          lastPair[pair] = i;
          usePair(pair, i);
        }
        if (at + 2 >= call.size()) continue;
        const uint32_t triple = pair * Alphabet + Code(call[at + 2]);
        if (lastTriple[triple] != i) {
          lastTriple[triple] = i;
          useTriple(triple, i);
        }
      }
    }
  };
  forEachPiece([&](uint32_t g, uint32_t) { ++pairs.first[g + 1]; },
               [&](uint32_t g, uint32_t) { ++triples.first[g + 1]; });
  for (PostingLists* lists : {&pairs, &triples}) {
    for (size_t g = 1; g < lists->first.size(); ++g) lists->first[g] += lists->first[g - 1];
    lists->items.resize(lists->first.back());
  }
  std::vector<uint32_t> nextPair(pairs.first.begin(), pairs.first.end() - 1);
  std::vector<uint32_t> nextTriple(triples.first.begin(), triples.first.end() - 1);
  std::fill(lastPair.begin(), lastPair.end(), UINT32_MAX);
  std::fill(lastTriple.begin(), lastTriple.end(), UINT32_MAX);
  forEachPiece([&](uint32_t g, uint32_t i) { pairs.items[nextPair[g]++] = i; },
               [&](uint32_t g, uint32_t i) { triples.items[nextTriple[g]++] = i; });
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
  MasterScp.callsLeftOut = 0;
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
    if (MasterScp.start.size() > MaxScpCalls) {
      ++MasterScp.callsLeftOut;
      continue;
    }
    if (TakeCall(line, MasterScp.calls))
      MasterScp.start.push_back(static_cast<uint32_t>(MasterScp.calls.size()));
    else
      ++MasterScp.damagedLines;
  }
  MasterScp.indexed = false;
}

void IndexMasterScp() {
  if (MasterScp.indexed) return;
  MasterScp.everyCall.resize(MasterScpCount());
  for (uint32_t i = 0; i < MasterScpCount(); ++i) MasterScp.everyCall[i] = i;
  BuildPostingLists();
  MasterScp.indexed = true;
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
    const std::optional<uint64_t> size = FileSize(MasterScp.path);
    if (size && *size > MaxScpFileBytes)
      throw RuntimeFailure{RtError::DiskRead, "read", MasterScp.path,
                           "larger than " + std::to_string(MaxScpFileBytes) + " bytes (" +
                               std::to_string(MaxScpCalls) + " calls), the most pdlog reads"};
    ParseMasterScp(ReadWholeFile(MasterScp.path, MaxScpFileBytes));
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
  if (MasterScp.callsLeftOut != 0)
    line += " " + std::to_string(MasterScp.callsLeftOut) + " calls past " +
            std::to_string(MaxScpCalls) + " left out.";
  return line;
}

ScpCandidates MasterScpCandidates(std::string_view text) {
  if (text.empty() || MasterScpCount() == 0) return {};
  IndexMasterScp();
  for (char c : text)
    if (Code(c) == NoCode) return {};
  if (text.size() == 1) {
    // One character: every call is looked at.
    const std::vector<uint32_t>& all = MasterScp.everyCall;
    return {all.data(), all.data() + all.size(), true};
  }
  // The rarest piece of two or three characters: every call holding the text
  // is in its list.
  const size_t n = text.size() < 3 ? 2 : 3;
  const PostingLists& lists = n == 2 ? MasterScp.pairs : MasterScp.triples;
  ScpCandidates best;
  for (size_t at = 0; at + n <= text.size(); ++at) {
    uint32_t g = 0;
    for (size_t k = 0; k < n; ++k) g = g * Alphabet + Code(text[at + k]);
    const uint32_t* b = lists.items.data() + lists.first[g];
    const uint32_t* e = lists.items.data() + lists.first[g + 1];
    if (at == 0 || e - b < best.end - best.begin) {
      best.begin = b;
      best.end = e;
    }
  }
  best.check = text.size() > 3;
  return best;
}
