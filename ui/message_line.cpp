// The one-row result message: a magenta strip from column 14, two columns
// wider than the text, left until something is drawn over it.
#include <string>

#include "console/screen.h"
#include "console/text.h"
#include "model/colours.h"
#include "model/layout.h"
#include "ui/message_line.h"
#include "ui/screen_regions.h"

void ShowMessageLine(int row, std::string_view message) {
  message = message.substr(0, 35);
  SetWindow(MessageCol, row, MessageCol + 1 + static_cast<int>(message.size()), row);
  TextBackground(Colour::MessageBackground);
  TextColor(Colour::MessageText);
  ClearWindow();
  WriteText(" " + UpperCaseText(message));
  SelectLogWindow();
}
