// The game's table view's table buttons: which of them a seated player, a spectator and a
// replay see, the own turn's throw and hint buttons and where they stand, and the start button
// with the slogan below it.
#include <initializer_list>

#include "cardkit/board/player_board.h"
#include "cardkit/layout_properties.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "engine/media/util/client_util.h"
#include "frame/app/platform_app.h"
#include "game/app/vemo_app.h"
#include "game/data/vemo_table_data.h"
#include "game/view/vemo_table_view.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

constexpr const char* kCardCounterButton = "btn_Cardmaster";
constexpr int kPlayRowGap = 30;       // of the throw and hint buttons above the cards and board
constexpr int kPlaySpread = 41;       // of the throw and hint buttons from the centre
constexpr int kPortraitStartX = 166;  // of the start button right of the centre by a portrait
constexpr int kPortraitStartLift = 135;
constexpr int kSloganGap = 46;

int Height(const CEntity* e) { return e != nullptr ? static_cast<int>(e->GetHeight()) : 0; }

// Trick play: the play bit without the bidding, calling or burying bits.
bool IsTrickPlay(int status) {
  return (status & TABLE_STATUS_PLAY) != 0 &&
         (status & (TABLE_STATUS_BIDDING | TABLE_STATUS_CALL_TRUMP | TABLE_STATUS_BURY_BOTTOM)) ==
             0;
}

// The trick's first chair in the deal state, -1 while it has no lead (or no table).
int LeadChair(void* deal) {
  return deal != nullptr ? static_cast<DealState*>(deal)->trickChairs[0] : -1;
}

// Where the throw and hint buttons stand: the centre, the row's y and whether the trick has a
// lead.
struct PlayRow {
  int centre, y;
  bool led;
};

PlayRow PlayRowOf(CEngineObject& view, const RECT& r, const CEntity* throw_button, void* deal) {
  const int y = r.bottom - view.GetIntValue(PROP_CARD_HEIGHT) -
                view.GetIntValue(PROP_SMALL_BOARD_HEIGHT) - kPlayRowGap - Height(throw_button) / 2;
  return {r.left + (r.right - r.left) / 2, y, LeadChair(deal) != -1};
}

}  // namespace

void CVemoTableView::ShowTableButtons(int show) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsReplayMode() != 0) return;
  CVemoTableData* table = GetTableData();
  if (IsLookOn()) {
    const bool seen = table != nullptr && table->IsGameRunning() != 0 && IsOwnHandVisible() != 0;
    ShowIf(buttons_[kAskViewCards], !seen && show != 0);
    return;
  }
  ShowIf(buttons_[kCheckResult], true);
  if (show == 0) {
    for (CEntity* e :
         {static_cast<CEntity*>(buttons_[kViewBottom]), static_cast<CEntity*>(buttons_[kLastTrick]),
          static_cast<CEntity*>(buttons_[kViewScore]),
          static_cast<CEntity*>(gameButtons_[kPickTriples]),
          static_cast<CEntity*>(gameButtons_[kPickTractors]),
          static_cast<CEntity*>(gameButtons_[kPick510K]),
          static_cast<CEntity*>(buttons_[kAutoPlay]), static_cast<CEntity*>(buttons_[kCheckResult]),
          static_cast<CEntity*>(FindActionButton(kCardCounterButton))}) {
      ShowIf(e, false);
    }
    return;
  }
  if (table == nullptr || table->IsPlaying() == 0) return;
  const int trump = table->GetTrumpSuit();
  if (table->GetBanker() == OwnChair() && trump >= 0 && trump <= 3) {
    ShowIf(buttons_[kViewBottom], true);
  }
  for (Button b : {kLastTrick, kViewScore, kAutoPlay}) ShowIf(buttons_[b], true);
  if (app->IsCardCounterEnabled() != 0) ShowIf(FindActionButton(kCardCounterButton), true);
}

void CVemoTableView::RefreshActionButtons() {
  CPlatformApp* app = GetPlatformApp();
  CVemoTableData* table = GetTableData();
  if (app == nullptr || table == nullptr || app->IsReplayMode() != 0 || IsLookOn()) return;
  if (table->GetCurrentChair() == OwnChair()) FlashMainWndIfInactive();
  const int status = table->GetStatus();
  if ((status & TABLE_STATUS_RESULT) != 0) {
    ShowStartButton();
    return;
  }
  if (!IsTrickPlay(status)) return;
  ShowThrowButton();
  CVemoApp* game = GetVemoApp();
  if (game != nullptr && game->GetHaveRemindBtn() != 0) ShowRemindButton();
}

void CVemoTableView::ShowThrowButton() {
  CImageButton* button = buttons_[kThrow];
  CVemoTableData* table = GetTableData();
  if (button == nullptr || table == nullptr || table->GetCurrentChair() != OwnChair()) return;
  button->Enable(0);
  button->Show();
  UpdateThrowButton();
  if (LeadChair(GetDealState()) == -1) CollectPlayedCards(-1);
  PlaceThrowButton();
}

void CVemoTableView::ShowRemindButton() {
  CImageButton* button = buttons_[kRemind];
  CVemoTableData* table = GetTableData();
  if (button == nullptr || table == nullptr || LeadChair(GetDealState()) == -1 ||
      table->GetCurrentChair() != OwnChair()) {
    return;
  }
  button->Enable(1);
  button->Show();
  PlaceRemindButton();
}

void CVemoTableView::PlaceThrowButton() {
  CImageButton* button = buttons_[kThrow];
  if (button == nullptr) return;
  const PlayRow row = PlayRowOf(*this, ViewRect(), button, GetDealState());
  CVemoApp* game = GetVemoApp();
  const bool remind = game != nullptr && game->GetHaveRemindBtn() != 0;
  button->SetPosition(row.led && remind ? row.centre + kPlaySpread : row.centre, row.y);
  button->Redraw();
}

void CVemoTableView::PlaceRemindButton() {
  CImageButton* button = buttons_[kRemind];
  if (button == nullptr) return;
  const PlayRow row = PlayRowOf(*this, ViewRect(), buttons_[kThrow], GetDealState());
  button->SetPosition(row.led ? row.centre - kPlaySpread : row.centre, row.y);
  button->Redraw();
}

void CVemoTableView::PlaceStartButtonAndSlogan() {
  const RECT r = ViewRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  CImageButton* start = buttons_[kStart];
  int x = r.left + w / 2, y = r.top + 3 * h / 4;
  if (boards_[0] != nullptr && boards_[0]->IsPortraitShown() != 0) {
    x = r.left + w / 2 + kPortraitStartX;
    y = r.bottom - smallBoardHeight_ - kPortraitStartLift;
  }
  if (start != nullptr) {
    start->SetPosition(x, y);
    start->Redraw();
  }
  if (slogan_ != nullptr) {
    const int d = static_cast<int>((Height(start) + kSloganGap) * 0.5);
    slogan_->SetPosition(x, y + d);
    slogan_->Redraw();
  }
}

void CVemoTableView::ShowStartButton() {
  CImageButton* start = buttons_[kStart];
  if (start == nullptr) return;
  PlaceStartButtonAndSlogan();
  start->Show();
  start->Redraw();
  ShowSlogan();
  StartIdleTimer();
}

void CVemoTableView::ShowSlogan() {
  if (slogan_ == nullptr) return;
  PlaceStartButtonAndSlogan();
  slogan_->Show();
  slogan_->Redraw();
}
