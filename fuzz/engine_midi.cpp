// MIDI files are outside bytes: the reader and the buffer filler must stay inside the file and
// every buffer, whatever the chunks, lengths and events claim. The buffers are filled until
// the music ends or fails, looping when the last byte is odd, with one rewind on the way.
#include <cstddef>
#include <cstdint>

#include "engine/media/music/midi_filler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  MidiStreamFiller filler;
  if (!filler.Load(data, static_cast<uint32_t>(size))) return 0;
  filler.SetLooping((data[size - 1] & 1) != 0);
  MidiStreamBuffer buffers[2];
  for (int i = 0; i < 200; ++i) {
    MidiStreamBuffer& buffer = buffers[i % 2];
    if (filler.Fill(buffer, i == 0) != MidiStreamFiller::FillResult::kFilled) break;
    if (buffer.header.bytes_recorded > buffer.header.buffer_length ||
        buffer.header.bytes_recorded % sizeof(plat::MidiStreamEvent) != 0) {
      __builtin_trap();
    }
    if (i == 100) {
      filler.Rewind();
      filler.SetTempoPending();
    }
  }
  return 0;
}
