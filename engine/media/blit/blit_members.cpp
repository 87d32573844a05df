// The members: each one is a source reader, an opacity band and a store, walked over one of
// three geometries (the clipped rectangle, the nearest rotation square, the smooth rotation
// square).
#include "engine/media/blit/blit_members.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/media/blit/kernels.h"
#include "engine/media/blit/pixel_ops.h"
#include "engine/media/blit/rotation.h"

namespace blit {
namespace {

// The part of a width x height rectangle at (left, top) that lies inside the clip and the
// surface, and where it starts inside the rectangle.
struct Cut {
  int left, top, width, height;  // surface coordinates
  int skip_x, skip_y;            // rectangle coordinates of its top-left
};

// False means nothing is visible and leaves the cut unset. A picture 20 wide at left -5 under a
// clip from 0 to 10 gives left 0, width 10 and skip_x 5.
bool CutToClip(const BlitJob& j, int64_t left, int64_t top, int64_t width, int64_t height,
               Cut* cut) {
  const int64_t x0 = std::max({left, int64_t{j.clip.left}, int64_t{0}});
  const int64_t y0 = std::max({top, int64_t{j.clip.top}, int64_t{0}});
  const int64_t x1 = std::min({left + width, int64_t{j.clip.right}, int64_t{j.dest_width}});
  const int64_t y1 = std::min({top + height, int64_t{j.clip.bottom}, int64_t{j.dest_height}});
  // Right and bottom edges are exclusive, so edges that merely touch count as empty.
  if (x1 <= x0 || y1 <= y0) return false;
  *cut = {static_cast<int>(x0),      static_cast<int>(y0),        static_cast<int>(x1 - x0),
          static_cast<int>(y1 - y0), static_cast<int>(x0 - left), static_cast<int>(y0 - top)};
  return true;
}

size_t SourceStride(const BlitJob& j, int bytes) {
  return static_cast<size_t>(j.row_width) * bytes;
}

// Source pixel (x, y) of the job's rectangle.
const uint8_t* SourceAt(const BlitJob& j, int bytes, int x, int y) {
  // x and y count from the source rectangle's corner, not the image's. For one-byte pixels, rows
  // of 100 and a corner at (10, 2), pixel (3, 1) lies at offset 3 * 100 + 13 = 313.
  return j.source + (static_cast<size_t>(j.source_y) + y) * SourceStride(j, bytes) +
         (static_cast<size_t>(j.source_x) + x) * bytes;
}

// Destination rows are a surface width apart, too far for the CPU's own prefetching to
// follow a narrow picture; each row asks for the one this many rows below it.
constexpr int kPrefetchRows = 3;

void PrefetchRow(const uint32_t* row, int count) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(row);
  for (uintptr_t line = begin; line < begin + size_t{4} * count; line += 64) {
    // The second argument asks for the memory in order to write it. A prefetch is only a hint and
    // changes no pixel.
    __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
  }
}

// row(dest, source, count) over each row of the unturned picture cut to the clip.
template <typename Row>
void WalkRows(const BlitJob& j, int bytes, Row&& row) {
  Cut cut;
  if (!CutToClip(j, j.left, j.top, j.width, j.height, &cut)) return;
  uint32_t* first = j.dest + static_cast<size_t>(cut.top) * j.dest_width + cut.left;
  // No earlier row asks for the first three, so they are requested before the loop starts.
  for (int y = 0; y < std::min(kPrefetchRows, cut.height); ++y) {
    PrefetchRow(first + static_cast<size_t>(y) * j.dest_width, cut.width);
  }
  for (int y = 0; y < cut.height; ++y) {
    uint32_t* d = first + static_cast<size_t>(y) * j.dest_width;
    // The test keeps the prefetch inside the cut; the last three rows have nothing below them to
    // ask for.
    if (y + kPrefetchRows < cut.height) {
      PrefetchRow(d + static_cast<size_t>(kPrefetchRows) * j.dest_width, cut.width);
    }
    // Adding the skipped columns and rows makes a picture cut at its left or top start with its
    // first visible pixel instead of sliding into the clip.
    row(d, SourceAt(j, bytes, cut.skip_x, cut.skip_y + y), cut.width);
  }
}

template <typename Source, typename Store>
void WalkUnrotated(const BlitJob& j, const Source& source, const Store& store) {
  WalkRows(j, Source::kBytes, [&](uint32_t* d, const uint8_t* s, int count) {
    for (int i = 0; i < count; ++i, s += Source::kBytes) {
      uint32_t texel;
      // When Fetch returns false the destination pixel stays as it was, which is how transparent
      // pixels show the background.
      if (source.Fetch(s, &texel)) store(d[i], texel);
    }
  });
}

// visit(dest pixel, dx, dy) for each point of the 2R x 2R rotation square inside the clip,
// with (dx, dy) its offset from the square's centre.
template <typename Visit>
void WalkSquare(const BlitJob& j, Visit&& visit) {
  if (j.width <= 0 || j.height <= 0) return;
  // The caller must have placed left and top this same radius away from the centre, because the
  // offsets passed to visit are measured from left + r and top + r.
  const int r = HalfDiagonal(j.width, j.height);
  Cut cut;
  if (!CutToClip(j, j.left, j.top, 2 * int64_t{r}, 2 * int64_t{r}, &cut)) return;
  for (int y = 0; y < cut.height; ++y) {
    uint32_t* d = j.dest + static_cast<size_t>(cut.top + y) * j.dest_width + cut.left;
    // With r = 50 and nothing cut off, the offsets run from -50 to 49, so the centre is the pixel
    // with offset 0.
    visit(d, cut.width, cut.skip_x - r, cut.skip_y + y - r);
  }
}

// Nearest sampling in 1/1024 units; a point maps to source (x, y) inside the rectangle or
// is skipped.
template <typename Source, typename Store>
void WalkNearest(const BlitJob& j, const Source& source, const Store& store) {
  const RotationFactors f = RotationFactorsFor(j.angle, 1024);
  const int center_x = (j.width + 1) / 2;
  const int center_y = (j.height + 1) / 2;
  WalkSquare(j, [&](uint32_t* d, int count, int dx, int dy) {
    // Each destination point is turned back into the source, rather than the source forward, so
    // the turned picture has no holes. ny grows upward, hence the negated dy here and the
    // subtraction from center_y below.
    int64_t nx = int64_t{f.cos} * dx - int64_t{f.sin} * dy;
    int64_t ny = -int64_t{f.cos} * dy - int64_t{f.sin} * dx;
    // One pixel to the right changes the position by a fixed amount, so the row needs no further
    // multiplication. The steps sit in the loop header so that a skipped pixel still advances
    // them.
    for (int i = 0; i < count; ++i, nx += f.cos, ny -= f.sin) {
      // The shift rounds down, unlike a division: nx = -1 gives center_x - 1, so the pixels on
      // both sides of the centre are equally wide.
      const int64_t x = center_x + (nx >> 10);
      const int64_t y = center_y - (ny >> 10);
      // The square is larger than the picture, so points in its corners fall outside and must be
      // dropped before SourceAt forms an address.
      if (x < 0 || x >= j.width || y < 0 || y >= j.height) continue;
      uint32_t texel;
      if (source.Fetch(SourceAt(j, Source::kBytes, static_cast<int>(x), static_cast<int>(y)),
                       &texel)) {
        store(d[i], texel);
      }
    }
  });
}

// Bilinear sampling in 16.16; the colour key is not tested, the first row and column and the
// last ones are sampled unblended.
template <typename Source>
void WalkSmooth(const BlitJob& j, const Source& source, const WeightedStore& store) {
  const RotationFactors f = RotationFactorsFor(j.angle, 65536);
  const int64_t w = j.width;
  const int64_t h = j.height;
  const size_t stride = SourceStride(j, Source::kBytes);
  WalkSquare(j, [&](uint32_t* d, int count, int dx, int dy) {
    // This is the centre (w + 1) / 2 in 16.16, which keeps the half that integer division would
    // lose: width 5 starts from 3.0 and width 4 from 2.5.
    int64_t px = (w + 1) * 32768 + int64_t{f.cos} * dx - int64_t{f.sin} * dy;
    int64_t py = (h + 1) * 32768 + int64_t{f.sin} * dx + int64_t{f.cos} * dy;
    for (int i = 0; i < count; ++i, px += f.cos, py += f.sin) {
      if (px < 0 || (px >> 16) >= w || py < 0 || (py >> 16) >= h) continue;
      const int x = static_cast<int>(px >> 16);
      const int y = static_cast<int>(py >> 16);
      const uint8_t* p = SourceAt(j, Source::kBytes, x, y);
      uint32_t texel;
      // Blending reads the right and lower neighbours, which for the last column or row would lie
      // outside the source rectangle, and in a scaled buffer even outside its memory.
      if (px < 65536 || py < 65536 || x == w - 1 || y == h - 1) {
        texel = source.Color(p);
      } else {
        const uint8_t* below = p + stride;
        // The weights are the top eight bits of each fraction: px = 2.5 is 163840, which gives
        // column 2 and weight 128.
        texel =
            BilinearBlend(source.Color(p), source.Color(p + Source::kBytes), source.Color(below),
                          source.Color(below + Source::kBytes), (px >> 8) & 0xFF, (py >> 8) & 0xFF);
      }
      store(d[i], texel);
    }
  });
}

IndexedSource Indexed(const BlitJob& j) { return {j.colors, j.color_key}; }
IndexedAlphaSource IndexedAlpha(const BlitJob& j) { return {j.colors, j.color_key}; }
// The smooth walk takes only this store, so the smooth members use the opacity but neither the
// matte nor a band.
WeightedStore Weighted(const BlitJob& j) { return {OpacityByte(j.opacity)}; }

template <bool kOnOpaque = false, typename Source>
void Unrotated(const BlitJob& j, Band band, Threshold threshold, const Source& source) {
  // The lambda is generic because the type of the store depends on the band, the opacity and the
  // matte; the walk is compiled once per type instead of branching at each pixel.
  WithBandStore<kOnOpaque>(band, threshold, j.opacity, j.matte,
                           [&](const auto& store) { WalkUnrotated(j, source, store); });
}

template <typename Source>
void Nearest(const BlitJob& j, Band band, Threshold threshold, const Source& source) {
  WithBandStore(band, threshold, j.opacity, j.matte,
                [&](const auto& store) { WalkNearest(j, source, store); });
}

}  // namespace
}  // namespace blit

