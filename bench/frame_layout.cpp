// The GameFrame's layout at 1920 x 1080 with the frame skin the build packs: RecalcLayout,
// which lays out the two children and redraws the table background (the felt tiled over the
// screen, the table's light and corners) and the frame (title bar, borders), against one
// full-screen blit of the same felt already tiled into a 1920 x 1080 image. Counter "ratio"
// is layout / blit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/ui_container.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "frame/gameframe/game_frame.h"
#include "platform/text/gbk.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class Area : public CUIContainer {};

class BenchFrame : public CGameFrame {
 public:
  void CreateChildPanels() override {
    auto* view = new Area;
    auto* panel = new Area;
    AddObject(view);
    AddObject(panel);
    AttachMainGame(view);
    AttachSubSystem(panel);
  }
};

struct LayoutSetup {
  LayoutSetup() {
    auto* resources = new CResourceModule;
    core.LoadModule(resources, 1, 1);
    objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
    paint = new CGdiPaintModule;
    core.LoadModule(paint, 1, 1);
    paint->Resize(kWidth, kHeight);
    objects->SetViewCenter(kWidth / 2, kHeight / 2);
    objects->SetViewSize(kWidth, kHeight);
    facade = new CEngineObject;
    objects->AddObject(facade, nullptr);
    const std::string package = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/frame.lmr");
    ok = facade->LoadResourcePackage(package.c_str()) > 0;
    frame = new BenchFrame;
    objects->AddObject(frame, nullptr);
    // The baseline's image: the felt tiled over the whole screen once.
    const ImageInfo felt = facade->GetImageInfo(nullptr, "TablePatten", 0);
    ok = ok && felt.width > 0 && felt.height > 0;
    if (!ok) return;
    for (int y = 0; y < kHeight; y += felt.height) {
      for (int x = 0; x < kWidth; x += felt.width) {
        facade->DrawImage(felt, x, y, felt.width, felt.height, 0);
      }
    }
    const uint32_t* background = paint->GetBackgroundPixels();
    tiled.assign(background, background + size_t{kWidth} * kHeight);
    tiledRecord.frame_width = kWidth;
    tiledRecord.frame_height = kHeight;
    tiledRecord.frame_count = 1;
    tiledRecord.pixel_bytes = kWidth * kHeight * 4;
    tiledRecord.pixels = std::make_unique<uint8_t[]>(tiledRecord.pixel_bytes);
    std::memcpy(tiledRecord.pixels.get(), tiled.data(), tiledRecord.pixel_bytes);
    ok = IsImageRecordConsistent(tiledRecord);
    tiledInfo.record = &tiledRecord;
    tiledInfo.width = kWidth;
    tiledInfo.height = kHeight;
    tiledInfo.color_key = static_cast<int>(kNoColorKey);
  }
  ~LayoutSetup() { core.UnloadAllModules(); }

  GameCore core;
  CObjectModule* objects = nullptr;
  CGdiPaintModule* paint = nullptr;
  CEngineObject* facade = nullptr;
  BenchFrame* frame = nullptr;
  std::vector<uint32_t> tiled;
  ImageRecord tiledRecord;
  ImageInfo tiledInfo;
  bool ok = false;
};

void BM_LayoutAgainstOneBlit(benchmark::State& state) {
  LayoutSetup setup;
  if (!setup.ok) {
    state.SkipWithError("the frame skin is not built");
    return;
  }
  benchpair::RunPaired(
      state, [&] { setup.frame->RecalcLayout(); },
      [&] { setup.facade->DrawImage(setup.tiledInfo, 0, 0, kWidth, kHeight, 0); }, "layout",
      "blit");
}
BENCHMARK(BM_LayoutAgainstOneBlit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
