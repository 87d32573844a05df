// A core with "ResourceModule" and the GDI "PaintModule" over a fake clock, and images
// registered as PNG files of solid colour, for the paint tests and the host window's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "platform/image/image_files.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

// A PNG of frames stacked top to bottom, each w x h, frame f filled with colours[f]
// (0xAARRGGBB); without an alpha channel when every colour is opaque.
inline std::string SolidPng(int w, int h, const std::vector<uint32_t>& colours) {
  plat::Picture picture;
  picture.width = static_cast<uint16_t>(w);
  picture.height = static_cast<uint16_t>(h * colours.size());
  picture.frame_count = 1;
  picture.layout = plat::PictureLayout::kBgra;
  picture.alpha = false;
  for (uint32_t c : colours) picture.alpha = picture.alpha || (c >> 24) != 0xFF;
  picture.pixel_bytes = static_cast<size_t>(w) * picture.height * 4;
  picture.pixels = std::make_unique<uint8_t[]>(picture.pixel_bytes);
  for (size_t i = 0; i < picture.pixel_bytes / 4; ++i) {
    const uint32_t c = colours[i / (static_cast<size_t>(w) * h)];
    for (int b = 0; b < 4; ++b) picture.pixels[i * 4 + b] = static_cast<uint8_t>(c >> (8 * b));
  }
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  return std::string(png.begin(), png.end());
}

class PaintFixture : public ::testing::Test {
 protected:
  PaintFixture() : clock_(1000) {
    resources_ = new CResourceModule;
    EXPECT_EQ(core_.LoadModule(resources_, 1, 1), LUMORA_RETURN_SUCCESS);
    paint_ = new CGdiPaintModule;
    EXPECT_EQ(core_.LoadModule(paint_, 1, 1), LUMORA_RETURN_SUCCESS);
  }

  // Registers "<name>.png", a w x h image of one colour, held in memory.
  void AddImage(const std::string& name, int w, int h, uint32_t colour) {
    const std::string png = SolidPng(w, h, {colour});
    resources_->AddData(name + ".png", png.data(), static_cast<uint32_t>(png.size()));
  }
  // The same as a file of the program folder, which can be read again.
  void AddImageFile(const std::string& name, int w, int h, uint32_t colour) {
    resources_->AddFile(dir_.Write(name + ".png", SolidPng(w, h, {colour})));
  }

  // One core frame after ms of fake time.
  void Frame(uint32_t ms = 11) {
    clock_.Advance(ms);
    core_.Run();
  }

  testsupport::TempProgramDir dir_;
  plat::FakeClock clock_;  // before the core: its clock reads the fake counter
  GameCore core_;
  CResourceModule* resources_ = nullptr;
  CGdiPaintModule* paint_ = nullptr;
};
