/*
 * Keeps the print dialog's values as text lines and reads them back. PrintValuesBytes and
 * ParsePrintValues are a pair over the same name table, so what one writes the other finds; saving
 * goes through WriteExportFile, and loading falls back to defaults. PrintValuesForExport picks
 * between the values in memory and the stored ones.
 */
#include "export/print_values.h"

#include "console/files.h"
#include "console/program_end.h"
#include "export/output.h"
#include "model/state.h"
#include "scoring/tally.h"

namespace {

struct Text {
  const char* name;
  std::string PrintDialogValues::*field;
};
const Text Texts[] = {{"RIG", &PrintDialogValues::RigDescription},
                      {"ANT", &PrintDialogValues::Antenna},
                      {"OPERATORS", &PrintDialogValues::OperatorsList},
                      {"CLUB", &PrintDialogValues::Club}};

// Dropping CR and LF keeps a value on its line. The limit counts the kept bytes, so 40 bytes with
// 5 controls among them still give 35.
std::string Clean(std::string_view value) {
  std::string out;
  for (const char c : value)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && out.size() < PrintTextCapacity) out += c;
  return out;
}

// A whole number in [low, high], or nothing.
bool Number(std::string_view text, long low, long high, long& value) {
  // Six digits at most keep n below 1000000, so it cannot overflow; value is written on success
  // alone.
  if (text.empty() || text.size() > 6) return false;
  long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  value = n;
  return true;
}

}  // namespace

std::string PrintValuesBytes(const PrintDialogValues& v) {
  std::string out;
  for (const Text& t : Texts) out += std::string(t.name) + "=" + Clean(v.*t.field) + "\r\n";
  out += "POWER=" + std::to_string(v.PowerWatts) + "\r\n";
  out += "LINES=" + std::to_string(v.LinesPerPage) + "\r\n";
  return out;
}

PrintDialogValues ParsePrintValues(const std::string& bytes, const PrintDialogValues& defaults) {
  PrintDialogValues v = defaults;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + at, end - at);
    // A last line without LF ends at bytes.size(), so at moves one past it and the loop stops.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first '=' splits the line, so a text such as "A=B" survives as a value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals), value = line.substr(equals + 1);
    for (const Text& t : Texts)
      if (name == t.name) v.*t.field = Clean(value);
    long n = 0;
    // 0 W is refused because PrintValuesForExport reads 0 as not asked; both ranges fit the types
    // they are cast to.
    if (name == "POWER" && Number(value, 1, 32767, n)) v.PowerWatts = static_cast<uint16_t>(n);
    if (name == "LINES" && Number(value, 30, 70, n)) v.LinesPerPage = static_cast<uint8_t>(n);
  }
  return v;
}

void SavePrintValues(const std::string& path, const PrintDialogValues& values) {
  WriteExportFile(path, PrintValuesBytes(values));
}

PrintDialogValues LoadPrintValues(const std::string& path, const PrintDialogValues& defaults) {
  try {
    if (FileExists(path)) return ParsePrintValues(ReadWholeFile(path), defaults);
  } catch (const RuntimeFailure&) {
    // Unreadable: the dialog starts from the defaults, as for a new contest.
  }
  return defaults;
}

PrintDialogValues PrintValuesForExport() {
  // The dialog sets the power to 1 W at least: 0 says it was not asked yet.
  if (PrintDialog.PowerWatts != 0 || !ActiveRules().entryFiles3) return PrintDialog;
  return LoadPrintValues(Entry.files.printValues);
}
