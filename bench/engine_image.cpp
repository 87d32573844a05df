// Image decoding through the engine's road (DecodeImage: the platform's readers, then the
// record) against the libraries alone on the same bytes, side by side:
//   Skin     the test skin's PNG, GIF and JPEG entries (the road also runs over all of its
//            images, BMP and ".pps" included, as SkinAll)
//   Cards    200 generated card-sized PNGs (71 x 96: RGBA, palette with a transparent index, RGB)
//   Gifs     20 generated animated GIFs (64 x 64, 10 frames)
//   Pps      the 200 cards as ".pps" (zlib and best types) against zlib's uncompress of the
//            same files' zlib parts (the inflating the decoder cannot avoid) and of the cards'
//            pixel bytes compressed whole
// The libraries alone decode only: libpng into its own rows without transforms, giflib's
// slurp without compositing, libjpeg into BGRA rows, zlib into one buffer.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/core/mem/compress.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/reskey/res_key.h"
#include "engine/media/resource/package_reader.h"
#include "platform/image/image_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An encoded image with the hash of its extension, the pair that both decoding roads work from.
// Generators and the skin reader make vectors of it; RoadOver hands each entry to DecodeImage, and
// LibrariesOver lets the hash choose libpng, giflib or libjpeg. The ".pps" cases go one step
// further: cards are decoded to records, encoded again, and kept with separately compressed pixel
// bytes for zlib alone. Inputs are held in function statics, so making them is outside the timed
// loops.
struct ImageFile {
  Bytes bytes;
  uint32_t extension_hash;
};

// ---- Inputs -------------------------------------------------------------------------------

std::vector<ImageFile> SkinImages() {
  // Reads the whole package into memory and copies out its image entries. A missing or unreadable
  // package gives an empty list, which the benchmarks report as a skip.
  std::FILE* f = std::fopen(VEMO_SKIN_DIR "/test.lmr", "rb");
  if (f == nullptr) return {};
  Bytes package;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
    package.insert(package.end(), chunk, chunk + n);
  std::fclose(f);
  // The reader works on the package's memory, so the vector must not change while the reader is in
  // use.
  CMemPackageReader reader(package.data(), package.size());
  std::vector<ImageFile> images;
  if (!reader.IsOpen()) return images;
  reader.Rewind();
  // The current entry is read before the first Next, so the entry that Rewind selects is not
  // passed over.
  do {
    const PackageDirEntry e = reader.GetCurrentEntry();
    if (GetCategoryHash(e.extension_hash) == HashExtension(RES_CAT_IMAGE)) {
      // Offsets count from the start of the package. The bytes are copied because the package is
      // released on return.
      const uint8_t* at = package.data() + e.offset;
      images.push_back({Bytes(at, at + e.length), e.extension_hash});
    }
  } while (reader.Next(0));
  return images;
}

// Admits the formats LibraryDecode can handle. The two must agree, since that function takes
// whatever is neither PNG nor GIF for a JPEG.
bool IsLibraryFormat(uint32_t extension_hash) {
  return extension_hash == HashExtension(".png") || extension_hash == HashExtension(".gif") ||
         extension_hash == HashExtension(".jpg");
}

plat::Picture Card(int variant) {
  plat::Picture p;
  // The remainder by 3 picks the kind: 0 is BGRA with transparent corners, 1 is indexed with 16
  // colours, 2 is BGRA without transparency.
  const bool indexed = variant % 3 == 1;
  plat::AllocatePicture(&p, 71, 96, 1,
                        indexed ? plat::PictureLayout::kIndexed : plat::PictureLayout::kBgra);
  if (indexed) {
    uint8_t palette[16 * 3];
    // Values above 255 wrap in the cast: variant 199 gives 47 * 5 + 199 = 434 for the last byte,
    // stored as 178. The variant shifts the palette, so the indexed cards differ in colour too.
    for (int i = 0; i < 48; ++i) palette[i] = static_cast<uint8_t>(i * 5 + variant);
    plat::SetPalette(&p, palette, 16);
    p.transparent = true;
    p.key = 0;
  }
  p.alpha = variant % 3 == 0;
  const size_t bpp = indexed ? 1 : 4;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 71; ++x) {
      // The four 4 x 4 squares at the corners: columns 0 to 3 and 67 to 70, rows 0 to 3 and 92 to
      // 95.
      const bool corner = (x < 4 || x > 66) && (y < 4 || y > 91);
      // A diamond around (35, 48) that grows with the variant. Variant 0 has the limit 1704 and
      // reaches 17 pixels sideways; variant 199 has 3097 and reaches 32. The files therefore
      // differ in content and compress differently.
      const bool ink = std::abs(x - 35) * 96 + std::abs(y - 48) * 71 < 71 * 96 / 4 + variant * 7;
      uint8_t* px = &p.pixels[(size_t(y) * 71 + x) * bpp];
      // Corners take index 0, the transparent key. The diamond uses 1 to 3 in vertical stripes and
      // the rest 15, so neither can turn transparent by accident.
      if (indexed) {
        *px = corner ? 0 : ink ? static_cast<uint8_t>(1 + (x + variant) % 3) : 15;
      } else {
        px[0] = ink ? 40 : 250, px[1] = ink ? 30 : 250, px[2] = ink ? 200 : 250;
        // Corners are cleared just for the variants whose alpha flag is set. The flag is therefore
        // assigned before this loop.
        px[3] = corner && p.alpha ? 0 : 255;
      }
    }
  }
  return p;
}

