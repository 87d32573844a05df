/*
 * Paints laid-out HTML straight into the canvas's 32-bit pixels, blue first. Fonts and images are
 * kept in maps, filled by CreateFont and AddImage, and the drawing calls look them up by id or
 * address; an unknown one draws nothing. Every drawing path first cuts its box with Visible, which
 * combines the surface with the innermost clip, and writes only inside the result. Boxes, borders
 * and struck-out lines end in Blend, while text goes through the canvas's shared renderer by way
 * of a scratch copy. Text is measured and advanced by the same GbkWidth, so layout and drawing
 * agree.
 */
#include "frame/web/canvas_html_painter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/canvas/canvas.h"
#include "engine/media/text/text_renderer.h"
#include "platform/html/html_document.h"
#include "platform/image/image_files.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

plat::HtmlRect Intersect(const plat::HtmlRect& a, const plat::HtmlRect& b) {
  // The sums are made in 64 bits because x + width of a large box can exceed an int. Boxes that
  // merely touch have no overlap and give the zero rectangle.
  const int64_t left = std::max<int64_t>(a.x, b.x);
  const int64_t top = std::max<int64_t>(a.y, b.y);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

bool IsGeneric(const std::string& family) {
  static const char* const kGeneric[] = {"serif",   "sans-serif", "monospace", "cursive",
                                         "fantasy", "system-ui",  "ui-serif",  "ui-sans-serif"};
  for (const char* g : kGeneric) {
    // Only the family is lowered, so the names in the table must stay in lower case.
    if (family.size() == std::strlen(g) &&
        std::equal(family.begin(), family.end(), g,
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return true;
  }
  return false;
}

}  // namespace

std::string CCanvasHtmlPainter::FaceFor(const plat::HtmlFontStyle& style) {
  // Only the first family counts: a list that starts with a generic name gets kGenericFace
  // whatever follows it.
  if (style.families.empty() || style.families[0].empty() || IsGeneric(style.families[0])) {
    return kGenericFace;
  }
  std::string face = plat::Utf8ToGbk(style.families[0]);
  return face.substr(0, plat::DbcsFitLength(face, 31));
}

plat::HtmlFontId CCanvasHtmlPainter::CreateFont(const plat::HtmlFontStyle& style,
                                                plat::HtmlFontMetrics* metrics) {
  Font font;
  font.face = FaceFor(style);
  // The metrics below are derived from the clamped size, so layout uses the size that is really
  // drawn.
  font.size = std::clamp(style.size, 1, CTextRenderer::kMaxSize - 1);
  font.weight = style.weight;
  font.italic = style.italic;
  font.underline = style.underline;
  font.line_through = style.line_through;
  // The renderer's glyph cells are `size` rows, every character's bottom on the line's bottom.
  if (metrics != nullptr) {
    // Size 12 gives descent 2, ascent 10 and x-height 6. DrawText works out the same ascent again
    // to find the top of the line, so the two formulas must change together.
    metrics->height = font.size;
    metrics->descent = font.size / 6;
    metrics->ascent = font.size - metrics->descent;
    metrics->x_height = font.size / 2;
  }
  // Ids count upwards and are not reused after DeleteFont, so a stale id finds no font instead of
  // a newer one.
  const plat::HtmlFontId id = next_font_++;
  fonts_[id] = font;
  return id;
}

void CCanvasHtmlPainter::DeleteFont(plat::HtmlFontId font) { fonts_.erase(font); }

// Widths follow from the byte count alone: a double-byte character takes a full cell of size
// pixels, a single byte half a cell rounded up. At size 13, one of each is 13 + 7 = 20. A lead
// byte at the very end has no partner and counts as a single byte.
int CCanvasHtmlPainter::GbkWidth(const Font& font, std::string_view gbk) const {
  int64_t width = 0;
  for (size_t i = 0; i < gbk.size();) {
    if (plat::IsDbcsLead(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()) {
      width += font.size;
      i += 2;
    } else {
      width += (font.size + 1) / 2;
      ++i;
    }
  }
  // The cap at half of INT_MAX leaves callers room to add a position to the width.
  return static_cast<int>(std::min<int64_t>(width, INT_MAX / 2));
}

int CCanvasHtmlPainter::TextWidth(plat::HtmlFontId font, std::string_view text) {
  const auto it = fonts_.find(font);
  if (it == fonts_.end()) return 0;
  // The text is measured after conversion to GBK because those are the bytes DrawText draws.
  return GbkWidth(it->second, plat::Utf8ToGbk(text));
}

plat::HtmlRect CCanvasHtmlPainter::Visible(const plat::HtmlRect& box) const {
  plat::HtmlRect out =
      Intersect(box, {0, 0, canvas_.GetSurfaceWidth(), canvas_.GetSurfaceHeight()});
  // The innermost clip is enough, since PushClip has already cut it to the ones around it.
  if (!clips_.empty()) out = Intersect(out, clips_.back());
  return out;
}

void CCanvasHtmlPainter::DrawText(plat::HtmlFontId font_id, std::string_view text,
                                  plat::HtmlColor color, const plat::HtmlRect& box, int baseline) {
  const auto it = fonts_.find(font_id);
  CTextRenderer* renderer = canvas_.GetTextRenderer();
  uint8_t* pixels = canvas_.GetPixels();
  if (it == fonts_.end() || renderer == nullptr || pixels == nullptr || color.alpha == 0) return;
  const Font& font = it->second;
  const plat::HtmlRect area = Visible(box);
  if (area.width <= 0 || area.height <= 0) return;

  // The renderer cuts only at its buffer's edges, so the text is drawn into a copy of the
  // visible area and the copy is put back.
  const int surface_width = canvas_.GetSurfaceWidth();
  std::vector<uint8_t> scratch(size_t(area.width) * area.height * 4);
  for (int row = 0; row < area.height; ++row) {
    // Canvas rows are surface_width pixels apart, scratch rows only area.width, so the copy goes
    // row by row. Starting from the present pixels lets the glyphs mix with the background.
    std::memcpy(&scratch[size_t(row) * area.width * 4],
                pixels + (size_t(area.y + row) * surface_width + area.x) * 4,
                size_t(area.width) * 4);
  }

  TextStyle style;
  plat::CopyField(style.face, sizeof style.face, font.face);
  // The style wants red in the low byte, the reverse of the blue-first order of the pixels.
  style.color = uint32_t{color.red} | uint32_t{color.green} << 8 | uint32_t{color.blue} << 16;
  style.size = font.size;
  style.advance = font.size;
  style.weight = font.weight;
  style.italic = font.italic ? 1 : 0;
  style.underline = font.underline ? 1 : 0;
  style.alpha = color.alpha;
  style.wrap = 0;

  const std::string gbk = plat::Utf8ToGbk(text);
  // Baseline less ascent, then made relative to the scratch copy: size 12, baseline 20 and area.y
  // 5 give 20 - 10 - 5 = 5.
  const int top = baseline - (font.size - font.size / 6) - area.y;
  // Negative when the left of the box is clipped: box.x 10 with area.x 25 gives -15, so the text
  // starts outside the copy and only its visible part lands in it.
  int x = box.x - area.x;
  renderer->Lock();
  TextStyle saved;
  // The renderer belongs to the canvas and has other users, so its style is put back before the
  // lock is released.
  renderer->GetStyle(&saved);
  renderer->SetStyle(style);
  // A '<' is drawn on its own, so no run of the text can read as an inline tag.
  for (size_t start = 0; start < gbk.size();) {
    // "a<b" is drawn as "a", "<" and "b". Searching bytes cannot split a character, because the
    // second byte of a GBK pair is never as low as '<'.
    size_t end = gbk[start] == '<' ? start + 1 : gbk.find('<', start);
    if (end == std::string::npos) end = gbk.size();
    const std::string piece = gbk.substr(start, end - start);
    renderer->DrawTaggedText(scratch.data(), area.width, area.height, x, top, piece.c_str());
    x += GbkWidth(font, piece);
    start = end;
  }
  renderer->SetStyle(saved);
  renderer->Unlock();

  for (int row = 0; row < area.height; ++row) {
    std::memcpy(pixels + (size_t(area.y + row) * surface_width + area.x) * 4,
                &scratch[size_t(row) * area.width * 4], size_t(area.width) * 4);
  }
  // This has to follow the copying back, which would otherwise overwrite the line. At size 24 it
  // lies 8 pixels above the baseline and is 2 thick.
  if (font.line_through) {
    Blend({box.x, baseline - font.size / 3, GbkWidth(font, gbk), std::max(1, font.size / 12)},
          color);
  }
}

void CCanvasHtmlPainter::Blend(const plat::HtmlRect& box, plat::HtmlColor color) {
  const plat::HtmlRect area = Visible(box);
  uint8_t* pixels = canvas_.GetPixels();
  if (area.width <= 0 || area.height <= 0 || pixels == nullptr || color.alpha == 0) return;
  const int a = color.alpha;
  const int surface_width = canvas_.GetSurfaceWidth();
  for (int y = area.y; y < area.y + area.height; ++y) {
    uint8_t* p = pixels + (size_t(y) * surface_width + area.x) * 4;
    for (int i = 0; i < area.width; ++i, p += 4) {
      // Integer mix weighted by alpha: 200 over 100 at alpha 128 gives (25600 + 12700) / 255 =
      // 150. The products stay far below the range of int.
      p[0] = static_cast<uint8_t>((color.blue * a + p[0] * (255 - a)) / 255);
      p[1] = static_cast<uint8_t>((color.green * a + p[1] * (255 - a)) / 255);
      p[2] = static_cast<uint8_t>((color.red * a + p[2] * (255 - a)) / 255);
      // The canvas pixel becomes opaque whatever the alpha of the colour.
      p[3] = 255;
    }
  }
}

void CCanvasHtmlPainter::FillBox(const plat::HtmlRect& box, plat::HtmlColor color) {
  Blend(box, color);
}

void CCanvasHtmlPainter::DrawBorders(const plat::HtmlRect& box, const plat::HtmlBorders& b) {
  // Any style other than none and hidden is drawn as a solid bar.
  const auto shows = [](const plat::HtmlBorder& side) {
    return side.width > 0 && side.style != plat::HtmlBorderStyle::kNone &&
           side.style != plat::HtmlBorderStyle::kHidden;
  };
  if (shows(b.top)) Blend({box.x, box.y, box.width, b.top.width}, b.top.color);
  if (shows(b.bottom)) {
    Blend({box.x, box.y + box.height - b.bottom.width, box.width, b.bottom.width}, b.bottom.color);
  }
  // The left and right bars span the full height and come last, so with opaque colours they own
  // the corners.
  if (shows(b.left)) Blend({box.x, box.y, b.left.width, box.height}, b.left.color);
  if (shows(b.right)) {
    Blend({box.x + box.width - b.right.width, box.y, b.right.width, box.height}, b.right.color);
  }
}

bool CCanvasHtmlPainter::DecodeImage(const uint8_t* data, size_t length, Image* out,
                                     size_t max_bgra_bytes) {
  plat::ImageFileFormat format;
  uint32_t claimed_width = 0, claimed_height = 0;
  // The size claimed by the header is checked before decoding; the product is taken in 64 bits so
  // that it cannot wrap around.
  if (!plat::SniffImageFile(data, length, &format) ||
      !plat::ReadImageFileSize(format, data, length, &claimed_width, &claimed_height) ||
      claimed_width > uint32_t{plat::kHtmlMaxImageSide} ||
      claimed_height > uint32_t{plat::kHtmlMaxImageSide} ||
      uint64_t{claimed_width} * claimed_height * 4 > max_bgra_bytes) {
    return false;
  }
  plat::Picture picture;
  // The decoded picture is checked again, since its size need not match the header's claim and the
  // loop below reads width * height pixels from it.
  if (!plat::DecodeImageFile(format, data, length, &picture) || picture.width == 0 ||
      picture.height == 0 || picture.width > plat::kHtmlMaxImageSide ||
      picture.height > plat::kHtmlMaxImageSide ||
      uint64_t{picture.width} * picture.height * 4 > max_bgra_bytes ||
      !plat::HoldsItsPixels(picture)) {
    return false;
  }
  // Built apart from *out, which therefore stays untouched on every failure.
  Image image;
  image.width = picture.width;
  image.height = picture.height;
  image.bgra.resize(size_t(image.width) * image.height * 4);
  const uint8_t* src = picture.pixels.get();
  for (size_t i = 0, n = size_t(image.width) * image.height; i < n; ++i) {
    uint8_t* pixel = &image.bgra[i * 4];
    if (picture.layout == plat::PictureLayout::kBgra) {
      std::memcpy(pixel, src + i * 4, 4);
      if (!picture.alpha) {
        // For a picture without alpha, key is a colour with red in the low byte, so the pixel is
        // put in that order to compare. A match becomes fully transparent, all else opaque.
        const uint32_t rgb =
            uint32_t{pixel[2]} | uint32_t{pixel[1]} << 8 | uint32_t{pixel[0]} << 16;
        pixel[3] = picture.transparent && rgb == picture.key ? 0 : 255;
      }
      continue;
    }
    const bool with_alpha = picture.layout == plat::PictureLayout::kIndexedAlpha;
    // With alpha, each pixel is two bytes, the index and then its alpha; otherwise it is the index
    // alone.
    const uint8_t index = src[i * (with_alpha ? 2 : 1)];
    // An index beyond the palette is drawn black instead of reading past its end. The palette
    // holds red first, so the three bytes are swapped on the way out.
    const uint8_t* rgb =
        index < picture.palette_count ? &picture.palette[size_t(index) * 3] : nullptr;
    pixel[0] = rgb != nullptr ? rgb[2] : 0;
    pixel[1] = rgb != nullptr ? rgb[1] : 0;
    pixel[2] = rgb != nullptr ? rgb[0] : 0;
    // In the indexed layouts key is a palette index, not a colour.
    pixel[3] =
        with_alpha ? src[i * 2 + 1] : (picture.transparent && index == picture.key ? 0 : 255);
  }
  *out = std::move(image);
  return true;
}

bool CCanvasHtmlPainter::AddImage(const std::string& url, const uint8_t* data, size_t length) {
  Image image;
  if (!DecodeImage(data, length, &image)) return false;
  AddImage(url, std::move(image));
  return true;
}

plat::HtmlSize CCanvasHtmlPainter::ImageSize(const std::string& url) {
  const auto it = images_.find(url);
  // An address without an image answers a default-made size.
  if (it == images_.end()) return {};
  return {it->second.width, it->second.height};
}

void CCanvasHtmlPainter::DrawImage(const plat::HtmlImageDraw& draw) {
  const auto it = images_.find(draw.url);
  uint8_t* pixels = canvas_.GetPixels();
  // The drawn size is a divisor below, so zero and negative sizes must leave here.
  if (it == images_.end() || pixels == nullptr || draw.image.width <= 0 || draw.image.height <= 0) {
    return;
  }
  const Image& image = it->second;
  plat::HtmlRect area = Visible(draw.clip);
  // An axis that does not repeat is limited to the single copy; one that does keeps the whole
  // visible clip. With a clip of x 0 to 100 and an image at 10 that is 20 wide, repeat_x false
  // leaves 10 to 30.
  if (!draw.repeat_x || !draw.repeat_y) {
    plat::HtmlRect span = draw.image;
    if (draw.repeat_x) {
      span.x = area.x;
      span.width = area.width;
    }
    if (draw.repeat_y) {
      span.y = area.y;
      span.height = area.height;
    }
    area = Intersect(area, span);
  }
  const int surface_width = canvas_.GetSurfaceWidth();
  // Position inside one copy of the image, for a pixel `at` of an axis that may repeat.
  const auto inside = [](int64_t at, int64_t origin, int64_t size) {
    // The remainder takes the sign of its left operand, so pixels before the origin need the
    // correction: at 5, origin 10, size 20 gives -5 and then 15.
    const int64_t r = (at - origin) % size;
    return r < 0 ? r + size : r;
  };
  for (int y = area.y; y < area.y + area.height; ++y) {
    // Nearest-pixel scaling: an image 100 high drawn 50 high takes row 20 for offset 10. The
    // offset is below the drawn height, so sy stays below image.height.
    const int64_t sy =
        inside(y, draw.image.y, draw.image.height) * image.height / draw.image.height;
    uint8_t* p = pixels + (size_t(y) * surface_width + area.x) * 4;
    for (int x = area.x; x < area.x + area.width; ++x, p += 4) {
      const int64_t sx = inside(x, draw.image.x, draw.image.width) * image.width / draw.image.width;
      const uint8_t* s = &image.bgra[(size_t(sy) * image.width + size_t(sx)) * 4];
      const int a = s[3];
      // Fully transparent pixels leave the canvas as it is, its alpha byte included.
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((s[c] * a + p[c] * (255 - a)) / 255);
      p[3] = 255;
    }
  }
}

void CCanvasHtmlPainter::PushClip(const plat::HtmlRect& clip) {
  // Each entry is cut to the one below it, so popping simply brings back the outer clip in full.
  clips_.push_back(clips_.empty() ? clip : Intersect(clip, clips_.back()));
}

void CCanvasHtmlPainter::PopClip() {
  // A pop without a matching push is ignored.
  if (!clips_.empty()) clips_.pop_back();
}
