// The HTML view's drawing on an advert-like page (a table with a banner image, links, text of
// a GBK page and of a UTF-8 one) at 200 x 150, through the view's canvas painter: a 32-bit
// engine canvas and the text renderer with the installed fonts. Layout and drawing, and
// drawing alone at a moving scroll offset (the view's redraw while it scrolls: the canvas
// cleared, the page drawn over it), each against filling the same canvas once (CCanvas::Clear
// in a colour). Counter "ratio" is view / fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "engine/core/canvas/canvas.h"
#include "engine/media/text/text_renderer.h"
#include "frame/web/canvas_html_painter.h"
#include "platform/html/html_document.h"
#include "platform/image/image_files.h"
#include "platform/text/gbk.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr char kBase[] = "http://ads.example/window/7/lm.htm";
constexpr char kBanner[] = "http://ads.example/window/7/banner.png";

using benchpair::RunPaired;

// A 180 x 40 banner: a gradient with a darker band.
std::vector<uint8_t> BannerPng() {
  plat::Picture picture;
  plat::AllocatePicture(&picture, 180, 40, 1, plat::PictureLayout::kBgra);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 180; ++x) {
      uint8_t* p = picture.pixels.get() + (size_t(y) * 180 + x) * 4;
      const bool band = y >= 15 && y < 25;
      p[0] = static_cast<uint8_t>(band ? 40 : 200 - x / 2);
      p[1] = static_cast<uint8_t>(band ? 40 : 120 + y);
      p[2] = static_cast<uint8_t>(band ? 160 : 40 + x);
      p[3] = 255;
    }
  }
  return plat::EncodePng(picture);
}

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The page as the view holds it, in UTF-8. A page that declares a GBK charset comes to the
// document converted (the bytes sent are GBK); a UTF-8 page may hold characters GBK lacks,
// which the painter draws as "?": the last paragraph has some.
std::string AdvertPage() {
  std::string gbk =
      plat::Utf8ToGbk(U8(u8"<html><head><meta charset=gb2312><title>广告</title><style>"
                         u8"body{margin:0;background:#fff8e0;font-size:12px} a{color:#0030c0}"
                         u8".hot{color:#e00000;font-weight:bold} td{padding:2px}</style></head>"
                         u8"<body><table width=200 cellspacing=0 border=1><tr><td colspan=2>"
                         u8"<a href='vrlnew:shop.example/buy.aspx'>"
                         u8"<img src='banner.png' width=180 height=40></a></td></tr>"));
  for (int i = 0; i < 6; ++i) {
    gbk += plat::Utf8ToGbk(
        "<tr><td><a href='vrlold:game.example/room.aspx?id=" + std::to_string(i) +
        U8(u8"'>进入房间</a></td><td class=hot>热门 ") + std::to_string(i * 7) + "</td></tr>");
  }
  gbk += plat::Utf8ToGbk(
      U8(u8"</table><p>本周活动：<b>双倍积分</b>，<font color=green>每日登录</font>送礼包。"
         u8"<a href='http://www.example/help.htm'>详情</a></p>"));
  std::string html = plat::GbkToUtf8(gbk);
  html += U8(u8"<p>UTF-8：한국어 ✓ — 汉字</p><ul>");
  for (int i = 0; i < 5; ++i)
    html += U8(u8"<li>公告 ") + std::to_string(i) + U8(u8" 更新内容</li>");
  return html + "</ul></body></html>";
}

struct ViewScene {
  ViewScene() : painter(canvas) {
    renderer.Create();
    canvas.Create(kWidth, kHeight, kNoColorKey, &renderer);
    const std::vector<uint8_t> banner = BannerPng();
    ok = painter.AddImage(kBanner, banner.data(), banner.size());
    ok = ok && document.Load(AdvertPage(), kBase);
    height = document.Layout(kWidth, kHeight);
  }
  // The view's redraw: the canvas cleared to white, the page drawn over it.
  void Draw(int scroll) {
    painter.FillBox({0, 0, kWidth, kHeight}, {255, 255, 255, 255});
    document.Draw(0, -scroll, {0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(canvas.GetPixels());
  }
  void Fill(uint32_t color) {
    canvas.SetFillColor(color);
    canvas.Clear();
    benchmark::DoNotOptimize(canvas.GetPixels());
  }

  CTextRenderer renderer;
  CCanvas canvas;
  CCanvasHtmlPainter painter;
  plat::HtmlDocument document{painter, nullptr};
  bool ok = false;
  int height = 0;
};

void BM_HtmlViewLayoutAndDraw_AdvertPage(benchmark::State& state) {
  ViewScene scene;
  if (!scene.ok) {
    state.SkipWithError("the page or its banner did not load");
    return;
  }
  uint32_t color = 0;
  RunPaired(
      state,
      [&] {
        scene.document.Layout(kWidth, kHeight);
        scene.Draw(0);
      },
      [&] { scene.Fill(++color & 0xFFFFFF); }, "view", "fill");
}
BENCHMARK(BM_HtmlViewLayoutAndDraw_AdvertPage);

void BM_HtmlViewScrolledDraw_AdvertPage(benchmark::State& state) {
  ViewScene scene;
  if (!scene.ok) {
    state.SkipWithError("the page or its banner did not load");
    return;
  }
  uint32_t color = 0;
  int scroll = 0;
  RunPaired(
      state,
      [&] {
        scroll = (scroll + 7) % std::max(1, scene.height - kHeight);
        scene.Draw(scroll);
      },
      [&] { scene.Fill(++color & 0xFFFFFF); }, "view", "fill");
  state.counters["page_height"] = scene.height;
}
BENCHMARK(BM_HtmlViewScrolledDraw_AdvertPage);

}  // namespace

BENCHMARK_MAIN();