using namespace blit;

void BlitArgb(const BlitJob& j) {
  WithBandStore(Band::kA, Threshold::kAbove, j.opacity, j.matte, [&](const auto& store) {
    // Only this store has a row kernel that gives the same result. A change to how it blends has
    // to be made in each kernel set too, or BlitArgb will differ from them.
    if constexpr (std::is_same_v<std::decay_t<decltype(store)>, OverStore<false>>) {
      const auto blend = ActiveBlitKernels().blend_row;
      WalkRows(j, 4, [&](uint32_t* d, const uint8_t* s, int n) { blend(d, s, n, store.scale); });
    } else {
      WalkUnrotated(j, ArgbSource{}, store);
    }
  });
}

void BlitArgbOnOpaque(const BlitJob& j) {
  Unrotated<true>(j, Band::kA, Threshold::kAbove, ArgbSource{});
}
void BlitArgbRotated(const BlitJob& j) { Nearest(j, Band::kB, Threshold::kAbove, ArgbSource{}); }
void BlitArgbSmoothRotated(const BlitJob& j) { WalkSmooth(j, ArgbSource{}, Weighted(j)); }
void BlitRgbKeyed(const BlitJob& j) { Unrotated(j, Band::kC, Threshold::kAbove, ArgbSource{}); }
void BlitRgbRotated(const BlitJob& j) { Nearest(j, Band::kC, Threshold::kAbove, ArgbSource{}); }

