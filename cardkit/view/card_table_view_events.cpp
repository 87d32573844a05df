// The card-table view's dispatch of its messages, its buttons and the card pictures' pointer
// events, and the handlers that fill the player boards.
#include <string>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/sprite/card_messages.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/records/seat_records.h"
#include "platform/msg/message_core.h"
#include "rules/table_data.h"

namespace {

// ResultBox finds the box by this name, so it must match the name the box was created with.
constexpr const char* kResultBoxName = "游戏结果框";
constexpr uint32_t kPortraitKey = 0xFF00FF;
constexpr int kPortraitGap = 67;  // from the result box's left edge to the portrait's centre
constexpr int kPortraitSizeType = 3;

// A press the catcher reports acts only where the pointer is over no object of the table.
bool HitNothing(const InputState* input) { return input != nullptr && input->hovered_id == 0; }

}  // namespace

// ---- Messages ----

int CCardTableView::OnMessage(const ObjectMessage& msg) {
  // Returns 1 for a message dealt with here and passes unknown types to CGameView. Card and button
  // messages are recognised by their number range before the switch is reached.
  const int32_t type = msg.type;
  // The range relies on the numeric order of the constants. A new message numbered inside it would
  // end in OnCardEvent and not reach the switch below.
  if (type >= UIMSG_VIEW_CARD_PRESS && type <= UIMSG_CARD_MOVE_DONE) {
    OnCardEvent(msg);
    return 1;
  }
  // This range also returns 1 for numbers that OnButton has no case for, so the base class does
  // not see them.
  if (type >= UIMSG_VIEW_BUTTON_FIRST && type <= UIMSG_VIEW_BUTTON_LAST) {
    OnButton(type);
    return 1;
  }
  // p1 is a seat record for the enter and leave messages alone. Other cases read it as a number,
  // so this pointer must not be followed before the type is known.
  const auto* record = reinterpret_cast<const void*>(msg.p1);
  switch (type) {
    case UIMSG_VIEW_FRAME_AUTO_PLAY:
      OnFrameEvent(type);
      break;
    case UIMSG_VIEW_ARRANGE_TABLE:
      ArrangeTable();
      break;
    case UIMSG_VIEW_ARRANGE_TABLE_AGAIN:
      ArrangeTableAgain();
      break;
    case UIMSG_VIEW_START_GAME:
      OnStartGame();
      break;
    case UIMSG_VIEW_ANSWER_VIEW_CARDS:
      AnswerViewCards(msg.p1, msg.p2);
      break;
    case UIMSG_VIEW_TABLE_INFO:
      OnTableInfo();
      break;
    case UIMSG_VIEW_TABLE_STATE:
      OnTableState();
      break;
    case UIMSG_VIEW_PLAYER_ENTER:
      OnPlayerEnter(record);
      break;
    case UIMSG_VIEW_LOOKON_ENTER:
      OnLookOnEnter(record);
      break;
    case UIMSG_VIEW_PLAYER_LEAVE:
      OnPlayerLeave(record);
      break;
    case UIMSG_VIEW_LOOKON_LEAVE:
      OnLookOnLeave(record);
      break;
    case UIMSG_VIEW_TABLE_CHANGED:
      OnTableChanged();
      break;
    case UIMSG_VIEW_MATCH_SCORES:
      ShowMatchScores();
      break;
    case UIMSG_VIEW_REFRESH_OWN_BOARD:
      RefreshOwnBoard();
      break;
    case UIMSG_VIEW_REFRESH_OWN_INFO:
      RefreshOwnBoardInfo();
      break;
    case UIMSG_VIEW_STOP_CLOCK:
      StopClock();
      break;
    // Swallowed on purpose: falling to the default would hand it to the base class.
    case UIMSG_VIEW_HANDLED:
      break;
    case UIMSG_VIEW_SOUND_SETTING:
      ApplySoundSetting();
      break;
    case UIMSG_VIEW_CHANGE_TABLE:
      OnChangeTable();
      break;
    case UIMSG_VIEW_NEXT_TABLE:
      RequestNextTable();
      break;
    case UIMSG_VIEW_CLOCK_TICK:
      OnClockTick();
      break;
    case UIMSG_VIEW_DEAL:
      DealCards();
      break;
    case UIMSG_VIEW_DEAL_CARD:
      OnDealCard();
      break;
    case UIMSG_VIEW_DEAL_STEP_END:
      OnDealStepEnd();
      break;
    case UIMSG_VIEW_BID_PHASE:
      OnBidPhase();
      break;
    case UIMSG_VIEW_TRUMP_PHASE:
      OnTrumpPhase();
      break;
    case UIMSG_VIEW_BOTTOM_PHASE:
      OnBottomPhase();
      break;
    case UIMSG_VIEW_PLAY_PHASE:
      OnPlayPhase();
      break;
    case UIMSG_VIEW_BOTTOM_SHOWN:
      OnViewBottomEnd();
      break;
    case UIMSG_VIEW_LAST_TRICK_SHOWN:
      OnViewLastTrickEnd();
      break;
    case UIMSG_VIEW_SCORE_CARDS_SHOWN:
      OnViewScoreCardsEnd();
      break;
    case UIMSG_VIEW_DRAG_BID_BOX:
      MoveBox(bidBox_, msg);
      break;
    case UIMSG_VIEW_DRAG_CALL_TRUMP_BOX:
      MoveBox(callTrumpBox_, msg);
      break;
    case UIMSG_VIEW_DRAG_SET_TRUMP_BOX:
      MoveBox(setTrumpBox_, msg);
      break;
    case UIMSG_VIEW_DRAG_RESULT_BOX:
      // The result box is looked up by name, so it may be missing; MoveBox accepts null for it and
      // for boxes not yet created.
      MoveBox(ResultBox(), msg);
      break;
    case UIMSG_VIEW_NEXT_GAME:
      ResetForNextGame();
      break;
    case UIMSG_VIEW_TABLE_PRESS:
      OnTablePress(msg);
      break;
    case UIMSG_VIEW_SHOW_PORTRAIT:
      ShowPortrait(static_cast<int>(msg.p1));
      break;
    case UIMSG_VIEW_HIDE_PORTRAIT:
      // The canvas is kept, so the next show only has to paint another picture.
      if (portrait_ != nullptr) portrait_->Hide();
      break;
    default:
      return CGameView::OnMessage(msg);
  }
  return 1;
}