std::vector<ImageFile> Cards() {
  std::vector<ImageFile> cards;
  // Variants 0 to 199 give 67 cards with alpha, 67 indexed and 66 without transparency.
  for (int i = 0; i < 200; ++i) cards.push_back({plat::EncodePng(Card(i)), HashExtension(".png")});
  return cards;
}

std::vector<ImageFile> Gifs() {
  std::vector<ImageFile> gifs;
  for (int g = 0; g < 20; ++g) {
    plat::Picture p;
    plat::AllocatePicture(&p, 64, 64, 10, plat::PictureLayout::kIndexed);
    uint8_t palette[32 * 3];
    for (int i = 0; i < 96; ++i) palette[i] = static_cast<uint8_t>(i * 8 + g);
    plat::SetPalette(&p, palette, 32);
    p.transparent = true;
    p.key = 0;
    p.frame_delays_ms.assign(10, 50);
    for (size_t i = 0; i < p.pixel_bytes; ++i) {
      // One byte per pixel and 64 * 64 = 4096 bytes per frame, so the index alone yields frame,
      // column and row.
      const size_t f = i / 4096, x = i % 64, y = i / 64 % 64;
      // Distances are taken as the larger minus the smaller because size_t would wrap below zero.
      const size_t dx = x > 32 ? x - 32 : 32 - x, dy = y > 32 ? y - 32 : 32 - y;
      // A disc of radius 2 * (f + 4), from 8 pixels in frame 0 to 26 in frame 9, so successive
      // frames differ. Its colour index lies in 1 to 31 and cannot meet the transparent key 0.
      p.pixels[i] =
          static_cast<uint8_t>(dx * dx + dy * dy < (f + 4) * (f + 4) * 4 ? (f + g) % 31 + 1 : 0);
    }
    gifs.push_back({plat::EncodeGif(p), HashExtension(".gif")});
  }
  return gifs;
}

// One card in the forms the ".pps" benchmarks compare. The list of parts stays empty unless the
// file was encoded with PPS_CODEC_ZLIB.
struct PpsInput {
  Bytes pps;
  Bytes zlib;  // the same pixel bytes compressed whole
  size_t pixel_bytes;
  std::vector<std::pair<Bytes, size_t>> parts;  // a zlib-only file's parts and their planes
};

// The parts of a one-frame file of type 5, with the sizes of the planes they hold.
std::vector<std::pair<Bytes, size_t>> ZlibParts(const Bytes& pps) {
  // Walks the layout: file header, optional palette of 3 bytes a colour, frame header, part 1,
  // part 2. Headers are copied out with memcpy, so their alignment in the byte vector does not
  // matter. Lengths are used as read, so the input must be a complete file.
  PpsHeader header;
  std::memcpy(&header, pps.data(), sizeof header);
  const size_t palette = (header.flags & IMGREC_PALETTE) ? header.palette_count * 3u : 0u;
  PpsFrameHeader frame;
  std::memcpy(&frame, pps.data() + sizeof header + palette, sizeof frame);
  const uint8_t* part1 = pps.data() + sizeof header + palette + sizeof frame;
  const size_t pixels = size_t{header.width} * header.height;
  // Part 1 holds one byte per pixel when indexed and three otherwise; part 2, if present, one
  // more. For a 71 x 96 card that is 20448 and 6816 bytes, together the 27264 of its four-byte
  // pixels.
  std::vector<std::pair<Bytes, size_t>> parts = {
      {Bytes(part1, part1 + frame.part1), (frame.flags & PPS_FRAME_INDEXED) ? pixels : pixels * 3}};
  if (frame.part2 > 0) {
    parts.push_back({Bytes(part1 + frame.part1, part1 + frame.part1 + frame.part2), pixels});
  }
  return parts;
}

