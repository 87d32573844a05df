// The card table redrawn whole at 1280 x 800 with the card and frame packages the build packs:
// the view's 108 card sprites (four hands of 25 and a trick of 8), its four boards with names
// and its clock, the whole screen invalidated and composed through the paint module, against
// one blit of an image of the same area through the same module. Counter "ratio" is
// redraw / blit. The second benchmark times one engine frame (30 ms on a fake clock, the whole
// screen invalidated) while a full trick flies: each chair's two cards leave its hand through
// the view's own play handling; a trick that has landed is dealt back and played again
// outside the timed part.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "cardkit/app/card_game_app.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/digit_display.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

class BenchApp : private FixedTestDisplay, public CCardGameApp {
 public:
  BenchApp() : CCardGameApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return 4; }
};

struct TableSetup {
  TableSetup() {
    const char* names[] = {"牌友甲", "牌友乙", "牌友丙", "牌友丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app.Seat(chair).userId = 1000 + chair;
      plat::CopyField(app.Seat(chair).name, sizeof app.Seat(chair).name, names[chair]);
    }
    app.Table().playerCount = 4;
    app.SetChairNO(0);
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
    ok = true;
    for (const char* package : {"frame.lmr", "common.lmr"}) {
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/" + package);
      ok = facade->LoadResourcePackage(path.c_str()) > 0 && ok;
    }
    if (!ok) return;
    view = new kittest::ScriptedTableView;
    objects->AddObject(view, nullptr);
    view->SetRect({0, 0, kWidth, kHeight});
    for (int chair = 0; chair < 4; ++chair) {
      if (CPlayerBoard* board = view->GetChairBoard(chair)) board->ShowPlayer(chair);
    }
    for (int i = 0; i < 108; ++i) {
      CCardSprite* s = view->GetCard(i);
      const int seat = i < 100 ? i / 25 : (i - 100) % 4;
      s->Reset();
      s->state = i < 100 ? CARD_STATE_HAND : CARD_STATE_PLAYED;
      s->chair = s->seat = seat;
      s->card = i;
      s->index = i < 100 ? i % 25 : (i - 100) / 4;
      s->rowCount = i < 100 ? 25 : 2;
      s->faceUp = seat == 0 || i >= 100 ? 1 : 0;
      s->RedrawCard();
    }
    view->GetClock()->SetValue(15);
    view->GetClock()->SetPosition(kWidth / 2, kHeight / 2);
    view->GetClock()->Show();
    // The baseline's image: the composed table copied once.
    objects->InvalidateAll();
    objects->Render();
    const uint32_t* composed = paint->GetCompositionPixels();
    record.frame_width = kWidth;
    record.frame_height = kHeight;
    record.frame_count = 1;
    record.pixel_bytes = kWidth * kHeight * 4;
    record.pixels = std::make_unique<uint8_t[]>(record.pixel_bytes);
    std::memcpy(record.pixels.get(), composed, record.pixel_bytes);
    ok = IsImageRecordConsistent(record);
    info.record = &record;
    info.width = kWidth;
    info.height = kHeight;
    info.color_key = static_cast<int>(kNoColorKey);
  }
  ~TableSetup() { core.UnloadAllModules(); }

  // Four hands of 25 and no trick.
  void DealHands() {
    for (int i = 0; i < 108; ++i) {
      CCardSprite* s = view->GetCard(i);
      s->Reset();
      if (i < 100) {
        s->state = CARD_STATE_HAND;
        s->chair = s->seat = i / 25;
        s->card = i;
        s->index = i % 25;
        s->rowCount = 25;
        s->faceUp = i / 25 == 0 ? 1 : 0;
      }
      s->RedrawCard();
    }
    for (int chair = 0; chair < 4; ++chair) view->LayoutHand(chair);
  }
  // Each chair plays its first two cards: eight cards in flight.
  void PlayTrick() {
    for (int chair = 0; chair < 4; ++chair) {
      PlayRecord play_record{};
      play_record.chair = chair;
      play_record.nextChair = (chair + 3) % 4;
      play_record.play.type = 1;
      play_record.play.cardCount = 2;
      play_record.play.cards[0] = chair * 25;
      play_record.play.cards[1] = chair * 25 + 1;
      view->OnCardsPlayed(&play_record);
    }
  }
  bool TrickMoving() const {
    for (int i = 0; i < 100; ++i) {
      if (view->GetCard(i)->moving != 0) return true;
    }
    return false;
  }

  BenchApp app;
  GameCore core;
  CObjectModule* objects = nullptr;
  CGdiPaintModule* paint = nullptr;
  CEngineObject* facade = nullptr;
  kittest::ScriptedTableView* view = nullptr;
  ImageRecord record;
  ImageInfo info;
  bool ok = false;
};

void BM_TableRedrawAgainstOneBlit(benchmark::State& state) {
  TableSetup setup;
  if (!setup.ok) {
    state.SkipWithError("the card and frame skins are not built");
    return;
  }
  benchpair::RunPaired(
      state,
      [&] {
        setup.objects->InvalidateAll();
        setup.objects->Render();
      },
      [&] { setup.facade->DrawImage(setup.info, 0, 0, kWidth, kHeight, 0); }, "redraw", "blit");
}
BENCHMARK(BM_TableRedrawAgainstOneBlit)->Unit(benchmark::kMicrosecond);

// The fake clock first: the core's clock reads it.
struct FlightSetup {
  plat::FakeClock clock{1000};
  TableSetup table;
};

void BM_TrickInFlightFrameAgainstOneBlit(benchmark::State& state) {
  FlightSetup setup;
  TableSetup& t = setup.table;
  if (!t.ok) {
    state.SkipWithError("the card and frame skins are not built");
    return;
  }
  int64_t subject_ns = 0, baseline_ns = 0;
  int64_t frames_in_flight = 0;
  for (auto _ : state) {
    if (!t.TrickMoving()) {
      state.PauseTiming();
      t.DealHands();
      t.PlayTrick();
      t.view->calls.clear();  // the test view logs its hooks
      t.view->sounds.clear();
      state.ResumeTiming();
    }
    const int64_t t0 = benchpair::NowNs();
    setup.clock.Advance(30);
    t.objects->InvalidateAll();
    t.core.Run();
    const int64_t t1 = benchpair::NowNs();
    t.facade->DrawImage(t.info, 0, 0, kWidth, kHeight, 0);
    const int64_t t2 = benchpair::NowNs();
    subject_ns += t1 - t0;
    baseline_ns += t2 - t1;
    frames_in_flight += t.TrickMoving() ? 1 : 0;
  }
  benchpair::ReportPaired(state, subject_ns, baseline_ns, "frame", "blit");
  state.counters["in_flight"] =
      static_cast<double>(frames_in_flight) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrickInFlightFrameAgainstOneBlit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
