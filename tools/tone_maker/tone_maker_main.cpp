// Writes a sine tone, or a few one after another, as a WAV file (16-bit mono PCM): the sounds
// the build makes for the skins.
// Usage: tone_maker <out.wav> <milliseconds> <hertz> [<milliseconds> <hertz>]...
// Exit status: 0 written, 1 not written, 2 wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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
  std::vector<plat::ToneNote> notes;
  for (int i = 2; argc % 2 == 0 && i + 1 < argc; i += 2) {
    notes.push_back({Number(argv[i]), Number(argv[i + 1])});
    if (notes.back().milliseconds == 0 || notes.back().hertz == 0) notes.clear();
    if (notes.empty()) break;
  }
  if (notes.empty()) {
    std::fprintf(
        stderr, "usage: tone_maker <out.wav> <milliseconds> <hertz> [<milliseconds> <hertz>]...\n");
    return 2;
  }
  const std::string wav = plat::MakeWavNotes(notes);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "tone_maker: %s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
