// The sound resources the build embeds: it makes the tones named in
// cmake/sound_resources.cmake and writes their files as arrays into a source of the build tree
// that defines EmbeddedSounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

struct EmbeddedSound {
  int id;
  const uint8_t* bytes;
  size_t size;
};

std::span<const EmbeddedSound> EmbeddedSounds();

}  // namespace plat