std::vector<PpsInput> PpsCards(int type) {
  std::vector<PpsInput> out;
  // Each PNG is decoded first, so the ".pps" file and the whole zlib stream both start from the
  // same record.
  for (const ImageFile& card : Cards()) {
    ImageRecord r;
    DecodeImage(card.bytes.data(), card.bytes.size(), card.extension_hash, &r);
    size_t packed_length = 0;
    const auto packed = CompressData(&packed_length, r.pixels.get(), r.pixel_bytes);
    PpsInput in{EncodePpsImage(r, nullptr, type),
                Bytes(packed.get(), packed.get() + packed_length),
                r.pixel_bytes,
                {}};
    // Other types may hold parts that are not zlib streams, so they are not split.
    if (type == PPS_CODEC_ZLIB) in.parts = ZlibParts(in.pps);
    out.push_back(std::move(in));
  }
  return out;
}

// ---- The libraries alone ------------------------------------------------------------------

struct PngSource {
  // A read position over borrowed bytes, used by both the PNG and the GIF callback. The position
  // never passes the length, which keeps length - at from wrapping.
  const uint8_t* data;
  size_t length;
  size_t at;
};

// Must deliver exactly count bytes. On a shortage png_error does not return: it ends in ErrorJump,
// so the copy below is not reached.
void ReadPng(png_structp png, png_bytep out, size_t count) {
  auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > s->length - s->at) png_error(png, "truncated");
  std::memcpy(out, s->data + s->at, count);
  s->at += count;
}

// Holds the setjmp in a frame of its own. The vectors belong to the caller, so after a jump they
// are still intact and the caller can free the libpng structures as usual.
bool LibpngRows(png_structp png, png_infop info, std::vector<uint8_t>* pixels,
                std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  // Must precede png_read_update_info, which settles the row size. png_read_image then runs the
  // passes of an interlaced file itself.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t stride = png_get_rowbytes(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  pixels->resize(stride * height);
  rows->resize(height);
  // Row pointers are taken after the resize, which may have moved the buffer.
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = pixels->data() + y * stride;
  png_read_image(png, rows->data());
  return true;
}

// Replaces libpng's default handler and so prints nothing; it returns control to the setjmp in
// LibpngRows.
void ErrorJump(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void NoWarning(png_structp, png_const_charp) {}

size_t LibpngDecode(const Bytes& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorJump, NoWarning);
  png_infop info = png_create_info_struct(png);
  PngSource source{file.data(), file.size(), 0};
  png_set_read_fn(png, &source, ReadPng);
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  // Success or failure, control comes back here and the structures are destroyed below.
  LibpngRows(png, info, &pixels, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels.size();
}

// Returns a short count at the end of the data, which giflib takes as a read error.
int ReadGif(GifFileType* gif, GifByteType* out, int count) {
  auto* s = static_cast<PngSource*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), s->length - s->at);
  std::memcpy(out, s->data + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

size_t GiflibDecode(const Bytes& file) {
  PngSource source{file.data(), file.size(), 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadGif, &error);
  size_t frames = 0;
  // DGifSlurp reads all frames in one call. A failure leaves the count at 0.
  if (gif != nullptr && DGifSlurp(gif) == GIF_OK) frames = static_cast<size_t>(gif->ImageCount);
  DGifCloseFile(gif, &error);
  return frames;
}

size_t LibjpegDecode(const Bytes& file) {
  jpeg_decompress_struct reader{};
  jpeg_error_mgr errors;
  reader.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&reader);
  jpeg_mem_src(&reader, file.data(), file.size());
  jpeg_read_header(&reader, TRUE);
  // Must stand between reading the header, which sets the default output format, and the start of
  // decompression, which fixes it.
  reader.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&reader);
  std::vector<uint8_t> pixels(size_t{reader.output_width} * reader.output_height * 4);
  while (reader.output_scanline < reader.output_height) {
    // jpeg_read_scanlines advances output_scanline, so the target row is worked out anew each
    // time.
    JSAMPROW row = pixels.data() + size_t{reader.output_scanline} * reader.output_width * 4;
    jpeg_read_scanlines(&reader, &row, 1);
  }
  jpeg_finish_decompress(&reader);
  jpeg_destroy_decompress(&reader);
  return pixels.size();
}

size_t LibraryDecode(const ImageFile& image) {
  if (image.extension_hash == HashExtension(".png")) return LibpngDecode(image.bytes);
  if (image.extension_hash == HashExtension(".gif")) return GiflibDecode(image.bytes);
  return LibjpegDecode(image.bytes);
}

// ---- Benchmarks ---------------------------------------------------------------------------

