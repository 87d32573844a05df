// The skin images' tests' view of what was drawn: the images decoded by name, their frames'
// pixels, and a contact sheet of every frame for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/util/engine_util.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/reskey/res_key.h"
#include "engine/tests/support/pam_image.h"
#include "platform/text/gbk.h"
#include "tools/skin_images/skin_images.h"

struct Picture {
  ImageRecord record;
  int width() const { return record.frame_width; }
  int height() const { return record.frame_height; }
  const uint8_t* Px(int f, int x, int y) const {
    return &record.pixels[((size_t(f) * height() + y) * width() + x) * 4];
  }
  bool SameFrames(int a, int b) const {
    const size_t n = size_t(width()) * height() * 4;
    return std::equal(Px(a, 0, 0), Px(a, 0, 0) + n, Px(b, 0, 0));
  }
  // The box of frame f's pixels that `pick` takes (b, g, r, a); left > right when none.
  template <class Pick>
  void Box(int f, Pick pick, int* left, int* top, int* right, int* bottom) const {
    *left = width(), *top = height(), *right = -1, *bottom = -1;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (!pick(Px(f, x, y))) continue;
        *left = std::min(*left, x), *right = std::max(*right, x);
        *top = std::min(*top, y), *bottom = std::max(*bottom, y);
      }
    }
  }
};

using PictureMap = std::map<std::string, Picture>;

// The ".pps" images decoded, by GBK name without the extension.
inline PictureMap DecodePictures(const std::vector<SkinImage>& images) {
  PictureMap out;
  for (const SkinImage& image : images) {
    const std::string& file = image.file;
    EXPECT_TRUE(file.ends_with(".pps")) << plat::GbkToUtf8(file);
    Picture& p = out[file.substr(0, file.size() - 4)];
    EXPECT_GT(DecodeImage(image.bytes.data(), image.bytes.size(),
                          HashExtension(GetFileExtLower(file)), &p.record),
              0)
        << plat::GbkToUtf8(file);
    EXPECT_TRUE(IsImageRecordConsistent(p.record)) << plat::GbkToUtf8(file);
  }
  return out;
}

// The picture of that name; an empty one, and a failure, when there is none.
inline const Picture& FindPicture(const PictureMap& pictures, const std::string& name) {
  static const Picture none;
  const auto it = pictures.find(name);
  EXPECT_NE(it, pictures.end()) << plat::GbkToUtf8(name);
  return it == pictures.end() ? none : it->second;
}

// Each picture's frames in a row (wrapped at the sheet's width) over the background colour,
// written as `file` in the artifact folder.
inline void WriteContactSheet(const PictureMap& pictures, int sheet_width, const uint8_t (&rgb)[3],
                              const char* file) {
  constexpr int kGap = 6;
  struct Place {
    const Picture* picture;
    int frame, left, top;
  };
  std::vector<Place> places;
  int top = kGap;
  for (const auto& [name, p] : pictures) {
    int x = kGap;
    for (int f = 0; f < p.record.frame_count; ++f) {
      if (x + p.width() > sheet_width) x = kGap, top += p.height() + kGap;
      places.push_back({&p, f, x, top});
      x += p.width() + kGap;
    }
    top += p.height() + 2 * kGap;
  }
  PamImage sheet{sheet_width, top, std::vector<uint8_t>(size_t(sheet_width) * top * 4)};
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = rgb[0], sheet.rgba[i + 1] = rgb[1], sheet.rgba[i + 2] = rgb[2];
    sheet.rgba[i + 3] = 255;
  }
  for (const Place& place : places) {
    const Picture& p = *place.picture;
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const uint8_t* s = p.Px(place.frame, x, y);  // b, g, r, a
        uint8_t* d = &sheet.rgba[(size_t(place.top + y) * sheet_width + place.left + x) * 4];
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[2 - c] * s[3] + d[c] * (255 - s[3])) / 255);
      }
    }
  }
  const std::filesystem::path path = ArtifactDir() / file;
  ASSERT_TRUE(WritePam(path, sheet));
  std::printf("contact sheet: %s\n", path.c_str());
}
