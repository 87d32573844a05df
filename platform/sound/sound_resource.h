// The program's own sounds, built into it as resources: complete WAVE files by number.
#pragma once

#include <cstdint>
#include <span>

#include "platform/sound/wave_player.h"  // the SND_ flags

namespace plat {

// The resource's bytes; empty for a number that has none.
std::span<const uint8_t> FindSoundResource(int id);

// Plays the resource with PlayWaveMemory and answers as it does; 0 (and the last sound plays
// on) for a number without a resource.
int PlaySoundResource(int id, unsigned flags);

}  // namespace plat
