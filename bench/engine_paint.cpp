// The GDI paint module's present at 1920 x 1080 into an SDL window (dummy video driver):
// the batch's rectangles restored from the background, copied to the presentation surface
// and shown on the window, against memcpy of the same bytes once. Two cases: the whole
// surface, and a typical frame of a card game (a few cards and a text line moving: eight
// rectangles, about 5% of the surface). Counter "ratio" is present / memcpy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "bench/paired_timing.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/core/objmod/render_batch.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "platform/msg/message_core.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using benchpair::RunPaired;

struct PaintSetup {
  PaintSetup() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    hwnd = plat::CreateWindow([](plat::MSG& msg) { return plat::DefWindowProc(msg); });
    plat::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    ok = backend.Open(hwnd, options);
    plat::SetMainWindow(&backend);
    core.Start(hwnd);
    core.LoadModule(new CResourceModule, 1, 1);
    paint = new CGdiPaintModule;
    core.LoadModule(paint, 1, 1);
    paint->Resize(kWidth, kHeight);
    paint->Clear(0x00206020);
  }
  ~PaintSetup() {
    core.UnloadAllModules();
    backend.Close();
    plat::DestroyWindow(hwnd);
  }

  // One frame: the batch's rectangles presented, then the window's paint.
  void Present(const std::vector<RECT>& rects) {
    auto* batch = new RenderBatch(kWidth / 2, kHeight / 2, &item_pool);
    batch->rects = rects;
    core.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER_BATCH, reinterpret_cast<intptr_t>(batch),
                     0);
    core.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_REPAINT, 0, 0);
    plat::ValidateRect(hwnd, nullptr);
  }

  plat::HWND hwnd = plat::kNoWindow;
  plat::SdlWindowBackend backend;
  bool ok = false;
  CMemPool item_pool{sizeof(DrawItem), 16};
  GameCore core;
  CGdiPaintModule* paint = nullptr;
};

size_t RectBytes(const std::vector<RECT>& rects) {
  size_t bytes = 0;
  for (const RECT& r : rects)
    bytes += static_cast<size_t>(r.right - r.left) * (r.bottom - r.top) * 4;
  return bytes;
}

void RunPresent(benchmark::State& state, const std::vector<RECT>& rects) {
  PaintSetup setup;
  if (!setup.ok) {
    state.SkipWithError("no SDL window");
    return;
  }
  setup.Present({RECT{0, 0, kWidth, kHeight}});  // the first paint after a resize shows all
  const size_t bytes = RectBytes(rects);
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  RunPaired(
      state, [&] { setup.Present(rects); },
      [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
      },
      "present", "memcpy");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_FullPresentVsMemcpy(benchmark::State& state) {
  RunPresent(state, {RECT{0, 0, kWidth, kHeight}});
}

void BM_DirtyPresentVsMemcpy(benchmark::State& state) {
  std::vector<RECT> rects;
  for (int i = 0; i < 7; ++i) {  // cards of 80 x 110 along a hand
    rects.push_back(RECT{600 + i * 90, 800, 680 + i * 90, 910});
  }
  rects.push_back(RECT{100, 40, 900, 80});  // a chat line
  RunPresent(state, rects);
}

BENCHMARK(BM_FullPresentVsMemcpy)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_DirtyPresentVsMemcpy)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
