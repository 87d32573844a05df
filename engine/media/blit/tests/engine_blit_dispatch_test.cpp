// BlitImageFrame: the member table walked row by row through a spy, the geometry each member
// is handed, and what is refused.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/entity/render_state.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/blit/blit.h"
#include "engine/tests/support/test_images.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

using M = BlitMember;
using K = BlitImageKind;

// ---- The spy: records each member call with the source bytes it was handed ----------------

struct Call {
  BlitMember member;
  BlitJob job;
};
std::vector<Call> g_calls;

template <size_t I>
void Record(const BlitJob& job) {
  g_calls.push_back({static_cast<BlitMember>(I), job});
}

template <size_t... I>
BlitMemberTable MakeSpyTable(std::index_sequence<I...>) {
  return {Record<I>...};
}
const BlitMemberTable kSpy = MakeSpyTable(std::make_index_sequence<kBlitMemberCount>{});

const std::vector<uint8_t> kPalette = {10, 20, 30, 40, 50, 60};

ImageRecord ImageOf(K kind, bool transparent, int w = 4, int h = 4) {
  const uint32_t key = transparent ? uint32_t{IMGREC_TRANSPARENT_COLOR} : 0u;
  const size_t n = size_t(w) * h;
  switch (kind) {
    case K::kIndexed:
      return IndexedImage(w, h, std::vector<uint8_t>(n, 1), kPalette, key);
    case K::kIndexedAlpha:
      return IndexedImage(w, h, std::vector<uint8_t>(2 * n, 1), kPalette, key | IMGREC_ALPHA);
    case K::kArgb:
      return ArgbImage(w, h, std::vector<uint32_t>(n, 0xFF102030), key | IMGREC_ALPHA);
    case K::kRgb:
      return ArgbImage(w, h, std::vector<uint32_t>(n, 0xFF102030), key);
  }
  return {};
}

class BlitDispatch : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }

  // One blit of the whole image at the image's size through the spy.
  std::vector<Call> Blit(const ImageRecord& image, BlitTransform t, double opacity = 1.0) {
    g_calls.clear();
    BlitImageFrameWith(kSpy, surface_.View(), t, image, 0, 0, image.frame_width, image.frame_height,
                       opacity, kNoColorKey);
    return g_calls;
  }

  TestSurface surface_{32, 24};
};

BlitTransform Centred(double angle, uint32_t flags, int w = 4, int h = 4) {
  BlitTransform t;
  t.angle = angle;
  t.center_x = 16;
  t.center_y = 12;
  t.width = w;
  t.height = h;
  t.flags = flags;
  return t;
}

struct Row {
  K kind;
  bool transparent;
  double angle;
  uint32_t flags;
  double opacity;
  BlitMember member;
};

