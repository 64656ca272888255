// Test-only: checks a contest directory after pdlog was killed, for the
// crash tests. Prints each problem and exits 1 when there is one.
//
//   pdlog_logcheck DIR BEFORE SCREEN EDIT_NR EDIT_CALL
//
// DIR holds TEST.LOG, TEST.PAR, ZI_VUVU.DAT (and ARCH/ with the archive
// copies); BEFORE is a directory with the .LOG and ZI_VUVU.DAT as they were
// when the killed run started, and the journal TEST.JNL when one was left;
// SCREEN is the terminal's last screen (tmux
// capture-pane). EDIT_NR is the QSO whose call that run was changing to
// EDIT_CALL (0: none).
//
// A whole journal left beside a .LOG is part of it: the next start applies
// it before it reads the .LOG. So the records compared, before and after,
// are the .LOG's with the journal's put in.
//
// Checked: the .LOG is whole records (an 80-byte one with its checksum); every record stored before the run is
// still there (the edited one as it was or with the new call; a moved
// multiplier may change DXCC and DIST only in a run with an edit); every
// finished QSO the screen shows is stored as shown; the .PAR is six CR LF
// lines with a number last; ZI_VUVU.DAT is whole lines that begin with the
// lines it had; the archive copies are whole. And the multipliers as a
// resume counts them: on each band the first QSO with a country (by the
// crash test's prefix table: DL, CT, K/W, F, G) holds its DXCC and the first
// with a district its DIST, and no later one does; a kill between the
// records of one edit would leave a multiplier with no QSO.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/log_file.h"
#include "model/qso_file.h"

namespace {

// The 61-byte records of a 2007 contest, or the 80-byte ones of a 2010
// contest (their first bytes say so), whose fields start 3 bytes in.
size_t RecordSize = 61;
size_t FieldBase = 0;

struct Field {
  size_t offset, capacity;
};
constexpr Field Nr{0, 4}, Utc{12, 4}, Band{17, 3}, Call{21, 14}, Rs{36, 3}, Rr{40, 3},
    Nrr{44, 4}, Dxcc{49, 6}, Dist{56, 3};

int problems = 0;

void Problem(const std::string& what) {
  std::printf("logcheck: %s\n", what.c_str());
  ++problems;
}

bool Read(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

std::string Text(const std::string& record, Field f) {
  size_t len = static_cast<unsigned char>(record[FieldBase + f.offset]);
  if (len > f.capacity) len = f.capacity;
  return record.substr(FieldBase + f.offset + 1, len);
}

std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> out;
  for (size_t at = 0; at + RecordSize <= bytes.size(); at += RecordSize)
    out.push_back(bytes.substr(at, RecordSize));
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// The CR LF lines of a text file; false when a line lacks its CR LF.
bool Lines(const std::string& bytes, std::vector<std::string>& lines) {
  lines.clear();
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) return false;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return true;
}

// The characters of a screen line (UTF-8) as single characters: every
// non-ASCII character (the frame) becomes '#', so columns count right.
std::string Columns(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xC0) != 0x80) {
      out += '#';
    }
  }
  out.resize(80, ' ');
  return out;
}

std::string CountryOf(const std::string& call) {
  static const std::pair<const char*, const char*> Table[] = {
      {"DL", "DL   "}, {"DA", "DL   "}, {"CT", "CT   "}, {"CS", "CT   "},
      {"K", "K    "},  {"W", "K    "},  {"F", "F    "},  {"G", "G    "}};
  for (const auto& [prefix, dxcc] : Table)
    if (call.rfind(prefix, 0) == 0) return dxcc;
  return "";
}

bool IsDistrict(const std::string& nrr) {
  static const char* const Districts[] = {"AV", "BJ", "BR", "BG", "CB", "CO", "EV", "FR", "GD", "LR",
                                          "LX", "PG", "PT", "SR", "ST", "VC", "VR", "VS", "AC", "MD"};
  for (const char* d : Districts)
    if (nrr == d) return true;
  return false;
}

