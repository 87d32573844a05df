/*
 * Encodes generated records to .pps files in memory and checks the bytes, the choices the encoder
 * made and the record the decoder gives back. MakeRecord builds the input, while HeaderOf and
 * FramesOf read the file's structure without the decoder, so that the two sides are also checked
 * apart. The later tests damage good files or records in chosen places and expect a refusal that
 * leaves the output untouched, and the last one saves to a temporary directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/media/image/decode_image.h"
#include "engine/media/image/pps_codec.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The format has no type 2; the encoder and decoder tests below expect it to be refused.
const int kTypes[] = {PPS_CODEC_RAW, PPS_CODEC_RLE, PPS_CODEC_RLE_ZLIB, PPS_CODEC_ZLIB,
                      PPS_CODEC_BEST};

// A record of `frames` frames of w x h pixels, its bytes drawn by fill(frame, byte index).
template <typename Fill>
ImageRecord MakeRecord(int w, int h, int frames, uint32_t flags, Fill fill) {
  ImageRecord r;
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = static_cast<uint16_t>(frames);
  r.flags = flags;
  // A pixel takes 4 bytes, 1 when indexed, 2 when indexed with alpha: 23 x 17 indexed with alpha
  // is 782 bytes a frame. For IMGREC_PALETTE_BLOCK alone no palette is made, because the block is
  // handed to the encoder separately.
  const bool indexed = flags & (IMGREC_PALETTE | IMGREC_PALETTE_BLOCK);
  const size_t frame_bytes = size_t(w) * h * (indexed ? ((flags & IMGREC_ALPHA) ? 2 : 1) : 4);
  r.pixel_bytes = static_cast<uint32_t>(frame_bytes * frames);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < frame_bytes; ++i) r.pixels[f * frame_bytes + i] = fill(f, i);
  }
  r.color_key = indexed ? kNoPaletteKey : 0x00FF00;
  if (flags & IMGREC_PALETTE) {
    r.palette_count = 5;
    r.palette = std::make_unique<uint8_t[]>(15);
    for (int i = 0; i < 15; ++i) r.palette[i] = static_cast<uint8_t>(i * 17);
  }
  if (flags & IMGREC_FRAME_TIMES) {
    r.frame_times = std::make_unique<uint32_t[]>(frames);
    for (int f = 0; f < frames; ++f) r.frame_times[f] = 40 + 10 * f;
  }
  return r;
}

// Pixel bytes with long runs, short runs and noise, changing a little from frame to frame.
uint8_t Mixed(int frame, size_t i) {
  // Of every 97 bytes the first 40 share one value and the other 57 look random. Between frames
  // the random ones differ only where i is a multiple of 5, so their XOR is mostly zeros. Byte 100
  // of frame 2 lies in a run: 100 / 97 + 2 = 3.
  if (i % 97 < 40) return static_cast<uint8_t>(i / 97 + frame);
  return static_cast<uint8_t>((i * 2654435761u >> 13) ^ (i % 5 == 0 ? frame : 0));
}

Bytes PixelsOf(const ImageRecord& r) {
  return Bytes(r.pixels.get(), r.pixels.get() + r.pixel_bytes);
}

PpsHeader HeaderOf(const Bytes& pps) {
  PpsHeader h;
  std::memcpy(&h, pps.data(), sizeof h);
  return h;
}

// The frame records in order, found by walking the file.
std::vector<PpsFrameHeader> FramesOf(const Bytes& pps) {
  const PpsHeader h = HeaderOf(pps);
  // The block takes precedence when both flags are set. With five palette entries the first record
  // is at 32 + 15 = 47.
  size_t at = sizeof h + ((h.flags & IMGREC_PALETTE_BLOCK) ? 32
                          : (h.flags & IMGREC_PALETTE)     ? h.palette_count * 3u
                                                           : 0u);
  std::vector<PpsFrameHeader> frames(h.frame_count);
  for (PpsFrameHeader& f : frames) {
    std::memcpy(&f, pps.data() + at, sizeof f);
    // The two parts follow their record directly, so the next record lies 20 + part1 + part2 bytes
    // on. The lengths are used as they stand, so the walk needs a well-formed file.
    at += sizeof f + f.part1 + f.part2;
  }
  return frames;
}

struct Kind {
  const char* what;
  uint32_t flags;
};
const Kind kKinds[] = {
    {"32-bit", IMGREC_TRANSPARENT_COLOR},
    {"32-bit with alpha", IMGREC_ALPHA},
    {"indexed", IMGREC_PALETTE},
    {"indexed with alpha", IMGREC_PALETTE | IMGREC_ALPHA},
};

TEST(PpsCodec, EveryTypeAndKindRoundTrips) {
  for (int type : kTypes) {
    for (const Kind& kind : kKinds) {
      for (int frames : {1, 3}) {
        SCOPED_TRACE(std::string(kind.what) + ", type " + std::to_string(type) + ", frames " +
                     std::to_string(frames));
        const uint32_t flags =
            kind.flags | (frames > 1 ? uint32_t{IMGREC_FRAME_TIMES} : 0u) | IMGREC_HOT_SPOT;
        ImageRecord in = MakeRecord(23, 17, frames, flags, Mixed);
        // -7 is stored as 0xFFF9 in the high half of the trailer word and must come back signed;
        // 300 needs more than one byte.
        in.hot_spot_x = -7;
        in.hot_spot_y = 300;
        const Bytes pps = EncodePpsImage(in, nullptr, type);
        ASSERT_FALSE(pps.empty());
        EXPECT_EQ(HeaderOf(pps).total_size, pps.size());
        EXPECT_EQ(FramesOf(pps)[0].flags & PPS_FLAG_DELTA, 0);

        ImageRecord out;
        out.id = 77;  // the caller's fields stay
        out.columns = 1;
        ASSERT_EQ(DecodePpsImage(pps.data(), pps.size(), &out), in.pixel_bytes);
        EXPECT_EQ(out.id, 77u);
        EXPECT_EQ(out.frame_width, 23);
        EXPECT_EQ(out.frame_height, 17);
        EXPECT_EQ(out.frame_count, frames);
        EXPECT_EQ(out.flags, flags);
        EXPECT_EQ(out.color_key, in.color_key);
        EXPECT_EQ(out.hot_spot_x, -7);
        EXPECT_EQ(out.hot_spot_y, 300);
        Bytes expected = PixelsOf(in);
        // A 32-bit image without alpha keeps its alpha bytes only when stored raw.
        if (!(flags & (IMGREC_ALPHA | IMGREC_PALETTE)) && type != PPS_CODEC_RAW) {
          // Without IMGREC_ALPHA there is no alpha part to give to MergePlanes, which then writes
          // 255.
          for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
        }
        EXPECT_EQ(PixelsOf(out), expected);
        if (flags & IMGREC_PALETTE) {
          ASSERT_EQ(out.palette_count, 5);
          EXPECT_EQ(std::memcmp(out.palette.get(), in.palette.get(), 15), 0);
        }
        for (int f = 0; frames > 1 && f < frames; ++f) EXPECT_EQ(out.frame_times[f], 40u + 10 * f);
      }
    }
  }
}

TEST(PpsCodec, TheHeaderAndTrailerAreTheseBytes) {
  // IMGREC_CHANGED is not among kPpsImageFlags, so the flags byte 0x24 below must hold the other
  // two flags alone.
  ImageRecord in = MakeRecord(2, 1, 1, IMGREC_PALETTE | IMGREC_HOT_SPOT | IMGREC_CHANGED,
                              [](int, size_t i) { return static_cast<uint8_t>(i); });
  in.hot_spot_x = 3;
  in.hot_spot_y = -2;
  in.color_key = 4;
  const Bytes pps = EncodePpsImage(in, nullptr, PPS_CODEC_BEST);
  ASSERT_EQ(pps.size(), 32u + 15 + 20 + 3 + 4);  // a literal block of two indices
  const Bytes header(pps.begin(), pps.begin() + 32);
  EXPECT_EQ(header, (Bytes{'p', 'p', 's', 6, 0x24, 0, 0, 0, 1,  0, 2, 0, 1, 0, 0, 0,
                           4,   0,   0,   0, 2,    0, 0, 0, 74, 0, 0, 0, 5, 0, 0, 0}));
  // Flags 0x11 are PPS_FRAME_INDEXED and PPS_FRAME_RLE. Part 1 is a literal block: head 2 << 2 | 1
  // = 0x09, then the indices 0 and 1.
  const Bytes frame(pps.begin() + 47, pps.begin() + 70);
  EXPECT_EQ(frame, (Bytes{0x11, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,  //
                          0x09, 0, 1}));
  // x = 3 and y = -2 give the word 0x0003FFFE, stored low byte first.
  EXPECT_EQ(Bytes(pps.end() - 4, pps.end()), (Bytes{0xFE, 0xFF, 0x03, 0x00}));
}

TEST(PpsCodec, AStillImageHasNoFrameTime) {
  ImageRecord in = MakeRecord(4, 4, 1, IMGREC_ALPHA | IMGREC_FRAME_TIMES, Mixed);
  // MakeRecord has already put 40 into frame_times and only the flag is cleared, so the time must
  // be 0 in spite of the array.
  in.flags &= ~IMGREC_FRAME_TIMES;
  const Bytes pps = EncodePpsImage(in, nullptr, PPS_CODEC_BEST);
  EXPECT_EQ(FramesOf(pps)[0].time, 0u);
  EXPECT_EQ(HeaderOf(pps).flags & IMGREC_FRAME_TIMES, 0u);
}

TEST(PpsCodec, DeltaFramesOnlyWhenShorter) {
  // Noise repeated: the delta of an identical frame is all zeros.
  std::mt19937 rng(5);
  Bytes noise(32 * 32 * 4);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  const auto same = [&](int, size_t i) { return noise[i]; };
  for (int type : kTypes) {
    SCOPED_TRACE(type);
    // In run-length code the zero delta of 1024 pixels takes 5 bytes for the colour plane (head,
    // 16, three zeros) and 3 for alpha, while the plain noise takes thousands.
    const ImageRecord in = MakeRecord(32, 32, 3, IMGREC_ALPHA, same);
    const Bytes pps = EncodePpsImage(in, nullptr, type);
    const std::vector<PpsFrameHeader> frames = FramesOf(pps);
    EXPECT_EQ(frames[0].flags & PPS_FLAG_DELTA, 0);
    // Raw frames are as long either way, and equal lengths keep the plain frame.
    const uint16_t expected = type == PPS_CODEC_RAW ? 0 : PPS_FLAG_DELTA;
    EXPECT_EQ(frames[1].flags & PPS_FLAG_DELTA, expected);
    EXPECT_EQ(frames[2].flags & PPS_FLAG_DELTA, expected);
    ImageRecord out;
    ASSERT_NE(DecodePpsImage(pps.data(), pps.size(), &out), 0u);
    EXPECT_EQ(PixelsOf(out), PixelsOf(in));
  }
  // Unrelated noise frames: the delta is no shorter, so every frame stays plain.
  Bytes other(noise.size());
  for (uint8_t& b : other) b = static_cast<uint8_t>(rng());
  // The XOR of two unrelated random frames is random too, so it brings no runs to gain from.
  const ImageRecord in = MakeRecord(32, 32, 2, IMGREC_ALPHA,
                                    [&](int f, size_t i) { return f == 0 ? noise[i] : other[i]; });
  EXPECT_EQ(FramesOf(EncodePpsImage(in, nullptr, PPS_CODEC_RLE))[1].flags & PPS_FLAG_DELTA, 0);
}

TEST(PpsCodec, BestPicksTheShorterCodeForTheColourPlane) {
  // The 4096 indices form 8 runs of 512, each a 3-byte block: 24 bytes of run-length code. Which
  // code wins is not asserted for this record, just that its pixels survive.
  const ImageRecord flat = MakeRecord(64, 64, 1, IMGREC_PALETTE, [](int, size_t i) {
    return static_cast<uint8_t>(i / 512 % 5);  // long runs, then zlib finds the rows repeat
  });
  const ImageRecord tiny =
      MakeRecord(2, 1, 1, IMGREC_PALETTE, [](int, size_t i) { return static_cast<uint8_t>(i); });
  const ImageRecord ramp = MakeRecord(64, 64, 1, IMGREC_PALETTE, [](int, size_t i) {
    return static_cast<uint8_t>(i % 5);  // no run at all, but zlib sees the pattern
  });
  // Three bytes of run-length code beat zlib, whose header and checksum alone take 6.
  EXPECT_EQ(FramesOf(EncodePpsImage(tiny, nullptr, PPS_CODEC_BEST))[0].flags,
            PPS_FRAME_INDEXED | PPS_FRAME_RLE);
  // Without runs the ramp becomes one literal block of 2 + 4096 bytes, far longer than zlib's
  // coding of a repeating pattern. The exact compare also rules out the delta and alpha flags.
  EXPECT_EQ(FramesOf(EncodePpsImage(ramp, nullptr, PPS_CODEC_BEST))[0].flags,
            PPS_FRAME_INDEXED | PPS_FRAME_ZLIB);
  for (const ImageRecord* r : {&flat, &tiny, &ramp}) {
    const Bytes pps = EncodePpsImage(*r, nullptr, PPS_CODEC_BEST);
    ImageRecord out;
    ASSERT_NE(DecodePpsImage(pps.data(), pps.size(), &out), 0u);
    EXPECT_EQ(PixelsOf(out), PixelsOf(*r));
  }
}

TEST(PpsCodec, TheBlockStandsInForThePaletteAndIsRefusedForDrawing) {
  ImageRecord in = MakeRecord(3, 2, 1, IMGREC_PALETTE_BLOCK,
                              [](int, size_t i) { return static_cast<uint8_t>(i); });
  uint8_t block[32];
  for (int i = 0; i < 32; ++i) block[i] = static_cast<uint8_t>(100 + i);
  const Bytes pps = EncodePpsImage(in, block, PPS_CODEC_BEST);
  EXPECT_EQ(Bytes(pps.begin() + 32, pps.begin() + 64), Bytes(block, block + 32));
  ImageRecord out;
  // One byte a pixel makes 3 * 2 = 6. DecodePpsImage hands the block back in palette, whereas
  // DecodePps below refuses the same file.
  ASSERT_EQ(DecodePpsImage(pps.data(), pps.size(), &out), 6u);
  EXPECT_EQ(std::memcmp(out.palette.get(), block, 32), 0);
  EXPECT_EQ(out.color_key, kNoPaletteKey);
  EXPECT_EQ(PixelsOf(out), PixelsOf(in));

  ImageRecord refused;
  EXPECT_EQ(DecodePps(pps.data(), pps.size(), &refused), 0);
  EXPECT_EQ(refused.pixels, nullptr);
  EXPECT_EQ(EncodePpsImage(in, nullptr, PPS_CODEC_RAW).at(40), 0);  // no block given: zeros
}

TEST(PpsCodec, TheEncoderRefusesWhatItCannotWrite) {
  const ImageRecord good = MakeRecord(4, 4, 2, IMGREC_ALPHA, Mixed);
  EXPECT_TRUE(EncodePpsImage(good, nullptr, 2).empty());
  EXPECT_TRUE(EncodePpsImage(good, nullptr, 7).empty());
  // Each edited record departs in one point: two columns, 127 pixel bytes where two frames need
  // 128, or the palette flag with no palette behind it.
  ImageRecord grid = MakeRecord(4, 4, 2, IMGREC_ALPHA, Mixed);
  grid.columns = 2;
  ImageRecord short_pixels = MakeRecord(4, 4, 2, IMGREC_ALPHA, Mixed);
  short_pixels.pixel_bytes -= 1;
  ImageRecord no_palette = MakeRecord(4, 4, 1, IMGREC_PALETTE, Mixed);
  no_palette.palette.reset();
  ImageRecord empty;
  for (const ImageRecord* r : {&grid, &short_pixels, &no_palette, &empty}) {
    EXPECT_TRUE(EncodePpsImage(*r, nullptr, PPS_CODEC_BEST).empty());
  }
}

void Patch32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

TEST(PpsCodec, TheDecoderRefusesFilesThatDoNotAddUp) {
  const ImageRecord in =
      MakeRecord(8, 8, 2, IMGREC_PALETTE | IMGREC_ALPHA | IMGREC_HOT_SPOT, Mixed);
  for (int type : kTypes) {
    SCOPED_TRACE(type);
    const Bytes good = EncodePpsImage(in, nullptr, type);
    // Counted from frame0, the flags are at 0, the part lengths at 8 and 12, the decoded size at
    // 16 and part 1 itself at 20.
    const size_t frame0 = 32 + 15;
    std::vector<std::pair<const char*, Bytes>> bad;
    const auto edit = [&](const char* what, auto change) {
      Bytes b = good;
      change(b);
      bad.emplace_back(what, b);
    };
    edit("magic", [](Bytes& b) { b[2] = 'x'; });
    edit("type 2", [](Bytes& b) { b[3] = 2; });
    edit("type 7", [](Bytes& b) { b[3] = 7; });
    edit("width 0", [](Bytes& b) { b[10] = b[11] = 0; });
    edit("frame count 0", [](Bytes& b) { b[8] = b[9] = 0; });
    edit("frame count 3", [](Bytes& b) { b[8] = 3; });
    edit("pixel total off by one", [](Bytes& b) { b[20] += 1; });
    edit("total above the buffer", [&](Bytes& b) { Patch32(b, 24, uint32_t(b.size() + 1)); });
    // Five bytes less cuts off the 4-byte trailer and the last byte of the last part.
    edit("total short of the frames", [&](Bytes& b) { Patch32(b, 24, uint32_t(b.size() - 5)); });
    // The total grows with the buffer, so the two agree and the extra byte shows only against the
    // frames and trailer.
    edit("bytes left over", [&](Bytes& b) {
      b.push_back(0);
      Patch32(b, 24, uint32_t(b.size()));
    });
    edit("palette count 0", [](Bytes& b) { b[28] = 0; });
    edit("palette count 257", [](Bytes& b) { b[28] = 1, b[29] = 1; });
    edit("decoded size", [&](Bytes& b) { b[frame0 + 16] += 1; });
    edit("not indexed", [&](Bytes& b) { b[frame0] &= ~PPS_FRAME_INDEXED; });
    edit("part 1 past the end", [&](Bytes& b) { Patch32(b, frame0 + 8, 0x7FFFFFFF); });
    // The sum of the two lengths stays the same, so the next record is still found; the mismatch
    // lies in this frame's own parts.
    edit("part 1 a byte short", [&](Bytes& b) { b[frame0 + 8] -= 1, b[frame0 + 12] += 1; });
    edit("the last byte", [](Bytes& b) { b.pop_back(); });
    if (type != PPS_CODEC_RAW) {
      edit("no alpha part", [&](Bytes& b) { b[frame0] &= ~PPS_FRAME_ALPHA_PART; });
      // The first block of part 1 made longer than the plane.
      edit("a block past the plane", [&](Bytes& b) {
        // In run-length code, head 0xFE and second byte 0xFF claim 63 + 255 * 64 = 16383 units for
        // a 64-unit plane. In zlib data byte 5, behind the 2-byte header, is inverted instead. For
        // PPS_CODEC_BEST the frame flag tells which code is there.
        const bool zlib = type == PPS_CODEC_ZLIB || (b[frame0] & PPS_FRAME_ZLIB);
        b[frame0 + 20 + (zlib ? 5 : 0)] = zlib ? b[frame0 + 25] ^ 0xFF : 0xFE;
        if (!zlib) b[frame0 + 21] = 0xFF;
      });
    }
    for (const auto& [what, file] : bad) {
      ImageRecord out;
      // A marker: 99 must survive, since a refused file may not change the caller's record.
      out.frame_width = 99;
      EXPECT_EQ(DecodePpsImage(file.data(), file.size(), &out), 0u) << what;
      EXPECT_EQ(out.frame_width, 99) << what;
      EXPECT_EQ(out.pixels, nullptr) << what;
    }
    // The unedited file must still decode, which ties the refusals above to the edits.
    ImageRecord out;
    EXPECT_EQ(DecodePpsImage(good.data(), good.size(), &out), in.pixel_bytes);
  }
}

TEST(PpsCodec, TheDecoderRefusesMoreThan256MiBBeforeReadingFrames) {
  ImageRecord small = MakeRecord(1, 1, 1, IMGREC_ALPHA, Mixed);
  Bytes pps = EncodePpsImage(small, nullptr, PPS_CODEC_RAW);
  pps[10] = pps[11] = pps[12] = pps[13] = 0xFF;  // 65535 x 65535
  Patch32(pps, 20, 0xFFFE0004u);                 // its pixel total, modulo 2^32
  ImageRecord out;
  EXPECT_EQ(DecodePpsImage(pps.data(), pps.size(), &out), 0u);
}

TEST(PpsCodec, SaveWritesTheHeadersTotal) {
  testsupport::TempProgramDir dir;
  const ImageRecord in = MakeRecord(5, 5, 1, IMGREC_ALPHA, Mixed);
  Bytes pps = EncodePpsImage(in, nullptr, PPS_CODEC_BEST);
  const size_t total = pps.size();
  pps.resize(total + 10, 0xEE);  // bytes after the file are not written
  const std::string path = dir.Path("ico_x.pps").string();
  // The buffer may be longer than the header's total but not shorter: total + 10 bytes are saved
  // as total, while total - 1 bytes are refused.
  ASSERT_EQ(SavePpsImage(pps.data(), pps.size(), path), 1);
  EXPECT_EQ(dir.Read("ico_x.pps"), std::string(pps.begin(), pps.begin() + total));
  EXPECT_EQ(SavePpsImage(pps.data(), total - 1, dir.Path("short.pps").string()), 0);
  // The length is sufficient here, so the magic alone is wrong; a refusal must leave no file
  // behind.
  pps[0] = 'q';
  EXPECT_EQ(SavePpsImage(pps.data(), pps.size(), dir.Path("bad.pps").string()), 0);
  EXPECT_FALSE(dir.Exists("short.pps"));
  EXPECT_FALSE(dir.Exists("bad.pps"));
}

}  // namespace
