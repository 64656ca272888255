// The one-row result message: a magenta strip from column 14, two columns
// wider than the text, left until something is drawn over it. What is left
// of a longer strip on the row is cleared, or the end of an earlier message
// would read as part of this one.
#include <string>

#include "console/screen.h"
#include "console/text.h"
#include "model/colours.h"
#include "model/layout.h"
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
