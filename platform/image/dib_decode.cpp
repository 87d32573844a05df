/*
 * Turns an uncompressed Windows bitmap, with or without an icon's mask, into a Picture. ReadHeader
 * reduces the header variants to one Header, and Decode uses it to find the rows, checks that they
 * lie inside the data, and only then allocates. Bitmaps of up to 8 bits stay indexed with a
 * palette, while deeper ones become blue, green, red, alpha. The mask is considered last, and only
 * if the pixels brought no alpha of their own.
 */
#include "platform/image/dib_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace plat {
namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

struct Bytes {
  const uint8_t* data;
  size_t length;

  // Compares without adding, so a huge offset or count cannot wrap around. U16 and U32 do no
  // checks, so this must be asked before them.
  bool Has(uint64_t at, uint64_t count) const { return at <= length && count <= length - at; }
  uint32_t U16(size_t at) const { return data[at] | data[at + 1] << 8; }
  uint32_t U32(size_t at) const {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t{data[at + 3]} << 24;
  }
};

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;  // of the colour rows
  bool top_down = false;
  uint32_t bits = 0;
  uint32_t masks[4] = {};   // red, green, blue, alpha
  bool byte_alpha = false;  // 32-bit without masks: the fourth byte is alpha
  size_t table_at = 0;
  size_t entry_size = 4;
  uint32_t colors = 0;
};

