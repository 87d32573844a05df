// Positions are 64-bit throughout, so huge pitches, margins or row spaces place characters
// outside the buffer (drawing nothing) instead of overflowing.
#include "engine/media/text/text_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/util/engine_util.h"
#include "engine/media/text/font_glyph_source.h"
#include "platform/text/dbcs.h"

namespace {

constexpr size_t kFaceBytes = sizeof(TextStyle::face);

// The renderer's own rule: a byte above 128 starts a two-byte character.
bool IsLeadByte(uint8_t byte) { return byte > 128; }

std::string_view FaceText(const char* face) {
  return face ? std::string_view(face, strnlen(face, kFaceBytes)) : std::string_view();
}

}  // namespace

// Progress of one drawing or measuring call. When drawing, a line is gone through twice from
// line_start_index: the first pass moves the pen and raises line_height, the second draws with the
// final line_bottom. Measuring needs one pass.
struct CTextRenderer::Layout {
  uint8_t* target = nullptr;
  int64_t width = 0;
  int64_t height = 0;
  const char* text = nullptr;
  size_t length = 0;
  size_t index = 0;
  size_t line_start_index = 0;
  int64_t pen_x = 0;
  int64_t line_start_x = 0;
  int64_t line_top = 0;
  int64_t line_height = 1;
  int64_t line_bottom = 1;
  bool drawing = false;  // the line's second pass; else its first, which only lays it out
  bool measuring = false;
  size_t wrapped_at = SIZE_MAX;  // the character that last started a new line by not fitting
};

CTextRenderer::CTextRenderer() : CTextRenderer(std::make_unique<CFontGlyphSource>()) {}

CTextRenderer::CTextRenderer(std::unique_ptr<CGlyphSource> glyphs) : glyphs_(std::move(glyphs)) {}

CTextRenderer::~CTextRenderer() = default;

void CTextRenderer::Create() {
  style_ = TextStyle{};
  // Makes the next SetFont select a font even if its values equal the zeroed style.
  has_font_ = false;
  ready_ = glyphs_ != nullptr && glyphs_->IsReady();
  if (!ready_) {
    WriteGameLog("字体创建错误，m_hBitmap==NULL||m_data==NULL");
    ShowLastSystemError("字体创建");
  }
  SetColor(kInitialColor);
  style_.pitch = 0;
  style_.row_space = 0;
  line_start_ = TextStyle{};
}

void CTextRenderer::Destroy() {
  has_font_ = false;
  ready_ = false;
}

// The whole style is assigned last because SetFont, when it selects a font, replaces the advance
// with the size: size 16 with advance 20 must end up with 20.
uint32_t CTextRenderer::SetStyle(const TextStyle& style) {
  SetFont(style.size, style.weight, style.face, style.italic, style.underline);
  SetColor(style.color);
  style_ = style;
  return style.color >> 24;
}

void CTextRenderer::SetFont(int size, int weight, const char* face, int italic, int underline) {
  char cut[kFaceBytes];
  // Copied before style_.face is written, so the caller may pass style_.face itself, as
  // SetFontSize does.
  plat::CopyField(cut, sizeof cut, FaceText(face));
  if (has_font_ && size == style_.size && weight == style_.weight && italic == style_.italic &&
      underline == style_.underline && FaceText(cut) == FaceText(style_.face)) {
    return;
  }
  size = std::min(size, kMaxSize);
  style_.size = size;
  style_.advance = size;
  style_.weight = weight;
  style_.italic = italic;
  style_.underline = underline;
  std::memcpy(style_.face, cut, sizeof cut);
  if (glyphs_) glyphs_->SelectFont({style_.face, size, weight, italic != 0, underline != 0});
  font_size_ = size;
  has_font_ = true;
  half_advance_ = (size + 1) / 2;
}

// Red is the lowest byte: 0xFF7D327D gives blue 125, green 50 and red 125.
void CTextRenderer::SetColor(uint32_t color) {
  style_.color = color;
  blue_ = static_cast<uint8_t>(color >> 16);
  green_ = static_cast<uint8_t>(color >> 8);
  red_ = static_cast<uint8_t>(color);
}

