// The card-table view's table notices, the table messages between the clients at the table,
// the point cards in the auxiliary sprites and the ends of the timed look-up views.
#include <cstdio>
#include <cstring>
#include <string>

#include "cardkit/app/card_game_app.h"
#include "cardkit/card_states.h"
#include "cardkit/board/player_board.h"
#include "cardkit/layout_properties.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "frame/util/markup_escape.h"
#include "platform/log/platform_log.h"
#include "rules/table_data.h"

namespace {

constexpr int kStartedColor = 8421504;
constexpr int kOfflineColor = 4953725;
constexpr int kViewAnswerColor = 2906200;
constexpr int kViewedHandMax = 64;

// A chair payload: the first word, when there is one.
int ChairOf(const void* payload, int length) {
  // The value -1 stands for no chair: a missing payload or one shorter than four bytes gives it,
  // and DispatchTableMessage drops a negative chair. The word is copied out because the payload
  // need not be aligned.
  int32_t chair = -1;
  if (payload != nullptr && length >= 4) std::memcpy(&chair, payload, sizeof chair);
  return chair;
}

}  // namespace

void CCardTableView::OnPlayerStarted(int chair) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsMatchMode() != 0) return;
  if (chair != OwnChair()) {
    char text[256];
    // The name is escaped because the line around it is markup; a name containing a tag would
    // otherwise change how the notice is shown.
    std::snprintf(text, sizeof text, "<c=%d> %s 已经开始\r\n", kStartedColor,
                  EscapeMarkup(app->GetSeatFullName(chair)).c_str());
    app->AddChatNotice(text);
  }
  if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowReady();
}

void CCardTableView::OnPlayerOffline(int user_id) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsSeatedUser(user_id) == 0) return;
  const int chair = app->GetUserChair(user_id);
  // If the user reported offline is this client's own player, the client is still running, so it
  // tells the table it is back instead of announcing itself gone. A watcher is excluded because
  // OwnChair is then the watched player's chair.
  if (!IsLookOn() && chair == OwnChair()) {
    SendTableMessage(static_cast<int>(TableMessageCode::kBackOnline), nullptr, 0);
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, " <z=vr系统通知> <c=%d>%s掉线了!\r\n", kOfflineColor,
                EscapeMarkup(app->GetSeatName(chair)).c_str());
  app->AddChatNotice(text);
  if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowOffline(1);
}

int CCardTableView::HasVisibleHand() {
  // A seated player always gets 0: the question is whether a watcher sees real cards now, which
  // takes a known id as well as a face turned up.
  if (!IsLookOn()) return 0;
  const int chair = OwnChair();
  for (int i = 0; i < cardCount_; ++i) {
    const CCardSprite* s = cards_[i];
    if (s->state == CARD_STATE_HAND && s->chair == chair && s->card >= 0 && s->faceUp != 0) {
      return 1;
    }
  }
  return 0;
}

void CCardTableView::ShowViewCardsAnswer(const void* data) {
  CPlatformApp* app = GetPlatformApp();
  if (data == nullptr || app == nullptr) return;
  int32_t words[6];
  std::memcpy(words, data, sizeof words);
  const int answerer = words[0], chair = words[3], asker = words[4], allow = words[5];
  char text[256];
  std::snprintf(text, sizeof text, " <c=%d>%s%s%s看牌 \r\n", kViewAnswerColor,
                EscapeMarkup(app->GetUserName(answerer)).c_str(), allow != 0 ? "允许" : "禁止",
                EscapeMarkup(app->GetUserName(asker)).c_str());
  app->AddChatNotice(text);
  // The chat line above does not depend on who asked. Only the watcher who asked, was refused and
  // still has the hand face up gets past this test.
  if (!IsLookOn() || chair != OwnChair() || asker != app->GetUserID() || allow != 0 ||
      HasVisibleHand() == 0) {
    return;
  }
  // Refused: the watched hand goes back to unknown backs at once.
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    if (s->state != CARD_STATE_HAND || s->chair != chair || s->faceUp == 0) continue;
    s->faceUp = 0;
    // The id is dropped along with the face, so HasVisibleHand turns to 0 and a repeated refusal
    // stops at the test above. The redraw comes last to show both changes.
    s->card = -1;
    s->RedrawCard();
  }
}