// The member table in its order, each row with the cases that tell it from its neighbours.
const Row kRows[] = {
    // Indexed: invert first (only with a transparent index).
    {K::kIndexedAlpha, true, 0, ENT_INVERT, 1, M::kInvertIndexedRotated},
    {K::kIndexed, true, 30, ENT_INVERT | ENT_SMOOTH_ROTATE, 1, M::kInvertIndexedRotated},
    {K::kIndexedAlpha, false, 0, ENT_INVERT, 1, M::kBlitIndexedAlpha},
    // Indexed with alpha: unturned means exactly 0.
    {K::kIndexedAlpha, false, 0, ENT_DRAW_ON_OPAQUE, 1, M::kBlitIndexedAlphaOnOpaque},
    {K::kIndexedAlpha, false, 0, ENT_SMOOTH_ROTATE, 1, M::kBlitIndexedAlpha},
    {K::kIndexedAlpha, false, 0.5, ENT_SMOOTH_ROTATE, 1, M::kBlitIndexedAlphaSmoothRotated},
    {K::kIndexedAlpha, false, 0.5, ENT_DRAW_ON_OPAQUE, 1, M::kBlitIndexedAlphaRotated},
    // 8-bit indexed: below one degree is drawn unturned, smooth or not.
    {K::kIndexed, false, 0.5, ENT_SMOOTH_ROTATE, 1, M::kBlitIndexed},
    {K::kIndexed, false, -0.99, 0, 1, M::kBlitIndexed},
    {K::kIndexed, false, 1.0, ENT_SMOOTH_ROTATE, 1, M::kBlitIndexedSmoothRotated},
    {K::kIndexed, false, -1.0, 0, 1, M::kBlitIndexedRotated},
    // 32-bit: invert first, for either kind.
    {K::kArgb, true, 0, ENT_INVERT, 1, M::kInvertArgbRotated},
    {K::kRgb, true, 45, ENT_INVERT, 0.5, M::kInvertArgbRotated},
    {K::kArgb, false, 0, ENT_INVERT, 1, M::kBlitArgb},
    {K::kArgb, false, 0, ENT_DRAW_ON_OPAQUE, 1, M::kBlitArgbOnOpaque},
    {K::kArgb, false, 0, ENT_SMOOTH_ROTATE, 0.3, M::kBlitArgb},
    {K::kArgb, false, 0.5, ENT_SMOOTH_ROTATE, 1, M::kBlitArgbSmoothRotated},
    // The smooth row comes before the below-one-degree rows, and takes both 32-bit kinds.
    {K::kRgb, false, 0.5, ENT_SMOOTH_ROTATE, 1, M::kBlitArgbSmoothRotated},
    {K::kArgb, false, 0.5, ENT_DRAW_ON_OPAQUE, 1, M::kBlitArgbRotated},
    {K::kRgb, false, 0, ENT_SMOOTH_ROTATE, 1, M::kBlitRgbCopy},
    // Without alpha below one degree: keyed when transparent or faded, else copied.
    {K::kRgb, true, 0, 0, 1, M::kBlitRgbKeyed},
    {K::kRgb, false, 0.5, 0, 0.99, M::kBlitRgbKeyed},
    {K::kRgb, false, -0.5, 0, 0, M::kBlitRgbKeyed},
    {K::kRgb, false, 0, ENT_DRAW_ON_OPAQUE, 1, M::kBlitRgbCopy},
    {K::kRgb, false, -0.5, 0, 1.5, M::kBlitRgbCopy},
    {K::kRgb, false, 1.0, 0, 1, M::kBlitRgbRotated},
    {K::kRgb, true, -30, 0, 0.5, M::kBlitRgbRotated},
};

TEST_F(BlitDispatch, WalksTheMemberTableRowByRow) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << BlitMemberName(r.member) << " angle " << r.angle << " flags "
                                    << std::hex << r.flags);
    EXPECT_EQ(ChooseBlitMember(r.kind, r.transparent, r.angle, r.flags, r.opacity), r.member);
    const ImageRecord image = ImageOf(r.kind, r.transparent);
    EXPECT_EQ(BlitImageKindOf(image), r.kind);
    const std::vector<Call> calls = Blit(image, Centred(r.angle, r.flags), r.opacity);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].member, r.member);
    EXPECT_EQ(calls[0].job.opacity, r.opacity);
    EXPECT_EQ(calls[0].job.index_pairs, r.kind == K::kIndexedAlpha);
  }
}

TEST_F(BlitDispatch, TopLeftIsThePicturesUnturnedAndTheSquaresOtherwise) {
  const ImageRecord image = ImageOf(K::kRgb, false, 5, 3);
  // Unturned: centre - (size + 1) / 2.
  std::vector<Call> calls = Blit(image, Centred(0, 0, 5, 3));
  EXPECT_EQ(std::make_pair(calls[0].job.left, calls[0].job.top), std::make_pair(13, 10));
  // Turned, and below one degree without alpha: centre - radius, trunc(sqrt(2.5^2 + 1.5^2)).
  for (double angle : {0.5, -0.5, 30.0}) {
    BlitTransform t = Centred(angle, 0, 5, 3);
    g_calls.clear();
    BlitImageFrameWith(kSpy, surface_.View(), t, image, 0, 0, 5, 3, 1.0, kNoColorKey);
    EXPECT_EQ(t.radius, 2) << angle;
    EXPECT_EQ(std::make_pair(g_calls[0].job.left, g_calls[0].job.top), std::make_pair(14, 10));
  }
  // A radius handed in is kept.
  BlitTransform given = Centred(30, 0, 5, 3);
  given.radius = 9;
  g_calls.clear();
  BlitImageFrameWith(kSpy, surface_.View(), given, image, 0, 0, 5, 3, 1.0, kNoColorKey);
  EXPECT_EQ(given.radius, 9);
  EXPECT_EQ(g_calls[0].job.left, 7);
}

