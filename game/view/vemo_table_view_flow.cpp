// The game's table view around a game: a player's start, the game's start with its chat
// header, players dropping off and coming back, the game's end, the clock's ticks with the
// hurry voice and the time-out messages, the deal's trick points and the banker marks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "cardkit/board/player_board.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/number_to_chinese.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/match_texts.h"
#include "frame/panels/advert_bar.h"
#include "frame/util/markup_escape.h"
#include "game/board/vemo_player_board.h"
#include "game/data/vemo_table_data.h"
#include "game/skin_names.h"
#include "game/view/vemo_table_view.h"
#include "game/view/vemo_view_messages.h"
#include "platform/random/random.h"
#include "platform/time/clock.h"
#include "rules/card_model.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

// Reacts to what happens around a game at the table: starts, players dropping off and returning,
// clock ticks, scored cards and the end. A start writes the chat header and resets the round
// before the banker marks and the new status go in, while the end is merely queued on relay_. The
// clock loses one per tick and stays at 0 once it gets there, with expiredTicks_ counting on.
// Scored cards gather in the deal state, which gives the rolling digits their target. Boards,
// table data and the app may be absent, so the handlers test these pointers before use.
constexpr int kStartedColor = 0x808080;
constexpr int kKnockoutColor = 255;
constexpr int kRoundStartStatus = TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP;
constexpr const char* kAdvertBarName = "AdvertBar";
constexpr const char* kAdvertRankingItem = "刷新排名";
// TMSG_TIMEOUT goes on the 5th, 15th, 25th ... tick at 0, never twice within 2 s.
constexpr int kTimeoutFirstTick = 5;
constexpr int kTimeoutEvery = 10;
constexpr int64_t kTimeoutSpacingSeconds = 2;
constexpr int kHurrySeconds = 5;
constexpr int kTrickPointSteps = 5;
constexpr uint32_t kTrickPointStepMs = 100;

// Takes the chair from the first four bytes of a message. A null or shorter payload gives -1, and
// memcpy keeps the read valid when the payload is not aligned for an int32_t.
int ChairOf(const void* payload, int length) {
  int32_t chair = -1;
  if (payload != nullptr && length >= 4) std::memcpy(&chair, payload, sizeof chair);
  return chair;
}

}  // namespace

// In match mode there is neither a notice nor a ready mark from here. The range test comes before
// the chair is used for the name and the board.
void CVemoTableView::OnPlayerStarted(int chair) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsMatchMode() != 0 || chair < 0 || chair >= kBoards) return;
  char text[256];
  // The chat line is markup, so the name is escaped; otherwise a name with tags in it could change
  // the look of the notice.
  std::snprintf(text, sizeof text, "<c=%d> %s 已经开始\r\n", kStartedColor,
                EscapeMarkup(app->GetSeatFullName(chair)).c_str());
  app->AddChatNotice(text);
  if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowReady();
}

void CVemoTableView::OnRoundStart() {
  for (CEntity* e : {static_cast<CEntity*>(buttons_[kStart]), static_cast<CEntity*>(slogan_)}) {
    if (e != nullptr) e->Hide();
  }
  // ClearTable also hides the info panel, so it has to run before DrawInfoPanel below, which shows
  // the panel again.
  if (IsLookOn()) ClearTable();
  for (CPlayerBoard* board : boards_) {
    if (board != nullptr) board->HidePortrait();
  }
  CPlatformApp* app = GetPlatformApp();
  CVemoTableData* table = GetTableData();
  if (app != nullptr && table != nullptr && app->IsReplayMode() == 0) {
    // Only a match can give a knockout round. A value above 0 replaces the game number and stake
    // with the round's headline; 0 falls through to the silver or score header.
    const int knockout = app->IsMatchMode() != 0 ? match::WashoutRound(*app) : 0;
    char text[256];
    if (knockout > 0) {
      std::snprintf(text, sizeof text, " <c=%d><size=16>淘汰赛第%s轮\r\n", kKnockoutColor,
                    NumberToChinese(knockout).c_str());
    } else if (app->IsSilverRoom() != 0) {
      std::snprintf(text, sizeof text, "\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n",
                    table->GetGameNumber(), table->GetMultiplier());
    } else {
      std::snprintf(text, sizeof text, "\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n",
                    table->GetGameNumber(), table->GetBaseScore());
    }
    app->AddChatNotice(text);
  }
  ResetRound();
  DrawInfoPanel();
  HideWaitingImage();
  // The first game sets no marks here. Later the banker's board and the one two chairs on are
  // marked: with four boards, banker 3 gives (3 + 2) % 4 = 1.
  if (table != nullptr && table->GetGameNumber() > 1) {
    const int banker = table->GetBanker();
    for (int chair = 0; chair < kBoards; ++chair) {
      auto* board = dynamic_cast<CVemoPlayerBoard*>(GetChairBoard(chair));
      if (board == nullptr) continue;
      board->ShowBanker(chair == banker ? 1 : 0);
      // Without the test for 0 or more, an unknown banker of -1 would put the side mark on chair
      // 1.
      board->SetBankerSide(banker >= 0 && chair == (banker + 2) % kBoards ? 1 : 0);
    }
  }
  if (table != nullptr) table->SetStatus(kRoundStartStatus);
  StartShuffle();
  if (app != nullptr && !app->GetAdvertPage().empty()) {
    if (auto* bar = dynamic_cast<CAdvertBar*>(FindObjectByName(kAdvertBarName))) {
      bar->ClickPageItem(kAdvertRankingItem);
    }
  }
}

