/*
 * Turns the bytes of a WAV file into a format and raw PCM samples, and writes such a sound back as
 * bytes. ReadWav looks at the size of the file first, then hands its bytes to ParseWav, which
 * walks the chunks until it meets the samples. Failures come back as false with a short reason in
 * problem.
 */
#include "radio/wav.h"

#include <cstdint>
#include <cstring>

#include "console/files.h"
#include "console/program_end.h"

namespace {

// A message longer than this is no message.
constexpr size_t MaxWavBytes = 64u << 20;

// The bytes go through uint8_t because a plain char may be signed, and 0x80 would then spread ones
// over the higher bits. The caller must know that four bytes exist at this place.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i) & 0xFF);
}
void Put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

}  // namespace

bool ParseWav(const std::string& b, WavSound& sound, std::string& problem) {
  sound = WavSound{};
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    problem = "no WAV file";
    return false;
  }
  bool haveFormat = false;
  size_t at = 12;
  // Eight bytes must remain for the id and size of a chunk; this also keeps b.size() - body below
  // from wrapping under zero.
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = Le32(b, at + 4);
    const size_t body = at + 8;
    if (size > b.size() - body) {
      // A recorder killed before it wrote the sizes: take what is there.
      if (id != "data") break;
    }
    const size_t length = size > b.size() - body ? b.size() - body : size;
    if (id == "fmt ") {
      if (length < 16) break;
      const uint16_t tag = Le16(b, body);
      WavFormat& f = sound.format;
      f.channels = Le16(b, body + 2);
      f.rate = static_cast<int>(Le32(b, body + 4));
      f.bits = Le16(b, body + 14);
      // 0xFFFE (extensible) also holds plain PCM here.
      if (tag != 1 && tag != 0xFFFE) {
        problem = "not PCM samples";
        return false;
      }
      haveFormat = true;
    } else if (id == "data") {
      // The format must come before the samples, since the frame size is needed to cut them.
      if (!haveFormat) break;
      const WavFormat& f = sound.format;
      // Checked before the division below: with these values a frame has 1 to 4 bytes, never 0.
      if ((f.bits != 8 && f.bits != 16) || (f.channels != 1 && f.channels != 2) || f.rate < 8000 ||
          f.rate > 96000) {
        problem = std::to_string(f.bits) + " bits, " + std::to_string(f.channels) + " channels, " +
                  std::to_string(f.rate) + " Hz: 8 or 16 bits, mono or stereo, 8000-96000 Hz needed";
        return false;
      }
      // A frame cut off at the end is dropped: 4003 bytes of 16-bit stereo (4 bytes a frame) keep
      // 1000 frames, 4000 bytes.
      const size_t frames = length / static_cast<size_t>(f.FrameBytes());
      sound.samples = b.substr(body, frames * static_cast<size_t>(f.FrameBytes()));
      return true;
    }
    // Chunks start at even offsets, so one of 5 bytes is followed by a pad byte and takes 6.
    at = body + length + (length & 1);
  }
  problem = haveFormat ? "no samples" : "no format chunk";
  return false;
}

bool ReadWav(const std::string& path, WavSound& sound, std::string& problem) {
  const std::optional<uint64_t> size = FileSize(path);
  if (!size) {
    problem = "not found";
    return false;
  }
  if (*size > MaxWavBytes) {
    problem = "larger than 64 MB";
    return false;
  }
  try {
    return ParseWav(ReadWholeFile(path), sound, problem);
  } catch (const RuntimeFailure& failure) {
    problem = failure.reason;
    return false;
  }
}

std::string WavFileBytes(const WavSound& sound) {
  const WavFormat& f = sound.format;
  std::string b = "RIFF";
  // The size counts what follows this field: 36 header bytes and the samples, so 1036 for 1000
  // bytes of samples.
  Put32(b, static_cast<uint32_t>(36 + sound.samples.size()));
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(f.channels));
  Put32(b, static_cast<uint32_t>(f.rate));
  Put32(b, static_cast<uint32_t>(f.rate * f.FrameBytes()));
  Put16(b, static_cast<uint16_t>(f.FrameBytes()));
  Put16(b, static_cast<uint16_t>(f.bits));
  b += "data";
  Put32(b, static_cast<uint32_t>(sound.samples.size()));
  b += sound.samples;
  return b;
}