void BlitRgbCopy(const BlitJob& j) {
  // The bytes arrive unchanged, including the fourth one of each pixel; opacity, matte and colour
  // key are not looked at. Source and destination must not overlap.
  WalkRows(j, 4, [](uint32_t* d, const uint8_t* s, int n) { std::memcpy(d, s, size_t{4} * n); });
}

void BlitIndexedAlpha(const BlitJob& j) {
  Unrotated(j, Band::kA, Threshold::kAtLeast, IndexedAlpha(j));
}
void BlitIndexedAlphaOnOpaque(const BlitJob& j) {
  Unrotated<true>(j, Band::kA, Threshold::kAtLeast, IndexedAlpha(j));
}
void BlitIndexedAlphaRotated(const BlitJob& j) {
  Nearest(j, Band::kB, Threshold::kAtLeast, IndexedAlpha(j));
}
void BlitIndexedAlphaSmoothRotated(const BlitJob& j) {
  WalkSmooth(j, IndexedAlpha(j), Weighted(j));
}
void BlitIndexed(const BlitJob& j) { Unrotated(j, Band::kC, Threshold::kNone, Indexed(j)); }
void BlitIndexedRotated(const BlitJob& j) { Nearest(j, Band::kC, Threshold::kNone, Indexed(j)); }
void BlitIndexedSmoothRotated(const BlitJob& j) { WalkSmooth(j, Indexed(j), Weighted(j)); }