// Serves real presses and messages sent by the view itself, such as the delayed set-bottom of the
// default action.
void CCardTableView::OnButton(int message) {
  switch (message) {
    case UIMSG_VIEW_BID_DOWN:
      OnBidDown();
      break;
    case UIMSG_VIEW_BID_UP:
      OnBidUp();
      break;
    case UIMSG_VIEW_BID_CONFIRM:
      OnBidConfirm();
      break;
    case UIMSG_VIEW_BID_PASS:
      OnBidPass();
      break;
    case UIMSG_VIEW_CALL_SPADES:
      OnCallTrumpSpades();
      break;
    case UIMSG_VIEW_CALL_HEARTS:
      OnCallTrumpHearts();
      break;
    case UIMSG_VIEW_CALL_CLUBS:
      OnCallTrumpClubs();
      break;
    case UIMSG_VIEW_CALL_DIAMONDS:
      OnCallTrumpDiamonds();
      break;
    case UIMSG_VIEW_CALL_CONFIRM:
      OnCallTrumpConfirm();
      break;
    case UIMSG_VIEW_SET_BOTTOM:
      OnSetBottom();
      break;
    case UIMSG_VIEW_EXCHANGE:
      OnExchange();
      break;
    case UIMSG_VIEW_NO_EXCHANGE:
      OnNoExchange();
      break;
    case UIMSG_VIEW_THROW:
      // A player who acts takes over from auto-play. The stop request goes out before the play,
      // but autoPlay_ stays set until the echo returns.
      CancelAutoPlay();
      OnPlayCards();
      break;
    case UIMSG_VIEW_REMIND:
      CancelAutoPlay();
      OnRemind();
      break;
    case UIMSG_VIEW_ASK_VIEW_CARDS:
    case UIMSG_VIEW_ASK_VIEW_CARDS_ALT:
      OnAskViewCards();
      break;
    case UIMSG_VIEW_CHECK_RESULT:
      OnCheckResult();
      break;
    case UIMSG_VIEW_RESULT_CLOSED:
      OnResultBoxClosed();
      break;
    case UIMSG_VIEW_RESULT_CONTINUE:
      OnResultBoxContinue();
      break;
    case UIMSG_VIEW_VIEW_BOTTOM:
      OnViewBottom();
      break;
    case UIMSG_VIEW_LAST_TRICK:
      OnViewLastTrick();
      break;
    case UIMSG_VIEW_VIEW_SCORE:
      OnViewScoreCards();
      break;
    case UIMSG_VIEW_AUTO_PLAY:
      ToggleAutoPlay();
      break;
    case UIMSG_VIEW_CLOSE_WINDOW:
      if (CPlatformApp* app = GetPlatformApp(); app != nullptr && app->GetMainWindow() != nullptr) {
        // The close is posted, so this handler returns before the window deals with it.
        plat::PostMessage(app->GetMainWindow()->GetHwnd(), plat::WM_CLOSE, 0, 0);
      }
      break;
    case UIMSG_VIEW_BID_POINTS_1:
      // These fixed bids go straight to SendBid and skip the clamp, floor and step tests of
      // OnBidConfirm, which apply to the box's value.
      SendBid(0, 1);
      break;
    case UIMSG_VIEW_BID_POINTS_2:
      SendBid(0, 2);
      break;
    case UIMSG_VIEW_BID_POINTS_3:
      SendBid(0, 3);
      break;
    case UIMSG_VIEW_BID_POINTS_PASS:
      SendBid(1, 0);
      break;
    default:
      break;  // the trump setting's 80000147 .. 80000153 among them
  }
}