void CTextRenderer::DrawTaggedText(uint8_t* pixels, int width, int height, int x, int y,
                                   const char* text) {
  if (style_.size >= kMaxSize || text == nullptr) return;
  Layout l;
  l.target = pixels;
  l.width = width;
  l.height = height;
  l.text = text;
  l.length = std::strlen(text);
  // Taken before the advance is reset, so Stop gives back the caller's advance and closing tags
  // find the caller's values.
  call_start_ = style_;
  style_.advance = style_.size;
  half_advance_ = (style_.size + 1) / 2;
  if (style_.left_margin > 0 && x < style_.left_margin) x = style_.left_margin;
  l.pen_x = l.line_start_x = x;
  line_start_ = style_;
  l.line_top = y;
  l.line_bottom = int64_t{y} + 1;
  RunLayout(l);
}

// Each new line opens with height 1 when measuring, so one line of size 16 gives 16, and the same
// line with a line feed after it gives 17 at row space 0.
int CTextRenderer::MeasureTaggedText(int width, const char* text) {
  if (style_.size >= kMaxSize) return 0;
  Layout l;
  l.measuring = true;
  l.width = width;
  l.height = kMeasureHeight;
  l.text = text ? text : "";
  l.length = std::strlen(l.text);
  call_start_ = style_;
  style_.advance = style_.size;
  half_advance_ = (style_.size + 1) / 2;
  line_start_ = style_;
  RunLayout(l);
  return static_cast<int>(std::clamp<int64_t>(l.line_bottom, INT32_MIN, INT32_MAX));
}

// Takes one line feed, tag or character per turn. A first pass ends where the line breaks or the
// text ends, and NewLine then sends index back; the drawing pass meets the same break again and
// moves on. Text that runs to its end leaves the style as its tags left it, while Stop puts the
// caller's style back.
void CTextRenderer::RunLayout(Layout& l) {
  while (l.index < l.length) {
    const uint8_t byte = static_cast<uint8_t>(l.text[l.index]);
    const bool two_byte = IsLeadByte(byte);
    if (byte == '\n') {
      ++l.index;
      NewLine(l);
      continue;
    }
    if (byte == '<') {
      const size_t body = FindTagBody(l.text, l.length, l.index);
      if (body > 0 && ParseTextTag(std::string_view(l.text + l.index + 1, body),
                                   [&](TagAttribute attribute, std::string_view value) {
                                     return ApplyTagAttribute(l, attribute, value);
                                   })) {
        l.index += body + 2;
        if (l.pen_x >= l.width - style_.right_margin) {
          NewLine(l);
        } else if (!l.drawing && !l.measuring && l.index >= l.length) {
          // Without this, text ending in a tag would leave the loop with its last line laid out
          // but not drawn.
          NewLine(l);
        }
        continue;
      }
    }
    if (two_byte && l.index + 1 >= l.length) {
      // A lead byte without its second byte ends the text.
      l.length = l.index;
      if (!l.drawing && !l.measuring) NewLine(l);
      continue;
    }

    const int advance = two_byte ? style_.advance : half_advance_;
    const int64_t pitch = int64_t{style_.pitch} * (two_byte ? 2 : 1);
    // The pitch counts here even for the first character of a line, which is placed without it. At
    // pen 80, pitch 2 and advance 16, a two-byte character needs 80 + 4 + 16 = 100 and still fits
    // a limit of 100.
    if (l.pen_x + pitch + advance > l.width - style_.right_margin) {
      if (style_.wrap == 0) {
        // The line so far is drawn, then drawing stops at this character.
        if (l.drawing || l.measuring) return Stop();
        NewLine(l);
        continue;
      }
      // Stops when one more line of the current size would pass the bottom: line top 20, row space
      // 2, size 16 and line height 16 need 54, too much for a height of 50.
      if (l.drawing &&
          int64_t{style_.row_space} + l.line_top + style_.size + l.line_height > l.height) {
        return Stop();
      }
      // First on a line that starts at the left margin: it fits on no line.
      if (l.index == l.line_start_index && l.line_start_x <= style_.left_margin) return Stop();
      const bool next_line = l.drawing || l.measuring;  // else the same line is drawn first
      if (next_line) {
        // Tags can move a line's start between its passes; a character that started a new
        // line once and still does not fit never will.
        if (l.wrapped_at == l.index) return Stop();
        l.wrapped_at = l.index;
      }
      NewLine(l);
      if (!next_line || l.pen_x + advance <= l.width) continue;
      return Stop();
    }
    if (l.pen_x != l.line_start_x) l.pen_x += pitch;
    const uint16_t code =
        two_byte ? static_cast<uint16_t>(byte << 8 | static_cast<uint8_t>(l.text[l.index + 1]))
                 : byte;
    DrawGlyph(l, code, two_byte);
    l.index += two_byte ? 2 : 1;
    if (l.index >= l.length && !l.drawing && !l.measuring) NewLine(l);
  }
}

