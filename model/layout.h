// The screen's geometry: the regions of the 80x25 screen as screen rectangles
// (1-based columns and rows, corners included), and the columns of a log line
// inside the log window.
#pragma once

struct Rect {
  int x1, y1, x2, y2;
};

namespace Region {
constexpr Rect Screen{1, 1, 80, 25};
constexpr Rect Header{2, 1, 60, 5};      // contest, file and call
constexpr Rect LogFrame{1, 6, 61, 18};   // the double box around the log
constexpr Rect LogWindow{2, 7, 60, 17};  // the 11 log rows
constexpr Rect ClockBar{62, 1, 80, 1};
constexpr Rect Stats{62, 2, 80, 23};
constexpr Rect HelpHint{62, 24, 80, 25};
constexpr Rect LowerArea{1, 19, 61, 25};  // dupes, multipliers, lists
constexpr Rect MemoryLine{3, 25, 38, 25};
// Pop-up dialogs, frame included.
constexpr Rect JumpDialog{23, 22, 41, 24};
constexpr Rect ClockDialog{45, 10, 72, 13};
constexpr Rect QsoTimeDialog{35, 10, 62, 13};
constexpr Rect QuitDialog{18, 22, 45, 24};
}  // namespace Region

// Columns of a log line in the log window.
namespace LogCol {
constexpr int Nr = 4, Utc = 9, Call = 14, Band = 29, Rs = 32, Rr = 36, Nrr = 39, P = 44,
              Dxcc = 46, Dist = 53;
}  // namespace LogCol

constexpr int LogPageRows = 11;
// Header texts and the title row of the log frame.
constexpr int TitleRowY = 6, TitleRowX = 6;
// Where the one-row announcements and messages start.
constexpr int MessageCol = 14, PopUpCol = 18;
// The clock face HH:MM:SS on the clock bar.
constexpr int ClockFaceCol = 71;

// Make region r the current text window.
void SetRegion(const Rect& r);
// The log window as the current text window: green, white text.
void SelectLogWindow();