// The frame's own auto-play control takes the same path as the table's button, cool-down included.
void CCardTableView::OnFrameEvent(int /*message*/) { ToggleAutoPlay(); }

// Shifts the box by the movement in the input state. The box's children are linked to it and not
// handled here.
void CCardTableView::MoveBox(CEntity* box, const ObjectMessage& msg) {
  const InputState* input = InputStateOf(msg);
  if (box == nullptr || input == nullptr) return;
  box->MoveBy(input->dx, input->dy);
  box->Redraw();
}

// A press on the empty table ends auto-play. With the flag at 0 it returns early, so a press
// cannot switch auto-play on.
void CCardTableView::OnTablePress(const ObjectMessage& msg) {
  const InputState* input = InputStateOf(msg);
  if (autoPlay_ == 0 || !HitNothing(input)) return;
  const RECT r = ViewRect();
  // The left and top edges belong to the view, the right and bottom edges do not.
  if (input->x >= r.left && input->x < r.right && input->y >= r.top && input->y < r.bottom) {
    ToggleAutoPlay();
  }
}

CEntity* CCardTableView::ResultBox() {
  // The result is remembered once found. While the box does not exist, each call searches again.
  if (resultBox_ == nullptr) resultBox_ = FindObjectByName(kResultBoxName);
  return resultBox_;
}

