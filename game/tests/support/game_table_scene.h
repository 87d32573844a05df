// The game's table view in an engine of its own with the packages the build packs, for tests
// and benchmarks that draw it: its sprites and boards measure the view's rectangle (there is
// no main window to ask), its sounds are not played, and MidTrick() lays out a deal in the
// middle of a trick (four hands of 25 with the own one face up, a trick of 8, the boards with
// names, the clock, the score digits and the table buttons).
#pragma once

#include <string>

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

namespace gametest {

class MeasuredCardSprite : public CVemoCardSprite {
 protected:
  CardTable Table() override {
    CardTable t = CVemoCardSprite::Table();
    const RECT r = kittest::ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
};

class MeasuredBoard : public CVemoPlayerBoard {
 protected:
  BoardTable Table() override {
    BoardTable t = CVemoPlayerBoard::Table();
    const RECT r = kittest::ViewRectOf(*this);
    t.left = r.left, t.top = r.top, t.width = r.right - r.left, t.height = r.bottom - r.top;
    return t;
  }
};

class MeasuredTableView : public CVemoTableView {
 public:
  uint32_t PlaySound(const char*, int, const ObjectMessage*) override { return 1; }

 protected:
  CCardSprite* NewCardSprite() override { return new MeasuredCardSprite; }
  CPlayerBoard* NewPlayerBoard() override { return new MeasuredBoard; }
};

class SceneApp : private FixedTestDisplay, public CVemoApp {
 public:
  CEntity* GetMainGameView() override { return view; }
  CEntity* view = nullptr;
};

class GameTableScene {
 public:
  // The engine at width x height with "frame.lmr" and "common.lmr" from skin_dir; ok() tells
  // whether both loaded and the view was made over the whole screen.
  GameTableScene(const char* skin_dir, int width, int height) : width_(width), height_(height) {
    const char* names[] = {"牌友甲", "牌友乙", "牌友丙", "牌友丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app.Seat(chair).userId = 1000 + chair;
      plat::CopyField(app.Seat(chair).name, sizeof app.Seat(chair).name, names[chair]);
    }
    app.Table().playerCount = 4;
    app.SetChairNO(0);
    core.LoadModule(new CResourceModule, 1, 1);
    objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
    paint = new CGdiPaintModule;
    core.LoadModule(paint, 1, 1);
    paint->Resize(width, height);
    objects->SetViewCenter(width / 2, height / 2);
    objects->SetViewSize(width, height);
    facade = new CEngineObject;
    objects->AddObject(facade, nullptr);
    ok_ = true;
    for (const char* package : {"frame.lmr", "common.lmr"}) {
      const std::string path = plat::Utf8ToGbk(std::string(skin_dir) + "/" + package);
      ok_ = facade->LoadResourcePackage(path.c_str()) > 0 && ok_;
    }
    if (!ok_) return;
    view = new MeasuredTableView;
    app.view = view;
    objects->AddObject(view, nullptr);
    view->SetRect({0, 0, width, height});
  }
  ~GameTableScene() {
    app.view = nullptr;
    core.UnloadAllModules();
  }

  bool ok() const { return ok_; }

  void MidTrick() {
    app.TableData().SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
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
    view->GetClock()->SetPosition(width_ / 2, height_ / 2);
    view->GetClock()->Show();
    view->GetPointDigits()->SetValue(85);
    view->GetPointDigits()->Show();
    view->DrawInfoPanel();
  }

  // Everything invalidated and composed.
  const uint32_t* Compose() {
    objects->InvalidateAll();
    objects->Render();
    return paint->GetCompositionPixels();
  }

  SceneApp app;
  GameCore core;
  CObjectModule* objects = nullptr;
  CGdiPaintModule* paint = nullptr;
  CEngineObject* facade = nullptr;
  MeasuredTableView* view = nullptr;

 private:
  int width_, height_;
  bool ok_ = false;
};

}  // namespace gametest
