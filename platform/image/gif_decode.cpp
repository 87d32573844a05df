// GIF files through giflib's record-by-record reader, from memory. Frames are read whole
// first (each checked against the limits before it is allocated), then composited at the
// logical screen size.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/image/image_files.h"

namespace plat {
namespace {

// The cursor giflib reads through its UserData; `at` stays at or below `length`, which the
// subtraction in ReadFromMemory needs in order not to wrap.
struct MemorySource {
  const uint8_t* data;
  size_t length;
  size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<MemorySource*>(gif->UserData);
  // A request past the end is cut to what is left, and giflib takes the short count as a read
  // error. With 3 bytes left, a request for 10 copies 3 and returns 3.
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), source->length - source->at);
  std::memcpy(out, source->data + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

struct ColorTable {
  int count = 0;
  std::array<uint8_t, 256 * 3> rgb{};

  // Compares the used entries by value, so a frame's local table equal to the global one counts as
  // the same table in SharesOneTable.
  friend bool operator==(const ColorTable& a, const ColorTable& b) {
    return a.count == b.count &&
           std::equal(a.rgb.begin(), a.rgb.begin() + a.count * 3, b.rgb.begin());
  }
};

// Copies the colours out of giflib, which frees a frame's local map when it reads the next image
// descriptor. The size assertion is what allows the plain memcpy.
ColorTable TableOf(const ColorMapObject& map) {
  ColorTable table;
  table.count = std::clamp(map.ColorCount, 0, 256);
  static_assert(sizeof(GifColorType) == 3);
  std::memcpy(table.rgb.data(), map.Colors, size_t(table.count) * 3);
  return table;
}

struct Frame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  ColorTable table;
  // NO_TRANSPARENT_COLOR is -1, which no uint8_t index equals, so such a frame paints each of its
  // pixels.
  int transparent = NO_TRANSPARENT_COLOR;
  int disposal = DISPOSAL_UNSPECIFIED;
  uint32_t delay_ms = 0;
  std::vector<uint8_t> bits;  // width x height indices, rows top first
};

// Owns the giflib handle together with the cursor it reads from. giflib keeps the address of
// source_, so the object must stay in place while the handle is open.
class GifFile {
 public:
  GifFile(const uint8_t* data, size_t length) : source_{data, length, 0} {
    int error = 0;
    gif_ = DGifOpen(&source_, ReadFromMemory, &error);
  }
  ~GifFile() {
    int error = 0;
    if (gif_ != nullptr) DGifCloseFile(gif_, &error);
  }
  // A copy would close the same handle twice and leave it reading through the other object's
  // source_.
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  GifFileType* get() const { return gif_; }

 private:
  MemorySource source_;
  GifFileType* gif_ = nullptr;
};

// The rows of an interlaced image in the order they are stored.
int InterlacedRow(int line, int height) {
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows =
        height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (line < rows) return kStart[pass] + line * kStep[pass];
    line -= rows;
  }
  // Not reached while line < height, because the four passes together cover each row once.
  return 0;
}

// Fills bits from the image whose descriptor was just read. Every row has to be read: with the
// last pixel giflib also consumes the rest of the image data, which leaves the reader at the next
// record. On false the frame is only partly filled and the caller drops it.
bool ReadFramePixels(GifFileType* gif, Frame* frame) {
  const GifImageDesc& desc = gif->Image;
  frame->bits.resize(size_t(frame->width) * frame->height);
  for (int line = 0; line < frame->height; ++line) {
    const int row = desc.Interlace ? InterlacedRow(line, frame->height) : line;
    if (DGifGetLine(gif, frame->bits.data() + size_t(row) * frame->width, frame->width) != GIF_OK) {
      return false;
    }
  }
  return true;
}

// Reads on until giflib gives a null block, the end of the extension. Stopping sooner would make
// the next DGifGetRecordType read extension data as a record type.
bool SkipExtension(GifFileType* gif, GifByteType* block) {
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// Every whole frame up to the trailer. A file that breaks off after a whole frame keeps the
// frames before; false when no frame is whole or a limit is passed.
bool ReadFrames(GifFileType* gif, std::vector<Frame>* frames) {
  // The control block seen last, waiting for the image that follows it.
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  uint64_t raw_bytes = 0;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return !frames->empty();
    if (type == TERMINATE_RECORD_TYPE) return !frames->empty();
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return !frames->empty();
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        // block[0] is the length of the block and the data follows it. giflib refuses a length
        // other than 4 and then leaves control as it was.
        DGifExtensionToGCB(block[0], block + 1, &control);
      }
      if (!SkipExtension(gif, block)) return !frames->empty();
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return !frames->empty();
    if (DGifGetImageDesc(gif) != GIF_OK) return !frames->empty();
    const GifImageDesc& desc = gif->Image;
    // A frame's own table goes before the global one; with neither, the indices have no colours
    // and the whole file is refused.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (desc.Width <= 0 || desc.Height <= 0 || map == nullptr) return false;
    // A running total over all frames, checked before ReadFramePixels allocates, so that many
    // small frames are bounded as well as one large one. Passing it fails the file even when whole
    // frames were already read.
    raw_bytes += uint64_t(desc.Width) * uint64_t(desc.Height);
    if (raw_bytes > kMaxPictureBytes || frames->size() >= kMaxPictureFrames) return false;
    Frame frame;
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.width = desc.Width;
    frame.height = desc.Height;
    frame.table = TableOf(*map);
    frame.transparent = control.TransparentColor;
    frame.disposal = control.DisposalMode;
    // GIF counts hundredths of a second: a delay of 7 becomes 70 ms.
    frame.delay_ms = static_cast<uint32_t>(std::max(control.DelayTime, 0)) * 10;
    if (!ReadFramePixels(gif, &frame)) return !frames->empty();
    frames->push_back(std::move(frame));
    // A control block covers one image only; without the reset its transparency, disposal and
    // delay would carry over to a later frame that has none.
    control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  }
}