TEST_F(BlitDispatch, DestRectAndClipRect) {
  BlitTransform t = Centred(30, 0, 100, 60);
  t.center_x = 200;
  t.center_y = 100;
  const RECT square = ComputeBlitDestRect(t);
  EXPECT_EQ(t.radius, 58);
  EXPECT_TRUE(EqualRect(square, RECT{142, 42, 258, 158}));
  BlitTransform flat = Centred(0, 0, 5, 4);
  EXPECT_TRUE(EqualRect(ComputeBlitDestRect(flat), RECT{13, 10, 18, 14}));
  EXPECT_EQ(flat.radius, 0);

  // The clip moves by position - centre and is cut to the surface.
  BlitTransform c = Centred(0, ENT_CLIPPED);
  c.position_x = -84;  // the clip moves 100 left and 50 up
  c.position_y = -38;
  c.clip = {90, 40, 130, 60};
  EXPECT_TRUE(EqualRect(ComputeBlitClipRect(surface_.View(), c), RECT{0, 0, 30, 10}));
  c.clip = {200, 40, 300, 60};
  EXPECT_TRUE(IsRectEmpty(ComputeBlitClipRect(surface_.View(), c)));

  const ImageRecord image = ImageOf(K::kArgb, false);
  std::vector<Call> calls = Blit(image, Centred(0, 0));
  EXPECT_TRUE(EqualRect(calls[0].job.clip, RECT{0, 0, 32, 24}));
  c.clip = {90, 40, 130, 60};
  calls = Blit(image, c);
  EXPECT_TRUE(EqualRect(calls[0].job.clip, RECT{0, 0, 30, 10}));
}

TEST_F(BlitDispatch, AClipWhollyOutsideTheSurfaceDrawsNothing) {
  const ImageRecord image = ImageOf(K::kRgb, false);
  BlitTransform t = Centred(0, ENT_CLIPPED);
  t.clip = {-50, -50, -10, -10};
  t.position_x = t.center_x;
  t.position_y = t.center_y;
  surface_.Fill(0x01020304);
  BlitImageFrame(surface_.View(), t, image, 0, 0, 4, 4, 1.0, kNoColorKey);
  EXPECT_EQ(surface_.Words(), std::vector<uint32_t>(32 * 24, 0x01020304));
}

TEST_F(BlitDispatch, BelowOneDegreeAnOpaqueImageIsDrawnUnturnedAtTheSquaresCorner) {
  std::vector<uint32_t> pixels(20);
  for (uint32_t i = 0; i < 20; ++i) pixels[i] = 0xFF000000 | (i + 1);
  const ImageRecord image = ArgbImage(5, 4, pixels, 0);
  for (double angle : {0.5, -0.5}) {
    surface_.Fill(0);
    BlitTransform t = Centred(angle, 0, 5, 4);
    BlitImageFrame(surface_.View(), t, image, 0, 0, 5, 4, 1.0, kNoColorKey);
    ASSERT_EQ(t.radius, 3);                                // trunc(sqrt(2.5^2 + 2^2))
    EXPECT_EQ(surface_.At(13, 9), 0xFF000001u) << angle;   // (16 - 3, 12 - 3)
    EXPECT_EQ(surface_.At(17, 12), 0xFF000014u) << angle;  // the last pixel
    EXPECT_EQ(surface_.At(12, 9), 0u);
  }
}

TEST_F(BlitDispatch, InvertingUnturnedCoversTheSamePixelsAsDrawing) {
  // The invert members walk the rotation square; unturned it starts at the square's corner
  // so that the picture stays where BlitArgb puts it.
  std::vector<uint32_t> pixels(5 * 4, 0xFFFFFFFF);
  pixels[0] = pixels[19] = 0x00FFFFFF;
  const ImageRecord image = ArgbImage(5, 4, pixels, IMGREC_ALPHA | IMGREC_TRANSPARENT_COLOR);
  BlitTransform t = Centred(0, 0, 5, 4);
  surface_.Fill(0xFF000000);
  BlitImageFrame(surface_.View(), t, image, 0, 0, 5, 4, 1.0, kNoColorKey);
  const std::vector<uint32_t> drawn = surface_.Words();
  surface_.Fill(0xFF000000);
  t.flags = ENT_INVERT;
  BlitImageFrame(surface_.View(), t, image, 0, 0, 5, 4, 1.0, kNoColorKey);
  EXPECT_EQ(t.radius, 3);
  for (int i = 0; i < 32 * 24; ++i) {
    const bool was_drawn = drawn[i] != 0xFF000000;
    EXPECT_EQ(surface_.Words()[i] == 0xFFFFFFFF, was_drawn) << i % 32 << "," << i / 32;
  }
}

