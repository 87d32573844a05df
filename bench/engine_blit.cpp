// The software blitter against pixman, SDL's surface blits and memcpy, run side by side on
// the same pixels. Compare each Vemo line with the baselines of its group:
//   CardBlend       108 RGBA cards of 71 x 96 over an opaque 1920 x 1080 surface
//   OpaqueCopy      one opaque image the size of the surface
//   ScaleNearest    an 800 x 600 image stretched over the surface, nearest neighbour
//   ScaleBilinear   the same, bilinear
//   Rotate30        the 108 cards turned by 30 degrees, nearest and bilinear sampling
// Memcpy lines copy as many destination bytes as their group writes. The pixel arithmetic
// differs between the libraries (pixman blends premultiplied colours); only the times compare.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/entity/render_state.h"
#include "engine/media/blit/blit.h"
#include "engine/media/blit/kernels.h"

namespace {

// Runs Google Benchmark cases that write pixels of one shared destination surface in turn. A
// lazily built Fixture holds the source images, the surface and the card centres, and the cases
// borrow its memory through Vemo, pixman or SDL descriptors instead of copying it. Set-up such as
// wrapping surfaces, copying a record or choosing a filter stands before the timed loop, so the
// loop holds the drawing calls and what must change per card. After the loop a case releases its
// descriptors and, in nearly every case, reports destination bytes. Results stay on the surface
// and are seen by the case that runs next.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCardW = 71;
constexpr int kCardH = 96;
constexpr int kCards = 108;

// A card with transparent rounded corners and an opaque body, as the skins have.
std::vector<uint32_t> CardPixels() {
  // Stored row by row without padding, so pixel (x, y) is at y * 71 + x. Record and the library
  // wrappers count on this tight layout.
  std::vector<uint32_t> p(kCardW * kCardH);
  for (int y = 0; y < kCardH; ++y) {
    for (int x = 0; x < kCardW; ++x) {
      // Distance into the 6 pixel border, 1 at its inner side and 6 at the outermost pixel, and 0
      // inside. On the right, x = 65 gives 1 and x = 70 gives 6.
      const int cx = x < 6 ? 6 - x : x >= kCardW - 6 ? x - kCardW + 7 : 0;
      const int cy = y < 6 ? 6 - y : y >= kCardH - 6 ? y - kCardH + 7 : 0;
      // Squared distance picks the alpha. Pixel (0, 0) has 36 + 36 = 72 and is transparent, (2, 2)
      // has 32 and gets 128, (3, 3) has 18 and is opaque. Along a straight side the outermost
      // pixel has 36 + 0, which is not above 36, so it gets 128 too. The blenders therefore meet
      // all three kinds of pixel.
      const uint32_t a = cx * cx + cy * cy > 36 ? 0 : cx * cx + cy * cy > 25 ? 128 : 255;
      // The largest colour values are 70 * 3 = 210 and 95 * 2 = 190, so neither spills into the
      // channel above it.
      p[y * kCardW + x] = a << 24 | uint32_t(x * 3) << 16 | uint32_t(y * 2) << 8 | 0x40;
    }
  }
  return p;
}

// Fills an image with scattered colours by multiplying the pixel index with a large odd constant.
// The alpha byte is set by the OR, whatever the product holds: index 1 gives 0x9E3779B1, shifted
// to 0x9E3779, stored as 0xFF9E3779.
std::vector<uint32_t> Opaque(int w, int h) {
  std::vector<uint32_t> p(size_t(w) * h);
  for (size_t i = 0; i < p.size(); ++i) p[i] = 0xFF000000 | uint32_t(i * 2654435761u >> 8);
  return p;
}

// Copies a tight 32-bit image into a one-frame record that owns its pixels, so the vector is not
// tied to the record. The vector must hold w * h pixels, since the byte count comes from its size
// and not from w and h. Both sides must fit 16 bits.
ImageRecord Record(const std::vector<uint32_t>& pixels, int w, int h, uint32_t flags) {
  ImageRecord r;
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = 1;
  r.flags = flags;
  r.pixel_bytes = static_cast<uint32_t>(pixels.size() * 4);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  std::memcpy(r.pixels.get(), pixels.data(), r.pixel_bytes);
  return r;
}

// Card centres: 12 columns by 9 rows spread over the surface, overlapping a little.
struct Centre {
  int x, y;
};
// Card 13 is in column 1, row 1, at (230, 185). Centres run from (80, 70) to (1730, 990), so even
// a square of 59 pixels to each side of a centre stays on the surface, which the unclipped memcpy
// cases need. The steps of 150 and 115 leave gaps between upright cards of 71 x 96.
std::vector<Centre> CardCentres() {
  std::vector<Centre> out;
  for (int i = 0; i < kCards; ++i) out.push_back({80 + (i % 12) * 150, 70 + (i / 12) * 115});
  return out;
}

// Members are built in declaration order: card must come before premultiplied, which starts as its
// copy. The constructor then multiplies the colours in place and fills the surface.
struct Fixture {
  Fixture()
      : card(CardPixels()),
        premultiplied(card),
        background(Opaque(kWidth, kHeight)),
        small(Opaque(800, 600)),
        surface(size_t(kWidth) * kHeight),
        centres(CardCentres()) {
    // Pixman's OVER expects colours already scaled by alpha, while Vemo and SDL get the straight
    // card. A corner pixel with alpha 128 and blue 64 becomes 64 * 128 / 255 = 32. Opaque pixels
    // keep their value and transparent ones become 0.
    for (uint32_t& p : premultiplied) {
      const uint32_t a = p >> 24;
      // The lambda reads p by reference. The new value is put together completely before it is
      // assigned, so the three channels are taken from the old pixel.
      auto c = [&](int s) { return ((p >> s & 255) * a / 255) << s; };
      p = a << 24 | c(16) | c(8) | c(0);
    }
    Reset();
  }
  // Surface and background must have the same size. The constructor is the one caller, so a case
  // starts on whatever the earlier cases have drawn.
  void Reset() { std::memcpy(surface.data(), background.data(), surface.size() * 4); }
  // Lends the surface memory. The view stays valid because the vector is not resized after
  // construction.
  BlitSurface View() { return {surface.data(), kWidth, kHeight}; }