void InvertArgbRotated(const BlitJob& j) {
  // Opacity works only as a switch here: 0 draws nothing, while 0.5 inverts exactly as 1.0 does.
  if (j.opacity != 0) WalkNearest(j, ArgbSource{}, InvertStore{});
}

void InvertIndexedRotated(const BlitJob& j) {
  // The flag sets the pixel step to two bytes or one, so it has to match the source or the walk
  // reads the wrong pixels.
  if (j.index_pairs) {
    WalkNearest(j, IndexedAlpha(j), InvertStore{});
  } else {
    WalkNearest(j, Indexed(j), InvertStore{});
  }
}

namespace {

// Function and name share a row, so the two lookups below cannot drift apart.
struct MemberEntry {
  BlitMemberFn fn;
  const char* name;
};

// In the order of BlitMember.
constexpr MemberEntry kMembers[] = {
    {BlitArgb, "BlitArgb"},
    {BlitArgbOnOpaque, "BlitArgbOnOpaque"},
    {BlitArgbRotated, "BlitArgbRotated"},
    {BlitArgbSmoothRotated, "BlitArgbSmoothRotated"},
    {BlitRgbKeyed, "BlitRgbKeyed"},
    {BlitRgbRotated, "BlitRgbRotated"},
    {BlitRgbCopy, "BlitRgbCopy"},
    {BlitIndexedAlpha, "BlitIndexedAlpha"},
    {BlitIndexedAlphaOnOpaque, "BlitIndexedAlphaOnOpaque"},
    {BlitIndexedAlphaRotated, "BlitIndexedAlphaRotated"},
    {BlitIndexedAlphaSmoothRotated, "BlitIndexedAlphaSmoothRotated"},
    {BlitIndexed, "BlitIndexed"},
    {BlitIndexedRotated, "BlitIndexedRotated"},
    {BlitIndexedSmoothRotated, "BlitIndexedSmoothRotated"},
    {InvertArgbRotated, "InvertArgbRotated"},
    {InvertIndexedRotated, "InvertIndexedRotated"},
};
// This catches a missing or extra row but not two swapped ones, which would compile and make
// BlitImageFrame call the wrong member.
static_assert(std::size(kMembers) == kBlitMemberCount);

}  // namespace

const BlitMemberTable& DefaultBlitMembers() {
  // The table is built on the first call, which the language makes safe between threads, and the
  // reference stays valid afterwards.
  static const BlitMemberTable table = [] {
    BlitMemberTable t{};
    for (size_t i = 0; i < kBlitMemberCount; ++i) t[i] = kMembers[i].fn;
    return t;
  }();
  return table;
}

const char* BlitMemberName(BlitMember member) {
  const size_t i = static_cast<size_t>(member);
  // kCount and values outside the enum give "?"; a negative value becomes a huge size_t and fails
  // the same test.
  return i < kBlitMemberCount ? kMembers[i].name : "?";
}

BlitPalette MakeBlitPalette(const uint8_t* rgb, size_t count) {
  BlitPalette colors;
  // Filling comes first because the array starts uninitialised and a short palette sets only its
  // first entries.
  colors.fill(kAlphaMask);
  // A null palette counts as empty and gives 256 opaque blacks; entries past 256 are ignored.
  const size_t n = rgb == nullptr ? 0 : std::min(count, colors.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = rgb + 3 * i;
    // The bytes 0x12, 0x34, 0x56 become 0xFF123456.
    colors[i] = kAlphaMask | uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2];
  }
  return colors;
}
