// The in-table settings panel and the sound setting it applies.
#include "engine/core/canvas/image_sprite.h"
#include "engine/media/music/music_module.h"
#include "game/app/vemo_app.h"
#include "game/view/game_set_panel.h"
#include "game/view/vemo_table_view.h"

namespace {

// The music's name; the music is never on.
constexpr const char* kMusicName = "default";

}  // namespace

void CVemoTableView::CreateSetPanel() {
  if (setPanel_ != nullptr) return;
  setPanel_ = new CGameSetPanel;
  AddObject(setPanel_);
  Keep(setPanel_);
  setPanel_->Hide();
  setPanel_->Redraw();
}

void CVemoTableView::ToggleSetPanel() {
  if (setPanel_ == nullptr) return;
  if (setPanel_->IsShown() != 0) {
    setPanel_->Hide();
    setPanel_->Redraw();
    return;
  }
  CImageSprite* board = setPanel_->GetBoard();
  if (board == nullptr) return;
  if (!setPanelPlaced_) {
    // First shown in the middle of the table; where it is dragged it stays.
    const RECT r = ViewRect();
    board->MoveBy((r.left + r.right) / 2 - board->GetX(), (r.top + r.bottom) / 2 - board->GetY());
    setPanelPlaced_ = true;
  }
  board->SetZ(CGameSetPanel::kZ);
  setPanel_->Show();
  setPanel_->Redraw();
}

void CVemoTableView::ApplySoundSetting() {
  CMusicModule* music = GetMusicModule();
  if (music == nullptr) return;
  CVemoApp* app = GetVemoApp();
  const bool on = app != nullptr && app->IsSoundEffectOn() != 0;
  music->SetMuted(on ? 0 : 1);
  // A muted module unloads nothing: the music goes through an unmuted one.
  if (!on) music->SetMuted(0);
  music->UnloadByName(kMusicName);
  if (!on) music->SetMuted(1);
}