  pixman_image_t* PixmanSurface() {
    // Pixman uses the given memory in place and takes the stride in bytes. The caller must unref
    // the image, which leaves the vector's memory alone.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, surface.data(), kWidth * 4);
  }
  SDL_Surface* SdlSurface(uint32_t* pixels, int w, int h) {
    // The pitch is in bytes and the pixels are borrowed: SDL_FreeSurface releases the descriptor
    // and not the vector behind it.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  }

  std::vector<uint32_t> card;
  std::vector<uint32_t> premultiplied;
  std::vector<uint32_t> background;
  std::vector<uint32_t> small;
  std::vector<uint32_t> surface;
  std::vector<Centre> centres;
};

// Built on the first call, which the cases make before their timed loop, and kept until the
// program ends. The pixman and SDL descriptors therefore cannot outlive the pixels.
Fixture& F() {
  static Fixture f;
  return f;
}

// Call it after the loop, when the iteration count is final. One pass over the cards counts 108 *
// 71 * 96 * 4 = 2944512 bytes, transparent pixels included.
void SetBytes(benchmark::State& state, size_t bytes_per_iteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes_per_iteration));
}

// ---- CardBlend -----------------------------------------------------------------------------

void BM_CardBlend_Vemo(benchmark::State& state) {
  Fixture& f = F();
  // The record is copied once outside the loop, so the timing covers blending and not allocation.
  const ImageRecord card = Record(f.card, kCardW, kCardH, IMGREC_ALPHA);
  const BlitSurface surface = f.View();
  for (auto _ : state) {
    for (const Centre& c : f.centres) {
      BlitTransform t;
      t.center_x = c.x;
      t.center_y = c.y;
      t.width = kCardW;
      t.height = kCardH;
      BlitImageFrame(surface, t, card, 0, 0, kCardW, kCardH, 1.0, kNoColorKey);
    }
    // Makes the compiler treat the surface as read here, so the writes of an iteration cannot be
    // dropped as unused.
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t{kCards} * kCardW * kCardH * 4);
}