void CVemoTableView::OnPlayerOffline(int user_id) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsSeatedUser(user_id) == 0) return;
  const int chair = app->GetUserChair(user_id);
  // A report about the player's own chair is answered with kBackOnline instead of marking the
  // board. For an onlooker that chair is marked like the others.
  if (!IsLookOn() && chair == OwnChair()) {
    SendTableMessage(static_cast<int>(TableMessageCode::kBackOnline), nullptr, 0);
    return;
  }
  if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowOffline(1);
}

void CVemoTableView::OnTableMessage(int code, const void* payload, int length) {
  if (code != static_cast<int>(TableMessageCode::kPlayerBack)) {
    CCardTableView::OnTableMessage(code, payload, length);
    return;
  }
  const int chair = ChairOf(payload, length);
  if (CPlayerBoard* board = GetChairBoard(chair); board != nullptr && board->IsOffline() != 0) {
    board->ShowOffline(0);
  }
  if (clock_ == nullptr) return;
  clock_->Show();
  CVemoTableData* table = GetTableData();
  const auto* record = static_cast<const int32_t*>(GetChairRecord(chair));
  // The clock takes the returning player's value only if it is that chair's turn; otherwise its
  // countdown is left as it is. The value is the first int32_t of the chair's record.
  if (clock_->IsShown() && table != nullptr && record != nullptr &&
      table->GetCurrentChair() == chair) {
    clock_->SetValue(record[0]);
    clock_->Refresh();
  }
}

// Does no end-of-game work itself: the event is queued under this view's id, and without a relay
// it is dropped.
void CVemoTableView::OnGameEnd() {
  if (relay_ != nullptr) relay_->Enqueue(GetId(), UIMSG_GAME_QUEUED_GAME_END, nullptr, 0);
}

// A negative value means that no countdown is running. Starting from 2, the ticks go to 1, then to
// 0, and the third finds 0, so the default action comes one tick after the digits reach 0.
void CVemoTableView::OnClockTick() {
  if (clock_ == nullptr || clock_->GetValue() < 0) return;
  if (clock_->GetValue() == 0) {
    // The count is 0 just on the first tick that finds the clock run out, so the default action is
    // not repeated while the clock stays at 0.
    if (expiredTicks_ == 0) DoDefaultAction();
    ++expiredTicks_;
    const int64_t now = plat::GetTickCount() / 1000;
    // The tick count starts afresh with each expiry but lastTimeoutSecond_ does not, so the
    // spacing also holds between two expiries. Below 0 it means that no message has gone out yet.
    if (expiredTicks_ % kTimeoutEvery == kTimeoutFirstTick &&
        (lastTimeoutSecond_ < 0 || now - lastTimeoutSecond_ >= kTimeoutSpacingSeconds)) {
      SendTableMessage(static_cast<int>(TableMessageCode::kTimeout), nullptr, 0);
      lastTimeoutSecond_ = now;
    }
    return;
  }
  CVemoTableData* table = GetTableData();
  // Tested before the value is lowered, so the voice sounds on the tick that takes 5 to 4. The
  // tribute phases stay silent.
  if (clock_->GetValue() == kHurrySeconds && table != nullptr &&
      (table->GetStatus() & (TABLE_STATUS_TRIBUTE | TABLE_STATUS_RETURN_TRIBUTE)) == 0) {
    PlaySound(kHurryVoices[plat::RandomU32() % std::size(kHurryVoices)], 0, nullptr);
  }
  // A tick with time left ends the previous expiry and arms the default action again.
  expiredTicks_ = 0;
  clock_->SetValue(clock_->GetValue() - 1);
  clock_->Refresh();
  if (autoPlay_ != 0 && !IsLookOn()) AutoPlayTick();
}

