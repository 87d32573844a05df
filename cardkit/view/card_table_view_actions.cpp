// The card-table view's answers to the player's buttons: start, set bottom, play, hint, the
// result box, the look-up views of the bottom and the last trick, and a looker-on's request
// to see a hand with the player's answer; change table; the point-card view.
#include <cstdint>
#include <cstdio>
#include <string>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/net/card_game_connection.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/ui/modal_box.h"
#include "frame/util/markup_escape.h"
#include "platform/msg/message_core.h"
#include "rules/card_model.h"
#include "rules/table_data.h"

namespace {

constexpr uint32_t kViewBottomMs = 5000;
constexpr uint32_t kViewScoreCardsMs = 4000;
constexpr int kScoreCardsX = 100, kScoreCardsY = 200, kScoreCardsRow = 100;
constexpr uint32_t kViewLastTrickMs = 3000;
constexpr uint32_t kAskViewCardsAgainMs = 15000;
constexpr int kAskViewCardsColor = 2906200;
constexpr int kPlaySelectionMax = 64;

// Shown with its input on.
bool Usable(CImageButton* b) {
  // A null button counts as not usable, so handlers can pass slots of buttons_ that were never
  // filled.
  return b != nullptr && b->IsShown() != 0 && b->GetBody()->IsInputEnabled() != 0;
}

}  // namespace

// A looker-on is blocked before the application is asked. Without an application the answer is
// false, so callers that need one test for it themselves.
bool CCardTableView::ActionsBlocked() {
  if (IsLookOn()) return true;
  CCardGameApp* app = GetGameApp();
  return app != nullptr && app->IsGameAborted() != 0;
}

void CCardTableView::OnStartGame() {
  // The button goes before any check, so it is gone even on the early returns below; only a failed
  // start brings it back through ShowStartButton.
  if (CImageButton* start = buttons_[kStart]) {
    start->Hide();
    start->Redraw();
  }
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || ActionsBlocked()) return;
  CTableData* table = app->GetGameData();
  // This has to come before ClearTable, or a click during a running game would wipe the cards in
  // play.
  if (table != nullptr && table->IsGameRunning() != 0) return;
  ClearTable();
  // The ready marks are taken from the table data after the clearing, for the chairs that have
  // already acted.
  for (int chair = 0; chair < PlayerCount(); ++chair) {
    CPlayerBoard* board = GetChairBoard(chair);
    if (board != nullptr && table != nullptr && table->IsChairActed(chair) != 0) board->ShowReady();
  }
  CGameConnection* connection = app->GetConnection();
  if (connection == nullptr) return;
  std::string text;
  // The checked start needs both room options; with only one of them set the plain StartGame is
  // used.
  const bool checked = app->IsRandomRoom() != 0 && app->IsAutoStartRoom() != 0;
  const int result = checked ? connection->StartGameChecked(text) : connection->StartGame(text);
  // Non-zero means the start went through. On zero the start button returns, and what follows
  // depends on the kind of start: a checked one ends there, offline play shows the slogan, and the
  // rest show the text filled in by the connection.
  if (result != 0) {
    ShowSlogan();
    return;
  }
  ShowStartButton();
  if (checked) return;
  if (app->GetRunMode() == RUN_MODE_OFFLINE) {
    ShowSlogan();
    return;
  }
  app->ShowMessageBox(text.c_str(), nullptr, nullptr, 0, MB_ICONINFORMATION, nullptr);
  // Only the server's refusal ends the client; a failure on this side leaves the start
  // button for another try.
  auto* card = dynamic_cast<CCardGameConnection*>(connection);
  // The cast gives null for another kind of connection, which has no reply code to look at here,
  // so its failure goes on to close the window.
  if (card != nullptr && IsLocalFailure(card->GetLastReplyCode())) return;
  if (app->GetMainWindow() != nullptr) {
    // The close is posted, not sent, so this handler returns before the window acts on it.
    plat::PostMessage(app->GetMainWindow()->GetHwnd(), plat::WM_CLOSE, 0, 0);
  }
}

void CCardTableView::OnSetBottom() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  // Only the banker's own view gets past this; the table is tested first because the banker is
  // read from it.
  if (table == nullptr || ActionsBlocked() || table->GetBanker() != OwnChair()) return;
  int cards[kPlaySelectionMax];
  GetSelectedCards(cards);  // the game's override sends them
}

