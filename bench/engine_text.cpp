// The text renderer against SDL_ttf, the same text in the same font file at the same size,
// both with warm glyph caches, each drawing onto a 32-bit surface:
//   Line        a 40-character GBK line at 12 pixels
//   Paragraph   a 400-character paragraph wrapped into 20 lines of 240 pixels at 12 pixels
//   LatinLine   40 ASCII characters at 12 pixels, for scale: SDL_ttf's glyph cache (256
//               slots by glyph index) keeps these, while 40 different Chinese characters
//               collide in it and are rasterised again on every call
// SDL_ttf renders a surface of its own and blits it (proportional layout, its own wrapping);
// the renderer lays out fixed-width cells straight into the target. Only the times compare.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/text/text_renderer.h"
#include "platform/font/font_lookup.h"
#include "platform/text/gbk.h"

namespace {

constexpr int kSize = 12;
constexpr int kWrapWidth = 240;
// 40 two-byte characters.
constexpr const char* kLine =
    "游戏还没有结束现在退出要扣你分确定退出吗断线了请尽快重入房间续玩您的位置东南西北";

constexpr const char* kLatinLine = "The quick brown fox jumps over the dog!!";

std::string Paragraph() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += kLine;
  return text;
}

TextStyle Style() {
  TextStyle style;
  std::snprintf(style.face, sizeof style.face, "%s", "宋体");
  style.size = kSize;
  style.weight = 400;
  style.wrap = 1;
  style.alpha = 255;
  return style;
}

struct Target {
  Target(int w, int h) : width(w), height(h), words(size_t(w) * h, 0xFFFFFFFF) {}
  int width, height;
  std::vector<uint32_t> words;
};

void DrawWithRenderer(benchmark::State& state, const std::string& text, int width, int height) {
  if (std::strlen(kLine) != 80) return state.SkipWithError("the line is not 40 GBK characters");
  CTextRenderer renderer;
  renderer.Create();
  renderer.SetStyle(Style());
  Target target(width, height);
  auto* pixels = reinterpret_cast<uint8_t*>(target.words.data());
  renderer.DrawTaggedText(pixels, width, height, 0, 0, text.c_str());  // warms the cache
  for (auto _ : state) {
    renderer.DrawTaggedText(pixels, width, height, 0, 0, text.c_str());
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = renderer.MeasureTaggedText(width, text.c_str()) / kSize;
}

struct TtfFont {
  TtfFont() {
    const std::optional<plat::FontFile> file =
        plat::FindFontFile(plat::FontFamilyFor(reinterpret_cast<const char*>(u8"宋体")));
    if (!file || TTF_Init() != 0) return;
    font = TTF_OpenFontIndex(file->path.c_str(), kSize, file->index);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  ~TtfFont() {
    if (font) TTF_CloseFont(font);
    TTF_Quit();
  }
  TTF_Font* font = nullptr;
};

void DrawWithSdlTtf(benchmark::State& state, const std::string& gbk, int width, int height,
                    bool wrapped) {
  TtfFont ttf;
  if (!ttf.font) return state.SkipWithError("SDL_ttf cannot open the CJK font");
  const std::string utf8 = plat::GbkToUtf8(gbk);
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(target, nullptr, 0xFFFFFFFF);
  const SDL_Color black{0, 0, 0, 255};
  auto draw = [&] {
    SDL_Surface* text =
        wrapped ? TTF_RenderUTF8_Blended_Wrapped(ttf.font, utf8.c_str(), black, kWrapWidth)
                : TTF_RenderUTF8_Blended(ttf.font, utf8.c_str(), black);
    const int h = text ? text->h : 0;
    if (text) SDL_BlitSurface(text, nullptr, target, nullptr);
    SDL_FreeSurface(text);
    return h;
  };
  const int rows = draw();  // warms the cache
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw());
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = rows / TTF_FontLineSkip(ttf.font);
  SDL_FreeSurface(target);
}

void BM_Line_Vemo(benchmark::State& state) { DrawWithRenderer(state, kLine, 512, 16); }
void BM_Line_SdlTtf(benchmark::State& state) { DrawWithSdlTtf(state, kLine, 512, 16, false); }
void BM_Paragraph_Vemo(benchmark::State& state) {
  DrawWithRenderer(state, Paragraph(), kWrapWidth, 20 * kSize + 8);
}
void BM_Paragraph_SdlTtf(benchmark::State& state) {
  DrawWithSdlTtf(state, Paragraph(), kWrapWidth, 20 * 16 + 8, true);
}

void BM_LatinLine_Vemo(benchmark::State& state) { DrawWithRenderer(state, kLatinLine, 512, 16); }
void BM_LatinLine_SdlTtf(benchmark::State& state) {
  DrawWithSdlTtf(state, kLatinLine, 512, 16, false);
}

BENCHMARK(BM_Line_Vemo);
BENCHMARK(BM_Line_SdlTtf);
BENCHMARK(BM_Paragraph_Vemo);
BENCHMARK(BM_Paragraph_SdlTtf);
BENCHMARK(BM_LatinLine_Vemo);
BENCHMARK(BM_LatinLine_SdlTtf);

}  // namespace

BENCHMARK_MAIN();
