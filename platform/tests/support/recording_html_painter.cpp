/*
 * Replaces real text and image drawing with simple arithmetic and a record, so that layout results
 * are predictable numbers. Fonts sit in a map from creation to deletion, and both measuring and
 * text drawing look them up there. Each drawing or clip call appends one entry to the record,
 * which the query methods then filter in call order. Measuring text or images records nothing.
 */
#include "platform/tests/support/recording_html_painter.h"

#include <algorithm>

namespace testsupport {

plat::HtmlFontId RecordingHtmlPainter::CreateFont(const plat::HtmlFontStyle& style,
                                                  plat::HtmlFontMetrics* metrics) {
  // Size 15 gives height 17, ascent 12, descent 3 and x-height 7: ascent and descent always add up
  // to the size, and the height is 2 more.
  metrics->height = style.size + 2;
  metrics->ascent = style.size * 4 / 5;
  metrics->descent = style.size - metrics->ascent;
  metrics->x_height = style.size / 2;
  // Ids start at 1 and are not used again after a deletion, because the counter only grows.
  const plat::HtmlFontId id = static_cast<plat::HtmlFontId>(++fonts_made);
  fonts[id] = style;
  return id;
}

void RecordingHtmlPainter::DeleteFont(plat::HtmlFontId font) { fonts.erase(font); }

int RecordingHtmlPainter::TextWidth(plat::HtmlFontId font, std::string_view text) {
  const auto it = fonts.find(font);
  // An unknown or deleted font measures 0 wide.
  const int size = it == fonts.end() ? 0 : it->second.size;
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    width += c < 0x80 ? size / 2 : size;
    // The UTF-8 lead byte gives the length of the sequence. At size 16 an ASCII letter and a
    // three-byte character take 8 + 16 = 24.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  return width;
}

void RecordingHtmlPainter::DrawText(plat::HtmlFontId font, std::string_view text,
                                    plat::HtmlColor color, const plat::HtmlRect& box,
                                    int baseline) {
  Call call;
  call.op = Op::kText;
  call.box = box;
  call.color = color;
  call.text = std::string(text);
  const auto it = fonts.find(font);
  // The style is copied, so the record outlives the font; an unknown font leaves the default
  // style.
  if (it != fonts.end()) call.font = it->second;
  call.baseline = baseline;
  calls.push_back(std::move(call));
}

void RecordingHtmlPainter::FillBox(const plat::HtmlRect& box, plat::HtmlColor color) {
  Call call;
  call.op = Op::kFill;
  call.box = box;
  call.color = color;
  calls.push_back(std::move(call));
}

void RecordingHtmlPainter::DrawBorders(const plat::HtmlRect& box,
                                       const plat::HtmlBorders& borders) {
  Call call;
  call.op = Op::kBorders;
  call.box = box;
  call.borders = borders;
  calls.push_back(std::move(call));
}

plat::HtmlSize RecordingHtmlPainter::ImageSize(const std::string& url) {
  const auto it = image_sizes.find(url);
  return it == image_sizes.end() ? plat::HtmlSize{} : it->second;
}

void RecordingHtmlPainter::DrawImage(const plat::HtmlImageDraw& image) {
  Call call;
  call.op = Op::kImage;
  call.box = image.image;
  call.text = image.url;
  call.clip = image.clip;
  call.repeat_x = image.repeat_x;
  call.repeat_y = image.repeat_y;
  calls.push_back(std::move(call));
}

void RecordingHtmlPainter::PushClip(const plat::HtmlRect& clip) {
  Call call;
  call.op = Op::kPushClip;
  call.box = clip;
  calls.push_back(std::move(call));
  // The depth is raised before the comparison, so the maximum counts the clip being pushed.
  max_clip_depth = std::max(max_clip_depth, ++clip_depth);
}

void RecordingHtmlPainter::PopClip() {
  Call call;
  call.op = Op::kPopClip;
  calls.push_back(std::move(call));
  --clip_depth;
}

std::string RecordingHtmlPainter::DrawnText() const {
  std::string out;
  for (const Call& c : calls) {
    if (c.op != Op::kText) continue;
    if (!out.empty()) out += ' ';
    out += c.text;
  }
  return out;
}

std::vector<RecordingHtmlPainter::Call> RecordingHtmlPainter::CallsOf(Op op) const {
  std::vector<Call> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
               [op](const Call& c) { return c.op == op; });
  return out;
}

}  // namespace testsupport