void CCardTableView::OnChangeTable() {
  CPlatformApp* app = GetPlatformApp();
  // Changing table is open only in a random room that starts automatically and does not have the
  // no-exit-request option.
  if (app == nullptr || app->IsRandomRoom() == 0 || !app->IsAutoStartRoom() ||
      app->IsRoomOptionNoExitRequest() != 0) {
    return;
  }
  CGameConnection* connection = app->GetConnection();
  std::string text;
  // Zero from ChangeTable leaves the board and buttons as they are; otherwise the player has to
  // press start again at the new table.
  if (connection == nullptr || connection->ChangeTable(text) == 0) return;
  if (CPlayerBoard* own = GetChairBoard(OwnChair())) own->HideReady();
  ShowStartButton();
}

// Collects the raised cards of the own hand in sprite order and hands them to SendPlay, which
// decides what play they make. Three raised cards give count 3; with none raised nothing is sent.
void CCardTableView::OnPlayCards() {
  if (ActionsBlocked() || !Usable(buttons_[kThrow])) return;
  const int chair = OwnChair();
  int cards[kPlaySelectionMax];
  int count = 0;
  // The second condition stops the loop at 64 cards, the size of the buffer.
  for (int i = 0; i < cardCount_ && count < kPlaySelectionMax; ++i) {
    const CCardSprite* s = cards_[i];
    if (s->state == CARD_STATE_HAND && s->chair == chair && s->raised != 0 && s->card >= 0) {
      cards[count++] = s->card;
    }
  }
  if (count == 0) return;
  // The reply code is compared unsigned. Just two failures get a chat notice; any other result,
  // success included, passes silently.
  const uint32_t result = static_cast<uint32_t>(SendPlay(cards, count));
  const char* notice = result == RSP_SEND_FAILED ? " <z=vr系统通知> <c=255>出牌 失败<>\r\n"
                       : result == RSP_THROW_FAILED ? " <z=vr系统通知> <c=255>甩牌失败 出小<>\r\n"
                                                    : nullptr;
  if (notice != nullptr) {
    if (CPlatformApp* app = GetPlatformApp()) app->AddChatNotice(notice);
  }
}

// Replaces the selection with one that follows the lead and plays it at once. The base
// SelectFollowCards selects nothing, so the cards come from a game's override.
void CCardTableView::OnRemind() {
  if (IsLookOn() || !Usable(buttons_[kRemind])) return;
  DeselectAll();
  SelectFollowCards();
  CheckSelection();
  // OnPlayCards gives up unless the throw button is shown and enabled, so the button must be
  // matched to the new selection first.
  UpdateThrowButton();
  OnPlayCards();
}

// Works as a toggle: a shown box is hidden, a hidden one is shown with its continue button set
// anew.
void CCardTableView::OnCheckResult() {
  CEntity* box = ResultBox();
  if (box == nullptr) return;
  if (box->IsShown() != 0) {
    box->Hide();
    box->Redraw();
    return;
  }
  if (CImageButton* next = GetResultBoxContinueButton()) {
    CTableData* table = GetPlatformApp() != nullptr ? GetPlatformApp()->GetGameData() : nullptr;
    // Continue is disabled only while a game is running; without table data it stays enabled.
    next->Enable(table != nullptr && table->IsGameRunning() != 0 ? 0 : 1);
  }
  box->Show();
  box->Redraw();
}

void CCardTableView::OnResultBoxClosed() {
  if (CEntity* box = ResultBox()) {
    box->Hide();
    box->Redraw();
  }
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  if (app == nullptr || (table != nullptr && table->IsGameRunning() != 0) ||
      app->IsMatchMode() != 0) {
    return;
  }
  // A looker-on has no next game to confirm, so the table is cleared at once; a player keeps the
  // cards on view and gets the action buttons refreshed.
  if (IsLookOn()) {
    ClearTable();
  } else {
    RefreshActionButtons();
  }
}

void CCardTableView::OnResultBoxContinue() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  // These checks come before the hiding, so for a looker-on or during a running game the box stays
  // open.
  if (app == nullptr || IsLookOn() || (table != nullptr && table->IsGameRunning() != 0)) return;
  if (CEntity* box = ResultBox()) {
    box->Hide();
    box->Redraw();
  }
  // In replay mode closing the box is all that happens, since there is no new game to ask for.
  if (app->IsReplayMode() != 0) return;
  ClearTable();
  for (int chair = 0; chair < PlayerCount(); ++chair) {
    CPlayerBoard* board = GetChairBoard(chair);
    if (board != nullptr && table != nullptr && table->IsChairActed(chair) != 0) board->ShowReady();
  }
  OnStartGame();
}

