// The pixel rules of each member, on value tables: a 2 x 2 source of one pixel drawn onto a
// 2 x 2 destination of one pixel (the rotation square of a 2 x 2 source is 2 x 2 too, so
// every member covers it exactly at angle 0).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/media/blit/blit_members.h"
#include "engine/media/blit/rotation.h"
#include "engine/tests/support/test_images.h"

namespace {

constexpr uint32_t kNone = kNoColorKey;
constexpr uint8_t kKey = 9;  // the transparent index of the indexed sources

// Palette entry 1 is red 0x10, green 0x20, blue 0x30.
const std::vector<uint8_t> kPalette = {0, 0, 0, 0x10, 0x20, 0x30};

struct Case {
  BlitMember member;
  uint32_t source;  // 32-bit: the pixel; indexed: index | alpha << 8
  uint32_t dest;
  double opacity;
  uint32_t matte;
  uint32_t expected;
};

std::string Describe(const Case& c) {
  char text[160];
  std::snprintf(text, sizeof text, "%s source %08X dest %08X opacity %g matte %08X",
                BlitMemberName(c.member), c.source, c.dest, c.opacity, c.matte);
  return text;
}

bool IsIndexedMember(BlitMember m) {
  switch (m) {
    case BlitMember::kBlitIndexed:
    case BlitMember::kBlitIndexedRotated:
    case BlitMember::kBlitIndexedSmoothRotated:
    case BlitMember::kBlitIndexedAlpha:
    case BlitMember::kBlitIndexedAlphaOnOpaque:
    case BlitMember::kBlitIndexedAlphaRotated:
    case BlitMember::kBlitIndexedAlphaSmoothRotated:
    case BlitMember::kInvertIndexedRotated:
      return true;
    default:
      return false;
  }
}

bool HasIndexAlpha(BlitMember m) {
  return m == BlitMember::kBlitIndexedAlpha || m == BlitMember::kBlitIndexedAlphaOnOpaque ||
         m == BlitMember::kBlitIndexedAlphaRotated ||
         m == BlitMember::kBlitIndexedAlphaSmoothRotated;
}

// The destination pixel after the member ran; every destination pixel must agree.
uint32_t Run(const Case& c, double angle = 0) {
  std::vector<uint8_t> source;
  for (int i = 0; i < 4; ++i) {
    if (!IsIndexedMember(c.member)) {
      for (int b = 0; b < 4; ++b) source.push_back(static_cast<uint8_t>(c.source >> (8 * b)));
    } else {
      source.push_back(static_cast<uint8_t>(c.source));
      if (HasIndexAlpha(c.member)) source.push_back(static_cast<uint8_t>(c.source >> 8));
    }
  }
  const BlitPalette palette = MakeBlitPalette(kPalette.data(), kPalette.size() / 3);
  TestSurface dest(2, 2, c.dest);
  BlitJob job;
  job.dest = dest.pixels.get();
  job.dest_width = job.dest_height = 2;
  job.clip = {0, 0, 2, 2};
  job.source = source.data();
  job.row_width = job.width = job.height = 2;
  job.color_key = kKey;
  job.colors = palette.data();
  job.opacity = c.opacity;
  job.matte = c.matte;
  job.angle = angle;
  DefaultBlitMembers()[static_cast<size_t>(c.member)](job);
  for (uint32_t v : dest.Words()) EXPECT_EQ(v, dest.At(0, 0)) << Describe(c);
  return dest.At(0, 0);
}

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    char got[16];
    std::snprintf(got, sizeof got, "%08X", Run(c));
    char want[16];
    std::snprintf(want, sizeof want, "%08X", c.expected);
    EXPECT_STREQ(got, want) << Describe(c);
  }
}

using M = BlitMember;

