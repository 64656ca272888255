#include "scoring/master_scp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "console/files.h"
#include "console/program_end.h"
#include "console/text.h"

MasterScpState MasterScp;

namespace {

// A call's characters: A-Z, 0-9 and "/".
constexpr uint32_t Alphabet = 37;
constexpr uint32_t PairCount = Alphabet * Alphabet, TripleCount = PairCount * Alphabet;
// Lies above the real codes 0 to 36. It must be filtered out before a piece number is computed, or
// the number could run past the posting lists.
constexpr uint8_t NoCode = 255;

// A to Z give 0 to 25, the digits 26 to 35 and "/" 36, so a piece reads as a number in base 37:
// "CT" is 2 * 37 + 19 = 93 and "CT1" is 93 * 37 + 27 = 3468.
constexpr uint8_t CodeOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(26 + c - '0');
  if (c == '/') return 36;
  return NoCode;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The code of every character of the calls, by table: the index build looks
// up each character several times.
struct CodeTable {
  uint8_t code[256];
  constexpr CodeTable() : code{} {
    for (int c = 0; c < 256; ++c) code[c] = CodeOf(static_cast<char>(c));
  }
};
constexpr CodeTable Codes;

// The cast matters where char is signed: a byte above 127 would otherwise be a negative index.
uint8_t Code(char c) { return Codes.code[static_cast<uint8_t>(c)]; }

// The call i of a list.
std::string_view CallOf(const MasterScpState& s, uint32_t i) {
  return std::string_view(s.calls).substr(s.start[i], s.start[i + 1] - s.start[i]);
}

uint32_t CountOf(const MasterScpState& s) {
  return s.start.empty() ? 0 : static_cast<uint32_t>(s.start.size() - 1);
}

// The pairs and triples of each call, each once per call: counted first, then
// placed, so that each posting list is one ascending run of one array.
void BuildPostingLists(MasterScpState& s) {
  const uint32_t callCount = CountOf(s);
  PostingLists& pairs = s.pairs;
  PostingLists& triples = s.triples;
  // The last call each piece was taken for; freed when the lists are built.
  std::vector<uint32_t> lastPair(PairCount, UINT32_MAX), lastTriple(TripleCount, UINT32_MAX);
  pairs.first.assign(PairCount + 1, 0);
  triples.first.assign(TripleCount + 1, 0);
  auto forEachPiece = [&](auto&& usePair, auto&& useTriple) {
    for (uint32_t i = 0; i < callCount; ++i) {
      const std::string_view call = CallOf(s, i);
      for (size_t at = 0; at + 1 < call.size(); ++at) {
        const uint32_t pair = Code(call[at]) * Alphabet + Code(call[at + 1]);
        if (lastPair[pair] != i) {  // the same piece twice in one call counts once
          usePair(pair, i, lastPair[pair]);
          lastPair[pair] = i;
        }
        if (at + 2 >= call.size()) continue;
        const uint32_t triple = pair * Alphabet + Code(call[at + 2]);
        if (lastTriple[triple] != i) {
          useTriple(triple, i, lastTriple[triple]);
          lastTriple[triple] = i;
        }
      }
    }
  };
  // The gap from the call before in the same list: the last-call tables
  // hold that call while each piece is met.
  auto gapSize = [](uint32_t gap) { return gap < (1u << 7) ? 1u : gap < (1u << 14) ? 2u : gap < (1u << 21) ? 3u : 5u; };
  auto put = [](PostingLists& lists, uint32_t g, uint32_t gap) {
    uint32_t& at = lists.first[g];
    while (gap >= 0x80) {
      lists.bytes[at++] = static_cast<uint8_t>(gap | 0x80);
      gap >>= 7;
    }
    lists.bytes[at++] = static_cast<uint8_t>(gap);
  };
  // first[g + 1] counts the bytes of list g; summed, first[g] is where it begins.
  forEachPiece([&](uint32_t g, uint32_t i, uint32_t before) { pairs.first[g + 1] += gapSize(i - before); },
               [&](uint32_t g, uint32_t i, uint32_t before) { triples.first[g + 1] += gapSize(i - before); });
  for (PostingLists* lists : {&pairs, &triples}) {
    for (size_t g = 1; g < lists->first.size(); ++g) lists->first[g] += lists->first[g - 1];
    lists->bytes.resize(lists->first.back());
  }
  // Placing moves first[g] on to where list g + 1 begins; one shift back
  // restores it, instead of a second array of cursors.
  std::fill(lastPair.begin(), lastPair.end(), UINT32_MAX);
  std::fill(lastTriple.begin(), lastTriple.end(), UINT32_MAX);
  forEachPiece([&](uint32_t g, uint32_t i, uint32_t before) { put(pairs, g, i - before); },
               [&](uint32_t g, uint32_t i, uint32_t before) { put(triples, g, i - before); });
  for (PostingLists* lists : {&pairs, &triples}) {
    for (size_t g = lists->first.size() - 1; g > 0; --g) lists->first[g] = lists->first[g - 1];
    lists->first[0] = 0;
  }
}

// One line of the file without its line end and the blanks around it.
template <class Use>
void ForEachLine(std::string_view bytes, Use&& use) {
  size_t at = 0;
  while (at < bytes.size()) {
    const char* nl = static_cast<const char*>(std::memchr(bytes.data() + at, '\n', bytes.size() - at));
    const size_t end = nl ? static_cast<size_t>(nl - bytes.data()) : bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line[0] == '#') continue;
    use(line);
  }
}