// Composites the frames over a canvas of `Pixel`s: an indexed canvas (uint8_t) or a BGRA one
// (uint32_t, stored little-endian: blue, green, red, alpha). paint(frame, index) gives the
// pixel a frame's opaque index paints; each frame's canvas is copied into out.
static_assert(std::endian::native == std::endian::little);
// Needs room in out for frames.size() canvases of width x height pixels, written one after
// another.
template <typename Pixel, typename Paint>
void Composite(const std::vector<Frame>& frames, int width, int height, Pixel background,
               Paint paint, uint8_t* out) {
  const size_t area = size_t(width) * height;
  std::vector<Pixel> canvas(area, background);
  std::vector<Pixel> previous;
  for (size_t f = 0; f < frames.size(); ++f) {
    const Frame& frame = frames[f];
    // Clips the frame to the canvas. On a canvas 10 wide, a frame at left 8 with width 5 gives x0
    // = 8 and x1 = 10, so only its first two columns are painted. A frame wholly outside gives an
    // empty range.
    const int x0 = std::clamp(frame.left, 0, width);
    const int y0 = std::clamp(frame.top, 0, height);
    const int x1 = std::clamp(frame.left + frame.width, 0, width);
    const int y1 = std::clamp(frame.top + frame.height, 0, height);
    // Saved before painting, as this is the state the next frame must start from.
    if (frame.disposal == DISPOSE_PREVIOUS) previous = canvas;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* bits = frame.bits.data() + size_t(y - frame.top) * frame.width;
      Pixel* row = canvas.data() + size_t(y) * width;
      for (int x = x0; x < x1; ++x) {
        const uint8_t index = bits[x - frame.left];
        if (index != frame.transparent) row[x] = paint(frame, index);
      }
    }
    // Copied out before the disposal below, which changes only what the next frame is painted
    // over.
    std::memcpy(out + f * area * sizeof(Pixel), canvas.data(), area * sizeof(Pixel));
    // Clears just the frame's clipped rectangle; the rest of the canvas stays.
    if (frame.disposal == DISPOSE_BACKGROUND) {
      for (int y = y0; y < y1; ++y) {
        std::fill(canvas.begin() + size_t(y) * width + x0, canvas.begin() + size_t(y) * width + x1,
                  background);
      }
    } else if (frame.disposal == DISPOSE_PREVIOUS) {
      canvas.swap(previous);
    }
  }
}

// One table and one transparent index for every frame: the picture can stay indexed.
bool SharesOneTable(const std::vector<Frame>& frames) {
  // frames[0] exists because ReadFrames answers true only with at least one frame.
  return std::all_of(frames.begin(), frames.end(), [&](const Frame& f) {
    return f.table == frames[0].table && f.transparent == frames[0].transparent;
  });
}

bool ComposeIndexed(const std::vector<Frame>& frames, const GifFileType& gif, Picture* out) {
  const Frame& first = frames[0];
  if (!AllocatePicture(out, gif.SWidth, gif.SHeight, frames.size(), PictureLayout::kIndexed) ||
      !SetPalette(out, first.table.rgb.data(), first.table.count)) {
    return false;
  }
  out->transparent = first.transparent != NO_TRANSPARENT_COLOR;
  out->key = out->transparent ? static_cast<uint32_t>(first.transparent) : 0;
  // The canvas starts as the transparent index where there is one, so that spots no frame paints
  // stay transparent under the key.
  const uint8_t background =
      static_cast<uint8_t>(out->transparent ? first.transparent : gif.SBackGroundColor);
  Composite<uint8_t>(
      frames, gif.SWidth, gif.SHeight, background,
      [](const Frame&, uint8_t index) { return index; }, out->pixels.get());
  return true;
}

// Used when tables or transparent indices differ, so that one index may mean different colours in
// different frames. The canvas starts at 0, fully transparent, and painted pixels get alpha 255.
bool ComposeBgra(const std::vector<Frame>& frames, const GifFileType& gif, Picture* out) {
  if (!AllocatePicture(out, gif.SWidth, gif.SHeight, frames.size(), PictureLayout::kBgra)) {
    return false;
  }
  out->alpha = true;
  const auto paint = [](const Frame& frame, uint8_t index) -> uint32_t {
    // An index past the frame's table has no colour and is painted opaque black.
    if (index >= frame.table.count) return 0xFF000000u;
    const uint8_t* rgb = &frame.table.rgb[index * 3];
    // Red 0x12, green 0x34, blue 0x56 give 0xFF123456, in memory 56 34 12 FF.
    return 0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
  };
  Composite<uint32_t>(frames, gif.SWidth, gif.SHeight, 0, paint, out->pixels.get());
  return true;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t length, Picture* out) {
  *out = Picture{};
  if (data == nullptr) return false;
  GifFile file(data, length);
  GifFileType* gif = file.get();
  if (gif == nullptr || gif->SWidth <= 0 || gif->SHeight <= 0) return false;
  std::vector<Frame> frames;
  if (!ReadFrames(gif, &frames)) return false;
  const bool composed =
      SharesOneTable(frames) ? ComposeIndexed(frames, *gif, out) : ComposeBgra(frames, *gif, out);
  // Allocation may have succeeded before the palette was refused, so the picture is emptied again.
  if (!composed) {
    *out = Picture{};
    return false;
  }
  if (frames.size() > 1) {
    for (const Frame& frame : frames) out->frame_delays_ms.push_back(frame.delay_ms);
  }
  return true;
}

}  // namespace plat
