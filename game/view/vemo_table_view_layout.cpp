// The game's table view's layout and its entry to a table: where the buttons, digits and
// pictures stand in the view's rectangle, and what the boards and buttons show on entering.
#include "cardkit/board/player_board.h"
#include "cardkit/layout_properties.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "game/app/vemo_app.h"
#include "game/view/vemo_table_view.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"

namespace {

constexpr int kEdgeGap = 2;       // of the right-hand buttons to the view's right edge
constexpr int kAutoPlayLift = 5;  // of the auto-play button above the bottom edge
constexpr int kPickerLift = 16;   // of the pattern pickers' centres above the bottom edge
constexpr int kCheckResultX = 107, kCheckResultLift = 18;
constexpr int kAskCardViewX = 43, kAskCardViewLift = 20;
constexpr int kCallRowGap = 30;        // of the action buttons above the cards and the board
constexpr int kCallButtonSpread = 50;  // of the pass and call buttons from the centre

int Width(const CEntity* e) { return e != nullptr ? static_cast<int>(e->GetWidth()) : 0; }
int Height(const CEntity* e) { return e != nullptr ? static_cast<int>(e->GetHeight()) : 0; }

void Place(CEntity* e, int x, int y) {
  if (e == nullptr) return;
  e->SetPosition(x, y);
  e->Redraw();
}

}  // namespace

void CVemoTableView::RecalcLayout() {
  // The kit's layout: its settings, the sprites' sizes and places, the boards and hands, the
  // clock and the children the steps below leave where the kit puts them.
  CCardTableView::RecalcLayout();
  PlaceStartButtonAndSlogan();
  const RECT r = ViewRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int cx = r.left + w / 2, bottom = r.top + h;
  Place(felt_, cx, r.top + h / 2);
  for (CCardSprite* s : shownCards_) {
    s->UpdateSizeClass();
    s->RedrawCard();
  }
  if (extraCard_ != nullptr) {
    extraCard_->UpdateSizeClass();
    extraCard_->RedrawCard();
  }
  // The viewing buttons stacked over the auto-play button at the bottom-right corner.
  const int bw = Width(buttons_[kViewBottom]), bh = Height(buttons_[kViewBottom]);
  const int stackX = r.right - bw / 2 - kEdgeGap, autoY = bottom - bh / 2 - kAutoPlayLift;
  Place(buttons_[kAutoPlay], stackX, autoY);
  Place(buttons_[kViewScore], stackX, autoY - bh);
  Place(buttons_[kLastTrick], stackX, autoY - 2 * bh);
  Place(buttons_[kViewBottom], stackX, autoY - 3 * bh);
  // The pattern pickers in a row ending at the right edge.
  const int pw = Width(gameButtons_[kPick510K]);
  const int pickX = r.right - pw / 2 - kEdgeGap, pickY = bottom - kPickerLift;
  Place(gameButtons_[kPick510K], pickX, pickY);
  Place(gameButtons_[kPickTractors], pickX - pw, pickY);
  Place(gameButtons_[kPickTriples], pickX - 2 * pw, pickY);
  Place(buttons_[kCheckResult], r.left + kCheckResultX, bottom - kCheckResultLift);
  Place(buttons_[kAskViewCards], r.left + kAskCardViewX, bottom - kAskCardViewLift);
  Place(pointDigits_, r.right - kPointDigitsRight, r.top + kPointDigitsTop);
  // The phase buttons above the own hand.
  const int boardHeight = GetIntValue(PROP_SMALL_BOARD_HEIGHT);
  const int cardHeight = GetIntValue(PROP_CARD_HEIGHT);
  const int callY = bottom - boardHeight - kCallRowGap - Height(gameButtons_[kPassCall]) / 2;
  for (GameButton b : {kPassCall, kPassCounterCall}) {
    Place(gameButtons_[b], cx - kCallButtonSpread, callY);
  }
  for (GameButton b : {kCallTrump, kCounterCall}) {
    Place(gameButtons_[b], cx + kCallButtonSpread, callY);
  }
  for (GameButton b : {kReturnCards, kPayTribute, kReturnTribute})
    Place(gameButtons_[b], cx, callY);
  if (CImageButton* b = buttons_[kSetBottom]) {
    Place(b, cx, bottom - Height(b) / 2 - boardHeight - cardHeight - kCallRowGap);
  }
  Place(noCallPicture_, cx, r.top + h / 2);
  DrawInfoPanel();
  InvalidateAll();
}

void CVemoTableView::OnEnterTable() {
  for (int chair = 0; chair < kBoards; ++chair) {
    if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowPlayer(chair);
  }
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  if (CTableData* table = app->GetGameData()) table->SetStatus(TABLE_STATUS_RESULT);
  if (app->GetRunMode() == RUN_MODE_OFFLINE) {
    app->SetRuleOptions(app->GetRuleOptions() | RULE_OPT_CALL_TRUMP);
    if (CVemoTableData* table = GetTableData()) {
      table->GetTableState().head.ruleOptions |= RULE_OPT_CALL_TRUMP;
    }
  }
  RefreshActionButtons();
  DrawInfoPanel();
}

void CVemoTableView::OnTableInfo() {
  ShowSeatedBoards();
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  const bool seated = !IsLookOn();
  if (app->IsRoomOptionNoExitRequest() == 0 || app->IsRelaunched() != 0) {
    if (seated) {
      RefreshActionButtons();
      // With accompany play the client starts by itself and plays on auto-play.
      CVemoApp* game = GetVemoApp();
      if (game != nullptr && game->GetUsePeiDa() != 0) {
        OnStartGame();
        ToggleAutoPlay();
      }
    }
  } else if (seated) {
    ShowWaitingImage();  // only while no game runs
  }
  app->RefreshScorePage();
}