void BM_CardBlend_Pixman(benchmark::State& state) {
  Fixture& f = F();
  pixman_image_t* dest = f.PixmanSurface();
  pixman_image_t* card =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kCardW, kCardH, f.premultiplied.data(), kCardW * 4);
  for (auto _ : state) {
    for (const Centre& c : f.centres) {
      // Pixman wants the top left corner, not the centre. Half sizes are rounded up to 36 and 48,
      // so the card centred at (80, 70) starts at (44, 22).
      pixman_image_composite32(PIXMAN_OP_OVER, card, nullptr, dest, 0, 0, 0, 0,
                               c.x - (kCardW + 1) / 2, c.y - (kCardH + 1) / 2, kCardW, kCardH);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(card);
  pixman_image_unref(dest);
  SetBytes(state, size_t{kCards} * kCardW * kCardH * 4);
}

void BM_CardBlend_Sdl(benchmark::State& state) {
  Fixture& f = F();
  SDL_Surface* dest = f.SdlSurface(f.surface.data(), kWidth, kHeight);
  SDL_Surface* card = f.SdlSurface(f.card.data(), kCardW, kCardH);
  // This mode blends with straight alpha, which is why the card that is not premultiplied is used
  // here.
  SDL_SetSurfaceBlendMode(card, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    for (const Centre& c : f.centres) {
      // SDL_BlitSurface writes the clipped rectangle back into r, so a fresh one is made for each
      // card.
      SDL_Rect r{c.x - (kCardW + 1) / 2, c.y - (kCardH + 1) / 2, kCardW, kCardH};
      SDL_BlitSurface(card, nullptr, dest, &r);
    }
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(card);
  SDL_FreeSurface(dest);
  SetBytes(state, size_t{kCards} * kCardW * kCardH * 4);
}

void BM_CardBlend_Memcpy(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    for (const Centre& c : f.centres) {
      // Address of the card's first pixel. There is no clipping, so the centres must keep the card
      // within the surface.
      uint32_t* d = f.surface.data() + size_t(c.y - kCardH / 2) * kWidth + c.x - kCardW / 2;
      for (int y = 0; y < kCardH; ++y) {
        // Row by row, because a destination row is 1920 pixels long and a card row 71.
        std::memcpy(d + size_t(y) * kWidth, f.card.data() + y * kCardW, kCardW * 4);
      }
    }
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t{kCards} * kCardW * kCardH * 4);
}

// ---- OpaqueCopy ----------------------------------------------------------------------------

void BM_OpaqueCopy_Vemo(benchmark::State& state) {
  Fixture& f = F();
  // Flags of 0 leave out IMGREC_ALPHA, unlike the record of the card cases.
  const ImageRecord image = Record(f.background, kWidth, kHeight, 0);
  const BlitSurface surface = f.View();
  for (auto _ : state) {
    BlitTransform t;
    t.center_x = kWidth / 2;
    t.center_y = kHeight / 2;
    t.width = kWidth;
    t.height = kHeight;
    BlitImageFrame(surface, t, image, 0, 0, kWidth, kHeight, 1.0, kNoColorKey);
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

void BM_OpaqueCopy_Pixman(benchmark::State& state) {
  Fixture& f = F();
  pixman_image_t* dest = f.PixmanSurface();
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, f.background.data(), kWidth * 4);
  for (auto _ : state) {
    // SRC replaces the destination without blending, so the straight and the premultiplied form
    // need no distinction for these opaque pixels.
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dest);
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

void BM_OpaqueCopy_Sdl(benchmark::State& state) {
  Fixture& f = F();
  SDL_Surface* dest = f.SdlSurface(f.surface.data(), kWidth, kHeight);
  SDL_Surface* src = f.SdlSurface(f.background.data(), kWidth, kHeight);
  // SDL turns blending on by default for a format with alpha. Without this call the case would
  // time blending instead of a copy.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_BlitSurface(src, nullptr, dest, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dest);
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

void BM_OpaqueCopy_Memcpy(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    std::memcpy(f.surface.data(), f.background.data(), f.surface.size() * 4);
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

// ---- ScaleNearest, ScaleBilinear: 800 x 600 over the whole surface --------------------------

// Through BlitImageFrame: resized into a temporary buffer, then copied onto the surface.
void ScaleVemo(benchmark::State& state, uint32_t flags) {
  Fixture& f = F();
  const ImageRecord image = Record(f.small, 800, 600, 0);
  const BlitSurface surface = f.View();
  for (auto _ : state) {
    BlitTransform t;
    // The centre (960, 540) with the full surface size makes the image cover the surface exactly,
    // a stretch of 2.4 across and 1.8 down.
    t.center_x = kWidth / 2;
    t.center_y = kHeight / 2;
    t.width = kWidth;
    t.height = kHeight;
    t.flags = flags;
    BlitImageFrame(surface, t, image, 0, 0, 800, 600, 1.0, kNoColorKey);
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

// The resizing kernel of one instruction set (the argument: 0 scalar, 1 SSE2, 2 AVX2) alone,
// straight into the surface.
void ScaleKernel(benchmark::State& state, bool smooth) {
  Fixture& f = F();
  const blit::BlitKernels* level =
      blit::GetBlitKernels(static_cast<blit::SimdLevel>(state.range(0)));
  // A null table means the level cannot run on this machine. The return is needed, because the
  // lines below dereference the pointer.
  if (level == nullptr) {
    state.SkipWithError("this CPU lacks the instruction set");
    return;
  }
  state.SetLabel(level->name);
  const blit::BlitKernels& k = *level;
  // Filled by position, so the values must follow the order of ScaleJob's members. The job does
  // not depend on the iteration and is built once.
  const blit::ScaleJob job{reinterpret_cast<const uint8_t*>(f.small.data()),
                           800,
                           600,
                           0,
                           0,
                           800,
                           600,
                           f.surface.data(),
                           kWidth,
                           kHeight};
  for (auto _ : state) {
    (smooth ? k.scale_bilinear : k.scale_nearest)(job);
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

void ScalePixman(benchmark::State& state, pixman_filter_t filter) {
  Fixture& f = F();
  pixman_image_t* dest = f.PixmanSurface();
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, f.small.data(), 800 * 4);
  pixman_transform_t scale;
  // Pixman's transform leads from destination to source, so the factors are source over
  // destination: 800 / 1920 = 0.417 and 600 / 1080 = 0.556. Inverted factors would shrink the
  // image.
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(800.0 / kWidth),
                              pixman_double_to_fixed(600.0 / kHeight));
  pixman_image_set_transform(src, &scale);
  pixman_image_set_filter(src, filter, nullptr, 0);
  // Bilinear samples at the border reach past the last source pixel. PAD repeats the edge there,
  // where the default would mix in transparent black.
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dest);
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

void BM_ScaleNearest_Vemo(benchmark::State& state) { ScaleVemo(state, 0); }
void BM_ScaleNearest_VemoKernel(benchmark::State& state) { ScaleKernel(state, false); }
void BM_ScaleNearest_Pixman(benchmark::State& state) { ScalePixman(state, PIXMAN_FILTER_NEAREST); }
void BM_ScaleNearest_Sdl(benchmark::State& state) {
  Fixture& f = F();
  SDL_Surface* dest = f.SdlSurface(f.surface.data(), kWidth, kHeight);
  SDL_Surface* src = f.SdlSurface(f.small.data(), 800, 600);
  // Keeps the scaled blit a plain copy, as in the unscaled SDL case.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_BlitScaled(src, nullptr, dest, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dest);
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

void BM_ScaleBilinear_Vemo(benchmark::State& state) { ScaleVemo(state, ENT_SMOOTH_SCALE); }
void BM_ScaleBilinear_VemoKernel(benchmark::State& state) { ScaleKernel(state, true); }
void BM_ScaleBilinear_Pixman(benchmark::State& state) {
  ScalePixman(state, PIXMAN_FILTER_BILINEAR);
}
void BM_ScaleBilinear_Sdl(benchmark::State& state) {
  Fixture& f = F();
  SDL_Surface* dest = f.SdlSurface(f.surface.data(), kWidth, kHeight);
  SDL_Surface* src = f.SdlSurface(f.small.data(), 800, 600);
  for (auto _ : state) {
    // This call stretches between surfaces of one 32-bit format without blending, so no blend mode
    // is set.
    SDL_SoftStretchLinear(src, nullptr, dest, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dest);
  SetBytes(state, size_t{kWidth} * kHeight * 4);
}

// ---- Rotate30 ------------------------------------------------------------------------------

void RotateVemo(benchmark::State& state, uint32_t flags) {
  Fixture& f = F();
  const ImageRecord card = Record(f.card, kCardW, kCardH, IMGREC_ALPHA);
  const BlitSurface surface = f.View();
  for (auto _ : state) {
    for (const Centre& c : f.centres) {
      BlitTransform t;
      // Width and height are those of the upright card; the blitter does the turning. The bytes
      // reported below count the card's own area and not the larger box around the turned card.
      t.angle = 30;
      t.center_x = c.x;
      t.center_y = c.y;
      t.width = kCardW;
      t.height = kCardH;
      t.flags = flags;
      BlitImageFrame(surface, t, card, 0, 0, kCardW, kCardH, 1.0, kNoColorKey);
    }
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t{kCards} * kCardW * kCardH * 4);
}

void RotatePixman(benchmark::State& state, pixman_filter_t filter) {
  Fixture& f = F();
  pixman_image_t* dest = f.PixmanSurface();
  pixman_image_t* card =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kCardW, kCardH, f.premultiplied.data(), kCardW * 4);
  pixman_image_set_filter(card, filter, nullptr, 0);
  const double a = 30 * kDegToRad;
  // Half the card's diagonal, sqrt(3564.25) = 59.7, cut to 59. A square of 118 pixels around the
  // centre is composited for each card.
  const int r = static_cast<int>(std::sqrt(35.5 * 35.5 + 48.0 * 48.0));
  for (auto _ : state) {
    for (const Centre& c : f.centres) {
      // Destination point p maps to the card at rotate(-a)(p - centre) + half size.
      pixman_f_transform_t m;
      // The translation depends on the centre, so the matrix is rebuilt for each card inside the
      // timed part. For centre (80, 70) the last column is 1.22 and -52.62, which brings the
      // centre itself to (35.5, 48), the middle of the card.
      const double co = std::cos(a), si = std::sin(a);
      m.m[0][0] = co, m.m[0][1] = -si, m.m[0][2] = -co * c.x + si * c.y + kCardW / 2.0;
      m.m[1][0] = si, m.m[1][1] = co, m.m[1][2] = -si * c.x - co * c.y + kCardH / 2.0;
      m.m[2][0] = 0, m.m[2][1] = 0, m.m[2][2] = 1;
      pixman_transform_t t;
      pixman_transform_from_pixman_f_transform(&t, &m);
      pixman_image_set_transform(card, &t);
      // The source origin equals the destination origin because the matrix takes surface
      // coordinates. Parts of the square that fall outside the card read as transparent under
      // pixman's default repeat, so OVER leaves the surface unchanged there.
      pixman_image_composite32(PIXMAN_OP_OVER, card, nullptr, dest, c.x - r, c.y - r, 0, 0, c.x - r,
                               c.y - r, 2 * r, 2 * r);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(card);
  pixman_image_unref(dest);
  SetBytes(state, size_t{kCards} * kCardW * kCardH * 4);
}

void BM_Rotate30_VemoNearest(benchmark::State& state) { RotateVemo(state, 0); }
void BM_Rotate30_PixmanNearest(benchmark::State& state) {
  RotatePixman(state, PIXMAN_FILTER_NEAREST);
}
void BM_Rotate30_VemoBilinear(benchmark::State& state) { RotateVemo(state, ENT_SMOOTH_ROTATE); }
void BM_Rotate30_PixmanBilinear(benchmark::State& state) {
  RotatePixman(state, PIXMAN_FILTER_BILINEAR);
}
// As many bytes as the turned squares cover.
void BM_Rotate30_Memcpy(benchmark::State& state) {
  Fixture& f = F();
  // The same value that RotatePixman computes, so both cover squares of 118 x 118. Change them
  // together.
  const int r = 59;
  for (auto _ : state) {
    for (const Centre& c : f.centres) {
      for (int y = 0; y < 2 * r; ++y) {
        // Every card copies the top left block of the background, 118 * 4 = 472 bytes a row. The
        // smallest centre (80, 70) puts the first copied pixel at (21, 11), still on the surface.
        std::memcpy(f.surface.data() + size_t(c.y - r + y) * kWidth + c.x - r,
                    f.background.data() + size_t(y) * kWidth, 2 * r * 4);
      }
    }
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Cases run in the order of registration unless the command line says otherwise, which keeps the
// lines of a group together in the output.
BENCHMARK(BM_CardBlend_Vemo);
BENCHMARK(BM_CardBlend_Pixman);
BENCHMARK(BM_CardBlend_Sdl);
BENCHMARK(BM_CardBlend_Memcpy);
BENCHMARK(BM_OpaqueCopy_Vemo);
BENCHMARK(BM_OpaqueCopy_Pixman);
BENCHMARK(BM_OpaqueCopy_Sdl);
BENCHMARK(BM_OpaqueCopy_Memcpy);
BENCHMARK(BM_ScaleNearest_Vemo);
// Passes 0, 1 and 2 as state.range(0), which ScaleKernel casts to the instruction set level.
BENCHMARK(BM_ScaleNearest_VemoKernel)->DenseRange(0, 2);
BENCHMARK(BM_ScaleNearest_Pixman);
BENCHMARK(BM_ScaleNearest_Sdl);
BENCHMARK(BM_ScaleBilinear_Vemo);
BENCHMARK(BM_ScaleBilinear_VemoKernel)->DenseRange(0, 2);
BENCHMARK(BM_ScaleBilinear_Pixman);
BENCHMARK(BM_ScaleBilinear_Sdl);
BENCHMARK(BM_Rotate30_VemoNearest);
BENCHMARK(BM_Rotate30_PixmanNearest);
BENCHMARK(BM_Rotate30_VemoBilinear);
BENCHMARK(BM_Rotate30_PixmanBilinear);
BENCHMARK(BM_Rotate30_Memcpy);

BENCHMARK_MAIN();
