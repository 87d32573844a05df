// PNG files for the decoder's tests, written with libpng from explicit samples, so that
// every colour type, depth and transparency chunk can be made.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

struct TestPng {
  uint32_t width = 1;
  uint32_t height = 1;
  int color_type = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
  std::vector<uint16_t> samples;  // every channel of every pixel, rows top first
  std::vector<uint8_t> palette;   // red, green, blue
  std::vector<uint8_t> trans;     // palette alpha
  bool keyed = false;             // a tRNS colour (gray, or red, green, blue)
  png_color_16 key{};
};

inline void AppendPngBytes(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

inline int ChannelsOf(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    default:
      return 1;
  }
}

// One row of samples packed as the file stores them (big-endian 16-bit, sub-byte samples from
// the high bits).
inline std::vector<uint8_t> PackRow(const TestPng& t, uint32_t y) {
  const size_t per_row = size_t(t.width) * ChannelsOf(t.color_type);
  std::vector<uint8_t> row((per_row * t.depth + 7) / 8);
  for (size_t i = 0; i < per_row; ++i) {
    const uint16_t s = t.samples[y * per_row + i];
    if (t.depth == 16) {
      row[2 * i] = s >> 8;
      row[2 * i + 1] = s & 0xFF;
    } else if (t.depth == 8) {
      row[i] = static_cast<uint8_t>(s);
    } else {
      const size_t bit = i * t.depth;
      row[bit / 8] |= static_cast<uint8_t>(s << (8 - t.depth - bit % 8));
    }
  }
  return row;
}

inline std::vector<uint8_t> WriteTestPng(const TestPng& t) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::vector<uint8_t>> rows;
  for (uint32_t y = 0; y < t.height; ++y) rows.push_back(PackRow(t, y));
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, t.width, t.height, t.depth, t.color_type,
               t.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!t.palette.empty()) {
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(t.palette.data()),
                 static_cast<int>(t.palette.size() / 3));
  }
  if (!t.trans.empty()) {
    png_set_tRNS(png, info, t.trans.data(), static_cast<int>(t.trans.size()), nullptr);
  }
  if (t.keyed) png_set_tRNS(png, info, nullptr, 0, &t.key);
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
