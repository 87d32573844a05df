// Blits of every kind, flag and angle at every edge and corner of the destination: nothing
// is written outside the surface (guard words around it stay) and, under the address
// sanitizer, nothing is read outside the image.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/entity/render_state.h"
#include "engine/media/blit/blit.h"
#include "engine/tests/support/test_images.h"

namespace {

// Sweeps BlitImageFrame through combinations of image, flags, angle, size and source rectangle,
// drawing each at 72 centres on and around one small surface. Images builds the seven pictures,
// and GuardedSurface holds the pixels between two runs of known words. The surface is never
// cleared during the sweep, so blits land on earlier results, and the guards are checked once per
// 72 blits.
constexpr uint32_t kGuard = 0x5A5A5A5A;
constexpr int kPad = 64;

// A surface with guard words before and after its pixels.
struct GuardedSurface {
  // For 16 x 12 this allocates 192 + 128 = 320 words: guards in 0 to 63 and 256 to 319, pixels
  // between them.
  GuardedSurface(int w, int h) : width(w), height(h), words(size_t(w) * h + 2 * kPad, kGuard) {
    std::fill(words.begin() + kPad, words.end() - kPad, 0x80808080);
  }
  // The view points into words, so it is valid only while this object lives and the vector is not
  // resized.
  BlitSurface View() { return {words.data() + kPad, width, height}; }
  bool GuardsIntact() const {
    for (int i = 0; i < kPad; ++i) {
      if (words[i] != kGuard || words[words.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }
  int width, height;
  std::vector<uint32_t> words;
};

std::vector<ImageRecord> Images() {
  const int w = 5, h = 4, frames = 2;
  const size_t n = size_t(w) * h * frames;
  std::vector<uint8_t> indices(n), pairs(2 * n);
  for (size_t i = 0; i < n; ++i) {
    // Indices run from 0 to 6 while the palette has 3 entries, so 3 to 6 exercise lookups past its
    // end.
    indices[i] = static_cast<uint8_t>(i % 7);
    pairs[2 * i] = static_cast<uint8_t>(i % 7);
    pairs[2 * i + 1] = static_cast<uint8_t>(i * 37);
  }
  const std::vector<uint8_t> palette = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 entries
  std::vector<ImageRecord> images;
  images.push_back(
      ArgbImage(w, h, RandomWords(n, 3), IMGREC_ALPHA | IMGREC_TRANSPARENT_COLOR, frames));
  images.push_back(ArgbImage(w, h, RandomWords(n, 4), 0, frames));
  images.push_back(ArgbImage(w, h, RandomWords(n, 5), IMGREC_TRANSPARENT_COLOR, frames));
  for (uint32_t flags : {0u, uint32_t{IMGREC_TRANSPARENT_COLOR}}) {
    ImageRecord a = IndexedImage(w, h * frames, indices, palette, flags, 2);
    // The image was built as one picture of 8 rows; these fields split it into two frames of 4.
    a.frame_height = static_cast<uint16_t>(h);
    a.frame_count = frames;
    images.push_back(std::move(a));
    ImageRecord b = IndexedImage(w, h * frames, pairs, palette, flags | IMGREC_ALPHA, 2);
    b.frame_height = static_cast<uint16_t>(h);
    b.frame_count = frames;
    images.push_back(std::move(b));
  }
  return images;
}

TEST(BlitEdges, NoBlitReachesOutsideTheSurfaceOrTheImage) {
  const std::vector<ImageRecord> images = Images();
  const uint32_t flag_sets[] = {0,
                                ENT_CLIPPED,
                                ENT_SMOOTH_ROTATE,
                                ENT_SMOOTH_SCALE | ENT_CLIPPED,
                                ENT_DRAW_ON_OPAQUE,
                                ENT_INVERT,
                                ENT_INVERT | ENT_CLIPPED | ENT_SMOOTH_ROTATE};
  const double angles[] = {0, 0.5, -0.5, 30, 90, 180, 270, -45};
  struct Size {
    int w, h;
  } sizes[] = {{5, 4}, {9, 7}, {1, 1}, {3, 11}, {2, 2}};
  struct Source {
    // Against 5 x 8 stored pixels: the first frame, the second frame, a rectangle overrunning the
    // right and bottom edges, and the very last pixel.
    int x, y, w, h;
  } sources[] = {{0, 0, 5, 4}, {0, 4, 5, 4}, {3, 6, 9, 9}, {4, 7, 1, 1}};
  GuardedSurface surface(16, 12);
  for (const ImageRecord& image : images) {
    for (uint32_t flags : flag_sets) {
      for (double angle : angles) {
        for (const Size& size : sizes) {
          for (const Source& src : sources) {
            for (int cy = -8; cy <= 20; cy += 4) {
              for (int cx = -8; cx <= 24; cx += 4) {
                BlitTransform t;
                t.angle = angle;
                t.center_x = cx;
                t.center_y = cy;
                t.position_x = cx + 3;
                t.position_y = cy - 2;
                t.width = size.w;
                t.height = size.h;
                t.flags = flags;
                // The clip moves with the centre and can miss the surface: at cx = 24 it starts at
                // column 18, past the width of 16.
                t.clip = {cx - 6, cy - 1, cx + 2, cy + 30};
                // Centres are multiples of 4, so opacity alternates like a checkerboard and the
                // matte by column; together they give all four pairings.
                const double opacity = (cx + cy) % 8 == 0 ? 0.5 : 1.0;
                const uint32_t matte = cx % 8 == 0 ? 0x40204080 : kNoColorKey;
                BlitImageFrame(surface.View(), t, image, src.x, src.y, src.w, src.h, opacity,
                               matte);
              }
            }
            ASSERT_TRUE(surface.GuardsIntact())
                << "flags " << flags << " angle " << angle << " size " << size.w << "x" << size.h;
          }
        }
      }
    }
  }
}

}  // namespace
