// The game's chat box on arbitrary bytes: no crash, no hang, nothing read past the text. The
// first byte chooses the case and the view; the rest is the text.
// - Markup (bit 0 clear): the bytes are appended as a notice, in up to four parts, with links
//   on or off and a small or large size cap.
// - Peer text (bit 0 set): the bytes are a peer's chat line, escaped as peer text and put
//   into a chat line as the chat formats it (the peer's name escaped as a name). Nothing a
//   peer types may become a link, a size, a style or an object but a face: every text node
//   keeps the chat's size and plain style, and every object but the member mark is a face
//   (its copy text starts with "#").
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/richtext/inline_element.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "frame/panels/chat_box.h"
#include "frame/panels/chat_format.h"
#include "frame/panels/game_rich_text.h"

namespace {

void AddImage(CResourceModule* resources, const std::string& name, int frames) {
  ImageRecord r;
  r.frame_width = 6;
  r.frame_height = 4;
  r.frame_count = static_cast<uint16_t>(frames);
  r.color_key = kNoColorKey;
  r.pixel_bytes = 6 * 4 * 4 * static_cast<uint32_t>(frames);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  const std::vector<uint8_t> pps = EncodePpsImage(r, nullptr, PPS_CODEC_BEST);
  resources->AddData(name + ".pps", pps.data(), static_cast<uint32_t>(pps.size()));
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
    AddImage(resources, "vrAzurin", 1);
    AddImage(resources, "lmfAAAA", 3);  // faces "#AAAA" and "#有钱"
    AddImage(resources, "lmf\xD3\xD0\xC7\xAE", 3);
    box = new CChatBox;
    objects->AddObject(box, nullptr);
    box->SetSize(120, 80);
    box->Layout();
  }
  GameCore core;
  CObjectModule* objects = nullptr;
  CChatBox* box = nullptr;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  CGameRichText* view = scene.box->GetView();
  scene.box->ClearText();
  const uint8_t head = size > 0 ? data[0] : 0;
  if (size > 0) ++data, --size;
  view->EnableLinks(head & 2 ? 1 : 0);
  view->SetMaxFontSize(head & 4 ? 3000 : CChatBox::kMaxFontSize);
  const std::string text(reinterpret_cast<const char*>(data), size);
  if ((head & 1) == 0) {
    const size_t part = text.size() / 4 + 1;
    for (size_t at = 0; at < text.size(); at += part) {
      const std::string piece = text.substr(at, part);  // parsed up to its first zero
      if (head & 8) {
        scene.box->AppendLongText(piece.c_str());
      } else {
        scene.box->AppendText(piece.c_str());
      }
    }
    return 0;
  }
  const std::string peer = text.substr(0, std::strlen(text.c_str()));
  const std::string line =
      FormatUserChat(peer, peer, ChatSpeaker{.member = true}, ChatColours{0, 0xFF0000, 0x808080});
  scene.box->AppendText(line.c_str());
  for (const RichTextNode* n = view->Content().GetFirst(); n; n = n->next) {
    if (n->IsObject()) {
      auto* element =
          dynamic_cast<CInlineElement*>(view->FindObjectById(static_cast<int>(n->code)));
      Check(element != nullptr);
      const std::string copy = element->GetCopyText();
      Check(copy == CInlineElement::kPictureCopyText || copy[0] == '#');  // the mark or a face
      continue;
    }
    Check((n->flags & (RTN_LINK | RTN_LINK_START | RTN_BOLD | RTN_UNDERLINE | RTN_ITALIC)) == 0);
    Check((n->flags & RTN_LINE_BREAK) != 0 || n->height == CChatBox::kFontSize);
  }
  return 0;
}
