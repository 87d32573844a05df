/*
 * Exercises the frame, pixel and validity queries of CImageView and the size, cut, copy and free
 * operations on ImageRecord. MakeRecord builds a record whose pixels tell their own position,
 * SetTimes adds frame durations, and ViewOf lays a view over the record. The view refers to that
 * record instead of copying it, so a test must keep the record alive beside the view and can
 * change it underneath. Small sizes keep the expected values easy to work out by hand, while
 * wrapped frame numbers, absent records and pixel blocks shorter than their header claims cover
 * the edges.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/image/image_record.h"
#include "engine/core/image/image_view.h"

namespace {

// A 32-bit record whose pixel at byte offset o holds the value o / 4 in its blue and green
// bytes, so a copied pixel tells where it came from; alpha 255.
ImageRecord MakeRecord(uint16_t w, uint16_t h, uint16_t frames, int columns = 1) {
  ImageRecord r;
  r.id = 7;
  r.frame_width = w;
  r.frame_height = h;
  r.frame_count = frames;
  r.columns = columns;
  // The size is computed from the fields set above, so they have to come first; with no format
  // flag set it counts 4 bytes per pixel.
  r.pixel_bytes = static_cast<uint32_t>(ImageBytesNeeded(r));
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  for (uint32_t i = 0; i < r.pixel_bytes / 4; ++i) {
    r.pixels[i * 4 + 0] = static_cast<uint8_t>(i);
    r.pixels[i * 4 + 1] = static_cast<uint8_t>(i >> 8);
    r.pixels[i * 4 + 2] = 0x30;
    r.pixels[i * 4 + 3] = 255;
  }
  return r;
}

// Pass one time per frame. The flag and the array go together: a record with the flag but no array
// is inconsistent.
void SetTimes(ImageRecord& r, std::vector<uint32_t> times) {
  r.frame_times = std::make_unique<uint32_t[]>(times.size());
  std::memcpy(r.frame_times.get(), times.data(), times.size() * 4);
  r.flags |= IMGREC_FRAME_TIMES;
}

CImageView ViewOf(ImageRecord& r) {
  CImageView view;
  ImageInfo info;
  info.record_id = static_cast<int>(r.id);
  // The view keeps this pointer, so r must outlive it.
  info.record = &r;
  info.width = r.frame_width;
  info.height = r.frame_height;
  view.SetImageInfo(info);
  return view;
}

TEST(ImageViewFrames, SetFrameWrapsAndMarksTheRecord) {
  ImageRecord r = MakeRecord(2, 2, 3);
  SetTimes(r, {100, 150, 200});
  CImageView view = ViewOf(r);
  // Frames wrap in both directions over 3 frames: 7 mod 3 is 1, and -4 + 2 * 3 is 2.
  struct Case {
    int frame;
    int selected;
    uint32_t time;
  } cases[] = {{7, 1, 150}, {2, 2, 200}, {-1, 2, 200}, {-4, 2, 200}, {3, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    view.ClearChanged();
    const int before = view.GetFrame();
    EXPECT_EQ(view.SetFrame(c.frame), c.time);
    EXPECT_EQ(view.GetFrame(), c.selected);
    // The flag is raised only when the selection really moves: going from frame 2 to -1 selects 2
    // again and leaves it clear.
    EXPECT_EQ((r.flags & IMGREC_CHANGED) != 0, before != c.selected);
  }
  // -2 wraps to frame 1, whose time is 150.
  EXPECT_EQ(view.GetFrameTime(-2), 150u);
  EXPECT_EQ(view.GetTotalFrameTime(), 450u);

  // NextFrame wraps and leaves the changed flag alone.
  view.ClearChanged();
  view.SetFrame(2);
  // Moving from frame 0 to 2 has just raised the flag, so it is cleared again; otherwise the check
  // below could not tell what NextFrame did.
  view.ClearChanged();
  EXPECT_EQ(view.NextFrame(), 100u);
  EXPECT_EQ(view.GetFrame(), 0);
  EXPECT_EQ(r.flags & IMGREC_CHANGED, 0u);
}

TEST(ImageViewFrames, SingleFrameAndMissingRecordChangeNothing) {
  ImageRecord one = MakeRecord(2, 2, 1);
  CImageView view = ViewOf(one);
  EXPECT_EQ(view.SetFrame(5), 0u);
  EXPECT_EQ(view.NextFrame(), 0u);
  EXPECT_EQ(view.GetFrame(), 0);
  EXPECT_EQ(one.flags & IMGREC_CHANGED, 0u);

  // A view without a record answers every query with a neutral value. IsEmpty is not the opposite
  // of IsValid: both are 0 here.
  CImageView empty;
  EXPECT_EQ(empty.SetFrame(3), 0u);
  empty.SelectFrameByTime(100, 0);
  EXPECT_EQ(empty.GetFrame(), 0);
  EXPECT_EQ(empty.GetColorKey(), kNoColorKey);
  EXPECT_EQ(empty.GetFrameCount(), 0);
  EXPECT_EQ(empty.GetFrameTime(0), 0u);
  EXPECT_EQ(empty.GetHotSpotX(), 0);
  EXPECT_EQ(empty.GetPixel(0, 0), 0u);
  EXPECT_EQ(empty.IsOpaqueAt(0, 0), 0);
  EXPECT_EQ(empty.IsValid(), 0);
  EXPECT_EQ(empty.IsEmpty(), 0);
}

TEST(ImageViewFrames, SelectFrameByTime) {
  ImageRecord r = MakeRecord(1, 1, 3);
  SetTimes(r, {100, 100, 200});
  CImageView view = ViewOf(r);
  // One loop lasts 400, and time counts from the beginning of the start frame. 450 leaves 50 after
  // a full loop, still frame 0; 250 from frame 2 uses up its 200 and ends in frame 0. A frame is
  // over once its whole time has passed, so 100 already gives frame 1. 4000000150 leaves 150,
  // which from frame 1 reaches frame 2; it does not fit a signed 32-bit integer, so the arithmetic
  // must stay unsigned.
  struct Case {
    uint32_t elapsed;
    int start;
    int frame;
  } cases[] = {
      {450, 0, 0}, {150, 0, 1}, {150, 2, 2}, {0, 0, 0},    {99, 0, 0},          {100, 0, 1},
      {399, 0, 2}, {400, 0, 0}, {250, 2, 0}, {150, -1, 2}, {4000000150u, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " from " << c.start);
    view.SelectFrameByTime(c.elapsed, c.start);
    EXPECT_EQ(view.GetFrame(), c.frame);
  }

  // Without times no frame's running sum ever exceeds the elapsed time.
  ImageRecord untimed = MakeRecord(1, 1, 3);
  CImageView still = ViewOf(untimed);
  still.SelectFrameByTime(50, 1);
  // The start frame 1 is not kept; the selection falls back to frame 0.
  EXPECT_EQ(still.GetFrame(), 0);
}

TEST(ImageViewPixels, ThirtyTwoBitWithSourceOffset) {
  ImageRecord r = MakeRecord(4, 3, 2);
  r.pixels[ImagePixelOffset(r, 1, 3, 2) + 3] = 0;  // frame 1, pixel (3, 2) transparent
  CImageView view = ViewOf(r);
  ImageInfo info = view.GetImageInfo();
  // The view now shows the 3 x 2 part of frame 1 that begins at (1, 1).
  info.source_x = 1;
  info.source_y = 1;
  info.width = 3;
  info.height = 2;
  info.frame = 1;
  view.SetImageInfo(info);

  // IsOpaqueAt adds the source offset, so (2, 1) reads frame pixel (3, 2), the transparent one.
  // (-1, 0) would land on the opaque frame pixel (0, 1), so only the check against the view's own
  // rectangle makes it 0.
  struct Case {
    int x, y, opaque;
  } cases[] = {{0, 0, 1}, {2, 1, 0}, {1, 1, 1}, {-1, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(view.IsOpaqueAt(c.x, c.y), c.opaque);
  }
  // GetPixel and GetAlpha take frame pixels without the source offset.
  const uint32_t index = static_cast<uint32_t>(ImagePixelOffset(r, 1, 3, 2) / 4);
  // The offset is 48 for frame 1, 32 for two rows and 12 for three pixels, 92 in all, so index is
  // 23. The result carries red in the low byte and blue in the third: 0x170030.
  EXPECT_EQ(view.GetPixel(3, 2), 0x30u | ((index >> 8 & 0xFF) << 8) | ((index & 0xFF) << 16));
  EXPECT_EQ(view.GetAlpha(3, 2), 0);
  EXPECT_EQ(view.GetAlpha(0, 0), 255);
  EXPECT_EQ(view.GetPixel(4, 0), 0u);
  EXPECT_EQ(view.GetAlpha(0, 3), 0);
}

TEST(ImageViewPixels, PaletteIndicesAndPairs) {
  ImageRecord r;
  r.id = 2;
  r.frame_width = 2;
  r.frame_height = 1;
  r.frame_count = 1;
  r.flags = IMGREC_PALETTE;
  // In a palette image the colour key is an index, not a colour.
  r.color_key = 1;
  r.palette_count = 2;
  r.palette = std::make_unique<uint8_t[]>(6);
  const uint8_t palette[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  std::memcpy(r.palette.get(), palette, 6);
  r.pixel_bytes = 2;
  r.pixels = std::make_unique<uint8_t[]>(2);
  r.pixels[0] = 0;
  r.pixels[1] = 1;  // the colour key
  ASSERT_TRUE(IsImageRecordConsistent(r));
  CImageView view = ViewOf(r);
  EXPECT_EQ(view.IsOpaqueAt(0, 0), 1);
  EXPECT_EQ(view.IsOpaqueAt(1, 0), 0);
  EXPECT_EQ(view.GetAlpha(0, 0), 255);
  EXPECT_EQ(view.GetAlpha(1, 0), 0);
  // Palette entries are 3 bytes, the first of which becomes the low byte of the result. The key
  // affects opacity only, so its pixel still has a colour.
  EXPECT_EQ(view.GetPixel(0, 0), 0x332211u);
  EXPECT_EQ(view.GetPixel(1, 0), 0x665544u);

  // {index, alpha} pairs: opaque needs an index other than the key and a non-zero alpha.
  r.flags |= IMGREC_ALPHA;
  // Each pixel now takes 2 bytes, so 3 pixels need 6. The first view still has the old width of 2,
  // hence a new view below.
  r.frame_width = 3;
  r.pixel_bytes = 6;
  r.pixels = std::make_unique<uint8_t[]>(6);
  const uint8_t pairs[6] = {0, 0x80, 0, 0, 1, 0xFF};
  std::memcpy(r.pixels.get(), pairs, 6);
  ASSERT_TRUE(IsImageRecordConsistent(r));
  CImageView pair_view = ViewOf(r);
  EXPECT_EQ(pair_view.IsOpaqueAt(0, 0), 1);
  EXPECT_EQ(pair_view.IsOpaqueAt(1, 0), 0);
  EXPECT_EQ(pair_view.IsOpaqueAt(2, 0), 0);
  EXPECT_EQ(pair_view.GetAlpha(0, 0), 0x80);
  // With stored alpha, GetAlpha returns it even for the key index; without it, the key gave 0
  // above.
  EXPECT_EQ(pair_view.GetAlpha(2, 0), 0xFF);

  // An index past the palette has no colour.
  r.pixels[0] = 9;
  EXPECT_EQ(pair_view.GetPixel(0, 0), 0u);
}

TEST(ImageViewPixels, ShortPixelBlockIsNeverReadPastItsEnd) {
  ImageRecord r = MakeRecord(4, 4, 2);
  // The allocation still has 128 bytes, all of them opaque pixels, so a read beyond the claimed 64
  // would show up as a wrong answer below and not as a crash.
  r.pixel_bytes = 4 * 4 * 4;  // claims two frames, holds one
  EXPECT_FALSE(IsImageRecordConsistent(r));
  CImageView view = ViewOf(r);
  EXPECT_EQ(view.IsOpaqueAt(0, 0), 1);
  view.SetFrame(1);
  EXPECT_EQ(view.IsOpaqueAt(0, 0), 0);
  EXPECT_EQ(view.GetAlpha(3, 3), 0);
}

TEST(ImageViewValidity, FollowsTheRecordId) {
  ImageRecord r = MakeRecord(1, 1, 1);
  CImageView view = ViewOf(r);
  EXPECT_EQ(view.IsValid(), 1);
  r.id = 8;  // the cache replaced the record's contents
  EXPECT_EQ(view.IsValid(), 0);
  // The view remembers the id it was given, which is what it compares with the record's.
  EXPECT_EQ(view.GetImageId(), 7);
}

TEST(ImageRecordOps, SizesAreCheckedIn64Bits) {
  ImageRecord r;
  r.frame_width = 65535;
  r.frame_height = 65535;
  r.frame_count = 65535;
  r.pixel_bytes = 0xFFFFFFFF;
  r.pixels = std::make_unique<uint8_t[]>(1);
  // In 32 bits this product would wrap to 786428, and the claimed pixel_bytes would seem ample.
  EXPECT_EQ(ImageBytesNeeded(r), 65535ull * 65535 * 65535 * 4);
  EXPECT_FALSE(IsImageRecordConsistent(r));

  ImageRecord grid = MakeRecord(3, 2, 5, 4);  // 2 rows of 4 cells
  // Five frames in 4 columns occupy two full rows, so the 3 unused cells count too: 192 bytes, not
  // 120.
  EXPECT_EQ(ImageBytesNeeded(grid), 3u * 2 * 4 * 2 * 4);
  EXPECT_TRUE(IsImageRecordConsistent(grid));

  // A grid this wide needs 4 * (2^62 + 40) bytes, which wraps to 160 in 64 bits: a
  // 160-byte block must not pass for it.
  ImageRecord wide;
  wide.frame_width = 44797;
  wide.frame_height = 65384;
  wide.frame_count = 1;
  wide.columns = 1574487853;
  wide.pixel_bytes = 160;
  wide.pixels = std::make_unique<uint8_t[]>(160);
  // UINT64_MAX marks a size that does not fit, and no 32-bit pixel_bytes can reach it.
  EXPECT_EQ(ImageBytesNeeded(wide), UINT64_MAX);
  // ASSERT stops the test here on failure, before a cut could read far outside the 160 bytes.
  ASSERT_FALSE(IsImageRecordConsistent(wide));
  ImageRecord cut;
  EXPECT_FALSE(CutImageFrame(&cut, wide, 0));
  EXPECT_EQ(cut.pixels, nullptr);

  ImageRecord palette_missing = MakeRecord(1, 1, 1);
  palette_missing.flags |= IMGREC_PALETTE;
  EXPECT_FALSE(IsImageRecordConsistent(palette_missing));
  ImageRecord times_missing = MakeRecord(1, 1, 1);
  times_missing.flags |= IMGREC_FRAME_TIMES;
  EXPECT_FALSE(IsImageRecordConsistent(times_missing));
}

TEST(ImageRecordOps, CutFrameTakesTheGridCell) {
  ImageRecord grid = MakeRecord(3, 2, 6, 4);
  grid.color_key = 0x123456;
  grid.hot_spot_x = 5;
  grid.hot_spot_y = -2;
  grid.load_time = 99;
  SetTimes(grid, {1, 2, 3, 4, 5, 6});
  // All three numbers select frame 5 of 6.
  for (int frame : {5, 11, -1}) {
    SCOPED_TRACE(frame);
    ImageRecord cut;
    ASSERT_TRUE(CutImageFrame(&cut, grid, frame));
    const int f = WrapFrame(frame, 6);
    EXPECT_EQ(cut.frame_count, 1);
    EXPECT_EQ(cut.frame_width, 3);
    EXPECT_EQ(cut.frame_height, 2);
    EXPECT_EQ(cut.pixel_bytes, 3u * 2 * 4);
    EXPECT_EQ(cut.flags & IMGREC_FRAME_TIMES, 0u);
    EXPECT_EQ(cut.frame_times, nullptr);
    EXPECT_EQ(cut.columns, 1);
    EXPECT_EQ(cut.id, 0u);
    EXPECT_EQ(cut.load_time, 0u);
    EXPECT_EQ(cut.color_key, 0x123456u);
    EXPECT_EQ(cut.hot_spot_x, 5);
    EXPECT_EQ(cut.hot_spot_y, -2);
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 3; ++x) {
        // Rows are 48 bytes apart in the grid but 12 in the cut, so each pixel is located
        // separately. The grid's 48 pixels all differ, so a match proves the right cell.
        EXPECT_EQ(0, std::memcmp(cut.pixels.get() + (y * 3 + x) * 4,
                                 grid.pixels.get() + ImagePixelOffset(grid, f, x, y), 4));
      }
    }
  }
  // Frame 5 of a 4-column grid is the cell of row 1, column 1: its first pixel is byte
  // (5 div 4) * h * c * w * 4 + (5 mod 4) * w * 4 of the grid.
  EXPECT_EQ(ImagePixelOffset(grid, 5, 0, 0), 1u * 2 * 4 * 3 * 4 + 1u * 3 * 4);
  // One row down is a whole grid row further: from 108 to 156.
  EXPECT_EQ(ImagePixelOffset(grid, 5, 0, 1), ImagePixelOffset(grid, 5, 0, 0) + 4u * 3 * 4);

  ImageRecord short_grid = MakeRecord(3, 2, 6, 4);
  // The 4 bytes taken away belong to an unused cell and frame 0 is intact, yet the cut is refused
  // because the record as a whole is inconsistent.
  short_grid.pixel_bytes -= 4;
  // Filled beforehand to show that a failed cut clears its output.
  ImageRecord out = MakeRecord(1, 1, 1);
  EXPECT_FALSE(CutImageFrame(&out, short_grid, 0));
  EXPECT_EQ(out.pixels, nullptr);
  EXPECT_EQ(out.frame_count, 0);
}

TEST(ImageRecordOps, CopyIsDeepAndFreeClearsEverything) {
  ImageRecord src = MakeRecord(2, 2, 2);
  SetTimes(src, {40, 60});
  src.flags |= IMGREC_PALETTE_BLOCK | IMGREC_HOT_SPOT;
  src.load_time = 1234;
  src.reserved = 5;
  // The destination starts with other pixels, which the copy must replace.
  ImageRecord dst = MakeRecord(9, 9, 1);

  CopyImageRecord(&src, &dst, true);
  EXPECT_EQ(dst.id, src.id);
  EXPECT_EQ(dst.flags, src.flags);
  EXPECT_EQ(dst.pixel_bytes, src.pixel_bytes);
  EXPECT_NE(dst.pixels.get(), src.pixels.get());
  EXPECT_EQ(0, std::memcmp(dst.pixels.get(), src.pixels.get(), src.pixel_bytes));
  EXPECT_NE(dst.frame_times.get(), src.frame_times.get());
  EXPECT_EQ(dst.frame_times[1], 60u);
  EXPECT_EQ(dst.load_time, 0u);
  EXPECT_EQ(dst.reserved, 0u);
  // Changing the source afterwards proves that the copy shares no memory with it.
  src.pixels[0] ^= 0xFF;
  src.frame_times[1] = 1;
  EXPECT_NE(dst.pixels[0], src.pixels[0]);
  EXPECT_EQ(dst.frame_times[1], 60u);

  ImageRecord header_only;
  CopyImageRecord(&src, &header_only, false);
  EXPECT_EQ(header_only.pixels, nullptr);
  // The size drops to 0 with the pixels, while the frame layout stays.
  EXPECT_EQ(header_only.pixel_bytes, 0u);
  EXPECT_EQ(header_only.frame_count, 2);
  EXPECT_EQ(header_only.columns, 1);

  // A copied grid keeps its layout together with its pixels.
  ImageRecord grid = MakeRecord(2, 2, 4, 2);
  ImageRecord grid_copy;
  CopyImageRecord(&grid, &grid_copy, true);
  // Four frames of 2 x 2 need 64 bytes in 2 columns or in 1, so the size alone would not reveal a
  // lost column count.
  EXPECT_EQ(grid_copy.columns, 2);
  EXPECT_TRUE(IsImageRecordConsistent(grid_copy));

  CopyImageRecord(nullptr, &dst, true);  // nothing happens
  EXPECT_EQ(dst.frame_count, 2);
  FreeImageRecord(&dst);
  EXPECT_EQ(dst.pixels, nullptr);
  EXPECT_EQ(dst.frame_times, nullptr);
  EXPECT_EQ(dst.frame_count, 0);
  EXPECT_EQ(dst.flags, 0u);
  EXPECT_EQ(dst.id, 0u);
  // Has only to return without crashing.
  FreeImageRecord(nullptr);
}

}  // namespace
