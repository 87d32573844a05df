/*
 * Builds a WAV file in one string: the 44-byte header first, then the samples of the notes in
 * order. The data size stands in the header, so the frames are counted in a first pass and the
 * samples made in a second.
 */
#include "platform/sound/wav_tone.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// Appends the lowest byte first, as WAV stores numbers: the value 0x1234 in 2 bytes becomes 34 12.
void Put(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string MakeWavTone(uint32_t milliseconds, uint32_t hertz, uint32_t rate) {
  return MakeWavNotes({{milliseconds, hertz}}, rate);
}

std::string MakeWavNotes(const std::vector<ToneNote>& notes, uint32_t rate) {
  uint32_t total = 0;
  for (const ToneNote& note : notes) {
    // Multiplied in 64 bits, since 22050 times 200 000 ms no longer fits in 32. The second pass
    // must round the same way, or the header's size would be wrong.
    total += static_cast<uint32_t>(uint64_t{rate} * note.milliseconds / 1000);
  }
  const uint32_t data_size = total * 2;
  std::string wav = "RIFF";
  // 36 is what follows this field before the samples: 4 for WAVE, 24 for the format chunk and 8
  // for the data chunk's header.
  Put(wav, 36 + data_size, 4);
  wav += "WAVEfmt ";
  Put(wav, 16, 4);        // format chunk size
  Put(wav, 1, 2);         // PCM
  Put(wav, 1, 2);         // mono
  Put(wav, rate, 4);      // frames a second
  Put(wav, rate * 2, 4);  // bytes a second
  Put(wav, 2, 2);         // bytes a frame
  Put(wav, 16, 2);        // bits a sample
  wav += "data";
  Put(wav, data_size, 4);
  const double fade = rate * 0.005;
  for (const ToneNote& note : notes) {
    const uint32_t frames = static_cast<uint32_t>(uint64_t{rate} * note.milliseconds / 1000);
    for (uint32_t i = 0; i < frames; ++i) {
      // Rises from 0 at the first frame and falls to 0 at the last, which avoids clicks. At 22050
      // the fade is 110.25 frames, and a note shorter than two fades does not reach full level.
      const double edge = std::min({1.0, i / fade, (frames - 1 - i) / fade});
      const double sample = 0.5 * edge * std::sin(2 * 3.14159265358979 * note.hertz * i / rate);
      Put(wav, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample * 32767))), 2);
    }
  }
  return wav;
}

}  // namespace plat