// A line's call: all its characters, or none for a damaged line.
bool IsCallLine(std::string_view line) {
  if (line.size() > MaxScpCallLength) return false;
  for (char c : line)
    if (CodeOf(UpperCaseChar(c)) == NoCode) return false;
  return true;
}

// The lines are looked at twice, first to count, so that both arrays are
// sized once and never grow or shrink; counted(calls, damaged) hears the
// counts before the second look.
// The calls, their bytes and the damaged lines, in one look at each byte:
// the load screen shows the count long before the list is built.
struct LineCounts {
  size_t calls = 0, callBytes = 0;
  uint32_t damaged = 0;
};

LineCounts CountLines(std::string_view bytes) {
  enum : uint8_t { Other, Blank, CallChar, Newline };
  static const auto classes = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      t[c] = ch == '\n' ? Newline : IsBlank(ch) ? Blank : CodeOf(UpperCaseChar(ch)) != NoCode ? CallChar : Other;
    }
    return t;
  }();
  LineCounts n;
  bool started = false, comment = false, bad = false, blankSeen = false;
  size_t length = 0;
  auto finish = [&] {
    if (started && !comment) {
      if (bad || length > MaxScpCallLength) {
        ++n.damaged;
      } else {
        ++n.calls;
        n.callBytes += length;
      }
    }
    started = comment = bad = blankSeen = false;
    length = 0;
  };
  for (char ch : bytes) {
    const uint8_t k = classes[static_cast<uint8_t>(ch)];
    if (k == Newline) {
      finish();
    } else if (comment) {
    } else if (k == Blank) {
      blankSeen = started;
    } else if (!started && ch == '#') {
      started = comment = true;
    } else {
      started = true;
      // A blank between characters, or a character no call has: no call.
      bad = bad || blankSeen || k != CallChar;
      blankSeen = false;
      ++length;
    }
  }
  finish();
  return n;
}