TEST(BlitMembers, FullWeightMixDividesBy256) {
  ExpectCases({
      // Opaque white at opacity 1: 255 * 255 >> 8 = 254 over an opaque destination; a
      // destination without alpha takes the colour and the weight.
      {M::kBlitArgb, 0xFFFFFFFF, 0xFF000000, 1.0, kNone, 0xFFFEFEFE},
      {M::kBlitArgb, 0xFFFFFFFF, 0x00000000, 1.0, kNone, 0xFFFFFFFF},
      {M::kBlitArgbRotated, 0xFFFFFFFF, 0xFF000000, 1.0, kNone, 0xFFFEFEFE},
      // Half alpha: mix 128 : 127, alpha the larger of weight and destination alpha.
      {M::kBlitArgb, 0x80FF0000, 0x400000FF, 1.0, kNone, 0x807F007E},
      {M::kBlitArgb, 0x80FF0000, 0x000000FF, 1.0, kNone, 0x80FF0000},
      // Negative opacity is full; opacity 0 draws nothing.
      {M::kBlitArgb, 0xFFFFFFFF, 0xFF000000, -0.5, kNone, 0xFFFEFEFE},
      {M::kBlitArgb, 0xFFFFFFFF, 0xFF000000, 0.0, kNone, 0xFF000000},
      // Partial: w = a * O >> 8 with O = trunc(o * 255) = 127.
      {M::kBlitArgb, 0xFF00FF00, 0xFF0000FF, 0.5, kNone, 0xFF007D80},
      // A transparent source pixel is left out.
      {M::kBlitArgb, 0x00FFFFFF, 0xFF123456, 1.0, kNone, 0xFF123456},
  });
}

TEST(BlitMembers, MatteCompositesOverTheMatteColourAboveItsThreshold) {
  // Matte 0x50FF0000: blue, threshold 0x50. At opacity 0.7, O = 178 and a = 255 gives
  // w = 177: white mixed 177 : 78 with blue, opaque.
  const uint32_t matte = 0x50FF0000;
  ExpectCases({
      {M::kBlitArgb, 0xFFFFFFFF, 0x00123456, 0.7, matte, 0xFFB0B0FE},
      {M::kBlitArgb, 0x50FFFFFF, 0x00123456, 0.7, matte, 0x00123456},
      {M::kBlitArgb, 0x51FFFFFF, 0x00123456, 0.7, matte, 0xFF3737FE},
      // Opacity 0 and 1 take the full matte rule: w = a.
      {M::kBlitArgb, 0xFFFFFFFF, 0x00123456, 1.0, matte, 0xFFFEFEFE},
      {M::kBlitArgb, 0x80FFFFFF, 0x00123456, 0.0, matte, 0xFF7F7FFE},
      // Indexed with alpha tests a >= T: alpha exactly 0x50 is drawn, w = 80 * 178 >> 8 = 55.
      {M::kBlitIndexedAlpha, 1 | 0x50 << 8, 0x00123456, 0.7, matte, 0xFF0306D1},
      {M::kBlitIndexedAlpha, 1 | 0x4F << 8, 0x00123456, 0.7, matte, 0x00123456},
      // The keyed 32-bit member tests a > T with the fixed weight O = 127.
      {M::kBlitRgbKeyed, 0xFFFFFFFF, 0x00123456, 0.5, matte, 0xFF7E7EFE},
      {M::kBlitRgbKeyed, 0x50FFFFFF, 0x00123456, 0.5, matte, 0x00123456},
      // 8-bit indexed has no threshold: every pixel but the key mixes with the matte.
      {M::kBlitIndexed, 1, 0x00123456, 0.5, 0xFFFF0000, 0xFF070F97},
      {M::kBlitIndexed, kKey, 0x00123456, 0.5, 0xFFFF0000, 0x00123456},
      // At opacity 1 or more the keyed members ignore the matte.
      {M::kBlitIndexed, 1, 0x00123456, 1.0, 0xFFFF0000, 0xFF102030},
  });
}