// Creates the canvas on first use and afterwards just repaints it with the requested character.
void CCardTableView::ShowPortrait(int character) {
  if (portrait_ == nullptr) {
    portrait_ =
        CreateCanvas(CPlayerBoard::kPortraitWidth, CPlayerBoard::kPortraitHeight, kPortraitKey);
    if (portrait_ == nullptr) return;
    portrait_->SetColorKey(kPortraitKey);
    if (CEntity* box = ResultBox()) {
      // The portrait's centre lies left of the box: with the box's left edge at 300, x becomes
      // 233.
      portrait_->SetPosition(box->GetLeft() - kPortraitGap, box->GetY());
      portrait_->SetZ(box->GetZ());
      // As a child of the result box the portrait follows it when MoveBox moves it.
      box->AddChild(portrait_, LINK_STANDARD);
    } else {
      Keep(portrait_);
    }
  }
  // Removes the previous character first. If no image path is found, the portrait stays blank and
  // does not show the wrong person.
  portrait_->Clear();
  const std::string image = GetCharacterImagePath(character, kPortraitSizeType);
  if (!image.empty())
    portrait_->DrawImage(GetImageInfo(nullptr, image.c_str(), 0), 0, 0, -1, -1, 0, 1.0);
  portrait_->Show();
  portrait_->Redraw();
}

// ---- Card events ----

CCardSprite* CCardTableView::OwnSprite(intptr_t p) {
  // Compares the message's value with the sprites the view holds and does not follow it before a
  // match. A value for a sprite that is no longer held gives null.
  if (p == 0) return nullptr;
  for (int i = 0; i < cardCount_; ++i) {
    if (reinterpret_cast<intptr_t>(cards_[i]) == p) return cards_[i];
  }
  for (int i = 0; i < auxCount_; ++i) {
    if (reinterpret_cast<intptr_t>(aux_[i]) == p) return aux_[i];
  }
  return nullptr;
}

// Says nothing about looking on: a looker-on's view has an own chair too, so OnCardEvent adds that
// test before it lets a card be pressed or dragged.
bool CCardTableView::IsOwnHandCard(const CCardSprite* s) {
  return s != nullptr && s->state == CARD_STATE_HAND && s->chair == OwnChair();
}

void CCardTableView::OnCardEvent(const ObjectMessage& msg) {
  // Handled before the sprite lookup, which would drop a message that names no card of this view.
  if (msg.type == UIMSG_VIEW_TABLE_RIGHT_PRESS) {
    if (HitNothing(InputStateOf(msg))) {
      DeselectAll();
      UpdateThrowButton();
    }
    return;
  }
  CCardSprite* card = OwnSprite(msg.p1);
  if (card == nullptr) return;
  const bool ownHand = IsOwnHandCard(card) && !IsLookOn();
  switch (msg.type) {
    case UIMSG_VIEW_CARD_PRESS:
      if (!ownHand) break;
      // A card at seat 0 becomes the fixed end of a drag and is marked at once. For another seat,
      // -1 makes OnCardDrag fall back to the pressed card's index.
      if (card->seat == 0) {
        dragStart_ = card->index;
        card->pressed = 1;
        card->RedrawCard();
      } else {
        dragStart_ = -1;
      }
      break;
    case UIMSG_VIEW_CARD_RELEASE:
      if (ownHand) OnHandCardClick();
      break;
    case UIMSG_VIEW_CARD_RIGHT_PRESS:
      OnPlayCards();
      break;
    case UIMSG_VIEW_CARD_DRAG:
      if (ownHand) OnCardDrag(card, InputStateOf(msg));
      break;
    case UIMSG_VIEW_CARD_ENTER:
      OnCardEnter(card);
      break;
    case UIMSG_VIEW_CARD_LEAVE:
      // OnCardEnter sets the hand cursor before testing whose card it is, so the arrow comes back
      // here for every card too.
      SetCursor(arrowCursor_);
      card->hovered = 0;
      card->RedrawCard();
      break;
    default:
      break;
  }
}

