/*
 * Turns the lines of a country CSV into the text of the prefix table. MakePrefixTable reads the
 * file and writes the result; MakePrefixTableText does the work between, in passes whose order
 * matters: parse the lines, join WAE-only entities to their DXCC entity, give each prefix one
 * owner, drop redundant prefixes, lay out the lines. Nothing is shared between calls, and the
 * first bad line ends the conversion with an error instead of a partial table.
 */
#include "scoring/prefix_converter.h"

#include <cstdlib>
#include <map>
#include <unordered_map>

#include "console/files.h"
#include "console/program_end.h"
#include "console/text.h"
#include "scoring/prefix_table.h"

namespace {

constexpr size_t MaxDxccLength = 5;
constexpr size_t MaxPrefixLength = 9;
// Counted without the CR LF that ends the line.
constexpr size_t MaxLineLength = 255;
constexpr size_t CsvFields = 10;

struct Entity {
  std::string primary;  // upper case, without the WAE mark
  // The key by which a WAE-only entity finds its DXCC entity.
  long number = 0;
  std::string continent;  // two letters, empty when the file's is none
  bool waeOnly = false;
  std::vector<std::string> prefixes;  // in file order, whole calls left out
};

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Expects the primary prefix as ParseEntity stores it, upper-cased and without the mark.
bool IsPortuguese(const std::string& primary) {
  return primary == "CT" || primary == "CT3" || primary == "CU";
}

// The prefix of one token of the list, without its annotations.
std::string PrefixOfToken(std::string_view token) {
  // The annotations follow the prefix, so the cut is at the first opening sign: "3D2(32)[56]"
  // gives "3D2". Without a sign the whole token stays.
  const size_t cut = token.find_first_of("([<{~");
  return UpperCaseText(token.substr(0, cut));
}

// A comma must not get through, since it separates the prefixes in the table.
bool IsValidPrefix(const std::string& p) {
  if (p.empty() || p.size() > MaxPrefixLength) return false;
  for (char c : p)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return false;
  return true;
}

// On false, why holds the reason and e may be half filled; the caller drops it.
bool ParseEntity(const std::string& line, Entity& e, std::string& why) {
  std::vector<std::string_view> fields;
  std::string_view rest(line);
  // Cuts at the first nine commas only; whatever follows, further commas included, is the tenth
  // field.
  while (fields.size() + 1 < CsvFields) {
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      why = "fewer than 10 fields";
      return false;
    }
    fields.push_back(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);
  }
  fields.push_back(rest);

  std::string_view primary = fields[0];
  e.waeOnly = !primary.empty() && primary[0] == '*';
  if (e.waeOnly) primary.remove_prefix(1);
  e.primary = UpperCaseText(primary);
  if (e.primary.empty() || e.primary.size() > MaxDxccLength) {
    why = "primary prefix '" + std::string(fields[0]) + "' is not 1 to 5 characters";
    return false;
  }
  // Any other continent text is no error: the field stays empty and the entity gets no "#@" line.
  if (fields[3].size() == 2 && IsUpperLetter(fields[3][0]) && IsUpperLetter(fields[3][1]))
    e.continent = std::string(fields[3]);
  const std::string number(fields[2]);
  char* end = nullptr;
  e.number = std::strtol(number.c_str(), &end, 10);
  // strtol leaves end on the terminator for an empty string too, so that case needs its own test.
  if (number.empty() || *end != '\0') {
    why = "DXCC entity number '" + number + "' is no number";
    return false;
  }

  std::string_view list = fields[9];
  // Without this the last prefix would keep its ";" and be refused as invalid.
  while (!list.empty() && (list.back() == ';' || list.back() == ' ' || list.back() == '\r'))
    list.remove_suffix(1);
  while (!list.empty()) {
    const size_t blank = list.find(' ');
    const std::string_view token = list.substr(0, blank);
    // The last token has no blank after it; npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    list.remove_prefix(blank == std::string_view::npos ? list.size() : blank + 1);
    if (token.empty() || token[0] == '=') continue;  // a whole call
    const std::string prefix = PrefixOfToken(token);
    if (!IsValidPrefix(prefix)) {
      why = "prefix '" + std::string(token) + "' is not 1 to 9 letters, digits or '/'";
      return false;
    }
    e.prefixes.push_back(prefix);
  }
  return true;
}

std::string SourceName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* const LicenceLines[] = {
    "# Country data: the country file of Jim Reisert AD1C (country-files.com),",
    "# Copyright (c) 1994- Jim Reisert AD1C, under the MIT licence:",
    "# Permission is hereby granted, free of charge, to any person obtaining a copy",
    "# of this software and associated documentation files (the \"Software\"), to deal",
    "# in the Software without restriction, including without limitation the rights",
    "# to use, copy, modify, merge, publish, distribute, sublicense, and/or sell",
    "# copies of the Software, and to permit persons to whom the Software is",
    "# furnished to do so, subject to the following conditions:",
    "# The above copyright notice and this permission notice shall be included in all",
    "# copies or substantial portions of the Software.",
    "# THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR",
    "# IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,",
    "# FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE",
    "# AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER",
    "# LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,",
    "# OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE",
    "# SOFTWARE.",
    "#",
    "# Points, DXCC text (columns 3-7), prefixes from column 10, each followed by a",
    "# comma. 6 points for Portugal, Madeira and Azores, 3 for every other entity.",
    "# Whole calls are left out, and so is every prefix whose longest shorter prefix",
    "# in the table belongs to the same entity: the lookup finds that entity anyway.",
    "# A line #@ gives an entity's continent: its DXCC text (columns 4-8), then the",
    "# continent (columns 10-11).",
};

}  // namespace

