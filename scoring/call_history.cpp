/*
 * Reads a comma-separated list of calls and their exchanges into the global CallHistory, and
 * answers from it which district a call last had. LoadCallHistory clears the state and reads the
 * file, ParseCallHistory fills the map line by line, and CallHistoryLoadLine reports the outcome.
 * Whether an exchange is a district is decided by the active contest rules, so these must be set
 * before loading for the district count to fit.
 */
#include "scoring/call_history.h"

#include <vector>

#include "console/files.h"
#include "console/text.h"
#include "scoring/tally.h"

CallHistoryState CallHistory;

void ResetCallHistory() { CallHistory = CallHistoryState{}; }

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Gives at least one field, even for an empty line, so fields[0] exists for the caller. Empty
// fields keep their place: "a,,b" gives three. The views point into the line and last only as long
// as its bytes.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t comma = line.find(',');
    fields.push_back(Trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

bool IsUpperCase(std::string_view a, std::string_view b) { return UpperCaseText(std::string(a)) == b; }

// Letters, digits and "/" (calls), or letters and digits (exchanges), at most max.
bool Fits(const std::string& text, size_t max, bool slash) {
  if (text.empty() || text.size() > max) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (slash && c == '/');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void ParseCallHistory(std::string_view bytes) {
  // Copied first, because the reset clears the path along with the rest.
  const std::string path = CallHistory.path;
  ResetCallHistory();
  CallHistory.path = path;
  CallHistory.loaded = true;
  size_t callColumn = 0, exchColumn = 1;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const std::string_view line = Trim(bytes.substr(0, end));
    // The last line may have no newline; then everything left is consumed and the loop ends.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.size() > MaxCallHistoryLine) {
      ++CallHistory.skippedLines;
      continue;
    }
    const std::vector<std::string_view> fields = SplitFields(line);
    if (IsUpperCase(fields[0], "!!ORDER!!")) {
      // The columns after the marker; a file without Call or Exch1 keeps nothing.
      callColumn = exchColumn = SIZE_MAX;
      for (size_t i = 1; i < fields.size(); ++i) {
        // The marker itself takes field 0, hence the minus one: in "!!Order!!,Call,Name,Exch1" the
        // call is column 0 and the exchange column 2 of the data lines.
        if (IsUpperCase(fields[i], "CALL")) callColumn = i - 1;
        if (IsUpperCase(fields[i], "EXCH1")) exchColumn = i - 1;
      }
      continue;
    }
    // Catches short lines, and also SIZE_MAX, the mark of a column that the order line did not
    // name.
    if (callColumn >= fields.size() || exchColumn >= fields.size()) {
      ++CallHistory.skippedLines;
      continue;
    }
    const std::string call = UpperCaseText(std::string(fields[callColumn]));
    const std::string exch = UpperCaseText(std::string(fields[exchColumn]));
    if (!Fits(call, 14, true) || !Fits(exch, 4, false)) {
      ++CallHistory.skippedLines;
      continue;
    }
    std::string& kept = CallHistory.exchange[call];
    // For a repeated call the last line wins. The old exchange is taken out of the count before it
    // is overwritten, so a district replaced by another leaves the count unchanged.
    if (IsDistrictCode(ActiveRules(), kept)) --CallHistory.districts;
    kept = exch;
    if (IsDistrictCode(ActiveRules(), kept)) ++CallHistory.districts;
  }
}

void LoadCallHistory(const std::string& path) {
  ResetCallHistory();
  if (path.empty()) return;
  CallHistory.path = path;
  std::string problem;
  const std::optional<std::string> bytes = ReadBoundedFile(path, MaxCallHistoryBytes, problem);
  if (!bytes) {
    CallHistory.problem = problem;
    return;
  }
  ParseCallHistory(*bytes);
}

std::string CallHistoryLoadLine() {
  if (CallHistory.path.empty()) return {};
  const std::string head = CallHistory.path + " -> ";
  if (!CallHistory.problem.empty()) return head + "call history not read: " + CallHistory.problem + ".";
  std::string line = head + std::to_string(CallHistory.exchange.size()) + " calls read (" +
                     std::to_string(CallHistory.districts) + " districts)";
  if (CallHistory.skippedLines != 0)
    line += ", " + std::to_string(CallHistory.skippedLines) + " bad lines skipped";
  line += ".";
  return line;
}

std::string CallHistoryDistrict(std::string_view call) {
  // The keys are upper case and the call is looked up as given, so the caller must pass it in
  // upper case.
  const auto it = CallHistory.exchange.find(std::string(call));
  if (it == CallHistory.exchange.end() || !IsDistrictCode(ActiveRules(), it->second)) return {};
  return it->second;
}