void CTextRenderer::Stop() { SetStyle(call_start_); }

// Ends either pass: after a first pass it rewinds to draw the line, after a drawing pass or when
// measuring it opens the next line below.
void CTextRenderer::NewLine(Layout& l) {
  if (!l.measuring && !l.drawing) {
    // The line is laid out: draw it from its start.
    l.drawing = true;
    l.index = l.line_start_index;
    l.pen_x = l.line_start_x;
    // The line's tags are applied again while drawing, so they must start from the same style.
    // line_height is not reset, which keeps every character on the bottom found by the first pass.
    SetStyle(line_start_);
    return;
  }
  l.line_top += int64_t{style_.row_space} + l.line_height;
  l.pen_x = l.line_start_x = style_.left_margin;
  l.line_height = l.measuring ? 1 : style_.size;
  l.line_bottom = l.line_top + l.line_height;
  l.line_start_index = l.index;
  l.drawing = false;
  line_start_ = style_;
}

void CTextRenderer::DrawGlyph(Layout& l, uint16_t code, bool two_byte) {
  const int advance = two_byte ? style_.advance : half_advance_;
  if (style_.size > l.line_height) {
    l.line_height = style_.size;
    l.line_bottom = l.line_top + style_.size;
  }
  if (l.drawing && (code != ' ' || style_.underline)) BlendGlyph(l, code, advance);
  l.pen_x += advance;
}

// Lays one coverage cell over the buffer, clipped on all four sides. Cells come from the font
// selected at font_size_, so a style of another size draws nothing.
void CTextRenderer::BlendGlyph(const Layout& l, uint16_t code, int advance) {
  const int size = style_.size;
  if (!ready_ || l.target == nullptr || size <= 0 || advance <= 0 || size != font_size_) return;
  const plat::GlyphCell cell = glyphs_->GetCell(code, advance);
  if (cell.coverage == nullptr) return;
  const int alpha = std::clamp(style_.alpha, 0, 255);
  // The buffer position of the coverage's top-left corner.
  const int64_t left = l.pen_x - cell.left;
  const int64_t top = l.line_bottom - size - cell.top;
  const int64_t first_column = std::max<int64_t>(0, -left);
  // With left at -3 the first three columns are skipped; with left 95, width 100 and 10 columns
  // the end is 5. A cell wholly outside gives an empty range.
  const int64_t end_column = std::min<int64_t>(cell.columns, l.width - left);
  for (int i = 0; i < cell.rows; ++i) {
    const int64_t row = top + i;
    if (row < 0 || row >= l.height) continue;
    const uint8_t* coverage = cell.coverage + int64_t{i} * cell.columns;
    uint8_t* out = l.target + row * l.width * 4;
    for (int64_t j = first_column; j < end_column; ++j) {
      int c = coverage[j];
      if (c == 0) continue;
      // Alpha 255 skips the scaling, which would turn coverage 255 into 254. Alpha 128 turns 200
      // into 100, and faint coverage can drop to 0, hence the second test.
      if (alpha != 255) c = alpha * c / 256;
      if (c == 0) continue;
      uint8_t* p = out + (left + j) * 4;
      if (p[3] != 0) {
        // The weights add up to 255, so the result is at most 254 and fits a byte: 200 over 50 at
        // coverage 100 gives 27750 / 256 = 108.
        p[0] = static_cast<uint8_t>((blue_ * c + p[0] * (255 - c)) / 256);
        p[1] = static_cast<uint8_t>((green_ * c + p[1] * (255 - c)) / 256);
        p[2] = static_cast<uint8_t>((red_ * c + p[2] * (255 - c)) / 256);
        p[3] = std::max<uint8_t>(p[3], static_cast<uint8_t>(c));
      } else {
        // A fully transparent pixel has no colour worth mixing, so it takes the text colour
        // unblended and the coverage as alpha.
        p[0] = blue_;
        p[1] = green_;
        p[2] = red_;
        p[3] = static_cast<uint8_t>(c);
      }
    }
  }
}

