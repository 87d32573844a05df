// The text renderer's layout, tags and measuring, the canvas's wrapped and centred text and
// caption fitting on arbitrary bytes and styles: no crash, no hang, nothing outside the
// buffers. The first 24 bytes choose the style and the box, the rest is the text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/media/text/caption_fit.h"
#include "engine/tests/support/fake_glyph_source.h"

namespace {

int Take(const uint8_t*& data, size_t& size) {
  int32_t v = 0;
  const size_t n = size < 4 ? size : 4;
  std::memcpy(&v, data, n);
  data += n;
  size -= n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int size_bits = Take(data, size);
  TextStyle style;
  style.size = size_bits & 0x1FF;  // up to 511, past the renderer's cap
  style.advance = style.size;
  style.weight = 400;
  style.alpha = (size_bits >> 9) & 0xFF;
  style.wrap = (size_bits >> 17) & 1;
  style.underline = (size_bits >> 18) & 1;
  style.color = static_cast<uint32_t>(size_bits);
  style.pitch = Take(data, size) >> ((size_bits >> 19) & 31);
  style.row_space = Take(data, size) >> ((size_bits >> 24) & 31);
  style.left_margin = Take(data, size);
  style.right_margin = Take(data, size);
  const int box = Take(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);  // up to its first zero

  FakeRenderer r;
  r.glyphs->uniform = 200;
  r.renderer->SetStyle(style);
  const int width = (box & 0x3F) + 1, height = ((box >> 6) & 0x3F) + 1;
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  r.renderer->DrawTaggedText(pixels.data(), width, height, box >> 12 & 0x3F, box >> 18 & 0x3F,
                             text.c_str());
  r.renderer->SetStyle(style);
  (void)r.renderer->MeasureTaggedText(width, text.c_str());

  CCanvas canvas;
  canvas.Create(width, height, kNoColorKey, r.renderer.get());
  canvas.SetFontBlock(style);
  canvas.DrawTextWrapped(text.c_str(), box >> 24);
  canvas.DrawTextCentered(width / 2, height / 2, text.c_str());
  canvas.DrawTextFit(text.c_str(), (box >> 12) & 0x3F, (box >> 18) & 7, (box >> 21) & 7);

  std::vector<char> caption(text.begin(), text.end());
  caption.push_back('\0');
  TextStyle fitted;
  (void)FitCaptionText(box >> 16, box & 0xFFFF, caption.data(), fitted, style.left_margin,
                       style.right_margin, style.pitch);
  return 0;
}
