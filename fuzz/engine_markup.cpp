// The rich text box's markup parser and layout on arbitrary bytes: no crash, no hang,
// nothing read past the text. The first three bytes choose the box's flags, its view width
// and its line limit; the rest is the text, appended in up to four parts. The box lives in
// a real core with images "pic" (one frame) and "btn" (four frames), so pictures, buttons
// and links make their elements.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"

namespace {

void AddImage(CResourceModule* resources, const char* name, int frames) {
  ImageRecord r;
  r.frame_width = 6;
  r.frame_height = 4;
  r.frame_count = static_cast<uint16_t>(frames);
  r.color_key = kNoColorKey;
  r.pixel_bytes = 6 * 4 * 4 * static_cast<uint32_t>(frames);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  const std::vector<uint8_t> pps = EncodePpsImage(r, nullptr, PPS_CODEC_BEST);
  resources->AddData(std::string(name) + ".pps", pps.data(), static_cast<uint32_t>(pps.size()));
}

struct Scene {
  Scene() {
    auto* resources = new CResourceModule;
    core.LoadModule(resources, 1, 1);
    auto* paint = new CGdiPaintModule;
    core.LoadModule(paint, 1, 1);
    paint->Resize(64, 64);
    objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
    AddImage(resources, "pic", 1);
    AddImage(resources, "btn", 4);
    box = new CRichTextBox;
    objects->AddObject(box, nullptr);
    box->Create(100, 60, CRichTextBox::kInitialFlags, 0);
  }
  GameCore core;
  CObjectModule* objects = nullptr;
  CRichTextBox* box = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  CRichTextBox* box = scene.box;
  box->Clear();
  uint8_t head[3] = {};
  const size_t n = size < 3 ? size : 3;
  std::memcpy(head, data, n);
  data += n;
  size -= n;
  uint32_t flags = CRichTextBox::kInitialFlags;
  if (head[0] & 1) flags |= RTB_LINKS;
  if (head[0] & 2) flags |= RTB_URL_LOAD;
  if (head[0] & 4) flags |= RTB_HORIZONTAL;
  if (head[0] & 8) flags |= RTB_CARET;
  box->SetStyle(flags);
  box->SetLetterSpacing((head[0] >> 4) & 3);
  box->Resize(head[1] + 1, 60);
  box->SetMaxLines(head[2] % 8);
  box->SetMaxFontSize(head[0] & 0x40 ? 40 : 1000);

  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t part = text.size() / 4 + 1;
  for (size_t at = 0; at < text.size(); at += part) {
    const std::string piece = text.substr(at, part);  // parsed up to its first zero
    box->AppendText(piece.c_str());
    if (flags & RTB_CARET) box->Content().SetCaretNode(box->Content().NodeAt(head[2] % 5));
  }
  if (box->GetNodeCount() > 0) box->DeleteNodeAt(head[1] % box->GetNodeCount());
  box->Content().Relayout();
  return 0;
}
