// One sound at a time from a WAVE file in memory, as the system's simple sound call plays
// it: a new sound stops the one before. It plays on the process's sound output, which it holds
// from the first sound it plays until it is stopped; without a device nothing plays.
#pragma once

#include <cstddef>

namespace plat {

// The flag bits of the callers. Every sound plays asynchronously, and once; of the rest only
// SND_NOSTOP acts.
inline constexpr unsigned SND_SYNC = 0x0000;
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;  // there is no default sound anyway
inline constexpr unsigned SND_MEMORY = 0x0004;     // the data is the file itself (always)
inline constexpr unsigned SND_LOOP = 0x0008;
inline constexpr unsigned SND_NOSTOP = 0x0010;  // leave a sound that still plays, and answer 0

// Stops the last sound and starts the file's; nonzero when it plays. 0 for data that is no
// RIFF WAVE file the mixer decodes, without an output device, and with SND_NOSTOP while the
// last sound still plays. No data (null or empty) stops the last sound, lets the output go
// and answers 0.
int PlayWaveMemory(const void* wav, size_t length, unsigned flags = SND_ASYNC);

}  // namespace plat
