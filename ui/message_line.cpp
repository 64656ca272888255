// The one-row result message: a magenta strip from column 14, two columns
// wider than the text, left until something is drawn over it. What is left
// of a longer strip on the row is cleared, or the end of an earlier message
// would read as part of this one.
#include <string>

#include "console/screen.h"
#include "console/text.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/side_files.h"
#include "ui/message_line.h"
#include "ui/screen_regions.h"

void ShowMessageLine(int row, std::string_view message) {
  constexpr int longest = 35;
  message = message.substr(0, longest);
  const int end = MessageCol + 1 + static_cast<int>(message.size());
  SetWindow(MessageCol, row, end, row);
  TextBackground(Colour::MessageBackground);
  TextColor(Colour::MessageText);
  ClearWindow();
  WriteText(" " + UpperCaseText(message));
  const uint8_t strip = TextAttr();
  const Cell blank{' ', Pc::Attr(Colour::LowerText, Colour::LowerBackground)};
  for (int col = end + 1; col <= MessageCol + 1 + longest && ReadCell(col, row).attr == strip; ++col)
    PutCell(col, row, blank);
  SelectLogWindow();
}

namespace {

constexpr int SideFileMessageRow = 19;

// The strip ShowMessageLine draws, written cell by cell.
void PutMessageCells(int row, std::string_view message) {
  message = message.substr(0, ScreenCols - MessageCol - 1);
  const std::string text = " " + UpperCaseText(message) + " ";
  const uint8_t attr = static_cast<uint8_t>(Colour::MessageBackground << 4 | Colour::MessageText);
  for (size_t i = 0; i < text.size(); ++i)
    PutCell(MessageCol + static_cast<int>(i), row, Cell{static_cast<uint8_t>(text[i]), attr});
}

}  // namespace

void SideFileTick() {
  if (SideFileRetryDue()) RetrySideFiles();
  const std::string message = TakeSideFileMessage();
  if (!message.empty()) PutMessageCells(SideFileMessageRow, message);
}
