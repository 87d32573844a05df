// The game's table redrawn whole at 1280 x 800 in the middle of a trick, with the packages the
// build packs: the game view's felt, its 108 card sprites (four hands of 25 and a trick of 8
// played cards, two from each chair), its four boards with names, the clock, the
// score digits and the table buttons, the whole screen invalidated and composed through the
// paint module, against one blit of an image of the same area through the same module.
// Counter "ratio" is redraw / blit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "bench/paired_timing.h"
#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/digit_display.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "frame/tests/support/frame_test_app.h"
#include "game/app/vemo_app.h"
#include "game/board/vemo_player_board.h"
#include "game/sprite/vemo_card_sprite.h"
#include "game/view/vemo_table_view.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "rules/table_rules.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

class BenchApp : private FixedTestDisplay, public CVemoApp {
 public:
  CEntity* GetMainGameView() override { return view; }
  CEntity* view = nullptr;
};

// The game's sprite and board measuring the view's rectangle: there is no main window.
class BenchSprite : public CVemoCardSprite {
 protected:
  CardTable Table() override {
    CardTable t = CVemoCardSprite::Table();
    const RECT r = kittest::ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
};

class BenchBoard : public CVemoPlayerBoard {
 protected:
  BoardTable Table() override {
    BoardTable t = CVemoPlayerBoard::Table();
    const RECT r = kittest::ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
};

class BenchView : public CVemoTableView {
 protected:
  CCardSprite* NewCardSprite() override { return new BenchSprite; }
  CPlayerBoard* NewPlayerBoard() override { return new BenchBoard; }
  uint32_t PlaySound(const char*, int, const ObjectMessage*) override { return 1; }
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
    app.TableData().SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
    core.LoadModule(new CResourceModule, 1, 1);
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
    view = new BenchView;
    app.view = view;
    objects->AddObject(view, nullptr);
    view->SetRect({0, 0, kWidth, kHeight});
    for (int chair = 0; chair < 4; ++chair) {
      if (CPlayerBoard* board = view->GetChairBoard(chair)) board->ShowPlayer(chair);
    }
    for (int i = 0; i < 108; ++i) {
      CCardSprite* s = view->GetCard(i);
      const bool played = i >= 100;
      const int seat = played ? (i - 100) % 4 : i / 25;
      s->Reset();
      s->state = played ? CARD_STATE_PLAYED : CARD_STATE_HAND;
      s->chair = s->seat = seat;
      s->card = i;
      s->index = played ? (i - 100) / 4 : i % 25;
      s->rowCount = played ? 2 : 25;
      s->faceUp = seat == 0 || played ? 1 : 0;
      s->RedrawCard();
    }
    view->ShowTableButtons(1);
    view->GetClock()->SetValue(15);
    view->GetClock()->SetPosition(kWidth / 2, kHeight / 2);
    view->GetClock()->Show();
    view->GetPointDigits()->SetValue(85);
    view->GetPointDigits()->Show();
    view->DrawInfoPanel();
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
  ~TableSetup() {
    app.view = nullptr;
    core.UnloadAllModules();
  }

  BenchApp app;
  GameCore core;
  CObjectModule* objects = nullptr;
  CGdiPaintModule* paint = nullptr;
  CEngineObject* facade = nullptr;
  BenchView* view = nullptr;
  ImageRecord record;
  ImageInfo info;
  bool ok = false;
};

void BM_GameTableRedrawAgainstOneBlit(benchmark::State& state) {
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
BENCHMARK(BM_GameTableRedrawAgainstOneBlit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
