// A sine tone (or a few one after another) as a WAV file in memory (16-bit mono PCM, faded in and out over 5 ms): the
// build encodes the test skin's sounds from it, and tests play it as a sound of known length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct ToneNote {
  uint32_t milliseconds = 0;
  uint32_t hertz = 0;
};

std::string MakeWavTone(uint32_t milliseconds, uint32_t hertz, uint32_t rate = 22050);
// The notes one after another, each faded in and out.
std::string MakeWavNotes(const std::vector<ToneNote>& notes, uint32_t rate = 22050);

}  // namespace plat