void CCardTableView::DispatchTableMessage(const void* data, int length) {
  TableMessageRecord head;
  if (data == nullptr || length < static_cast<int>(sizeof head)) return;
  std::memcpy(&head, data, sizeof head);
  // The payload may be shorter than the room after the header but not longer: with 8 bytes left, a
  // stated length of 8 passes and 12 is logged and dropped.
  if (head.length < 0 || head.length > length - static_cast<int>(sizeof head)) {
    plat::PlatformLog("table message %d: payload of %d bytes in a record of %d", head.code,
                      head.length, length);
    return;
  }
  const auto* payload = static_cast<const uint8_t*>(data) + sizeof head;
  // The messages that name a chair act only for the sender's own chair.
  bool namesChair = true;
  int named = -1;
  switch (static_cast<TableMessageCode>(head.code)) {
    case TableMessageCode::kPlayerBack:
    case TableMessageCode::kAutoPlayOn:
    case TableMessageCode::kAutoPlayOff:
      named = ChairOf(payload, head.length);
      break;
    case TableMessageCode::kShowHand:
      // The chair is the second word of this message, the one ShowViewedHand reads as head[1]. A
      // payload under eight bytes leaves fewer than four here, so ChairOf returns -1 and the
      // message is dropped.
      named = ChairOf(payload + 4, head.length - 4);
      break;
    default:
      namesChair = false;
      break;
  }
  CPlatformApp* app = GetPlatformApp();
  if (namesChair && (app == nullptr || named < 0 || app->GetUserChair(head.senderId) != named)) {
    plat::PlatformLog("table message %d for chair %d from user %d dropped", head.code, named,
                      head.senderId);
    return;
  }
  // The two code ranges go to separate handlers. Codes between them, 19840333 and 19840334, and
  // codes outside both are ignored without a log line.
  if (head.code >= 19840324 && head.code <= 19840332) {
    OnTableMessage(head.code, payload, head.length);
  } else if (head.code >= 19840335 && head.code <= 19840341) {
    OnTableMessageEx(head.code, payload, head.length);
  }
}

void CCardTableView::OnTableMessage(int code, const void* payload, int length) {
  const int chair = ChairOf(payload, length);
  switch (static_cast<TableMessageCode>(code)) {
    case TableMessageCode::kPlayerBack: {
      CPlayerBoard* board = GetChairBoard(chair);
      CPlatformApp* app = GetPlatformApp();
      // The notice is for a board marked offline, so a repeated message after the mark is gone
      // does nothing.
      if (board == nullptr || app == nullptr || board->IsOffline() == 0) return;
      char text[256];
      std::snprintf(text, sizeof text, " <z=vr系统通知> <c=%d>%s重新回到了游戏!\r\n",
                    GetIntValue(PROP_COLOR_BLUE_TEXT),
                    EscapeMarkup(app->GetSeatName(chair)).c_str());
      app->AddChatNotice(text);
      board->ShowOffline(0);
      if (clock_ == nullptr) return;
      clock_->Show();
      CTableData* table = app->GetGameData();
      const int* record = static_cast<const int*>(GetChairRecord(chair));
      // The clock takes the chair's recorded value only if it is that chair's turn; otherwise it
      // is shown with the value it had.
      if (table != nullptr && table->GetCurrentChair() == chair && record != nullptr) {
        clock_->SetValue(record[0]);
      }
      return;
    }
    case TableMessageCode::kAutoPlayOn:
      OnAutoPlayStarted(chair);
      return;
    case TableMessageCode::kAutoPlayOff:
      OnAutoPlayStopped(chair);
      return;
    default:
      return;
  }
}

void CCardTableView::OnTableMessageEx(int code, const void* payload, int /*length*/) {
  if (code == static_cast<int>(TableMessageCode::kShowHand)) ShowViewedHand(payload);
}

