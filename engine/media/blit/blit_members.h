// The blitter's pixel operations: one member per image kind, geometry and mode, each drawing
// a source that already has the destination size onto a 32-bit surface inside a clip
// rectangle. BlitImageFrame (blit.h) chooses the member.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/entity/geometry.h"

enum class BlitImageKind {
  kIndexed,       // one palette index per pixel
  kIndexedAlpha,  // {index, alpha} pairs
  kArgb,          // 32-bit with a real alpha channel
  kRgb,           // 32-bit whose alpha bytes only mark the transparent colour
};

// Everything a member reads. The caller keeps the source rectangle inside its image.
struct BlitJob {
  uint32_t* dest = nullptr;  // 0xAARRGGBB, dest_width pixels a row
  int dest_width = 0;
  int dest_height = 0;
  RECT clip;     // surface coordinates; cut to the surface by the members
  int left = 0;  // destination top-left: of the picture, or of the rotation square
  int top = 0;
  const uint8_t* source = nullptr;  // 4, 2 or 1 bytes a pixel by kind
  int row_width = 0;                // source pixels a row
  int source_x = 0;
  int source_y = 0;
  int width = 0;
  int height = 0;
  uint32_t color_key = 256;          // indexed: the transparent index (256: none)
  const uint32_t* colors = nullptr;  // indexed: 256 palette colours, 0xFFRRGGBB
  double opacity = 1.0;
  uint32_t matte = 0xFF00FF;  // 0xFF00FF none, else 0xTTBBGGRR: colour and alpha threshold
  double angle = 0;           // degrees, for the turned members
  bool index_pairs = false;   // InvertIndexedRotated: {index, alpha} pairs, not single indices
};

void BlitArgb(const BlitJob& job);
void BlitArgbOnOpaque(const BlitJob& job);
void BlitArgbRotated(const BlitJob& job);
void BlitArgbSmoothRotated(const BlitJob& job);
void BlitRgbKeyed(const BlitJob& job);
void BlitRgbRotated(const BlitJob& job);
// Opaque 32-bit image, no key, full opacity: whole pixels copied row by row.
void BlitRgbCopy(const BlitJob& job);
void BlitIndexedAlpha(const BlitJob& job);
void BlitIndexedAlphaOnOpaque(const BlitJob& job);
void BlitIndexedAlphaRotated(const BlitJob& job);
void BlitIndexedAlphaSmoothRotated(const BlitJob& job);
void BlitIndexed(const BlitJob& job);
void BlitIndexedRotated(const BlitJob& job);
void BlitIndexedSmoothRotated(const BlitJob& job);
void InvertArgbRotated(const BlitJob& job);
void InvertIndexedRotated(const BlitJob& job);

enum class BlitMember {
  kBlitArgb,
  kBlitArgbOnOpaque,
  kBlitArgbRotated,
  kBlitArgbSmoothRotated,
  kBlitRgbKeyed,
  kBlitRgbRotated,
  kBlitRgbCopy,
  kBlitIndexedAlpha,
  kBlitIndexedAlphaOnOpaque,
  kBlitIndexedAlphaRotated,
  kBlitIndexedAlphaSmoothRotated,
  kBlitIndexed,
  kBlitIndexedRotated,
  kBlitIndexedSmoothRotated,
  kInvertArgbRotated,
  kInvertIndexedRotated,
  kCount,
};
inline constexpr size_t kBlitMemberCount = static_cast<size_t>(BlitMember::kCount);

using BlitMemberFn = void (*)(const BlitJob&);
using BlitMemberTable = std::array<BlitMemberFn, kBlitMemberCount>;

// The members above, indexed by BlitMember.
const BlitMemberTable& DefaultBlitMembers();
const char* BlitMemberName(BlitMember member);

// A palette of `count` red, green, blue entries as 256 colours 0xFFRRGGBB; entries past the
// palette are black.
using BlitPalette = std::array<uint32_t, 256>;
BlitPalette MakeBlitPalette(const uint8_t* rgb, size_t count);