// Marks the run of hand cards between the start of the drag and the pointer. From index 5 to a
// pointer over index 2, cards 2 to 5 are marked; moving back to 4 clears 2 and 3 again. Only the
// horizontal position counts.
void CCardTableView::OnCardDrag(CCardSprite* pressed, const InputState* input) {
  if (input == nullptr) return;
  const double x = input->x;
  CCardSprite* top = nullptr;
  int last = -1;
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    if (!IsOwnHandCard(s)) continue;
    // Finds the highest index in the hand, used as the end when the pointer is past the cards.
    if (s->index > last) last = s->index;
    // Cards overlap, so several can contain x; the one with the highest z is the one the player
    // sees there.
    if (s->GetLeft() <= x && x <= s->GetRight() && (top == nullptr || s->GetZ() > top->GetZ())) {
      top = s;
    }
  }
  // Over no card, a pointer left of the pressed card's centre extends the run to index 0, and
  // otherwise to the last card.
  const int end = top != nullptr ? top->index : x < pressed->GetX() ? 0 : last;
  const int start = dragStart_ >= 0 ? dragStart_ : pressed->index;
  // The drag may go either way, so the ends are put in order before the marking.
  const int low = start < end ? start : end, high = start < end ? end : start;
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    if (!IsOwnHandCard(s)) continue;
    const int mark = s->index >= low && s->index <= high ? 1 : 0;
    // Cards whose mark stays the same are skipped, which saves redrawing the whole hand with each
    // movement.
    if (s->pressed == mark) continue;
    s->pressed = mark;
    s->RedrawCard();
  }
}

// The cursor changes for each card entered, the highlight just for an own hand card at seat 0 that
// is not highlighted yet.
void CCardTableView::OnCardEnter(CCardSprite* card) {
  SetCursor(handCursor_);
  if (!IsOwnHandCard(card) || card->seat != 0 || card->hovered != 0) return;
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    // Clears a highlight left on another hand card, for instance when its leave message has not
    // come, so that one card at most stands out.
    if (s == card || s->hovered == 0 || !IsOwnHandCard(s)) continue;
    s->hovered = 0;
    s->RedrawCard();
  }
  // For kHoverDelay after a click on the card the highlight is withheld, so the changed selection
  // is not covered by it at once.
  const uint32_t sinceClick = GetTime() - static_cast<uint32_t>(card->selectionTime);
  if (sinceClick > static_cast<uint32_t>(kHoverDelay)) card->hovered = 1;
  card->RedrawCard();
}

// ---- Boards ----

CPlayerBoard* CCardTableView::RecordBoard(const void* seat_record) {
  // Gives null for a missing record or a chair without a board, so the enter and leave handlers
  // need a single test.
  if (seat_record == nullptr) return nullptr;
  return GetChairBoard(static_cast<const SeatRecord*>(seat_record)->chair);
}

// Fills the boards of used seats and leaves the others untouched. Old players are not removed
// here, which is why RefillBoards clears first.
void CCardTableView::ShowSeatedBoards() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  CTableData* data = app->GetGameData();
  for (int chair = 0; chair < PlayerCount(); ++chair) {
    CPlayerBoard* board = GetChairBoard(chair);
    if (board == nullptr || !app->IsSeatUsed(chair)) continue;
    board->ShowPlayer(chair);
    // The ready mark comes after ShowPlayer, for chairs the table data lists as having acted.
    if (data != nullptr && data->IsChairActed(chair)) board->ShowReady();
  }
}

void CCardTableView::RefreshOwnBoard() {
  if (boards_[0] != nullptr) boards_[0]->ShowPlayer(OwnChair());
}

// Lookers-on get the boards and nothing more. For a seated player, the room option without a
// relaunch leads to the waiting picture, and other cases lead to the action buttons.
void CCardTableView::OnTableInfo() {
  ShowSeatedBoards();
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsLookOn()) return;
  if (app->IsRoomOptionNoExitRequest() && !app->IsRelaunched()) {
    CTableData* data = app->GetGameData();
    // In a running game neither the picture nor the buttons are touched here.
    if (data == nullptr || !data->IsGameRunning()) ShowWaitingImage();
  } else {
    RefreshActionButtons();
  }
}

// The boards are filled first, so RestoreTableState finds the players in place. Unlike
// ShowSeatedBoards, this sets no ready marks.
void CCardTableView::OnTableState() {
  CPlatformApp* app = GetPlatformApp();
  if (app != nullptr) {
    for (int chair = 0; chair < PlayerCount(); ++chair) {
      CPlayerBoard* board = GetChairBoard(chair);
      if (board != nullptr && app->IsSeatUsed(chair)) board->ShowPlayer(chair);
    }
  }
  RestoreTableState();
}

