// The HTML document loader on arbitrary bytes: no crash, no hang, nothing huge allocated. The
// first byte chooses the layout widths and whether the rest is split into a page and a style
// sheet the page links; the page is loaded, laid out at a few widths, drawn, and pointed at.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/html/html_document.h"

namespace {

// Measures text at a fixed width a byte and draws nothing.
class NullPainter : public plat::HtmlPainter {
 public:
  plat::HtmlFontId CreateFont(const plat::HtmlFontStyle& style,
                              plat::HtmlFontMetrics* metrics) override {
    metrics->height = style.size + 2;
    metrics->ascent = style.size;
    metrics->descent = 2;
    metrics->x_height = style.size / 2;
    return ++fonts_;
  }
  void DeleteFont(plat::HtmlFontId) override {}
  int TextWidth(plat::HtmlFontId, std::string_view text) override {
    return static_cast<int>(text.size()) * 6;
  }
  void DrawText(plat::HtmlFontId, std::string_view, plat::HtmlColor, const plat::HtmlRect&,
                int) override {}
  void FillBox(const plat::HtmlRect&, plat::HtmlColor) override {}
  void DrawBorders(const plat::HtmlRect&, const plat::HtmlBorders&) override {}
  plat::HtmlSize ImageSize(const std::string& url) override {
    // Some images known, one of them claiming a huge size.
    if (url.find('9') != std::string::npos) return {60000, 60000};
    return url.size() % 3 == 0 ? plat::HtmlSize{16, 8} : plat::HtmlSize{};
  }
  void DrawImage(const plat::HtmlImageDraw&) override {}
  void PushClip(const plat::HtmlRect&) override {}
  void PopClip() override {}

 private:
  plat::HtmlFontId fonts_ = 0;
};

class OneSheetLoader : public plat::HtmlLoader {
 public:
  explicit OneSheetLoader(std::string sheet) : sheet_(std::move(sheet)) {}
  std::optional<std::string> StyleSheet(const std::string&, size_t) override { return sheet_; }
  void Image(const std::string&) override {}

 private:
  std::string sheet_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t head = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string page(rest);
  std::string sheet;
  if (head & 1) {
    page = "<link rel=stylesheet href=s.css>" + std::string(rest.substr(0, rest.size() / 2));
    sheet = std::string(rest.substr(rest.size() / 2));
  }
  NullPainter painter;
  OneSheetLoader loader(sheet);
  plat::HtmlDocument doc(painter, &loader);
  doc.Load(page, "http://fuzz.example/dir/page.htm");
  const int widths[] = {1 + (head >> 4), 200, 640};
  for (int width : widths) {
    const int height = doc.Layout(width, 150);
    doc.Draw(0, 0, {0, 0, width, 150});
    doc.Draw(0, -height / 2, {0, 0, width, 150});
    doc.PointerMove(width / 2, height / 2);
    doc.PointerDown(width / 3, height / 3);
    doc.PointerUp(width / 3, height / 3);
  }
  doc.ForEachElement([](const plat::HtmlElementInfo&) {});
  return 0;
}
