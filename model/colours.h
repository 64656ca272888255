// Colours by role. The values are PC text attributes: a text colour 0..15
// (128 added blinks), a background 0..7, an attribute = text + 16 x background.
#pragma once

#include <cstdint>

// The PC palette in its own order; the renderer maps it to the terminal's.
namespace Pc {
constexpr uint8_t Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
                  LightGrey = 7, DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
                  LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15;
constexpr uint8_t Blink = 128;
constexpr uint8_t Attr(uint8_t text, uint8_t background) {
  return static_cast<uint8_t>(text + 16 * background);
}
}  // namespace Pc

namespace Colour {
// The logging screen.
constexpr uint8_t LogBackground = Pc::Green;
constexpr uint8_t LogText = Pc::White;
constexpr uint8_t LogFrame = Pc::LightGrey;
constexpr uint8_t TitleRule = Pc::LightGrey;
constexpr uint8_t TitleLabel = Pc::LightCyan;
constexpr uint8_t HeaderBackground = Pc::Red;
constexpr uint8_t HeaderText = Pc::White;
constexpr uint8_t SideBackground = Pc::Cyan;  // clock bar, statistics, help hint
constexpr uint8_t SideText = Pc::White;
constexpr uint8_t StatsOverflow = Pc::LightRed + Pc::Blink;
constexpr uint8_t StatsHighlightMask = 80;  // cyan background turns brown
// The radio's frequency in the header, and "RIG?" when it does not answer.
constexpr uint8_t RigFrequency = Pc::Attr(Pc::White, Pc::Red);
constexpr uint8_t RigSilent = Pc::Attr(Pc::Yellow, Pc::Red);
constexpr uint8_t ScorePostFailing = Pc::Attr(Pc::Yellow, Pc::Red);
// The lower area under the log window (dupes, multipliers, lists).
constexpr uint8_t LowerBackground = Pc::Blue;
constexpr uint8_t LowerText = Pc::White;
constexpr uint8_t ScpCall = Pc::LightCyan;  // a MASTER.SCP call in the live list
constexpr uint8_t DupeMark = Pc::LightRed;
constexpr uint8_t DupeOnBand = Pc::LightRed;
// One-row announcements and results.
constexpr uint8_t MessageBackground = Pc::Magenta;
constexpr uint8_t MessageText = Pc::White;
constexpr uint8_t MemoryBackground = Pc::Brown;
// The message keys: what is sent, and a transmitter that would not release.
constexpr uint8_t KeyerSending = Pc::Attr(Pc::Yellow, Pc::Blue);
constexpr uint8_t KeyerAlarm = Pc::Attr(Pc::White, Pc::Red) + Pc::Blink;
constexpr uint8_t KeyStripTitle = Pc::LightCyan, KeyStripFrame = Pc::Yellow;
constexpr uint8_t KeyStripBackground = Pc::Blue;
constexpr uint8_t KeyStripProblem = Pc::LightRed;
constexpr uint8_t RecordLevel = Pc::LightGreen;
// Dialogs: title and frame attributes.
constexpr uint8_t JumpTitle = Pc::LightCyan, JumpFrame = Pc::LightRed;
constexpr uint8_t ClockTitle = Pc::LightGreen, ClockFrame = Pc::LightCyan;
constexpr uint8_t ClockBackground = Pc::Green;
constexpr uint8_t QsoTimeBackground = Pc::Magenta;
constexpr uint8_t QuitTitle = Pc::LightRed, QuitFrame = Pc::Yellow;
constexpr uint8_t PrintTitle = Pc::LightGreen, PrintFrame = Pc::LightCyan;
constexpr uint8_t PrintLabel = Pc::White;
constexpr uint8_t PrintEntry = Pc::Blue;  // the certification text and what is typed
constexpr uint8_t DialogText = Pc::White;
constexpr uint8_t FindTitle = Pc::LightCyan, FindFrame = Pc::LightRed;
// The district lists.
constexpr uint8_t DistrictTableTitle = Pc::LightGreen, DistrictTableFrame = Pc::LightCyan;
constexpr uint8_t DistrictsWorkedTitle = Pc::LightCyan, DistrictsWorkedFrame = Pc::LightRed;
constexpr uint8_t DistrictsWorkedBackground = Pc::Blue;
constexpr uint8_t DistrictWorked = Pc::Green;
constexpr uint8_t DistrictRemaining = Pc::White;
// The help screen: headings (lines starting with a blank) and the other lines.
constexpr uint8_t HelpBackground = Pc::Blue;
constexpr uint8_t HelpTitle = Pc::LightCyan, HelpFrame = Pc::LightRed;
constexpr uint8_t HelpHeading = Pc::LightCyan, HelpLine = Pc::Yellow;
// The notebook and its help window.
constexpr uint8_t NotebookBackground = Pc::Blue;
constexpr uint8_t NotebookTitle = Pc::LightCyan, NotebookFrame = Pc::LightCyan;
// The screen saver: every cell but the banner black on black; the banner in
// a text colour 1..14 on black.
constexpr uint8_t SaverHidden = Pc::Attr(Pc::Black, Pc::Black);
constexpr uint8_t SaverFirstColour = Pc::Blue, SaverLastColour = Pc::Yellow;
// The parameter screen and the contest list.
constexpr uint8_t FormBackground = Pc::Black;
constexpr uint8_t FormFrame = Pc::Blue;
constexpr uint8_t FormTitle = Pc::LightCyan;
constexpr uint8_t FormLabel = Pc::White;
constexpr uint8_t FormNote = Pc::LightRed;
constexpr uint8_t FormText = Pc::LightGrey;
constexpr uint8_t ListTitle = Pc::LightCyan, ListFrame = Pc::LightGreen;
constexpr uint8_t ListNames = Pc::Yellow;
// The RATE pop-up over the log area.
constexpr uint8_t RateTitle = Pc::LightCyan, RateFrame = Pc::LightGreen;
constexpr uint8_t RateBackground = Pc::Blue;
constexpr uint8_t RateText = Pc::White;
constexpr uint8_t RateScale = Pc::LightGrey;
constexpr uint8_t RateBar = Pc::Yellow;
constexpr uint8_t RateNowBar = Pc::LightGreen;  // the current hour
// The band map: worked stations dimmed, needed multipliers standing out, a
// faded spot in the darker form of its colour; the chosen row on cyan.
constexpr uint8_t BandMapTitle = Pc::LightCyan, BandMapFrame = Pc::LightGreen;
constexpr uint8_t BandMapBackground = Pc::Blue;
constexpr uint8_t BandMapChosenBackground = Pc::Cyan;
constexpr uint8_t BandMapPlain = Pc::White, BandMapPlainFaded = Pc::LightGrey;
constexpr uint8_t BandMapWorked = Pc::DarkGrey, BandMapWorkedFaded = Pc::DarkGrey;
constexpr uint8_t BandMapNeeded = Pc::Yellow, BandMapNeededFaded = Pc::Brown;
constexpr uint8_t BandMapCluster = Pc::LightCyan;
}  // namespace Colour

// The report page (CSS colours): the bands by BandIndex (0: no band), the
// charts' lines and the table shades.
namespace ReportColour {
constexpr const char* Band[7] = {"#9e9e9e", "#8c564b", "#1f5fa8", "#2ca02c",
                                 "#f0a020", "#d62728", "#8e5bbf"};
constexpr const char* ScoreLine = "#1f5fa8";
constexpr const char* MultLine = "#d62728";
constexpr const char* Worked = "#2e8b57";
constexpr const char* Text = "#1a1a1a";
constexpr const char* Muted = "#666666";
constexpr const char* Rule = "#cfcfcf";
constexpr const char* HeadBackground = "#eef2f6";
}  // namespace ReportColour
