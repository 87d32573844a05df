// A sine tone as a WAV file in memory (16-bit mono PCM, faded in and out over 5 ms): the
// build encodes the test skin's sounds from it, and tests play it as a sound of known length.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

std::string MakeWavTone(uint32_t milliseconds, uint32_t hertz, uint32_t rate = 22050);

}  // namespace plat
