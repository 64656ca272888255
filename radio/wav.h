// WAV files of PCM samples, as the voice keyer plays and records them: the
// format from the "fmt " chunk and the bytes of the "data" chunk, nothing
// else of the file.
#pragma once

#include <string>

struct WavFormat {
  int rate = 0;      // frames per second
  int channels = 0;  // 1 or 2
  int bits = 0;      // 8 (unsigned) or 16 (signed, little-endian)
  int FrameBytes() const { return channels * bits / 8; }
  bool operator==(const WavFormat&) const = default;
};

struct WavSound {
  WavFormat format;
  std::string samples;  // whole frames, as in the file
};

// False, with the reason, for a file that cannot be read or is no PCM WAV
// of 8 or 16 bits, one or two channels, 8000 to 96000 Hz.
bool ReadWav(const std::string& path, WavSound& sound, std::string& problem);
// The same from bytes already read.
bool ParseWav(const std::string& bytes, WavSound& sound, std::string& problem);
// A canonical 44-byte-header WAV of sound.
std::string WavFileBytes(const WavSound& sound);