// Runs in both passes over a line. It returns false just for an rgb value without three parts, and
// before changing anything, so a refused tag leaves the style as it was.
bool CTextRenderer::ApplyTagAttribute(Layout& l, TagAttribute attribute, std::string_view value) {
  const int number = StrToInt(value);
  // Copies: SetFont writes the face it is given into the style.
  char face[kFaceBytes];
  std::memcpy(face, style_.face, sizeof face);
  switch (attribute) {
    case TagAttribute::kColor:
      // One colour is remembered, not a stack: after going from A to B to C, the first closing tag
      // gives B and a second gives B again.
      saved_color_ = style_.color;
      SetColor(static_cast<uint32_t>(number));
      break;
    case TagAttribute::kRgb: {
      const std::optional<uint32_t> color = ParseRgbValue(value);
      if (!color) return false;
      saved_color_ = style_.color;
      SetColor(*color);
      break;
    }
    case TagAttribute::kEndColor:
      SetColor(saved_color_);
      break;
    case TagAttribute::kSize:
      // Size, font name and bold tags, opening or closing, pass 0 for italic and underline and so
      // switch both off.
      SetFontSize(number);
      break;
    case TagAttribute::kEndSize:
      SetFontSize(call_start_.size);
      break;
    case TagAttribute::kFontName:
      SetFont(style_.size, style_.weight, ExtractQuotedText(value).c_str(), 0, 0);
      break;
    case TagAttribute::kEndFontName:
      SetFont(style_.size, style_.weight, call_start_.face, 0, 0);
      break;
    case TagAttribute::kBold:
      SetFont(style_.size, value.empty() ? 700 : number, face, 0, 0);
      break;
    case TagAttribute::kEndBold:
      SetFont(style_.size, call_start_.weight, face, 0, 0);
      break;
    case TagAttribute::kUnderline:
    case TagAttribute::kEndUnderline:
      SetFont(style_.size, style_.weight, face, style_.italic,
              attribute == TagAttribute::kUnderline);
      break;
    case TagAttribute::kItalic:
    case TagAttribute::kEndItalic:
      SetFont(style_.size, style_.weight, face, attribute == TagAttribute::kItalic,
              style_.underline);
      break;
    case TagAttribute::kRowSpace:
      style_.row_space = number;
      break;
    case TagAttribute::kEndRowSpace:
      style_.row_space = call_start_.row_space;
      break;
    case TagAttribute::kPitch:
      style_.pitch = number;
      break;
    case TagAttribute::kEndPitch:
      style_.pitch = call_start_.pitch;
      break;
    case TagAttribute::kRightMargin:
      style_.right_margin = number;
      break;
    case TagAttribute::kEndRightMargin:
      style_.right_margin = call_start_.right_margin;
      break;
    case TagAttribute::kLeftMargin:
      style_.left_margin = number;
      // The pen stays put in this pass; the drawing pass then starts from the moved line start. A
      // smaller margin does not pull the start back left.
      if (number > l.line_start_x) l.line_start_x = number;
      break;
    case TagAttribute::kEndLeftMargin:
      style_.left_margin = call_start_.left_margin;
      break;
    case TagAttribute::kBreak:
      // Puts the pen on the right limit, so RunLayout ends the line once the whole tag is applied.
      l.pen_x = l.width - style_.right_margin;
      break;
  }
  return true;
}
