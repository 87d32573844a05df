// Shared by the tests of rich text boxes and their elements: a box of 200 x 100 over the
// object module and the resource and GDI paint modules, images registered by name, and the
// box's content as styled runs in which objects show their copy texts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objmod/object_module.h"
#include "engine/core/richtext/inline_element.h"
#include "engine/core/richtext/link_element.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/image/pps_codec.h"
#include "engine/tests/support/paint_fixture.h"
#include "engine/tests/support/rich_text_text.h"
#include "engine/tests/support/test_images.h"

class RichTextTest : public PaintFixture {
 protected:
  RichTextTest() {
    objects_ = new CObjectModule;
    EXPECT_EQ(core_.LoadModule(objects_, 1, 0), LUMORA_RETURN_SUCCESS);
    paint_->Resize(400, 300);
    StartRunLog();
  }

  // A box made and registered; the test's box unless told otherwise.
  template <typename Box = CRichTextBox>
  Box* MakeBox(uint32_t flags = CRichTextBox::kInitialFlags) {
    auto* box = new Box;
    objects_->AddObject(box, nullptr);
    box->Create(200, 100, flags, 0);
    box->SetPosition(100, 50);
    return box;
  }

  static constexpr uint32_t kFrameMs = 50;

  // A w x h image of `frames` frames stacked, kFrameMs each, as "<name>.pps".
  void AddStrip(const std::string& name, int w, int h, int frames) {
    ImageRecord r = ArgbImage(w, h, std::vector<uint32_t>(size_t(w) * h * frames, 0xFF808080),
                              IMGREC_FRAME_TIMES, frames);
    r.frame_times = std::make_unique<uint32_t[]>(frames);
    for (int i = 0; i < frames; ++i) r.frame_times[i] = kFrameMs;
    const std::vector<uint8_t> pps = EncodePpsImage(r, nullptr, PPS_CODEC_BEST);
    resources_->AddData(name + ".pps", pps.data(), static_cast<uint32_t>(pps.size()));
  }

  CInlineElement* ElementOf(const RichTextNode& n) {
    return dynamic_cast<CInlineElement*>(objects_->FindObject(static_cast<int>(n.code)));
  }
  CLinkElement* LinkOf(const CRichTextBox& box, const RichTextNode* n) {
    return dynamic_cast<CLinkElement*>(objects_->FindObject(box.Content().FindLinkElementId(n)));
  }

  // Runs of the box's content; an object as "<copy text w x h>".
  std::string Runs(const CRichTextBox& box) {
    return RichRuns(box.Content(), [this](const RichTextNode& n) {
      CInlineElement* e = ElementOf(n);
      return "<" + std::string(e ? e->GetCopyText() : "gone") + " " + std::to_string(n.width) +
             "x" + std::to_string(n.height) + ">";
    });
  }

  CObjectModule* objects_ = nullptr;
};