// Returns the card's points even when the card is not recorded. Card, sum and count change
// together, so the sum keeps matching the listed cards; a full list leaves all three alone.
int CVemoTableView::AddTrickPointCard(int card) {
  CPlatformApp* app = GetPlatformApp();
  const int points = CardFnScore(card, app != nullptr ? app->GetRuleOptions() : 0);
  auto* deal = static_cast<DealState*>(GetDealState());
  if (points == 0 || deal == nullptr) return points;
  if (deal->trickPointCount < 0 || deal->trickPointCount >= kPointCardSlots) return points;
  deal->trickPointCards[deal->trickPointCount] = card;
  deal->trickPoints += points;
  ++deal->trickPointCount;
  // The count must be raised before this call, since ShowTrickPoints does nothing for a count
  // below 1.
  ShowTrickPoints();
  return points;
}

void CVemoTableView::ShowTrickPoints() {
  const auto* deal = static_cast<const DealState*>(GetDealState());
  if (pointDigits_ == nullptr || deal == nullptr || deal->trickPointCount < 1) return;
  const int to = deal->trickPoints, distance = std::abs(to - pointDigits_->GetValue());
  // Divides by five rounding up, so the roll needs at most five steps: from 20 to 32 the distance
  // is 12, (12 + 4) / 5 = 3, and four steps arrive. The lower limit gives a step of 1 when the
  // distance is 0.
  const int step = std::max(1, (distance + kTrickPointSteps - 1) / kTrickPointSteps);
  pointDigits_->RollTo(to, step, kTrickPointStepMs, nullptr);
  pointDigits_->Show();
}

void CVemoTableView::ShowBankerMarks() {
  ReleaseSetTrumpButtons();
  if (setTrumpHint_ != nullptr) setTrumpHint_->Hide();
  CPlatformApp* app = GetPlatformApp();
  CVemoTableData* table = GetTableData();
  int banker = table != nullptr ? table->GetBanker() : -1;
  // Offline the mark goes to seat 0's chair whatever the table data holds. Otherwise a banker of
  // -1 matches no chair and the loop clears the marks.
  if (app != nullptr && app->GetRunMode() == RUN_MODE_OFFLINE) banker = SeatToChair(0);
  for (int chair = 0; chair < kBoards; ++chair) {
    if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowBanker(chair == banker ? 1 : 0);
  }
}

void CVemoTableView::OnResultBoxClosed() {
  CCardTableView::OnResultBoxClosed();
  CVemoTableData* table = GetTableData();
  // A game that started meanwhile keeps its table.
  if (table == nullptr || table->IsGameRunning() != 0) return;
  // The clearing takes the boards' marks too, so the ready marks have to be set after it.
  ClearTable();
  for (int chair = 0; chair < kBoards; ++chair) {
    CPlayerBoard* board = GetChairBoard(chair);
    if (board != nullptr && table->IsChairActed(chair) != 0) board->ShowReady();
  }
}

void CVemoTableView::ShowViewedHand(const void* data) {
  CCardTableView::ShowViewedHand(data);
  if (data == nullptr || !IsLookOn()) return;
  int32_t chair = -1;
  // The chair is the int32_t at offset 4, so a non-null block must hold at least 8 bytes.
  std::memcpy(&chair, static_cast<const uint8_t*>(data) + 4, sizeof chair);
  CVemoTableData* table = GetTableData();
  // The reordering is for an onlooker during play, and only when the hand belongs to the chair
  // being watched.
  if (chair == OwnChair() && table != nullptr && table->IsPlaying() != 0) ComputePlayOrder();
}