void CheckMultipliers(const std::vector<std::string>& records) {
  std::vector<std::string> seen;  // band + key
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    const std::string band = Text(r, Band), dxcc = CountryOf(Text(r, Call)), nrr = Text(r, Nrr);
    const std::string qso = "QSO " + std::to_string(i + 1) + " (" + Text(r, Call) + ")";
    if (!dxcc.empty()) {
      const std::string key = band + "/" + dxcc;
      const bool first = std::find(seen.begin(), seen.end(), key) == seen.end();
      if (first) seen.push_back(key);
      if (Text(r, Dxcc) != (first ? dxcc : ""))
        Problem(qso + " DXCC '" + Text(r, Dxcc) + "': the country's multiplier on " + band +
                (first ? " is not held by its first QSO" : " is held twice"));
    }
    const std::string dist = IsDistrict(nrr) ? nrr + "_" : "";
    if (!dist.empty()) {
      const std::string key = band + "/" + dist;
      const bool first = std::find(seen.begin(), seen.end(), key) == seen.end();
      if (first) seen.push_back(key);
      if (Text(r, Dist) != (first ? dist : ""))
        Problem(qso + " DIST '" + Text(r, Dist) + "': the district's multiplier on " + band +
                (first ? " is not held by its first QSO" : " is held twice"));
    } else if (!Text(r, Dist).empty()) {
      Problem(qso + " holds DIST '" + Text(r, Dist) + "' without a district");
    }
  }
}

// A whole journal's records put into the .LOG bytes, as a start does: only
// into records the .LOG holds.

