// Shared by the widget tests: the input host of input_fixture.h with the resource and GDI
// paint modules, so that widgets find images by name and their frames are composed as the
// window would show them; images made from code and registered as ".pps" resources; and
// an owner object that keeps the messages the widgets send it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object/engine_object.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/input_fixture.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/test_images.h"

// Keeps every message that reaches it, with a copy of the doubles some of them point to.
class MessageSink : public CEntity {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    got.push_back(msg);
    return 1;
  }
  // The types received since the last call, as "type type ...".
  std::string TakeTypes() {
    std::string text;
    for (const ObjectMessage& m : got) text += (text.empty() ? "" : " ") + std::to_string(m.type);
    got.clear();
    return text;
  }
  std::vector<ObjectMessage> got;
};

class WidgetTest : public InputTest {
 protected:
  WidgetTest() {
    GameCore& core = host_.GetCore();
    core.LoadDefaultSettings();  // as a started core has them
    resources_ = new CResourceModule;
    EXPECT_EQ(core.LoadModule(resources_, 1, 1), LUMORA_RETURN_SUCCESS);
    paint_ = new CGdiPaintModule;
    EXPECT_EQ(core.LoadModule(paint_, 1, 1), LUMORA_RETURN_SUCCESS);
    paint_->Resize(kWidth, kHeight);
    facade_ = Make<CEngineObject>();
    sink_ = Make<MessageSink>();
  }

  // A registered object of the type, made by no other object.
  template <typename T>
  T* Make() {
    auto* object = new T;
    objects_->AddObject(object, nullptr);
    return object;
  }

  // Registers "<name>.pps": `frames` frames of w x h stacked, pixel(frame, x, y) as 0xAARRGGBB,
  // with a hot spot when either coordinate is not 0 (the stretched canvas drawings split
  // their images there).
  void AddImage(const std::string& name, int w, int h, int frames,
                const std::function<uint32_t(int, int, int)>& pixel, int hot_x = 0, int hot_y = 0) {
    std::vector<uint32_t> words;
    for (int f = 0; f < frames; ++f) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) words.push_back(pixel(f, x, y));
      }
    }
    ImageRecord record = ArgbImage(w, h, words, IMGREC_ALPHA, frames);
    if (hot_x != 0 || hot_y != 0) {
      record.flags |= IMGREC_HOT_SPOT;
      record.hot_spot_x = static_cast<int16_t>(hot_x);
      record.hot_spot_y = static_cast<int16_t>(hot_y);
    }
    const std::vector<uint8_t> pps = EncodePpsImage(record, nullptr, PPS_CODEC_BEST);
    ASSERT_FALSE(pps.empty());
    resources_->AddData(name + ".pps", pps.data(), static_cast<uint32_t>(pps.size()));
  }
  // Frames of one opaque colour each.
  void AddSolidImage(const std::string& name, int w, int h, const std::vector<uint32_t>& colours) {
    AddImage(name, w, h, static_cast<int>(colours.size()),
             [&](int f, int, int) { return colours[static_cast<size_t>(f)]; });
  }
  ImageInfo Image(const std::string& name, int frame = 0) {
    return facade_->GetImageInfo(nullptr, name.c_str(), frame);
  }

  // The composed window, cut to the rectangle.
  PamImage Composed(const RECT& r) const {
    const uint32_t* pixels = paint_->GetCompositionPixels();
    std::vector<uint32_t> cut;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        cut.push_back(pixels[size_t(y) * kWidth + x] | 0xFF000000u);
      }
    }
    return PamImage::FromArgb(cut.data(), r.right - r.left, r.bottom - r.top);
  }

  CResourceModule* resources_ = nullptr;
  CGdiPaintModule* paint_ = nullptr;
  CEngineObject* facade_ = nullptr;
  MessageSink* sink_ = nullptr;
};
