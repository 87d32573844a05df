// Chat lines appended to a rich text box (markup parse, layout and trimming to the default
// 1000-line limit): 10 000 lines against 1 000 lines, run in turn in each iteration. Linear
// cost gives "ratio" 10 and "per_line_ratio" 1; trimming that rescanned the content, or a
// layout that placed old lines again, would grow them with the line count.
//
// A full redraw of a 300 x 400 view of about 600 glyphs (every glyph rendered) against the
// cached redraw of the same view, which blits every glyph's pixels from the previous frame:
// "ratio" is what the cache saves while scrolling.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"

namespace {

constexpr int kLines = 10000;
constexpr int kBaselineLines = 1000;

// Chat and notice lines as the program writes them.
std::vector<std::string> MakeLines(int count) {
  std::vector<std::string> lines;
  char line[256];
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) {
      std::snprintf(line, sizeof line,
                    " <z=vr系统通知> <c=255>玩家%d<>从保险箱中取出<c=255>%d<>两银子, "
                    "现有<c=255>%d<>两银子 \r\n",
                    i, i * 7, i * 13);
    } else if (i % 3 == 1) {
      std::snprintf(line, sizeof line, " <c=%d>玩家%d<c=0>我说: 第%d句话，大家好！<><>\r\n",
                    i & 0xFFFFFF, i, i);
    } else {
      std::snprintf(line, sizeof line,
                    " 欢迎来到 <s=180,c=%d,e=b>房间%d\r\n<> 您的位置：第%d桌\r\n", i, i, i % 100);
    }
    lines.push_back(line);
  }
  return lines;
}

void AppendAll(const std::vector<std::string>& lines, int count) {
  CRichTextBox box;
  box.Resize(260, 300);
  for (int i = 0; i < count; ++i) box.AppendText(lines[i].c_str());
  benchmark::DoNotOptimize(box.GetNodeCount());
}

void BM_ChatLinesLinear(benchmark::State& state) {
  const std::vector<std::string> lines = MakeLines(kLines);
  benchpair::RunPaired(
      state, [&] { AppendAll(lines, kLines); }, [&] { AppendAll(lines, kBaselineLines); },
      "lines10000", "lines1000");
  state.counters["per_line_ratio"] =
      state.counters["ratio"] * kBaselineLines / static_cast<double>(kLines);
}
BENCHMARK(BM_ChatLinesLinear)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A 300 x 400 box over the resource, paint and object modules.
struct RedrawScene {
  RedrawScene() {
    core.LoadModule(new CResourceModule, 1, 1);
    core.LoadModule(new CGdiPaintModule, 1, 1);
    objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
    box = new CRichTextBox;
    objects->AddObject(box, nullptr);
    box->Create(300, 400, CRichTextBox::kInitialFlags & ~RTB_AUTOSCROLL, 0);
    box->SetPosition(150, 200);
    // 20 lines of 30 glyphs, half of them two-byte characters.
    std::string text;
    for (int line = 0; line < 20; ++line) {
      for (int i = 0; i < 15; ++i) text += (i % 3 == 0) ? "字" : (i % 3 == 1) ? "ab" : "文";
      text += "\r\n";
    }
    box->AppendText(text.c_str());
    box->ScrollToTop();
    box->Redraw(0);
  }
  GameCore core;
  CObjectModule* objects = nullptr;
  CRichTextBox* box = nullptr;
};

void BM_RedrawFullAgainstCached(benchmark::State& state) {
  RedrawScene scene;
  benchpair::RunPaired(
      state, [&] { scene.box->Redraw(0); }, [&] { scene.box->Redraw(1); }, "full", "cached");
}
BENCHMARK(BM_RedrawFullAgainstCached)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
