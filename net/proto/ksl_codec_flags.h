// Flag words of the message codec and its filters.
#pragma once

#include <cstdint>

// Directions; also or-ed into the flag words passed to the filters.
inline constexpr uint32_t KSL_CODEC_ENCODE = 0x1;
inline constexpr uint32_t KSL_CODEC_DECODE = 0x2;
// Layer selectors.
inline constexpr uint32_t KSL_CODEC_AES = 0x100;
inline constexpr uint32_t KSL_CODEC_ZLIB = 0x400;
