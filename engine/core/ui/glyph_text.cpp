/*
 * Maps one- and two-byte characters to image frames and draws strings with them. AdvanceAt is the
 * shared step: MeasureText and DrawText both walk the text with it, so the measured width and the
 * pen positions agree. SetText measures, resizes its own canvas, draws from the left and then
 * realigns. Create comes first, because it sets the cell size and the flags the other methods
 * read.
 */
#include "engine/core/ui/glyph_text.h"

#include <cstring>

#include "engine/core/canvas/canvas.h"

namespace {

// A byte above 128 starts a two-byte character.
bool StartsWide(unsigned char byte) { return byte > 128; }

// Packs the bytes high first: 0xB0 0xA1 becomes 0xB0A1, while "A" stays 65. Two-byte codes with a
// lead byte above 128 can't collide with single-byte ones, which end at 255.
uint16_t CodeOf(std::string_view text, size_t length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  return length > 1 ? static_cast<uint16_t>(byte(0) << 8 | byte(1)) : byte(0);
}

}  // namespace

void CGlyphText::Create(int cell_width, int cell_height, uint32_t flags) {
  cell_width_ = cell_width;
  cell_height_ = cell_height;
  flags_ = flags;
  canvas_ = CreateCanvas(cell_width, cell_height, kNoColorKey);
  if (canvas_ != nullptr) SetBody(canvas_, LINK_STANDARD);
}

// Takes one character per call: of a longer string the first two bytes form the key and the rest
// is ignored. A glyph already stored for that key is replaced.
void CGlyphText::AddGlyph(const char* character, const ImageInfo& glyph) {
  if (character == nullptr || *character == '\0') return;
  glyphs_[CodeOf(character, std::strlen(character) > 1 ? 2 : 1)] = glyph;
}

void CGlyphText::AddGlyphs(const char* characters, const char* image_name) {
  if (characters == nullptr) return;
  const ImageInfo first = GetImageInfo(nullptr, image_name, 0);
  if (first.record == nullptr) return;
  const int frames = first.record->frame_count;
  const std::string_view text(characters);
  // Ends with the characters or the frames, whichever run out first; characters left over get no
  // glyph.
  for (size_t at = 0, frame = 0; at < text.size() && int(frame) < frames; ++frame) {
    const size_t length = StartsWide(text[at]) && at + 1 < text.size() ? 2 : 1;
    ImageInfo glyph = first;
    glyph.frame = static_cast<int>(frame);
    // Fits the half cell of a single-byte character: a 32-wide frame is stored as 16. The flag is
    // read now, so it must be set before the glyphs are added.
    if (length == 1 && !(flags_ & kProportional)) glyph.width /= 2;
    glyphs_[CodeOf(text.substr(at), length)] = glyph;
    at += length;
  }
}

// The text must not be empty. With a cell of 20 and spacing 4, a wide character advances 24 and a
// single byte 10 + 2 = 12; a proportional glyph 13 wide advances 17. A character without a glyph
// keeps the fixed advance even in proportional mode.
CGlyphText::Advance CGlyphText::AdvanceAt(std::string_view text, size_t* length) const {
  // A lead byte at the very end has no partner and counts as a single byte, which keeps the walk
  // inside the text.
  const bool wide = StartsWide(text[0]) && text.size() > 1;
  *length = wide ? 2 : 1;
  auto it = glyphs_.find(CodeOf(text, *length));
  const ImageInfo* glyph = it != glyphs_.end() ? &it->second : nullptr;
  const int fixed = wide ? cell_width_ + spacing_ : cell_width_ / 2 + spacing_ / 2;
  if ((flags_ & kProportional) && glyph != nullptr) return {glyph->width + spacing_, glyph, wide};
  return {fixed, glyph, wide};
}

int CGlyphText::MeasureText(std::string_view text) const {
  int width = 0;
  int last_spacing = 0;
  for (size_t at = 0, length = 0; at < text.size(); at += length) {
    const Advance advance = AdvanceAt(text.substr(at), &length);
    width += advance.width;
    const bool proportional = (flags_ & kProportional) && advance.glyph != nullptr;
    // Must mirror the spacing AdvanceAt added. Two digits with a cell of 20 and spacing 4 measure
    // 12 + 12 - 2 = 22.
    last_spacing = proportional || advance.wide ? spacing_ : spacing_ / 2;
  }
  return width - last_spacing;
}

void CGlyphText::DrawText(CCanvas* target, int x, int y, const char* text, int flags) {
  if (target == nullptr || text == nullptr) return;
  const std::string_view view(text);
  if (!(flags & kDrawFromLeft)) {
    // The span counts bytes, not measured advances: 4 bytes with a cell of 20 and spacing 4 give
    // 96, so x moves left by 48, or by 24 with the quarter shift.
    const int64_t span = int64_t(view.size()) * (cell_width_ + spacing_);
    x -= static_cast<int>((flags & kDrawQuarterShift) ? span / 4 : span / 2);
  }
  int pen = x;
  for (size_t at = 0, length = 0; at < view.size(); at += length) {
    const Advance advance = AdvanceAt(view.substr(at), &length);
    if (advance.glyph != nullptr) {
      if (flags_ & kProportional) {
        const int top = y + (cell_height_ - advance.glyph->height) / 2;
        target->DrawImage(*advance.glyph, pen, top, advance.glyph->width, advance.glyph->height, 0,
                          1.0);
      } else {
        const int width = advance.wide ? cell_width_ : cell_width_ / 2;
        target->DrawImage(*advance.glyph, pen, y, width, cell_height_, 0, 1.0);
      }
    }
    pen += advance.width;
  }
}

void CGlyphText::SetText(const char* text) {
  if (canvas_ == nullptr) return;
  if (text == nullptr) text = "";
  const int width = MeasureText(text);
  canvas_->Reallocate(width, cell_height_);
  canvas_->SetSize(width, cell_height_);
  canvas_->Clear();
  DrawText(canvas_, 0, 0, text, kDrawFromLeft);
  // Comes last because the anchor offset depends on the canvas's new width.
  Realign();
}

void CGlyphText::Realign() {
  if (canvas_ == nullptr) return;
  const double x = CEntity::GetX(), y = CEntity::GetY();
  // The canvas is placed by its centre: anchored left at x 100 with a width of 60, it goes to 130.
  // The left anchor wins if both flags are set.
  const double half = canvas_->GetWidth() / 2;
  if (flags_ & kAnchorLeft) {
    canvas_->SetPosition(x + half, y);
  } else if (flags_ & kAnchorRight) {
    canvas_->SetPosition(x - half, y);
  } else {
    canvas_->SetPosition(x, y);
  }
  canvas_->Redraw();
}

void CGlyphText::MoveBy(double dx, double dy) {
  CUIObject::MoveBy(dx, dy);
  Realign();
}