TEST(BlitMembers, BandBAtOpacityZeroRunsThePartialRulesWithWeightZero) {
  ExpectCases({
      // With alpha below: mix(c, d, 0) = d * 255 >> 8, the alpha kept.
      {M::kBlitArgbRotated, 0xC80A141E, 0x4D646464, 0.0, kNone, 0x4D636363},
      // Without alpha below: the source colour with alpha 0.
      {M::kBlitArgbRotated, 0xC80A141E, 0x00646464, 0.0, kNone, 0x000A141E},
      // With a matte above its threshold: mix(c, M, 0), opaque.
      {M::kBlitArgbRotated, 0xC80A141E, 0x00646464, 0.0, 0x100000FF, 0xFFFE0000},
      {M::kBlitIndexedAlphaRotated, 1 | 0xC8 << 8, 0x4D646464, 0.0, kNone, 0x4D636363},
      // Band A draws nothing there.
      {M::kBlitArgb, 0xC80A141E, 0x4D646464, 0.0, kNone, 0x4D646464},
  });
}

TEST(BlitMembers, KeyedAndIndexedBands) {
  ExpectCases({
      // Full: the whole pixel, its alpha included, where a != 0.
      {M::kBlitRgbKeyed, 0x80112233, 0xFF000000, 1.0, kNone, 0x80112233},
      {M::kBlitRgbKeyed, 0x00112233, 0xFF000000, 1.0, kNone, 0xFF000000},
      {M::kBlitRgbRotated, 0xFF112233, 0x00000000, 2.0, kNone, 0xFF112233},
      // Partial: mix with the fixed weight O, opaque.
      {M::kBlitRgbKeyed, 0xFFFFFFFF, 0x00000000, 0.5, kNone, 0xFF7E7E7E},
      // Nothing at opacity 0 or below.
      {M::kBlitRgbKeyed, 0xFFFFFFFF, 0x00000000, 0.0, kNone, 0x00000000},
      {M::kBlitIndexedRotated, 1, 0x00000000, -1.0, kNone, 0x00000000},
      // Indexed: the palette colour, opaque; the key index is skipped.
      {M::kBlitIndexed, 1, 0x00000000, 1.0, kNone, 0xFF102030},
      {M::kBlitIndexed, kKey, 0x00000000, 1.0, kNone, 0x00000000},
      {M::kBlitIndexedAlpha, 1 | 0x80 << 8, 0x00000000, 1.0, kNone, 0x80102030},
      {M::kBlitIndexedAlpha, kKey | 0xFF << 8, 0x00000000, 1.0, kNone, 0x00000000},
  });
}

TEST(BlitMembers, OnOpaqueTouchesOnlyOpaqueDestinationPixelsAndKeepsTheirAlpha) {
  ExpectCases({
      {M::kBlitArgbOnOpaque, 0xFFFFFFFF, 0x00000000, 1.0, kNone, 0x00000000},
      {M::kBlitArgbOnOpaque, 0xFFFFFFFF, 0xFE000000, 1.0, kNone, 0xFE000000},
      {M::kBlitArgbOnOpaque, 0x80FFFFFF, 0xFF000000, 1.0, kNone, 0xFF7F7F7F},
      {M::kBlitArgbOnOpaque, 0xFFFFFFFF, 0xFF000000, 0.7, 0x50FF0000, 0xFFB0B0FE},
      {M::kBlitIndexedAlphaOnOpaque, 1 | 0xFF << 8, 0x7F000000, 1.0, kNone, 0x7F000000},
      {M::kBlitIndexedAlphaOnOpaque, 1 | 0xFF << 8, 0xFF000000, 1.0, kNone, 0xFF0F1F2F},
  });
}

