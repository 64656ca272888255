// The screen saver (Alt-M): the screen darkened, a banner with the station's
// call falling down it until a key is pressed, then every cell put back.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

struct ScreenSaverState {
  std::mt19937 random;  // seeded once per run
};
extern ScreenSaverState ScreenSaver;

void ResetScreenSaver();

// "pdlog(WW) ver " + VersionText + "  op." + StationCall.
std::string ScreenSaverBanner();

// Where the banner starts: the cell just before its first character (1 to
// 79 - length, so on row 1 from column 3), and its colour 1..14 on black.
struct SaverPlace {
  int pos = 1;
  uint8_t colour = 1;
};
SaverPlace NewSaverPlace(int length);
// Milliseconds the banner stays at pos: slow at the top, faster further down.
int SaverStepMs(int pos);
// Every cell black on black except the banner's, which get its characters.
void DrawSaverFrame(std::string_view banner, const SaverPlace& place);

// Runs until a key is waiting; the key is left for the caller to read.
void RunScreenSaver(std::string_view banner);
