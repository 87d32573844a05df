// The HTML document layer alone on a page like the side panel's advert page (a table with a
// banner image, links, coloured text, CJK text, a list), at 200 x 150: layout and drawing,
// and drawing alone at a scroll offset (the view's redraw while it scrolls), into a 32-bit
// buffer by a painter that fills boxes and measures text at a fixed width a byte, against
// filling the same buffer once. Counter "ratio" is document / fill. The engine's canvas and
// text renderer are not in it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "platform/html/html_document.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;

using benchpair::RunPaired;

uint32_t Pixel(plat::HtmlColor c) {
  return uint32_t{c.alpha} << 24 | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

// Fills boxes, borders, text boxes and image rectangles into the buffer, inside the clips.
class BufferPainter : public plat::HtmlPainter {
 public:
  BufferPainter() : pixels(kWidth * kHeight, 0) { clips_.push_back({0, 0, kWidth, kHeight}); }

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
  void DrawText(plat::HtmlFontId, std::string_view, plat::HtmlColor color,
                const plat::HtmlRect& box, int baseline) override {
    Fill({box.x, baseline - 1, box.width, 1}, Pixel(color));
  }
  void FillBox(const plat::HtmlRect& box, plat::HtmlColor color) override {
    Fill(box, Pixel(color));
  }
  void DrawBorders(const plat::HtmlRect& box, const plat::HtmlBorders& b) override {
    Fill({box.x, box.y, box.width, b.top.width}, Pixel(b.top.color));
    Fill({box.x, box.y + box.height - b.bottom.width, box.width, b.bottom.width},
         Pixel(b.bottom.color));
    Fill({box.x, box.y, b.left.width, box.height}, Pixel(b.left.color));
    Fill({box.x + box.width - b.right.width, box.y, b.right.width, box.height},
         Pixel(b.right.color));
  }
  plat::HtmlSize ImageSize(const std::string&) override { return {180, 40}; }
  void DrawImage(const plat::HtmlImageDraw& image) override { Fill(image.image, 0xFF808080); }
  void PushClip(const plat::HtmlRect& clip) override {
    clips_.push_back(Intersect(clips_.back(), clip));
  }
  void PopClip() override {
    if (clips_.size() > 1) clips_.pop_back();
  }

  std::vector<uint32_t> pixels;

 private:
  static plat::HtmlRect Intersect(const plat::HtmlRect& a, const plat::HtmlRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
  }
  void Fill(const plat::HtmlRect& box, uint32_t pixel) {
    const plat::HtmlRect r = Intersect(box, clips_.back());
    for (int y = r.y; y < r.y + r.height; ++y) {
      std::fill_n(pixels.begin() + y * kWidth + r.x, r.width, pixel);
    }
  }

  std::vector<plat::HtmlRect> clips_;
  plat::HtmlFontId fonts_ = 0;
};

// The page is UTF-8, as the document takes it (plain literals here are GBK).
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string AdvertPage() {
  std::string html =
      U8(u8"<html><head><title>广告</title><style>"
         u8"body{margin:0;background:#fff8e0;font-size:12px} a{color:#0030c0}"
         u8".hot{color:#e00000;font-weight:bold} td{padding:2px}</style></head><body>"
         u8"<table width=200 cellspacing=0 border=1><tr><td colspan=2>"
         u8"<a href='vrlnew:shop.example/buy.aspx'><img src='banner.gif' width=180 height=40></a>"
         u8"</td></tr>");
  for (int i = 0; i < 6; ++i) {
    html += "<tr><td><a href='vrlold:game.example/room.aspx?id=" + std::to_string(i) + "'>" +
            U8(u8"进入房间</a></td><td class=hot>热门 ") + std::to_string(i * 7) + "</td></tr>";
  }
  html +=
      U8(u8"</table><p>本周活动：<b>双倍积分</b>，<font color=green>每日登录</font>送礼包。"
         u8"<a href='http://www.example/help.htm'>详情</a></p><ul>");
  for (int i = 0; i < 5; ++i) {
    html += U8(u8"<li>公告 ") + std::to_string(i) + U8(u8" 更新内容</li>");
  }
  html += "</ul></body></html>";
  return html;
}

void BM_HtmlDocumentLayoutAndDraw_AdvertPage(benchmark::State& state) {
  BufferPainter painter;
  plat::HtmlDocument doc(painter, nullptr);
  doc.Load(AdvertPage(), "http://ads.example/window/7/lm.htm");
  std::vector<uint32_t> baseline(kWidth * kHeight);
  uint32_t value = 0;
  RunPaired(
      state,
      [&] {
        doc.Layout(kWidth, kHeight);
        doc.Draw(0, 0, {0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(painter.pixels.data());
      },
      [&] {
        std::fill(baseline.begin(), baseline.end(), ++value);
        benchmark::DoNotOptimize(baseline.data());
      },
      "document", "fill");
}
BENCHMARK(BM_HtmlDocumentLayoutAndDraw_AdvertPage);

void BM_HtmlDocumentScrolledDraw_AdvertPage(benchmark::State& state) {
  BufferPainter painter;
  plat::HtmlDocument doc(painter, nullptr);
  doc.Load(AdvertPage(), "http://ads.example/window/7/lm.htm");
  const int height = doc.Layout(kWidth, kHeight);
  std::vector<uint32_t> baseline(kWidth * kHeight);
  uint32_t value = 0;
  int scroll = 0;
  RunPaired(
      state,
      [&] {
        scroll = (scroll + 7) % std::max(1, height - kHeight);
        doc.Draw(0, -scroll, {0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(painter.pixels.data());
      },
      [&] {
        std::fill(baseline.begin(), baseline.end(), ++value);
        benchmark::DoNotOptimize(baseline.data());
      },
      "document", "fill");
  state.counters["page_height"] = height;
}
BENCHMARK(BM_HtmlDocumentScrolledDraw_AdvertPage);

}  // namespace

BENCHMARK_MAIN();
