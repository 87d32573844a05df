// 10 000 chat and notice lines appended to the chat box (font reset, the game's markup
// parser, layout, trimming to the 1000-line limit, scrolling to the bottom) against the same
// markup appended to an engine rich text box of the chat's style: "ratio" is what the game's
// dialect and the chat box cost over the engine's own append.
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
#include "frame/panels/chat_box.h"
#include "frame/panels/game_rich_text.h"

namespace {

constexpr int kLines = 10000;

// Chat and notice lines as the frame writes them.
std::vector<std::string> MakeLines() {
  std::vector<std::string> lines;
  char line[256];
  for (int i = 0; i < kLines; ++i) {
    switch (i % 4) {
      case 0:
        std::snprintf(line, sizeof line,
                      " <z=vr系统通知> <c=255>玩家%d<>从保险箱中取出<c=255>%d<>两银子, "
                      "现有<c=255>%d<>两银子 \r\n",
                      i, i * 7, i * 13);
        break;
      case 1:
        std::snprintf(line, sizeof line, " <c=16711680>玩家%d说: <c=8421504>第%d句话，大家好！\n",
                      i, i);
        break;
      case 2:
        std::snprintf(line, sizeof line, " <m=vrAzurin><c=32768>我说: <c=255,e=b,s=240>管理员%d",
                      i);
        break;
      default:
        std::snprintf(line, sizeof line,
                      " 欢迎来到 <s=180,c=%d,e=b>房间%d\r\n<> 您的位置：第%d桌\r\n", i, i, i % 100);
    }
    lines.push_back(line);
  }
  return lines;
}

struct Scene {
  Scene() {
    core.LoadModule(new CResourceModule, 1, 1);
    core.LoadModule(new CGdiPaintModule, 1, 1);
    objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
  }
  GameCore core;
  CObjectModule* objects = nullptr;
};

void BM_ChatBoxAgainstEngineBox(benchmark::State& state) {
  Scene scene;
  const std::vector<std::string> lines = MakeLines();
  benchpair::RunPaired(
      state,
      [&] {
        auto* box = new CChatBox;
        scene.objects->AddObject(box, nullptr);
        box->SetSize(260, 300);
        box->Layout();
        for (const std::string& line : lines) box->AppendText(line.c_str());
        benchmark::DoNotOptimize(box->GetView()->GetNodeCount());
        scene.objects->RemoveObject(box->GetId());
      },
      [&] {
        auto* box = new CRichTextBox;
        scene.objects->AddObject(box, nullptr);
        box->Create(248, 293, CChatBox::kViewFlags, CChatBox::kViewExtra);
        box->SetFontSize(CChatBox::kFontSize);
        box->SetMaxFontSize(CChatBox::kMaxFontSize);
        for (const std::string& line : lines) box->AppendText(line.c_str());
        benchmark::DoNotOptimize(box->GetNodeCount());
        scene.objects->RemoveObject(box->GetId());
      },
      "chat_box", "engine_box");
}
BENCHMARK(BM_ChatBoxAgainstEngineBox)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
