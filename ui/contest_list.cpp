// The box of known contests (the base names of the .PAR files) with the free
// disk space, shown above the start-up prompt for the contest name.
#include <string>
#include <vector>

#include "ui/contest_list.h"

#include "console/files.h"
#include "console/input.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/params.h"

namespace {

constexpr int NamesPerLine = 5;
constexpr int MaxNameLines = 11;

// The file opened by typing its base name at the prompt, which capitalises the
// name typed, keeps 8 characters and checks them: only such files are listed,
// so that every name shown opens its contest.
bool OpensByItsName(const std::string& file, const std::string& suffix) {
  if (file.size() <= suffix.size()) return false;
  const std::string name = file.substr(0, file.size() - suffix.size());
  if (name.size() > 8 || !IsValidContestName(name) || UpperCaseText(name) != name) return false;
  for (char c : name)
    if (c <= ' ' || c > '~') return false;  // the keyboard types ASCII only
  return true;
}

void WriteFreeSpace(int line, int frameAttr) {
  GotoXY(2, line);
  SetTextAttr(static_cast<uint8_t>(frameAttr + 2));
  WriteText(FreeSpaceText(FreeSpaceBytes()));
}

}  // namespace

std::string FreeSpaceText(std::optional<uint64_t> freeBytes) {
  std::string number = freeBytes ? std::to_string(*freeBytes / 1000) : "?";
  if (number.size() < 8) number.insert(0, 8 - number.size(), ' ');
  return number + " kB free";
}

int ListArchivedContests(int x1, int y1, int x2, int /*y2*/, const std::string& pattern,
                         int titleAttr, int frameAttr) {
  // "*.PAR": every entry whose name ends in ".PAR", in name order.
  const std::string suffix = !pattern.empty() && pattern[0] == '*' ? pattern.substr(1) : pattern;
  const std::vector<std::string> files = ListFilesWithSuffix(suffix);
  std::vector<std::string> names;
  for (const std::string& file : files)
    if (OpensByItsName(file, suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));

  // The box is sized by every matching entry, the hidden ones and those no
  // typed name opens too, although those are not listed.
  const int count = static_cast<int>(files.size());
  int rows = (count + NamesPerLine - 1) / NamesPerLine;
  if (rows > MaxNameLines) rows = MaxNameLines;
  OpenWindow(x1, y1, x2, y1 + rows + 2, " ARCHIVED CONTEST FILES ", static_cast<uint8_t>(titleAttr),
             static_cast<uint8_t>(frameAttr));
  const uint8_t insideAttr = TextAttr();
  ClearWindow();

  int line = 1, column = 0;
  for (const std::string& name : names) {
    if (line > rows) {
      WriteFreeSpace(rows + 1, frameAttr);
      GetKey();
      SetTextAttr(insideAttr);
      ClearWindow();
      line = 1;
    }
    GotoXY(3 + 14 * column, line);
    SetTextAttr(Colour::ListNames);
    WriteText(name);
    if (++column == NamesPerLine) {
      column = 0;
      ++line;
    }
  }
  WriteFreeSpace(rows + 1, frameAttr);
  return y1 + rows + 3;
}