TEST(BlitMembers, SmoothStoreHasNoBandsAndNoMatte) {
  ExpectCases({
      // k = 129 * 255 >> 8 = 128 over an opaque destination: alpha max(k, 255 - k) = 128.
      {M::kBlitArgbSmoothRotated, 0x81FFFFFF, 0xFF000000, 1.0, kNone, 0x807F7F7F},
      // A transparent source pixel still darkens an opaque destination by 255/256.
      {M::kBlitArgbSmoothRotated, 0x00FFFFFF, 0xFF646464, 1.0, kNone, 0xFF636363},
      {M::kBlitArgbSmoothRotated, 0x80FFFFFF, 0x00646464, 1.0, kNone, 0x7FFFFFFF},
      // Opacity 2.0 is the byte 254; the matte is not used.
      {M::kBlitArgbSmoothRotated, 0xFFFFFFFF, 0xFF000000, 2.0, 0x000000FF, 0xFDFCFCFC},
      // Indexed sources: the palette colour, alpha 255 without an alpha byte; no key test.
      {M::kBlitIndexedSmoothRotated, kKey, 0x00000000, 1.0, kNone, 0xFE000000},
      {M::kBlitIndexedAlphaSmoothRotated, 1 | 0x81 << 8, 0x00000000, 1.0, kNone, 0x80102030},
  });
}

TEST(BlitMembers, InvertComplementsTheDestinationUnderOpaquePixels) {
  ExpectCases({
      {M::kInvertArgbRotated, 0x01000000, 0x00123456, 1.0, kNone, 0xFFEDCBA9},
      {M::kInvertArgbRotated, 0x00FFFFFF, 0x00123456, 1.0, kNone, 0x00123456},
      {M::kInvertArgbRotated, 0xFF000000, 0x00123456, 0.0, kNone, 0x00123456},
      // The indexed member ignores the opacity and skips the key.
      {M::kInvertIndexedRotated, 1, 0x00123456, 0.0, kNone, 0xFFEDCBA9},
      {M::kInvertIndexedRotated, kKey, 0x00123456, 1.0, kNone, 0x00123456},
  });
}

TEST(BlitRotation, FactorsAreExactAtRightAnglesAndTruncatedElsewhere) {
  struct Row {
    double angle;
    int one;
    int cos;
    int sin;
  } rows[] = {
      {0, 1024, 1024, 0},
      {90, 1024, 0, 1024},
      {180, 1024, -1024, 0},
      {270, 1024, 0, -1024},
      {90, 65536, 0, 65536},
      {270, 65536, 0, -65536},
      // 360 goes through cos and sin with the factor 3.14159 / 180.
      {360, 1024, 1023, 0},
      {360, 65536, 65535, 0},
      {30, 1024, 886, 511},
      {-30, 1024, 886, -511},
      {30, 65536, 56755, 32767},
      {-90, 1024, 0, -1023},
  };
  for (const Row& r : rows) {
    const blit::RotationFactors f = blit::RotationFactorsFor(r.angle, r.one);
    EXPECT_EQ(f.cos, r.cos) << r.angle << " in 1/" << r.one;
    EXPECT_EQ(f.sin, r.sin) << r.angle << " in 1/" << r.one;
  }
}

// Source pixel (x, y) of a 4 x 2 image holds 0xFF0000xy; rotations walk its 4 x 4 square.
std::vector<uint32_t> Turn(BlitMember member, double angle) {
  std::vector<uint32_t> source;
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 4; ++x) source.push_back(0xFF000000 | x << 4 | y);
  }
  TestSurface dest(4, 4, 0);
  BlitJob job;
  job.dest = dest.pixels.get();
  job.dest_width = job.dest_height = 4;
  job.clip = {0, 0, 4, 4};
  job.source = reinterpret_cast<const uint8_t*>(source.data());
  job.row_width = job.width = 4;
  job.height = 2;
  job.angle = angle;
  DefaultBlitMembers()[static_cast<size_t>(member)](job);
  std::vector<uint32_t> out = dest.Words();
  for (uint32_t& v : out) v = v == 0 ? 0xEE : v & 0xFF;  // 0xEE: not drawn
  return out;
}

