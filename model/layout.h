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
// The radio's frequency, right-aligned in the header's free end of row 4.
constexpr Rect RigFrequency{50, 4, 60, 4};
// The live score's quiet failure mark, right of the title box (which ends
// at column 55), two rows of five.
constexpr Rect ScorePostStatus{56, 2, 60, 3};
// The message keys' state (what is sent, auto-CQ, recording) in the free end
// of the lower area's last row.
constexpr Rect KeyerStatus{40, 25, 61, 25};
// Pop-up dialogs, frame included.
constexpr Rect JumpDialog{23, 22, 41, 24};
constexpr Rect ClockDialog{45, 10, 72, 13};
constexpr Rect QsoTimeDialog{35, 10, 62, 13};
constexpr Rect QuitDialog{18, 22, 45, 24};
constexpr Rect DistrictTableDialog{55, 3, 77, 24};
// The codes of rules by area, whose names are longer: a page an area.
constexpr Rect DistrictTableAreaDialog{38, 3, 77, 24};
constexpr Rect DistrictsWorkedDialog{1, 19, 75, 25};
constexpr Rect HelpDialog{1, 1, 80, 25};
constexpr Rect FindDialog{22, 22, 50, 24};
constexpr Rect NotebookHelpDialog{45, 18, 78, 25};
constexpr Rect NotebookDialog{40, 2, 78, 8};
constexpr Rect PrintDialog{15, 7, 65, 24};
// The RATE pop-up lies on the log frame: its inside is the log window.
constexpr Rect RateView{1, 6, 61, 18};
// The message keys' labels (Alt-K) over the log, and the recording level.
constexpr Rect KeyStripDialog{4, 4, 60, 23};
constexpr Rect RecordDialog{10, 10, 56, 14};
// The band map pop-up lies on the log frame too.
constexpr Rect BandMapDialog{1, 6, 61, 18};
}  // namespace Region

// The band map's inside (59 x 11): a row a station from the top, the
// cluster's line at the bottom; the text of a row starts in column 2.
namespace BandMapAt {
constexpr int Rows = 10, ClusterRow = 11, TextCol = 2, TextWidth = 58;
}  // namespace BandMapAt

// The RATE pop-up's chart, in columns and rows of its inside (59 x 11): the
// rates on top, 8 rows of bars (two heights per row) with the scale at the
// left, one bar per hour every BarStep columns, the hours below.
namespace RateChart {
constexpr int RatesRow = 1, TopRow = 2, BarRows = 8, LabelRow = 10, NoteRow = 11;
constexpr int ScaleCol = 1, ScaleWidth = 4, AxisCol = 5, FirstBarCol = 7, BarStep = 2;
constexpr int UtcCol = 56;
}  // namespace RateChart

// Columns of a log line in the log window.
namespace LogCol {
constexpr int Nr = 4, Utc = 9, Call = 14, Band = 29, Rs = 32, Rr = 36, Nrr = 39, P = 44,
              Dxcc = 46, Dist = 53, Mode = 57;  // Mode: a contest with a mode per QSO
}  // namespace LogCol

constexpr int LogPageRows = 11;
// The mode of new QSOs in the header, right of its box.
constexpr int HeaderModeCol = 56, HeaderModeRow = 2;
// Header texts and the title row of the log frame.
constexpr int TitleRowY = 6, TitleRowX = 6;
// Where the one-row announcements and messages start.
constexpr int MessageCol = 14, PopUpCol = 18;
// The clock face HH:MM:SS on the clock bar.
constexpr int ClockFaceCol = 71;
// The rows of the command results: the first file's strip, the second's.
constexpr int ResultRow = 19, SecondResultRow = 20;

// Inside the print dialog (window positions): labels, entry fields, the
// certification text and the lines-per-page question. An entry's echo ends
// at EchoEnd: TX/RX before the POWER label, the others at the window's edge.
namespace PrintAt {
struct Pos {
  int x, y;
};
constexpr Pos RigTitle{5, 2}, RigLabel{5, 3}, PowerLabel{31, 3}, AntLabel{5, 4},
    OperatorsLabel{5, 5}, ClubLabel{5, 6}, Certificate{1, 10}, LinesLabel{5, 15};
constexpr Pos Rig{15, 3}, Power{39, 3}, Ant{15, 4}, Operators{17, 5}, Club{12, 6}, Lines{23, 15};
constexpr int RigEchoEnd = 30, EchoEnd = 49;  // the cursor may stand on the end column
constexpr int NumberWidth = 4;               // power and lines per page
}  // namespace PrintAt

// The partial call check: lines per page in the lower area.
constexpr int PartialCheckPageLines = 6;
// The live partial list in the lower area: columns from 3, 14 apart, six calls
// each; a column starting past 46 is not drawn.
namespace LiveList {
constexpr int FirstCol = 3, ColStep = 14, Rows = 6, LastCol = 46;
constexpr int MaxCalls = 24;
}  // namespace LiveList

// The help screen: the text's column and rows inside its frame.
constexpr int HelpTextCol = 6;
constexpr int HelpRows = Region::HelpDialog.y2 - Region::HelpDialog.y1 - 1;

// The notebook window: a note's fields and the rows shown.
constexpr int NoteCallCol = 2, NoteRemarksCol = 17, NoteRows = 5;