// The lines are looked at twice, first to count, so that both arrays are
// sized once and never grow or shrink; counted(calls, damaged) hears the
// counts before the second look.
template <class Counted>
void ParseInto(MasterScpState& s, std::string_view bytes, Counted&& counted) {
  const LineCounts n = CountLines(bytes);
  if (n.calls > MaxScpCalls)
    throw RuntimeFailure{RtError::DiskRead, "read", s.path,
                         "more than " + std::to_string(MaxScpCalls) + " calls, the most pdlog keeps"};
  const size_t callCount = n.calls, callBytes = n.callBytes;
  s.damagedLines = n.damaged;
  counted(callCount, s.damagedLines);
  s.calls.clear();
  s.calls.reserve(callBytes);
  s.start.assign(1, 0);
  s.start.reserve(callCount + 1);
  ForEachLine(bytes, [&](std::string_view line) {
    if (!IsCallLine(line)) return;
    for (char c : line) s.calls += UpperCaseChar(c);
    s.start.push_back(static_cast<uint32_t>(s.calls.size()));
  });
  s.pairs = {};
  s.triples = {};
  s.indexed = false;
}

void IndexInto(MasterScpState& s) {
  if (s.indexed) return;
  BuildPostingLists(s);
  s.indexed = true;
}

// Where the list comes from; false when there is nothing to read.
bool ChooseSource(MasterScpState& s, const std::string& option, const std::string& systemFile) {
  if (option == "off") {
    s.source = ScpSource::Off;
    return false;
  }
  if (!option.empty()) {
    s.source = ScpSource::Named;
    s.path = option;
  } else if (FileExists(MasterScpFileName)) {
    s.source = ScpSource::ContestDir;
    s.path = MasterScpFileName;
  } else if (!systemFile.empty() && FileExists(systemFile)) {
    s.source = ScpSource::SystemFile;
    s.path = systemFile;
  } else {
    s.source = ScpSource::None;
    return false;
  }
  return true;
}

void ParseInto(MasterScpState& s, std::string_view bytes) {
  ParseInto(s, bytes, [](size_t, uint32_t) {});
}

// The list only helps; a file that cannot be read leaves the run going without it.
template <class Counted>
void ReadInto(MasterScpState& s, Counted&& counted) {
  try {
    const std::optional<uint64_t> size = FileSize(s.path);
    if (size && *size > MaxScpFileBytes)
      throw RuntimeFailure{RtError::DiskRead, "read", s.path,
                           "larger than " + std::to_string(MaxScpFileBytes) + " bytes (" +
                               std::to_string(MaxScpCalls) + " calls), the most pdlog reads"};
    ParseInto(s, ReadWholeFile(s.path, MaxScpFileBytes), counted);
  } catch (const RuntimeFailure& failure) {
    const ScpSource tried = s.source;
    const std::string path = s.path;
    s = MasterScpState{};
    s.source = ScpSource::Unreadable;
    s.path = tried == ScpSource::ContestDir ? std::string(MasterScpFileName) : path;
    s.problem = failure.reason;
  }
}

// A load in the background: the worker fills state and then sets done; the
// main thread reads state only after it has seen done.
struct ScpJob {
  MasterScpState state;
  // The counts are known well before the list: the load screen shows them.
  std::atomic<int64_t> calls{-1};
  std::atomic<uint32_t> damaged{0};
  std::atomic<bool> done{false};
  std::mutex lock;
  std::condition_variable finished;
};
std::shared_ptr<ScpJob> Pending;

}  // namespace

uint32_t MasterScpCount() {
  TakeMasterScpLoad();
  return CountOf(MasterScp);
}

std::string_view MasterScpCall(uint32_t i) { return CallOf(MasterScp, i); }

void ParseMasterScp(std::string_view bytes) { ParseInto(MasterScp, bytes); }

void IndexMasterScp() { IndexInto(MasterScp); }

std::pair<size_t, uint32_t> CountMasterScpLines(std::string_view bytes) {
  const LineCounts n = CountLines(bytes);
  return {n.calls, n.damaged};
}

void LoadMasterScp(const std::string& option, const std::string& systemFile) {
  ResetMasterScp();
  if (ChooseSource(MasterScp, option, systemFile)) ReadInto(MasterScp, [](size_t, uint32_t) {});
}