TEST(BlitRotation, RightAnglesMapThePixelsExactly) {
  // Centre ((w + 1) / 2, (h + 1) / 2) = (2, 1), radius trunc(sqrt(5)) = 2. Positive angles
  // turn counter-clockwise on screen: at 90 degrees the top row becomes the left column,
  // its right end on top. The centre rounds up, so column 0 falls outside the square at 90
  // and 180 degrees.
  const uint32_t _ = 0xEE;
  const std::vector<uint32_t> at0 = {_,    _,    _,    _,    0x00, 0x10, 0x20, 0x30,
                                     0x01, 0x11, 0x21, 0x31, _,    _,    _,    _};
  const std::vector<uint32_t> at90 = {_, _,    _,    _, _, 0x30, 0x31, _,
                                      _, 0x20, 0x21, _, _, 0x10, 0x11, _};
  const std::vector<uint32_t> at180 = {_, _,    _,    _,    _, _,    _,    _,
                                       _, 0x31, 0x21, 0x11, _, 0x30, 0x20, 0x10};
  const std::vector<uint32_t> at270 = {_, _, 0x01, 0x00, _, _, 0x11, 0x10,
                                       _, _, 0x21, 0x20, _, _, 0x31, 0x30};
  EXPECT_EQ(Turn(M::kBlitArgbRotated, 0), at0);
  EXPECT_EQ(Turn(M::kBlitArgbRotated, 90), at90);
  EXPECT_EQ(Turn(M::kBlitArgbRotated, 180), at180);
  EXPECT_EQ(Turn(M::kBlitArgbRotated, 270), at270);
}

TEST(BlitRotation, SmoothRotationSamplesNearestAtTheEdgesAndBlendsInside) {
  // A 4 x 4 source unturned through the smooth walk: positions sit on pixel centres
  // (x + 0.5 in 16.16), so inner points blend four pixels a quarter each, while points in
  // the first or last row or column take their pixel unblended. Stored over an empty
  // destination with k = 255 * 255 >> 8 = 254.
  std::vector<uint32_t> source(16);
  for (uint32_t i = 0; i < 16; ++i) source[i] = 0xFF000000 | i * 0x0F0F0F;
  TestSurface dest(6, 6, 0);
  BlitJob job;
  job.dest = dest.pixels.get();
  job.dest_width = job.dest_height = 6;
  job.clip = {0, 0, 6, 6};
  job.source = reinterpret_cast<const uint8_t*>(source.data());
  job.row_width = job.width = job.height = 4;
  BlitArgbSmoothRotated(job);
  // Radius trunc(sqrt(8)) = 2: the square is 4 x 4 at (0, 0).
  EXPECT_EQ(dest.At(0, 0), 0xFE000000u);
  EXPECT_EQ(dest.At(3, 3), 0xFEE1E1E1u);  // pixel 15
  EXPECT_EQ(dest.At(1, 1), 0xFE707070u);  // (5 + 6 + 9 + 10) * 15 * 64 >> 8 = 112
  EXPECT_EQ(dest.At(2, 1), 0xFE7F7F7Fu);  // (6 + 7 + 10 + 11) * 15 * 64 >> 8 = 127
  EXPECT_EQ(dest.At(4, 0), 0u);
}

TEST(BlitMembers, UnturnedMembersCutTheirRectangleToTheClip) {
  std::vector<uint32_t> source(9);
  for (uint32_t i = 0; i < 9; ++i) source[i] = 0xFF000000 | (i + 1);
  TestSurface dest(4, 4, 0);
  BlitJob job;
  job.dest = dest.pixels.get();
  job.dest_width = job.dest_height = 4;
  job.clip = {1, 0, 3, 4};
  job.left = -1;
  job.top = 2;
  job.source = reinterpret_cast<const uint8_t*>(source.data());
  job.row_width = job.width = job.height = 3;
  BlitRgbCopy(job);
  // The picture covers x -1..1 and y 2..4; inside the clip that is column 1 (source column
  // 2) of rows 2 and 3 (source rows 0 and 1).
  const std::vector<uint32_t> expected = {0, 0,          0, 0, 0, 0,          0, 0,
                                          0, 0xFF000003, 0, 0, 0, 0xFF000006, 0, 0};
  EXPECT_EQ(dest.Words(), expected);
}

}  // namespace