void CCardTableView::ShowViewedHand(const void* data) {
  if (data == nullptr) return;
  int32_t head[3];
  std::memcpy(head, data, sizeof head);
  const int chair = head[1];
  const int count = head[2] < 0 ? 0 : head[2] > kViewedHandMax ? kViewedHandMax : head[2];
  int cards[kViewedHandMax];
  std::memcpy(cards, static_cast<const uint8_t*>(data) + sizeof head, sizeof(int32_t) * count);
  PlaySound("Snd_allowview", 0, nullptr);
  CheckHandSync(chair, cards, count);
  // The layout follows CheckHandSync so that the rows are made from the sprites as that call
  // leaves them.
  LayoutHand(chair);
  if (IsLookOn() && chair == OwnChair() && buttons_[kAskViewCards] != nullptr) {
    buttons_[kAskViewCards]->Hide();
  }
}

// ---- Point cards ----

void CCardTableView::AddScoreCard(int chair, int card) {
  CCardSprite* free = nullptr;
  int count = 0;
  for (int i = 0; i < auxCount_; ++i) {
    if (free == nullptr && aux_[i]->card < 0) free = aux_[i];
    if (aux_[i]->card >= 0 && aux_[i]->chair == chair) ++count;
  }
  if (free == nullptr) return;
  free->card = card;
  free->chair = chair;
  free->seat = ChairToSeat(chair);
  ++count;
  int index = 0;
  for (int i = 0; i < auxCount_; ++i) {
    CCardSprite* s = aux_[i];
    if (s->card < 0 || s->chair != chair) continue;
    s->index = index++;
    s->rowCount = count;
  }
}

// Indexes start at 0 for the batch, and cards the chair already has are not renumbered, unlike in
// AddScoreCard. With slots 2 to 4 free and three cards, those slots get index 0 to 2.
void CCardTableView::AddScoreCards(int chair, const int* cards, int count) {
  int first = 0;
  while (first < auxCount_ && aux_[first]->card >= 0) ++first;
  int taken = 0;
  for (int i = first; i < auxCount_ && i < first + count; ++i) {
    CCardSprite* s = aux_[i];
    if (s->card >= 0) continue;
    s->card = cards[taken];
    s->chair = chair;
    s->seat = ChairToSeat(chair);
    s->index = taken++;
    s->rowCount = count;
  }
}

void CCardTableView::ClearScoreCards() {
  for (int i = 0; i < auxCount_; ++i) {
    aux_[i]->Reset();
    // Set after Reset, so the slot counts as free for AddScoreCard whatever Reset leaves in it.
    aux_[i]->card = -1;
    aux_[i]->state = CARD_STATE_COLLECTED;
  }
}

// ---- The ends of the look-up views ----

void CCardTableView::HideBottomCards() {
  for (int i = 0; i < cardCount_; ++i) {
    if (cards_[i]->state != CARD_STATE_BOTTOM) continue;
    // Only the face is turned down; the card id is kept, unlike for a refused hand in
    // ShowViewCardsAnswer.
    cards_[i]->faceUp = 0;
    cards_[i]->RedrawCard();
  }
}

void CCardTableView::OnViewBottomEnd() {
  HideBottomCards();
  if (buttons_[kViewBottom] != nullptr) buttons_[kViewBottom]->Enable(1);
}

void CCardTableView::OnViewLastTrickEnd() {
  for (int i = 0; i < cardCount_; ++i) {
    if (cards_[i]->state != CARD_STATE_LAST_TRICK) continue;
    cards_[i]->shown = 0;
    cards_[i]->RedrawCard();
  }
  // Both buttons are enabled again, not just this view's own, so either view can be opened next.
  // OnViewScoreCardsEnd does the same.
  for (Button b : {kLastTrick, kViewScore}) {
    if (buttons_[b] != nullptr) buttons_[b]->Enable(1);
  }
}

void CCardTableView::OnViewScoreCardsEnd() {
  for (int i = 0; i < auxCount_; ++i) {
    if (aux_[i]->state != CARD_STATE_SCORE_SHOWN) continue;
    aux_[i]->shown = 0;
    aux_[i]->Hide();
  }
  for (Button b : {kViewScore, kLastTrick}) {
    if (buttons_[b] != nullptr) buttons_[b]->Enable(1);
  }
}