bool SameExceptMultipliers(const std::string& a, const std::string& b, bool callToo) {
  for (Field f : {Nr, Utc, Band, Rs, Rr, Nrr})
    if (Text(a, f) != Text(b, f)) return false;
  return !callToo || Text(a, Call) == Text(b, Call);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: pdlog_logcheck DIR BEFORE SCREEN EDIT_NR EDIT_CALL\n");
    return 2;
  }
  const std::string dir = argv[1], before = argv[2], screenPath = argv[3];
  const size_t editNr = static_cast<size_t>(std::atol(argv[4]));
  const std::string editCall = argv[5];

  std::string log, oldLog;
  const bool logThere = Read(dir + "/TEST.LOG", log), oldLogThere = Read(before + "/TEST.LOG", oldLog);
  const std::string& first = log.empty() ? oldLog : log;
  if (first.rfind(std::string("QS\x01", 3), 0) == 0) {
    RecordSize = QsoFileRecordSize;
    FieldBase = 3;
  }
  if (log.size() % RecordSize != 0)
    Problem(".LOG is " + std::to_string(log.size()) + " bytes, not whole records");
  // As the next start reads them: a whole journal of either format put in.
  if (std::string journal; oldLogThere && Read(before + "/TEST.JNL", journal))
    oldLog = LogBytesAsTheNextStartReadsThem(before + "/TEST.LOG", before + "/TEST.JNL");
  if (std::string journal; logThere && Read(dir + "/TEST.JNL", journal))
    log = LogBytesAsTheNextStartReadsThem(dir + "/TEST.LOG", dir + "/TEST.JNL");
  const std::vector<std::string> now = Records(log), was = Records(oldLog);
  // An 80-byte record is whole only with its checksum and its own number.
  if (RecordSize == QsoFileRecordSize)
    for (size_t i = 0; i < now.size(); ++i)
      if (!DecodeQsoFileRecord(reinterpret_cast<const uint8_t*>(now[i].data()), static_cast<uint16_t>(i + 1)))
        Problem("QSO " + std::to_string(i + 1) + " is a damaged record");
  if (now.size() < was.size())
    Problem(std::to_string(was.size() - now.size()) + " stored QSOs lost (" +
            std::to_string(now.size()) + " of " + std::to_string(was.size()) + " left)");
  for (size_t i = 0; i < was.size() && i < now.size(); ++i) {
    const size_t nr = i + 1;
    if (now[i] == was[i]) continue;
    const bool multipliersMay = editNr != 0;
    if (nr == editNr && SameExceptMultipliers(now[i], was[i], false) &&
        Text(now[i], Call) == editCall)
      continue;
    if (multipliersMay && SameExceptMultipliers(now[i], was[i], true)) continue;
    Problem("QSO " + std::to_string(nr) + " changed: '" + Text(was[i], Call) + "' is now '" +
            Text(now[i], Call) + "'");
  }

  CheckMultipliers(now);

  // The finished QSOs on the screen's log window (rows 7..17): those with a time.
  std::ifstream screen(screenPath);
  std::vector<std::string> rows;
  for (std::string line; std::getline(screen, line);) rows.push_back(Columns(line));
  for (size_t row = 6; row < 17 && row < rows.size(); ++row) {
    const std::string& r = rows[row];
    const std::string nrText = Trim(r.substr(4, 4)), utc = r.substr(9, 4);
    if (nrText.empty() || utc.find_first_not_of("0123456789") != std::string::npos) continue;
    const size_t nr = static_cast<size_t>(std::atol(nrText.c_str()));
    if (nr == 0 || nr == editNr) continue;  // the line being corrected may show anything
    if (nr > now.size()) {
      Problem("QSO " + nrText + " (" + Trim(r.substr(14, 14)) + ") is on the screen but not stored");
      continue;
    }
    const std::string& rec = now[nr - 1];
    const struct {
      const char* name;
      Field field;
      std::string shown;
    } shown[] = {{"NR", Nr, r.substr(4, 4)},           {"UTC", Utc, utc},
                 {"CALL", Call, Trim(r.substr(14, 14))}, {"BAND", Band, r.substr(29, 3)},
                 {"RS", Rs, Trim(r.substr(32, 3))},      {"RR", Rr, Trim(r.substr(36, 3))},
                 {"NRR", Nrr, Trim(r.substr(39, 4))}};
    for (const auto& s : shown) {
      std::string stored = Text(rec, s.field);
      if (s.field.offset == Band.offset) stored.resize(3, ' ');
      if (stored != s.shown)
        Problem("QSO " + nrText + " " + s.name + " shown '" + s.shown + "' stored '" + stored + "'");
    }
  }

  std::string par;
  std::vector<std::string> lines;
  if (!Read(dir + "/TEST.PAR", par) || !Lines(par, lines) || lines.size() != 6 ||
      lines[5].empty() || lines[5].find_first_not_of("-0123456789") != std::string::npos)
    Problem(".PAR is not six CR LF lines ending with the operating time");

  std::string db, oldDb;
  std::vector<std::string> dbLines, oldDbLines;
  Read(dir + "/ZI_VUVU.DAT", db);
  Read(before + "/ZI_VUVU.DAT", oldDb);
  if (!Lines(db, dbLines)) Problem("ZI_VUVU.DAT ends in the middle of a line");
  Lines(oldDb, oldDbLines);
  for (size_t i = 0; i < oldDbLines.size(); ++i)
    if (i >= dbLines.size() || dbLines[i] != oldDbLines[i]) {
      Problem("ZI_VUVU.DAT lost or changed its line " + std::to_string(i + 1));
      break;
    }

  std::string copy;
  if (Read(dir + "/ARCH/TEST.LOG", copy) && copy.size() % RecordSize != 0)
    Problem("the archive copy of the .LOG is not whole records");
  if (Read(dir + "/ARCH/TEST.PAR", copy) && (!Lines(copy, lines) || lines.size() != 6))
    Problem("the archive copy of the .PAR is not six lines");
  return problems == 0 ? 0 : 1;
}
