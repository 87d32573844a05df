// The user list refilled and redrawn for a full table of 8 players and 64 spectators with the
// chat package the build packs: FillRows (the rows rebuilt from the application's tables, the
// list resized, placed and its scroll bars ranged) and RedrawRows (every row's picture, the
// character images and the cells' texts), against drawing the same 72 row pictures on a canvas
// of the list's size. Counter "ratio" is fill and redraw / the row pictures alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/paired_timing.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "frame/app/platform_app.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/user_list.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

constexpr int kChairs = 8;

class BenchApp : public CPlatformApp {
 public:
  BenchApp() : CPlatformApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return kChairs; }
};

struct ListSetup {
  ListSetup() {
    core.LoadModule(new CResourceModule, 1, 1);
    objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
    auto* paint = new CGdiPaintModule;
    core.LoadModule(paint, 1, 1);
    paint->Resize(800, 600);
    facade = new CEngineObject;
    objects->AddObject(facade, nullptr);
    const std::string package = plat::Utf8ToGbk(VEMO_SKIN_DIR) + "/聊天框资源包.lmr";
    ok = facade->LoadResourcePackage(package.c_str()) > 0;
    block = facade->GetImageInfo(nullptr, "UserListBlock", 1);
    ok = ok && block.height > 0;
    if (!ok) return;
    char name[32];
    for (int chair = 0; chair < kChairs; ++chair) {
      SeatRecord& seat = app.Seat(chair);
      seat.userId = 100 + chair;
      seat.chair = chair;
      seat.score = 1000 * chair;
      seat.silver = 123456 * chair;
      std::snprintf(name, sizeof name, "玩家%d号", chair);
      plat::CopyField(seat.name, sizeof seat.name, name);
      plat::CopyField(seat.levelName, sizeof seat.levelName, "职业高手");
    }
    for (int i = 0; i < kLookOnCount; ++i) {
      LookOnRecord& look = app.LookOn(i);
      look.userId = 1000 + i;
      look.chair = i % kChairs;
      look.lookOn = 1;
      std::snprintf(name, sizeof name, "旁观者%d", i);
      plat::CopyField(look.name, sizeof look.name, name);
    }
    bar = new CUserListBar;
    objects->AddObject(bar, nullptr);
    for (const UserListColumn& column : CSubSystem::UserListColumns(true)) bar->AddColumn(column);
    bar->SetSize(300, 300);
    bar->SetPosition(400, 300);
    bar->Create();
    ok = bar->GetListCtrl() != nullptr;
    if (!ok) return;
    CCanvas* list = bar->GetListCtrl()->GetCanvas();
    baseline = facade->CreateCanvas(list->GetSurfaceWidth(), list->GetSurfaceHeight(), 0xFF00FF);
  }
  BenchApp app;
  GameCore core;
  CObjectModule* objects = nullptr;
  CEngineObject* facade = nullptr;
  CUserListBar* bar = nullptr;
  CCanvas* baseline = nullptr;
  ImageInfo block;
  bool ok = false;
};

void BM_FillAndRedrawAgainstRowPictures(benchmark::State& state) {
  ListSetup setup;
  if (!setup.ok) {
    state.SkipWithError("the chat package or the list is missing");
    return;
  }
  const int rows = kChairs + kLookOnCount;
  benchpair::RunPaired(
      state,
      [&] {
        setup.bar->FillRows();
        benchmark::DoNotOptimize(setup.bar->GetListCtrl()->GetRowCount());
      },
      [&] {
        CCanvas& c = *setup.baseline;
        c.Clear();
        const int width = c.GetSurfaceWidth();
        for (int i = 0; i < rows; ++i) {
          c.DrawImage(setup.block, 0, i * setup.block.height, width, setup.block.height, 0, 1.0);
        }
        c.Redraw();
        benchmark::DoNotOptimize(c.GetPixel(1, 1));
      },
      "fill_redraw", "row_pictures");
}
BENCHMARK(BM_FillAndRedrawAgainstRowPictures)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
