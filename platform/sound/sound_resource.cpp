/*
 * Finds an embedded sound by its number with a linear search and hands its bytes to the wave
 * player, passing the player's answer back.
 */
#include "platform/sound/sound_resource.h"

#include "platform/sound/embedded_sounds.h"
#include "platform/sound/wave_player.h"

namespace plat {

std::span<const uint8_t> FindSoundResource(int id) {
  for (const EmbeddedSound& sound : EmbeddedSounds()) {
    if (sound.id == id) return {sound.bytes, sound.size};
  }
  return {};
}

int PlaySoundResource(int id, unsigned flags) {
  const std::span<const uint8_t> wav = FindSoundResource(id);
  // Passed on, an empty span would count as no data and stop the last sound.
  if (wav.empty()) return 0;
  return PlayWaveMemory(wav.data(), wav.size(), flags);
}

}  // namespace plat
