// The one-row result message: a magenta strip from column 14, two columns
// wider than the text, left until something is drawn over it.
#include <string>

#include "console/screen.h"
#include "console/text.h"
#include "console/windows.h"
#include "utility/message_line.h"

void ShowMessageLine(int row, std::string_view message) {
  message = message.substr(0, 35);
  SetWindow(14, row, 15 + static_cast<int>(message.size()), row);
  TextBackground(5);
  TextColor(15);
  ClearWindow();
  WriteText(" " + UpperCaseText(message));
  TextBackground(2);
  SetWindow(2, 7, 60, 17);
}