void RoadOver(benchmark::State& state, const std::vector<ImageFile>& images) {
  // A skipped state gives the loop below no iterations, so no return is needed.
  if (images.empty()) state.SkipWithError("no images (is the test skin built?)");
  for (auto _ : state) {
    for (const ImageFile& image : images) {
      // A new record per image puts allocating and freeing its pixels into the measured time, as
      // the library side does with its buffers.
      ImageRecord r;
      benchmark::DoNotOptimize(
          DecodeImage(image.bytes.data(), image.bytes.size(), image.extension_hash, &r));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(images.size()));
}

void LibrariesOver(benchmark::State& state, const std::vector<ImageFile>& images) {
  if (images.empty()) state.SkipWithError("no images (is the test skin built?)");
  for (auto _ : state) {
    for (const ImageFile& image : images) benchmark::DoNotOptimize(LibraryDecode(image));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(images.size()));
}

std::vector<ImageFile> SkinLibraryImages() {
  std::vector<ImageFile> images;
  for (ImageFile& image : SkinImages()) {
    if (IsLibraryFormat(image.extension_hash)) images.push_back(std::move(image));
  }
  return images;
}

void BM_Skin_Road(benchmark::State& state) {
  // The function is entered several times while the iteration count is being found. The static
  // keeps the images from being loaded again.
  static const std::vector<ImageFile> images = SkinLibraryImages();
  RoadOver(state, images);
}
void BM_Skin_Libraries(benchmark::State& state) {
  static const std::vector<ImageFile> images = SkinLibraryImages();
  LibrariesOver(state, images);
}
void BM_SkinAll_Road(benchmark::State& state) {
  static const std::vector<ImageFile> images = SkinImages();
  RoadOver(state, images);
}
void BM_Cards_Road(benchmark::State& state) {
  static const std::vector<ImageFile> images = Cards();
  RoadOver(state, images);
}
void BM_Cards_Libpng(benchmark::State& state) {
  static const std::vector<ImageFile> images = Cards();
  LibrariesOver(state, images);
}
void BM_Gifs_Road(benchmark::State& state) {
  static const std::vector<ImageFile> images = Gifs();
  RoadOver(state, images);
}
void BM_Gifs_Giflib(benchmark::State& state) {
  static const std::vector<ImageFile> images = Gifs();
  LibrariesOver(state, images);
}

void PpsRoad(benchmark::State& state, const std::vector<PpsInput>& inputs) {
  for (auto _ : state) {
    for (const PpsInput& in : inputs) {
      ImageRecord r;
      benchmark::DoNotOptimize(DecodePps(in.pps.data(), in.pps.size(), &r));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
void BM_PpsZlib_Road(benchmark::State& state) {
  static const std::vector<PpsInput> inputs = PpsCards(PPS_CODEC_ZLIB);
  PpsRoad(state, inputs);
}
void BM_PpsBest_Road(benchmark::State& state) {
  static const std::vector<PpsInput> inputs = PpsCards(PPS_CODEC_BEST);
  PpsRoad(state, inputs);
}
void BM_Pps_ZlibParts(benchmark::State& state) {
  static const std::vector<PpsInput> inputs = PpsCards(PPS_CODEC_ZLIB);
  // Room for the largest card, 27264 bytes, allocated once so that the loop times inflating alone.
  std::vector<uint8_t> out(71 * 96 * 4);
  for (auto _ : state) {
    for (const PpsInput& in : inputs) {
      for (const auto& [part, plane] : in.parts) {
        // uncompress reads the room from length and writes the produced size back, so it is set
        // anew for each part.
        uLongf length = plane;
        benchmark::DoNotOptimize(uncompress(out.data(), &length, part.data(), part.size()));
      }
    }
  }
  // Counts cards and not parts, so the rate compares directly with BM_PpsZlib_Road.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
void BM_Pps_ZlibWhole(benchmark::State& state) {
  static const std::vector<PpsInput> inputs = PpsCards(PPS_CODEC_ZLIB);
  std::vector<uint8_t> out(71 * 96 * 4);
  for (auto _ : state) {
    for (const PpsInput& in : inputs) {
      // The whole record is one stream here, against up to two per card in BM_Pps_ZlibParts.
      uLongf length = in.pixel_bytes;
      benchmark::DoNotOptimize(uncompress(out.data(), &length, in.zlib.data(), in.zlib.size()));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}

}  // namespace

BENCHMARK(BM_Skin_Road);
BENCHMARK(BM_Skin_Libraries);
BENCHMARK(BM_SkinAll_Road);
BENCHMARK(BM_Cards_Road);
BENCHMARK(BM_Cards_Libpng);
BENCHMARK(BM_Gifs_Road);
BENCHMARK(BM_Gifs_Giflib);
BENCHMARK(BM_PpsZlib_Road);
BENCHMARK(BM_PpsBest_Road);
BENCHMARK(BM_Pps_ZlibParts);
BENCHMARK(BM_Pps_ZlibWhole);

BENCHMARK_MAIN();