TEST_F(BlitDispatch, ScalingHandsTheMemberASourceOfTheDestinationSize) {
  std::vector<uint32_t> pixels(4 * 6);
  for (uint32_t i = 0; i < 24; ++i) pixels[i] = 0xFF000000 | i;
  const ImageRecord image = ArgbImage(4, 3, pixels, IMGREC_ALPHA, 2);
  BlitTransform t = Centred(0, 0, 8, 3);
  g_calls.clear();
  // Frame 1 (source y 3) of two stacked frames.
  BlitImageFrameWith(kSpy, surface_.View(), t, image, 0, 3, 4, 3, 1.0, kNoColorKey);
  ASSERT_EQ(g_calls.size(), 1u);
  const BlitJob& job = g_calls[0].job;
  EXPECT_EQ(job.width, 8);
  EXPECT_EQ(job.height, 3);
  EXPECT_EQ(job.row_width, 8);
  EXPECT_EQ(job.source_x, 0);
  EXPECT_EQ(job.source_y, 0);
  // Unscaled, the member reads the record's own pixels at the source position.
  t = Centred(0, 0, 3, 2);
  g_calls.clear();
  BlitImageFrameWith(kSpy, surface_.View(), t, image, 1, 4, 3, 5, 1.0, kNoColorKey);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].job.source, image.pixels.get());
  EXPECT_EQ(g_calls[0].job.width, 3);   // 4 - 1
  EXPECT_EQ(g_calls[0].job.height, 2);  // 6 - 4: cut to the stacked frames
  EXPECT_EQ(g_calls[0].job.source_y, 4);
}

TEST_F(BlitDispatch, RefusedBlitsCallNoMember) {
  const ImageRecord image = ImageOf(K::kArgb, false);
  const ImageRecord indexed = ImageOf(K::kIndexedAlpha, false);
  struct Refused {
    const char* why;
    const ImageRecord* image;
    int width, height;  // destination size
    int x, y, w, h;     // source rectangle
  } cases[] = {
      {"zero destination width", &image, 0, 4, 0, 0, 4, 4},
      {"negative destination height", &image, 4, -3, 0, 0, 4, 4},
      {"zero width, indexed", &indexed, 0, 4, 0, 0, 4, 4},
      {"negative destination, indexed", &indexed, -2, -2, 0, 0, 4, 4},
      {"source right of the image", &image, 4, 4, 5, 0, 4, 4},
      {"negative source width", &image, 4, 4, 0, 0, -1, 4},
      {"empty source", &image, 4, 4, 4, 0, 4, 4},
      {"negative source x", &image, 4, 4, -1, 0, 4, 4},
      {"negative source y (a negative frame)", &indexed, 4, 4, 0, -4, 4, 4},
  };
  for (const Refused& c : cases) {
    BlitTransform t = Centred(0, 0, c.width, c.height);
    g_calls.clear();
    BlitImageFrameWith(kSpy, surface_.View(), t, *c.image, c.x, c.y, c.w, c.h, 1.0, kNoColorKey);
    EXPECT_TRUE(g_calls.empty()) << c.why;
  }
  // A record whose pixel bytes do not hold its frames.
  ImageRecord short_image = ImageOf(K::kArgb, false);
  short_image.pixel_bytes -= 1;
  EXPECT_TRUE(Blit(short_image, Centred(0, 0)).empty());
}

TEST_F(BlitDispatch, IndexedImageWithoutPaletteIsLoggedAndNotDrawn) {
  testsupport::TempProgramDir dir;
  plat::FakeClock clock;
  clock.SetLocalTime({2014, 5, 9, 8, 7, 6, 0});
  ImageRecord image = ImageOf(K::kIndexed, false);
  image.palette.reset();
  EXPECT_TRUE(Blit(image, Centred(0, 0)).empty());
  EXPECT_EQ(dir.Read("Game20140509.log"),
            "2014/05/09     08:07:06      256color pic without rgbquad!\r\n");
}

TEST_F(BlitDispatch, PaletteEntriesPastThePaletteAreBlack) {
  const BlitPalette colors = MakeBlitPalette(kPalette.data(), 2);
  EXPECT_EQ(colors[0], 0xFF0A141Eu);  // stored red, green, blue; written blue, green, red
  EXPECT_EQ(colors[1], 0xFF28323Cu);
  EXPECT_EQ(colors[2], 0xFF000000u);
  EXPECT_EQ(colors[255], 0xFF000000u);
}

}  // namespace
