// The game's table redrawn whole at 1280 x 800 in the middle of a trick, with the packages the
// build packs: the game view's felt, its 108 card sprites (four hands of 25 and a trick of 8),
// its four boards with names, the clock, the score digits and the table buttons, the whole
// screen invalidated and composed through the paint module, against one blit of an image of
// the same area through the same module. Counter "ratio" is redraw / blit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/paired_timing.h"
#include "game/tests/support/game_table_scene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

void BM_GameTableRedrawAgainstOneBlit(benchmark::State& state) {
  gametest::GameTableScene scene(VEMO_SKIN_DIR, kWidth, kHeight);
  if (!scene.ok()) {
    state.SkipWithError("the card and frame skins are not built");
    return;
  }
  scene.MidTrick();
  // The baseline's image: the composed table copied once.
  const uint32_t* composed = scene.Compose();
  ImageRecord record;
  record.frame_width = kWidth;
  record.frame_height = kHeight;
  record.frame_count = 1;
  record.pixel_bytes = kWidth * kHeight * 4;
  record.pixels = std::make_unique<uint8_t[]>(record.pixel_bytes);
  std::memcpy(record.pixels.get(), composed, record.pixel_bytes);
  if (!IsImageRecordConsistent(record)) {
    state.SkipWithError("the composed table makes no image");
    return;
  }
  ImageInfo info;
  info.record = &record;
  info.width = kWidth;
  info.height = kHeight;
  info.color_key = static_cast<int>(kNoColorKey);
  benchpair::RunPaired(
      state, [&] { scene.Compose(); },
      [&] { scene.facade->DrawImage(info, 0, 0, kWidth, kHeight, 0); }, "redraw", "blit");
}
BENCHMARK(BM_GameTableRedrawAgainstOneBlit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
