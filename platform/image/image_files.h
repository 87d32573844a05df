// Image files held in memory: PNG, GIF, JPEG, BMP and ICO decoded into pictures, and PNG,
// GIF and JPEG written from them. Decoders never read outside the bytes they are given and
// check every size against the picture limits before they allocate; on failure they answer
// false and leave the picture empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/picture.h"

namespace plat {

enum class ImageFileFormat : uint8_t { kBmp, kGif, kJpeg, kPng, kIco };

bool DecodeImageFile(ImageFileFormat format, const uint8_t* data, size_t length, Picture* out);

// The format whose signature the bytes begin with: PNG, GIF, JPEG or BMP (an icon has no
// signature); false for other bytes.
bool SniffImageFile(const uint8_t* data, size_t length, ImageFileFormat* format);
// The sides a PNG, GIF (its logical screen), JPEG (its first frame) or BMP file claims, read
// from its header without decoding anything, so that a caller can refuse a size before any
// pixel is allocated. False when the header is not whole or the format is another.
bool ReadImageFileSize(ImageFileFormat format, const uint8_t* data, size_t length, uint32_t* width,
                       uint32_t* height);

// PNG: a palette gives kIndexed with the PLTE entries; a tRNS whose entries are all 0 or
// 255 with exactly one 0 makes that index transparent, any other tRNS gives kIndexedAlpha.
// Gray gives kIndexed with a gray palette (its tRNS value is the transparent index).
// Gray with alpha and RGBA give kBgra with alpha; RGB with a tRNS colour gives kBgra with that
// colour transparent. 16-bit channels keep their high byte.
bool DecodePng(const uint8_t* data, size_t length, Picture* out);
// GIF: every frame composited by its disposal method at the logical screen size. kIndexed
// with the global table (the transparent index as key) while every frame uses one table and
// one transparent index; otherwise kBgra with alpha. Delays in milliseconds for animations.
bool DecodeGif(const uint8_t* data, size_t length, Picture* out);
// JPEG: kBgra (alpha 255); a gray JPEG is kIndexed with 256 grays.
bool DecodeJpeg(const uint8_t* data, size_t length, Picture* out);
// BMP: 1, 4 and 8 bits kIndexed with the colour table; 16, 24 and 32 bits kBgra, with alpha
// when a 32-bit image has any non-zero alpha byte. Compressed (RLE) bitmaps are refused.
bool DecodeBmp(const uint8_t* data, size_t length, Picture* out);
// ICO: the first image of the directory, a PNG or a bitmap whose mask makes its pixels
// transparent (kIndexedAlpha for 8 bits or less, kBgra with alpha above).
bool DecodeIco(const uint8_t* data, size_t length, Picture* out);

// Writers; an empty result when the picture cannot be written.
// PNG of the first frame: kIndexed as a palette image (a transparent index as its tRNS),
// kIndexedAlpha and kBgra with alpha as RGBA, other kBgra as RGB (a transparent colour as
// its tRNS).
std::vector<uint8_t> EncodePng(const Picture& picture);
// GIF of kIndexed pictures: the palette as the global table, every frame whole with its
// delay (rounded to hundredths) and the transparent index; animations loop.
std::vector<uint8_t> EncodeGif(const Picture& picture);
// Baseline JPEG of the first frame at quality 1 to 100, alpha dropped; an indexed picture
// whose palette holds only grays is written as a gray JPEG.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality);

}  // namespace plat
