// The card-table view between rounds: the round's start with its chat header, the restore
// after entering a running table, and the reset for the next game.
#include <cstdio>
#include <string>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/number_to_chinese.h"
#include "cardkit/view/card_table_view.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/message_relay.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/match_texts.h"
#include "frame/panels/advert_bar.h"
#include "rules/table_data.h"

namespace {

// The header prints this with %d, so the markup receives 16711680, not the hexadecimal form.
constexpr int kHeaderColor = 0xFF0000;
constexpr int kKnockoutColor = 255;
constexpr const char* kAdvertBarName = "AdvertBar";
constexpr const char* kAdvertRankingItem = "刷新排名";

}  // namespace

// Writes the chat header, then clears the last round, draws the panel and starts the shuffle.
// Without table data or in a replay the header is left out, but the round still starts.
void CCardTableView::OnRoundStart() {
  if (slogan_ != nullptr) slogan_->Hide();
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  // Stays 0 outside match mode. A match whose round number is 0 therefore falls through to the
  // ordinary table and game header.
  const int knockout = app != nullptr && app->IsMatchMode() != 0 ? match::WashoutRound(*app) : 0;
  if (app != nullptr && table != nullptr && app->IsReplayMode() == 0 && knockout > 0) {
    const std::string text = " <c=" + std::to_string(kKnockoutColor) + "><size=16>淘汰赛第" +
                             NumberToChinese(knockout) + "轮\r\n";
    app->AddChatNotice(text.c_str());
  } else if (app != nullptr && table != nullptr && app->IsReplayMode() == 0) {
    char text[256];
    std::snprintf(text, sizeof text, "\r\n<c=%d><size=16><第%d桌,第%d局>\r\n", kHeaderColor,
                  app->GetTableNO(), table->GetGameNumber());
    app->AddChatNotice(text);
    // Silver rooms show the multiplier as the base stake, other rooms the base score. The buffer
    // can be reused because the first notice has already been handed over.
    if (app->IsSilverRoom() != 0) {
      std::snprintf(text, sizeof text, "\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n",
                    table->GetGameNumber(), table->GetMultiplier());
    } else {
      std::snprintf(text, sizeof text, "\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n",
                    table->GetGameNumber(), table->GetBaseScore());
    }
    app->AddChatNotice(text);
  }
  // The reset must come before the panel and the shuffle, which set up the new round.
  ResetRound();
  if (app != nullptr && app->IsMatchMode() != 0) {
    DrawMatchInfoBox();
  } else {
    DrawInfoPanel();
  }
  HideWaitingImage();
  StartShuffle();
  if (app != nullptr && !app->GetAdvertPage().empty()) {
    // The bar is looked up by name, and the cast gives null when there is none or the object is of
    // another type.
    if (auto* bar = dynamic_cast<CAdvertBar*>(FindObjectByName(kAdvertBarName))) {
      bar->ClickPageItem(kAdvertRankingItem);
    }
  }
}

// Announces the return, rebuilds hands, clock and panel from the current state, and shows the
// buttons last.
void CCardTableView::RestoreTableState() {
  if (slogan_ != nullptr) slogan_->Hide();
  // Someone looking on has no hand in the game, so no return is announced for them.
  if (!IsLookOn()) SendTableMessage(static_cast<int>(TableMessageCode::kBackOnline), nullptr, 0);
  const int n = PlayerCount();
  for (int chair = 0; chair < n; ++chair) LayoutHand(chair);
  // The clock starts with no chair. Only with table data does it then get the current chair and
  // the first-throw time, or 20 without a game app.
  StartClock(-1, -1);
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  CCardGameApp* game = GetGameApp();
  if (table != nullptr) {
    SetClock(table->GetCurrentChair(), game != nullptr ? game->GetFirstThrowTime() : 20);
  }
  if (app != nullptr && app->IsMatchMode() != 0) {
    DrawMatchInfoBox();
  } else {
    DrawInfoPanel();
  }
  SortHand(1);
  ShowTableButtons(1);
  RefreshActionButtons();
}

void CCardTableView::ResetForNextGame() {
  CPlatformApp* app = GetPlatformApp();
  // Does nothing while a game is running, so a late call can't wipe a table in play.
  if (app == nullptr || app->IsGameRunning() != 0) return;
  if (CMessageRelay* relay = GetFrameMessageRelay()) relay->Reset();
  // The table's data is reset before the view is cleared.
  if (CTableData* table = app->GetGameData()) table->ResetTableState();
  ClearTable();
  if (app->IsMatchMode() == 0) {
    // Seat 0 keeps its player. With four players and four boards, seats 1, 2 and 3 are cleared;
    // the second bound covers a view with fewer boards than players.
    for (int seat = 1; seat < PlayerCount() && seat < boardCount_; ++seat) {
      if (boards_[seat] != nullptr) boards_[seat]->ClearPlayer();
    }
  } else if (CGameConnection* connection = app->GetConnection()) {
    // In a match the other boards keep their players, and readiness for the next game is reported
    // instead.
    connection->MatchReady();
  }
}