void StartMasterScpLoad(const std::string& option, const std::string& systemFile) {
  ResetMasterScp();
  if (!ChooseSource(MasterScp, option, systemFile)) return;
  auto job = std::make_shared<ScpJob>();
  job->state.source = MasterScp.source;
  job->state.path = MasterScp.path;
  Pending = job;
  // Detached: a quit while it still reads must not wait for it; the job
  // outlives whichever of the two lets go of it last.
  std::thread([job] {
    ReadInto(job->state, [&job](size_t calls, uint32_t damaged) {
      job->damaged.store(damaged);
      job->calls.store(static_cast<int64_t>(calls));
    });
    IndexInto(job->state);
    {
      std::lock_guard<std::mutex> hold(job->lock);
      job->done.store(true, std::memory_order_release);
    }
    job->finished.notify_all();
  }).detach();
}

bool MasterScpLoading() { return Pending != nullptr; }

bool MasterScpCounted() {
  TakeMasterScpLoad();
  return !Pending || Pending->calls.load() >= 0 || Pending->done.load(std::memory_order_acquire);
}

bool TakeMasterScpLoad() {
  if (!Pending || !Pending->done.load(std::memory_order_acquire)) return false;
  MasterScp = std::move(Pending->state);
  Pending.reset();
  return true;
}

void WaitForMasterScpLoad() {
  if (!Pending) return;
  {
    std::unique_lock<std::mutex> hold(Pending->lock);
    Pending->finished.wait(hold, [] { return Pending->done.load(std::memory_order_acquire); });
  }
  TakeMasterScpLoad();
}

void ResetMasterScp() {
  Pending.reset();
  MasterScp = MasterScpState{};
}

std::string MasterScpLoadLine() {
  TakeMasterScpLoad();
  const std::string head = std::string(MasterScpFileName) + " -> ";
  std::string line;
  uint32_t count = CountOf(MasterScp), damaged = MasterScp.damagedLines;
  if (MasterScpLoading()) {
    const int64_t counted = Pending->calls.load();
    // Short, so that it never wraps: the count takes its place on its row.
    if (counted < 0) return head + "being read, for the live list.";
    count = static_cast<uint32_t>(counted);
    damaged = Pending->damaged.load();
  }
  switch (MasterScp.source) {
    case ScpSource::NotLoaded: return {};
    case ScpSource::Off: return head + "off, no super check partial.";
    case ScpSource::None: return head + "none found, no super check partial.";
    case ScpSource::Unreadable: return head + MasterScp.path + " not read: " + MasterScp.problem + ".";
    case ScpSource::ContestDir: line = " from the contest directory"; break;
    case ScpSource::SystemFile:
    case ScpSource::Named: line = " from " + MasterScp.path; break;
  }
  line = head + std::to_string(count) + " calls read" + line + ".";
  if (damaged != 0) line += " " + std::to_string(damaged) + " damaged lines skipped.";
  return line;
}

ScpCandidates MasterScpCandidates(std::string_view text) {
  if (text.empty() || MasterScpCount() == 0) return {};
  IndexMasterScp();
  for (char c : text)
    if (Code(c) == NoCode) return {};
  // One character: every call is looked at.
  if (text.size() == 1) return {nullptr, nullptr, MasterScpCount(), true};
  // The rarest piece of two or three characters: every call holding the text
  // is in its list.
  const size_t n = text.size() < 3 ? 2 : 3;
  const PostingLists& lists = n == 2 ? MasterScp.pairs : MasterScp.triples;
  ScpCandidates best;
  for (size_t at = 0; at + n <= text.size(); ++at) {
    uint32_t g = 0;
    for (size_t k = 0; k < n; ++k) g = g * Alphabet + Code(text[at + k]);
    // The shortest list in bytes: near enough the one of the fewest calls.
    const uint8_t* b = lists.bytes.data() + lists.first[g];
    const uint8_t* e = lists.bytes.data() + lists.first[g + 1];
    if (at == 0 || e - b < best.end - best.begin) {
      best.begin = b;
      best.end = e;
    }
  }
  best.check = text.size() > 3;
  return best;
}