void CCardTableView::OnViewBottom() {
  for (int i = 0; i < cardCount_; ++i) {
    if (cards_[i]->state != CARD_STATE_BOTTOM) continue;
    cards_[i]->faceUp = 1;
    cards_[i]->RedrawCard();
  }
  // The message is addressed to this view by its id, so the end of the viewing comes back as an
  // ordinary object message after 5000 ms.
  const ObjectMessage end = MakeObjectMessage(GetId(), UIMSG_VIEW_BOTTOM_SHOWN);
  StartDelay(kViewBottomMs, &end);
}

void CCardTableView::OnViewLastTrick() {
  // The point-card view is ended first, as both views disable the same two buttons and are not
  // meant to overlap.
  OnViewScoreCardsEnd();
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    // Cards without a known face and cards of chairs beyond the boards are left out.
    if (s->state != CARD_STATE_LAST_TRICK || s->card < 0 || s->chair >= boardCount_) continue;
    s->shown = 1;
    s->RedrawCard();
  }
  // Both buttons are disabled, so neither view can be started from them while this one is up.
  for (Button b : {kLastTrick, kViewScore}) {
    if (buttons_[b] != nullptr) buttons_[b]->Enable(0);
  }
  SetCursor(arrowCursor_);
  const ObjectMessage end = MakeObjectMessage(GetId(), UIMSG_VIEW_LAST_TRICK_SHOWN);
  StartDelay(kViewLastTrickMs, &end);
}

void CCardTableView::OnViewScoreCards() {
  OnViewLastTrickEnd();
  for (int i = 0; i < auxCount_; ++i) {
    CCardSprite* s = aux_[i];
    // Only cards worth points are shown; an empty sprite has a negative card and must not reach
    // the score function.
    if (s->card < 0 || g_CardFunctions.score(s->card, 0) <= 0) continue;
    // The chair picks the row: chair 0 lies at y 200, chair 2 at 200 + 100 * 2 = 400.
    s->SetPosition(kScoreCardsX, kScoreCardsY + kScoreCardsRow * s->chair);
    s->shown = 1;
    s->Show();
    s->Redraw();
  }
  for (Button b : {kLastTrick, kViewScore}) {
    if (buttons_[b] != nullptr) buttons_[b]->Enable(0);
  }
  SetCursor(arrowCursor_);
  const ObjectMessage end = MakeObjectMessage(GetId(), UIMSG_VIEW_SCORE_CARDS_SHOWN);
  StartDelay(kViewScoreCardsMs, &end);
}

void CCardTableView::OnAskViewCards() {
  CPlatformApp* app = GetPlatformApp();
  // Asking makes sense only for a looker-on, and is closed in anonymous rooms.
  if (app == nullptr || !IsLookOn() || app->IsAnonymousRoom() != 0) return;
  CTableData* table = app->GetGameData();
  if (table == nullptr || table->IsGameRunning() == 0) return;
  if (auto* connection = dynamic_cast<CCardGameConnection*>(app->GetConnection())) {
    connection->SendViewCardsAsk();
  }
  PlaySound("SndHitButton", 0, nullptr);
  if (CImageButton* ask = buttons_[kAskViewCards]) {
    ask->Enable(0);
    // Pending events of the button are dropped first, so an earlier delayed enable cannot cut the
    // new 15000 ms wait short.
    StopObjectEvents(ask->GetId());
    const ObjectMessage enabled = MakeObjectMessage(ask->GetId(), OBJMSG_ENABLED);
    StartDelay(kAskViewCardsAgainMs, &enabled);
  }
  char text[256];
  // The name is escaped because the notice is markup text, where special characters in it would be
  // read as tags.
  std::snprintf(text, sizeof text, " <c=%d>请求%s给我看牌\r\n", kAskViewCardsColor,
                EscapeMarkup(app->GetSeatFullName(OwnChair())).c_str());
  app->AddChatNotice(text);
}

void CCardTableView::AnswerViewCards(intptr_t user, intptr_t allow) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  // Any non-zero allow is sent as 1.
  const int asker = static_cast<int>(user), answer = allow != 0 ? 1 : 0;
  if (CGameConnection* connection = app->GetConnection()) {
    connection->SendViewCardsAnswer(asker, answer);
  }
  // The record is built here in the order user, room, table, chair, asker, answer, so the player's
  // own view shows the answer without waiting for the server.
  const int32_t record[6] = {
      app->GetUserID(), app->GetRoomID(), app->GetTableNO(), app->GetChairNO(), asker, answer};
  ShowViewCardsAnswer(record);
}
