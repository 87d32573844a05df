// Text on the canvas: the canvas's style, drawing through the shared text renderer, centred,
// wrapped and fitted captions, and measuring.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/canvas/canvas.h"
#include "engine/media/text/caption_fit.h"
#include "engine/media/text/text_renderer.h"
#include "engine/media/text/text_tags.h"
#include "platform/text/dbcs.h"

namespace {

// The canvas's own rule for its widths: a byte of 129 or more starts a two-byte character.
bool IsLeadByte(char c) { return static_cast<uint8_t>(c) >= 129; }

struct Character {
  int64_t width = 0;
  size_t bytes = 0;  // 0: a lead byte without its second byte, which ends the text
};

Character CharacterAt(std::string_view text, size_t i, int size, int spacing) {
  if (!IsLeadByte(text[i])) return {(int64_t{size} + 1) / 2 + spacing, 1};
  if (i + 1 >= text.size()) return {};
  return {int64_t{size} + 2 * int64_t{spacing}, 2};
}

int ToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// The end of a line that more text follows: "..." over its last three bytes, or ".." over
// the last two when three would split a two-byte character.
void EndWithDots(std::string& line) {
  const size_t n = line.size();
  size_t last_start = 0;
  bool two_byte_at_n_minus_4 = false;
  for (size_t i = 0; i < n; i += IsLeadByte(line[i]) ? 2 : 1) {
    last_start = i;
    if (i + 4 == n && IsLeadByte(line[i])) two_byte_at_n_minus_4 = true;
  }
  const bool ends_two_byte = IsLeadByte(line[last_start]) && last_start + 2 == n;
  const size_t dots = ends_two_byte || two_byte_at_n_minus_4 ? 2 : 3;
  line.replace(n - dots, dots, dots, '.');
}

}  // namespace

void CCanvas::SetTextColor(uint32_t color, double alpha) {
  style_.color = color;
  const double a = alpha * 255;
  style_.alpha = a >= 255 ? 255 : a > 0 ? static_cast<int>(a) : 0;
}

void CCanvas::SetFont(int size, int weight, const char* face) {
  style_.size = size;
  style_.weight = weight;
  plat::CopyField(style_.face, sizeof style_.face, face ? face : "");
}

void CCanvas::SetSpacing(int character, int line) {
  if (character >= 0) style_.pitch = character;
  if (line >= 0) style_.row_space = line;
}

void CCanvas::SetMargins(int left, int right) {
  style_.left_margin = left;
  style_.right_margin = right;
}

void CCanvas::DrawText(int x, int y, const char* text) {
  if (renderer_ == nullptr || text == nullptr) return;
  renderer_->Lock();
  TextStyle saved;
  renderer_->GetStyle(&saved);
  renderer_->SetStyle(style_);
  renderer_->DrawTaggedText(GetPixels(), Width(), Height(), x, y, text);
  renderer_->SetStyle(saved);
  renderer_->Unlock();
  view_.MarkChanged();
}

void CCanvas::DrawTextCentered(int cx, int cy, const char* text) {
  if (text == nullptr) return;
  const std::string_view t(text);
  int64_t width = 0;
  for (size_t i = 0; i < t.size();) {
    const Character c = CharacterAt(t, i, style_.size, style_.pitch);
    if (c.bytes == 0) break;
    width += c.width;
    i += c.bytes;
  }
  DrawText(ToInt(cx - width / 2), ToInt(int64_t{cy} - style_.size / 2), text);
}

void CCanvas::DrawTextWrapped(const char* text, int y) {
  if (text == nullptr) return;
  const std::string_view t(text);
  const int64_t size = style_.size;
  const int64_t line_step = size + style_.row_space;
  const int64_t limit = int64_t{Width()} - style_.right_margin;
  const int center_x = Width() / 2;
  int64_t center_y = y + size / 2;
  int64_t x = style_.left_margin;
  size_t line_start = 0;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == '<') {
      // A tag the renderer takes is no character.
      const size_t body = FindTagBody(text, t.size(), i);
      if (body > 0 && IsTextTagAccepted(t.substr(i + 1, body))) {
        i += body + 2;
        continue;
      }
    }
    const Character c = CharacterAt(t, i, style_.size, style_.pitch);
    if (c.bytes == 0) break;
    if (x + c.width <= limit) {
      x += c.width;
      i += c.bytes;
      continue;
    }
    // A character that does not fit even on a line of its own fits on no line.
    if (i == line_start) return;
    std::string line(t.substr(line_start, i - line_start));
    const bool last_line = Height() - 2 * size - style_.row_space < center_y - size / 2;
    if (last_line && line.size() > 2) EndWithDots(line);
    DrawTextCentered(center_x, ToInt(center_y), line.c_str());
    line_start = i;
    x = style_.left_margin;
    center_y += line_step;
    if (Height() - size < center_y - size / 2) return;
  }
  if (line_start < i) {
    const std::string line(t.substr(line_start, i - line_start));
    DrawTextCentered(center_x, ToInt(center_y), line.c_str());
  }
}

void CCanvas::DrawTextFit(const char* text, int fixed_size, int margin_x, int margin_y) {
  if (text == nullptr) return;
  char caption[kMaxTextFitBytes + 1];
  const size_t length = plat::DbcsFitLength(text, kMaxTextFitBytes);
  std::memcpy(caption, text, length);
  caption[length] = '\0';
  TextStyle style = style_;
  const CaptionPlace place =
      FitCaptionText(Width(), Height(), caption, style, margin_x, margin_y, fixed_size);
  style_ = style;
  if (place.line_width <= 0) {
    DrawText(place.x, place.y, caption);
    return;
  }
  // Two lines: a right margin just past the first line's end makes the renderer break there.
  const int right_margin = style_.right_margin;
  style_.right_margin = static_cast<int>(
      std::clamp<int64_t>(int64_t{Width()} - place.x - place.line_width, INT_MIN, INT_MAX));
  DrawText(place.x, place.y, caption);
  style_.right_margin = right_margin;
}

int CCanvas::MeasureText(const char* text, int width) {
  if (renderer_ == nullptr) return 0;
  TextStyle saved;
  renderer_->GetStyle(&saved);
  renderer_->SetStyle(style_);
  const int height = renderer_->MeasureTaggedText(width, text);
  renderer_->SetStyle(saved);
  return height;
}

void CCanvas::ResizeToText(const char* text, int width) {
  const int height = MeasureText(text, width);
  SetSize(width, height);
  Reallocate(width, height);
}
