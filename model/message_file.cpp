/*
 * Turns the lines of a message file into a MessageSet. Each line is split at blanks and tabs and
 * handled by its first word: it either fills its place in the set or yields a problem text, to
 * which the caller adds the file name and line number before going on. Keywords, field names and
 * modes are compared in capitals, so their case in the file does not matter. Loading from disk
 * only puts the reading in front of this, and a failed read becomes one more problem in the set.
 */
#include "model/message_file.h"

#include <cctype>

#include "console/files.h"
#include "console/program_end.h"

namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for the negative values a
  // plain char can hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The whole word must match: "{CALL}/P" is no field, and its braces then make it fail the checks
// for WAV names and CW text as well. field is untouched when nothing matches.
bool FieldNamed(const std::string& word, MessageField& field) {
  static const struct {
    const char* name;
    MessageField field;
  } Fields[] = {{"{MYCALL}", MessageField::OwnCall},
                {"{CALL}", MessageField::Call},
                {"{RST}", MessageField::SentReport},
                {"{EXCH}", MessageField::SentExchange}};
  const std::string up = Upper(word);
  for (const auto& f : Fields)
    if (up == f.name) {
      field = f.field;
      return true;
    }
  return false;
}

// A WAV is named by a plain file name inside the voice folder: no path, so
// a message can neither play nor (by recording) overwrite a file elsewhere.
bool IsPlainWavName(const std::string& name) {
  // Five characters are the shortest name, one before ".wav"; the test also keeps the substr below
  // from starting before the name.
  if (name.size() < 5 || name.size() > 64) return false;
  if (Upper(name.substr(name.size() - 4)) != ".WAV") return false;
  if (name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// The characters a CW keyer sends.
bool IsCwChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '/' || c == '?' ||
         c == '=' || c == '.' || c == ',';
}

bool Number(const std::string& s, int low, int high, int& value) {
  // At most four digits keep v at 9999 or less, so the sum cannot overflow. value is written only
  // on success, so a refused setting keeps what it had.
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  value = v;
  return true;
}

// The key of "F1".."F10", or 0.
int KeyNamed(const std::string& word) {
  const std::string up = Upper(word);
  int n = 0;
  // "F10" gives 10 and "F01" gives 1, while "F0" and "F11" fall outside the range and give 0.
  if (up.size() < 2 || up[0] != 'F' || !Number(up.substr(1), 1, MessageKeyCount, n)) return 0;
  return n;
}

// The problem with one line, or empty; fills set when the line is good.
std::string ParseLine(const std::vector<std::string>& w, int lineNo, MessageSet& set) {
  // w holds at least one word, since the caller skips blank lines, and no word is empty.
  const std::string head = Upper(w[0]);
  if (head == "VOICE") {
    if (w.size() != 2) return "VOICE takes one folder name";
    const std::string& f = w[1];
    if (f.find("..") != std::string::npos || f[0] == '/') return "the voice folder must lie inside the contest directory";
    set.voiceFolder = f;
    return {};
  }
  if (head == "REPEAT") {
    if (w.size() != 2 || !Number(w[1], 1, 600, set.repeatSeconds)) return "REPEAT takes seconds, 1 to 600";
    return {};
  }
  if (head == "CWSPEED") {
    if (w.size() != 2 || !Number(w[1], MinCwWpm, MaxCwWpm, set.cwWpm))
      return "CWSPEED takes words per minute, " + std::to_string(MinCwWpm) + " to " + std::to_string(MaxCwWpm);
    return {};
  }
  const int key = KeyNamed(head);
  if (key == 0) return "unknown word '" + PrintableText(w[0]) + "' (F1-F10, VOICE, REPEAT, CWSPEED)";
  if (w.size() < 4) return "a message needs a mode (SSB or CW), a label and a text";
  const std::string mode = Upper(w[1]);
  if (mode != "SSB" && mode != "CW") return "the mode '" + PrintableText(w[1]) + "' is neither SSB nor CW";
  const MessageMode m = mode == "SSB" ? MessageMode::Ssb : MessageMode::Cw;
  if (w[2].size() > MessageLabelSize) return "the label '" + PrintableText(w[2]) + "' is longer than 6 characters";
  Message msg;
  msg.label = Upper(w[2]);
  msg.line = lineNo;
  for (size_t i = 3; i < w.size(); ++i) {
    MessagePart part;
    // Fields are tried first in both modes, because a brace is allowed neither in a WAV name nor
    // in CW text.
    if (FieldNamed(w[i], part.field)) {
      part.isField = true;
    } else if (m == MessageMode::Ssb) {
      if (!IsPlainWavName(w[i])) return "'" + PrintableText(w[i]) + "' is no WAV file name or field";
      part.text = w[i];
    } else {
      for (char c : w[i])
        if (!IsCwChar(c)) return "'" + PrintableText(w[i]) + "' holds a character CW cannot send";
      // Neighbouring CW words become one part with a single blank between them, as the split
      // removed the blanks: "CQ TEST {MYCALL} TEST" gives the text "CQ TEST", the field and the
      // text "TEST".
      if (!msg.parts.empty() && !msg.parts.back().isField) {
        msg.parts.back().text += " " + Upper(w[i]);
        continue;
      }
      part.text = Upper(w[i]);
    }
    msg.parts.push_back(part);
  }
  msg.usable = true;
  // The message was built apart, so a line refused further up leaves its slot free for a later
  // good one. KeyNamed has kept key within 1 to 10, which at() needs for its index.
  Message& slot = set.at(key, m);
  // A label is never empty once stored, so it marks the slot as taken. The first message for a key
  // and mode stands and the second is reported.
  if (!slot.label.empty()) return "F" + std::to_string(key) + " " + mode + " was given on line " + std::to_string(slot.line);
  slot = msg;
  return {};
}

}  // namespace

MessageSet ParseMessageLines(const std::vector<std::string>& lines, std::string_view fileName) {
  MessageSet set;
  int lineNo = 0;
  for (const std::string& line : lines) {
    // Blank and comment lines count too, so the number in a problem is the line's place in the
    // file.
    ++lineNo;
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string problem = ParseLine(w, lineNo, set);
    if (!problem.empty())
      set.problems.push_back(std::string(fileName) + " line " + std::to_string(lineNo) + ": " + problem);
  }
  return set;
}

namespace {

// The file's lines, or why they could not be read. Kept apart, and the load
// below with one return: clang 14's instrumented (fuzz) build crashed on the
// load written with a return of the set from each branch.
[[gnu::noinline]] std::vector<std::string> ReadLines(const std::string& path, std::string& problem) {
  try {
    return ReadTextLines(path);
  } catch (const RuntimeFailure& failure) {
    problem = failure.reason;
    return {};
  }
}

}  // namespace

MessageSet LoadMessageFile(const std::string& path) {
  // No file: a contest without message keys, nothing to report.
  std::string problem;
  const std::vector<std::string> lines = FileExists(path) ? ReadLines(path, problem) : std::vector<std::string>{};
  // After a failed read there are no lines, so the set holds its default settings and no messages.
  MessageSet set = ParseMessageLines(lines, path);
  if (!problem.empty()) set.problems.push_back(path + ": " + problem);
  return set;
}

// Letters of either case share one file: 'A' and 'a' both give "a.wav". A character such as '?'
// gives an empty name.
std::string CharacterWavName(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return std::string(1, c) + ".wav";
  if (std::isalpha(u)) return std::string(1, static_cast<char>(std::tolower(u))) + ".wav";
  if (c == '/') return "slash.wav";
  return {};
}