void CCardTableView::OnPlayerEnter(const void* seat_record) {
  if (CPlayerBoard* board = RecordBoard(seat_record)) {
    board->ShowPlayer(static_cast<const SeatRecord*>(seat_record)->chair);
  }
}

// The record is used to find the board; a chair without one is ignored.
void CCardTableView::OnPlayerLeave(const void* seat_record) {
  if (CPlayerBoard* board = RecordBoard(seat_record)) board->ClearPlayer();
}

// Players may have changed chairs, so every board is emptied before the used seats are filled
// again. Otherwise a seat now empty would keep its old player.
void CCardTableView::RefillBoards() {
  for (CPlayerBoard* board : boards_) {
    if (board != nullptr) board->ClearPlayer();
  }
  ShowSeatedBoards();
  PlaySound("snd_ArrageTable", 1, nullptr);
}

// The table data is reset before the boards are filled, because ShowSeatedBoards reads from it
// which chairs have acted.
void CCardTableView::ArrangeTable() {
  if (CPlatformApp* app = GetPlatformApp(); app != nullptr && app->GetGameData() != nullptr) {
    app->GetGameData()->ResetTableState();
  }
  ClearTable();
  RefillBoards();
}

// The qualified name calls this class's own ArrangeTable, even if a derived class overrides it.
void CCardTableView::ArrangeTableAgain() { CCardTableView::ArrangeTable(); }

// The players are shown anew, while the table data and the cards stay as they are.
void CCardTableView::OnTableChanged() { RefillBoards(); }

// Takes the ready marks off the boards, but keeps the players on them.
void CCardTableView::RefreshAllBoards() {
  for (CPlayerBoard* board : boards_) {
    if (board != nullptr) board->HideReady();
  }
  ShowWaitingImage();
}

void CCardTableView::ShowWaitingImage() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* data = app != nullptr ? app->GetGameData() : nullptr;
  // Tested here as well, so callers such as RefreshAllBoards need not check for a running game.
  if (data != nullptr && data->IsGameRunning()) return;
  if (waiting_ == nullptr) {
    waiting_ = CreateSprite(GetImageInfo(nullptr, "waitsolo", 0));
    if (waiting_ == nullptr) return;
    Keep(waiting_);
    waiting_->SetZ(kWaitingZ);
  }
  const RECT r = ViewRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Centred across the view and three quarters of the way down: a height of 600 puts it 450 below
  // the top. Multiplying before dividing keeps the rounding small.
  waiting_->SetPosition(r.left + w / 2, r.top + 3 * h / 4);
  // Ends an animation left from an earlier call, so repeated calls do not run several on the same
  // sprite.
  StopObjectEvents(waiting_->GetId());
  waiting_->Show();
  waiting_->Redraw();
  StartFrameAnimation(waiting_, 0, -1, 0, 100, nullptr);
}

void CCardTableView::HideWaitingImage() {
  if (waiting_ == nullptr) return;
  // The animation is stopped as well as hidden. The sprite itself is kept for the next
  // ShowWaitingImage.
  StopObjectEvents(waiting_->GetId());
  waiting_->Hide();
  waiting_->Redraw();
}

void CCardTableView::RefreshOwnBoardInfo() {
  if (boards_[0] != nullptr) boards_[0]->DrawInfo();
}

// Outside match mode just the own board's information is drawn. In a match, a board is redrawn if
// its seat's user is found among the match players, and the others keep what they show.
void CCardTableView::ShowMatchScores() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !app->IsMatchMode()) {
    if (boards_[0] != nullptr) boards_[0]->DrawInfo();
    return;
  }
  for (int chair = 0; chair < PlayerCount(); ++chair) {
    CPlayerBoard* board = GetChairBoard(chair);
    if (board != nullptr && app->FindMatchPlayer(app->GetSeatUserID(chair)) != nullptr) {
      board->RedrawInfo(0, 0);
    }
  }
}
