// Writes a sine tone as a WAV file (16-bit mono PCM): the source the build encodes the test
// skin's sounds from.
// Usage: tone_maker <out.wav> <milliseconds> <hertz>
// Exit status: 0 written, 1 not written, 2 wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/sound/wav_tone.h"

namespace {

// A whole number from 1 to 600000, or 0.
uint32_t Number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 && value <= 600000 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t ms = argc == 4 ? Number(argv[2]) : 0;
  const uint32_t hz = argc == 4 ? Number(argv[3]) : 0;
  if (ms == 0 || hz == 0) {
    std::fprintf(stderr, "usage: tone_maker <out.wav> <milliseconds> <hertz>\n");
    return 2;
  }
  const std::string wav = plat::MakeWavTone(ms, hz);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "tone_maker: %s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