// text is replaced only on success; on failure error names the source and text stays as it was.
bool MakePrefixTableText(const std::vector<std::string>& csvLines, const std::string& sourceName,
                         std::string& text, std::string& error) {
  std::vector<Entity> entities;
  for (size_t i = 0; i < csvLines.size(); ++i) {
    // Blank lines are skipped here, not removed beforehand, so that i + 1 remains the line number
    // in the file.
    if (csvLines[i].empty()) continue;
    Entity e;
    std::string why;
    if (!ParseEntity(csvLines[i], e, why)) {
      error = sourceName + " line " + std::to_string(i + 1) + ": " + why;
      return false;
    }
    entities.push_back(std::move(e));
  }

  // WAE-only entities join the DXCC entity of the same number.
  std::map<long, size_t> entityOfNumber;
  // Needs a pass of its own, because a WAE-only line may stand before its DXCC entity. Of several
  // entities with one number the first is kept.
  for (size_t i = 0; i < entities.size(); ++i)
    if (!entities[i].waeOnly) entityOfNumber.emplace(entities[i].number, i);
  std::vector<size_t> owner(entities.size());
  for (size_t i = 0; i < entities.size(); ++i) {
    const auto main = entityOfNumber.find(entities[i].number);
    // A WAE-only entity whose number no other entity has remains its own owner.
    owner[i] = entities[i].waeOnly && main != entityOfNumber.end() ? main->second : i;
  }
  std::vector<std::vector<std::string>> prefixesOf(entities.size());
  std::unordered_map<std::string, size_t> entityOfPrefix;  // the first one wins
  for (size_t i = 0; i < entities.size(); ++i)
    for (const std::string& p : entities[i].prefixes)
      if (entityOfPrefix.emplace(p, owner[i]).second) prefixesOf[owner[i]].push_back(p);

  // A prefix whose nearest shorter prefix in the table is the same entity adds nothing.
  auto redundant = [&](const std::string& p, size_t entity) {
    // Only the nearest shorter prefix decides. With CT owned by one entity and CT3 by another, CT3
    // is kept, but a CT3X of the second is dropped. Testing against prefixes that are dropped
    // themselves is sound: each leads down to a kept one of the same entity, as KAB to KA to K. A
    // one-character prefix starts at len 0 and is kept; an empty one would wrap, but IsValidPrefix
    // refuses it.
    for (size_t len = p.size() - 1; len >= 1; --len) {
      const auto found = entityOfPrefix.find(p.substr(0, len));
      if (found != entityOfPrefix.end()) return found->second == entity;
    }
    return false;
  };

  std::string body, continents;
  size_t entityCount = 0, prefixCount = 0;
  for (size_t i = 0; i < entities.size(); ++i) {
    std::vector<std::string> kept;
    for (const std::string& p : prefixesOf[i])
      if (!redundant(p, i)) kept.push_back(p);
    // True for a WAE-only entity that was joined to another, and for one whose prefixes all went
    // to earlier entities.
    if (kept.empty()) continue;
    ++entityCount;
    if (!entities[i].continent.empty()) {
      std::string dxcc = entities[i].primary;
      dxcc.resize(MaxDxccLength, ' ');
      continents += "#@ " + dxcc + " " + entities[i].continent + "\r\n";
    }
    prefixCount += kept.size();
    std::string head(1, IsPortuguese(entities[i].primary) ? '6' : '3');
    head += ' ';
    head += entities[i].primary;
    // Pads to nine characters, so the prefixes start in column 10.
    head.resize(2 + MaxDxccLength + 2, ' ');
    std::string line = head;
    for (const std::string& p : kept) {
      // The 1 is the comma. A full line is closed and the next repeats the head, so every line can
      // be read alone; head and longest prefix take 19 characters, so one always fits.
      if (line.size() + p.size() + 1 > MaxLineLength) {
        body += line + "\r\n";
        line = head;
      }
      line += p + ',';
    }
    body += line + "\r\n";
  }
  // Counts what is left after the redundant prefixes are dropped.
  if (prefixCount > MaxPrefixEntries) {
    error = sourceName + ": " + std::to_string(prefixCount) + " prefixes, more than the " +
            std::to_string(MaxPrefixEntries) + " the table holds";
    return false;
  }

  text = "## Prefix table from " + sourceName + ": " + std::to_string(entityCount) +
         " entities\r\n";
  for (const char* l : LicenceLines) text += std::string(l) + "\r\n";
  text += continents;
  text += body;
  return true;
}

// Returns 0, the code of a failed read, or 1 for a bad CSV or failed write. Nothing goes to out
// before the whole table is made.
int MakePrefixTable(const std::string& csvPath, std::ostream& out, std::ostream& err) {
  std::vector<std::string> lines;
  try {
    lines = ReadTextLines(csvPath);
  } catch (const RuntimeFailure& failure) {
    err << failure.Report() << "\n";
    return failure.code;
  }
  std::string text, error;
  if (!MakePrefixTableText(lines, SourceName(csvPath), text, error)) {
    // The message can quote text straight from the CSV.
    err << "pdlog: " << PrintableText(error) << "\n";
    return 1;
  }
  out << text;
  // Buffered output may fail only when flushed, so the stream is tested after this.
  out.flush();
  if (!out) {
    err << "pdlog: writing the prefix table failed\n";
    return 1;
  }
  return 0;
}