// Checks the header and the colour table, but not the pixel rows, which Decode checks once it
// knows their place.
bool ReadHeader(const Bytes& in, const DibSource& source, Header* h) {
  const size_t at = source.header_at;
  if (!in.Has(at, 12)) return false;
  const uint32_t size = in.U32(at);
  int64_t height = 0;
  uint32_t compression = kRgb;
  uint32_t used = 0;
  if (size == 12) {  // the old core header: 16-bit sizes, 3-byte colour entries
    h->width = in.U16(at + 4);
    height = in.U16(at + 6);
    h->bits = in.U16(at + 10);
    h->entry_size = 3;
  } else {
    if (size < 40 || !in.Has(at, size)) return false;
    h->width = in.U32(at + 4);
    // The sign carries the row order: a negative height means that the top row comes first.
    height = static_cast<int32_t>(in.U32(at + 8));
    h->bits = in.U16(at + 14);
    compression = in.U32(at + 16);
    used = in.U32(at + 32);
  }
  h->table_at = at + size;
  if (compression == kBitFields) {
    if (size == 40) {  // the masks follow the header
      if (!in.Has(h->table_at, 12)) return false;
      for (int i = 0; i < 3; ++i) h->masks[i] = in.U32(h->table_at + 4 * i);
      h->table_at += 12;
    } else if (size >= 52) {
      for (int i = 0; i < 3; ++i) h->masks[i] = in.U32(at + 40 + 4 * i);
      if (size >= 56) h->masks[3] = in.U32(at + 52);
    }
    if (h->bits != 16 && h->bits != 32) return false;
  } else if (compression != kRgb) {
    return false;  // run-length and embedded JPEG or PNG bitmaps are not read
  }
  if (compression == kRgb && h->bits == 16) {
    h->masks[0] = 0x7C00, h->masks[1] = 0x03E0, h->masks[2] = 0x001F;
  }
  h->byte_alpha = compression == kRgb && h->bits == 32;
  // With both sides below 2^31, a row is under 2^33 bytes and the product with the height still
  // fits in 64 bits.
  if (static_cast<int32_t>(h->width) <= 0 || height == 0 || height == INT32_MIN) return false;
  h->top_down = height < 0;
  h->height = static_cast<uint32_t>(height < 0 ? -height : height);
  if (source.with_mask) {
    // An icon's height counts colour rows and mask rows together, so 64 stands for a picture 32
    // high; an odd height cannot be split.
    if (h->top_down || h->height % 2) return false;
    h->height /= 2;
  }
  switch (h->bits) {
    case 1:
    case 4:
    case 8:
      // Zero means a full table, such as 16 entries for 4 bits. A larger count is capped at that,
      // which keeps the palette buffer in Decode within 256 entries.
      h->colors = used == 0 ? 1u << h->bits : std::min(used, 1u << h->bits);
      return in.Has(h->table_at, uint64_t{h->colors} * h->entry_size);
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

// Rows are padded to four bytes: 5 pixels of 24 bits make 120 bits, (120 + 31) / 32 is 4, so 16
// bytes.
uint64_t RowBytes(uint64_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

uint8_t Channel(uint32_t pixel, uint32_t mask) {
  // An empty mask has to leave here, or the division below would be by zero.
  if (mask == 0) return 0;
  const uint32_t shift = static_cast<uint32_t>(std::countr_zero(mask));
  const uint32_t max = mask >> shift;
  // Scales to 0..255. For mask 0x03E0 the shift is 5 and the maximum 31, so a value of 16 gives
  // 131. 64 bits are needed for wide masks.
  return static_cast<uint8_t>(uint64_t{(pixel & mask) >> shift} * 255 / max);
}

void ReadIndexedRow(const uint8_t* in, uint32_t width, uint32_t bits, uint8_t* out) {
  const uint32_t per_byte = 8 / bits;
  const uint32_t mask = (1u << bits) - 1;
  for (uint32_t x = 0; x < width; ++x) {
    // The leftmost pixel sits in the highest bits: at 4 bits the byte 0xA3 gives 10, then 3.
    const uint32_t shift = 8 - bits * (x % per_byte + 1);
    out[x] = static_cast<uint8_t>(in[x / per_byte] >> shift & mask);
  }
}

// Blue, green, red, alpha (the alpha as stored; 0 when the pixels carry none).
void ReadColorRow(const Header& h, const uint8_t* in, uint8_t* out) {
  for (uint32_t x = 0; x < h.width; ++x, out += 4) {
    if (h.bits == 24 || h.byte_alpha) {
      const uint8_t* p = in + x * (h.bits / 8);
      out[0] = p[0], out[1] = p[1], out[2] = p[2];
      out[3] = h.byte_alpha ? p[3] : 0;
      continue;
    }
    const uint8_t* p = in + x * (h.bits / 8);
    const uint32_t pixel =
        h.bits == 16 ? p[0] | p[1] << 8 : p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
    out[0] = Channel(pixel, h.masks[2]);
    out[1] = Channel(pixel, h.masks[1]);
    out[2] = Channel(pixel, h.masks[0]);
    out[3] = h.bits == 32 ? Channel(pixel, h.masks[3]) : 0;
  }
}

bool AnyAlpha(const Picture& p) {
  for (size_t i = 3; i < p.pixel_bytes; i += 4) {
    if (p.pixels[i] != 0) return true;
  }
  return false;
}

void SetAlpha(Picture* p, uint8_t value) {
  for (size_t i = 3; i < p->pixel_bytes; i += 4) p->pixels[i] = value;
}

// The icon's mask rows (1 bit a pixel, set = transparent) as a byte per pixel, rows top first;
// empty when the mask is missing or has no bit set.
std::vector<uint8_t> ReadMask(const Bytes& in, const Header& h, uint64_t at) {
  const uint64_t stride = RowBytes(h.width, 1);
  // A mask that is cut short counts as no mask, and the picture is still decoded.
  if (!in.Has(at, stride * h.height)) return {};
  std::vector<uint8_t> mask(size_t{h.width} * h.height);
  bool any = false;
  for (uint32_t y = 0; y < h.height; ++y) {
    // Mask rows are stored bottom first, so they are read from the end to match the picture.
    ReadIndexedRow(in.data + at + (h.height - 1 - y) * stride, h.width, 1,
                   &mask[size_t{y} * h.width]);
  }
  for (uint8_t bit : mask) any |= bit != 0;
  return any ? mask : std::vector<uint8_t>{};
}

bool ApplyMask(const std::vector<uint8_t>& mask, Picture* out) {
  if (out->layout == PictureLayout::kBgra) {
    for (size_t i = 0; i < mask.size(); ++i) out->pixels[4 * i + 3] = mask[i] ? 0 : 255;
    out->alpha = true;
    return true;
  }
  // Indexed pixels have no room for alpha, so each becomes a pair of index and alpha in a new
  // buffer that replaces the old one.
  std::unique_ptr<uint8_t[]> pairs = NewZeroedBytes(mask.size() * 2);
  if (!pairs) return false;
  for (size_t i = 0; i < mask.size(); ++i) {
    pairs[2 * i] = out->pixels[i];
    pairs[2 * i + 1] = mask[i] ? 0 : 255;
  }
  out->pixels = std::move(pairs);
  out->pixel_bytes = mask.size() * 2;
  out->layout = PictureLayout::kIndexedAlpha;
  return true;
}

bool Decode(const Bytes& in, const DibSource& source, Picture* out) {
  Header h;
  if (!ReadHeader(in, source, &h)) return false;
  const bool indexed = h.bits <= 8;
  // For 16 bits and more, colors is 0, so the pixels start directly at table_at.
  const uint64_t pixels_at =
      source.pixels_at ? source.pixels_at : h.table_at + uint64_t{h.colors} * h.entry_size;
  const uint64_t stride = RowBytes(h.width, h.bits);
  // Checked before allocating, so a header that claims a huge picture without the data for it
  // costs no memory.
  if (!in.Has(pixels_at, stride * h.height)) return false;
  if (!AllocatePicture(out, h.width, h.height, 1,
                       indexed ? PictureLayout::kIndexed : PictureLayout::kBgra)) {
    return false;
  }
  if (indexed) {
    uint8_t rgb[256 * 3];
    for (uint32_t i = 0; i < h.colors; ++i) {
      const uint8_t* entry = in.data + h.table_at + i * h.entry_size;
      // The file stores blue, green, red; the palette takes red, green, blue.
      rgb[i * 3] = entry[2], rgb[i * 3 + 1] = entry[1], rgb[i * 3 + 2] = entry[0];
    }
    if (!SetPalette(out, rgb, h.colors)) return false;
  }
  const size_t out_stride = size_t{h.width} * BytesPerPixel(out->layout);
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* row = in.data + pixels_at + (h.top_down ? y : h.height - 1 - y) * stride;
    uint8_t* dest = out->pixels.get() + y * out_stride;
    indexed ? ReadIndexedRow(row, h.width, h.bits, dest) : ReadColorRow(h, row, dest);
  }
  if (!indexed) {
    // Many 32-bit bitmaps leave the fourth byte at zero. Taken as alpha it would hide the whole
    // picture, so all zeros is read as opaque.
    out->alpha = h.bits == 32 && AnyAlpha(*out);
    if (!out->alpha) SetAlpha(out, 255);
  }
  if (!source.with_mask || out->alpha) return true;
  // The mask rows follow directly after the colour rows.
  const std::vector<uint8_t> mask = ReadMask(in, h, pixels_at + stride * h.height);
  return mask.empty() || ApplyMask(mask, out);
}

}  // namespace

// Decode may fail after it has allocated, so the picture is emptied again on failure.
bool DecodeDib(const DibSource& source, Picture* out) {
  *out = Picture{};
  if (source.data != nullptr && Decode(Bytes{source.data, source.length}, source, out)) {
    return true;
  }
  *out = Picture{};
  return false;
}

}  // namespace plat
