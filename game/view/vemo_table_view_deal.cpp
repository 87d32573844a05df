// The game's table view from the shuffle to trick play: the shuffle picture, the deal of 100
// cards from the banker's chair round the table with the face-up card handed to the banker,
// the bottom laid in the centre row and, when the bottom is dealt out, its cards one by one to
// the chairs; then the entries of the trump phase and of trick play. Every step is a timed
// group or a repeating message of the engine whose end is a message to the view.
#include <algorithm>
#include <cstdio>
#include <string>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/sprite/card_messages.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "frame/panels/replay/replay_board.h"
#include "game/app/vemo_app.h"
#include "game/data/vemo_table_data.h"
#include "game/skin_names.h"
#include "game/view/vemo_table_view.h"
#include "game/view/vemo_view_messages.h"
#include "game/view/view_rules.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_cards.h"

namespace {

constexpr uint32_t kShuffleSoundDelayMs = 300;
constexpr double kOpenCardSpeed = 20;
constexpr double kBottomSpeed = 10;  // pixels per engine step, constant
constexpr int kOpenCardColor = 0xE70000;
constexpr const char* kOpenCardLine = " <c=%d>%s<c=0>抓到明牌!\r\n";

// A chair the table state names, or chair 0 for a word outside the table.
int ChairOf(int word) { return word >= 0 && word < kVemoChairs ? word : 0; }

// The own hand's card i of the table state: -1 past the hand's count or for a word that is no
// card.
int OwnHandCard(const StartBlock& head, int i) {
  const int count = std::clamp(static_cast<int>(head.handCount), 0, kVemoMaxHand);
  return i >= 0 && i < count && IsVemoCard(head.hand[i]) ? head.hand[i] : -1;
}

int OpenCard(CVemoTableData* data) {
  const int card = data != nullptr ? data->GetTableState().head.openCard : -1;
  return IsVemoCard(card) ? card : -1;
}

}  // namespace

// ---- Shuffle and deal ----

void CVemoTableView::PlayShuffleAnimation() {
  if (dealEvent_ != 0) StopTimedEvent(dealEvent_);
  const ObjectMessage deal = MakeObjectMessage(GetId(), UIMSG_VIEW_DEAL);
  // A picture without frames would animate for ever: the deal starts alone.
  if (shuffle_ == nullptr || shuffle_->GetTotalFrameTime() == 0) {
    dealEvent_ = StartDelay(GetMinInterval(), &deal);
    return;
  }
  StopObjectEvents(shuffle_->GetId());
  shuffle_->Show();
  shuffle_->Redraw();
  BeginGroup();
  StartFrameAnimation(shuffle_, 0, 1, 0, GetMinInterval(), nullptr);
  BeginGroup();
  StartDelay(kShuffleSoundDelayMs, nullptr);
  NextGroup();
  StartSound(deal_skin::kShuffleSound, 1, nullptr);
  EndGroup();
  NextGroup();
  StartShow(shuffle_, 0, nullptr);
  dealEvent_ = StartDelay(GetMinInterval(), &deal);
  EndGroup();
}

void CVemoTableView::DealCards() {
  if (dealEvent_ != 0) StopTimedEvent(dealEvent_);
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    s->Reset();
    s->index = i;
    s->rowCount = cardCount_;
    s->RedrawCard();
  }
  if (extraCard_ != nullptr) {
    const int open = OpenCard(GameTable());
    if (open >= 0) {
      extraCard_->Reset();
      extraCard_->card = open;
      extraCard_->index = kCardSprites / 2;
      extraCard_->faceUp = 1;
    } else {
      extraCard_->SetCollected();
    }
    extraCard_->RedrawCard();
  }
  // The hands come from the table state as the server (or the replay's start block) left
  // them: nothing is drawn at random here.
  dealStep_ = 0;
  bottomDealt_ = 0;
  const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_VIEW_DEAL_CARD);
  dealEvent_ = StartRepeatMessage(kDealTickMs, kDealtCards, &tick);
}

void CVemoTableView::OnDealCard() {
  CVemoTableData* data = GameTable();
  const int k = dealStep_;
  if (data == nullptr || k < 0 || k >= kDealtCards || k >= cardCount_) return;
  if (k % kVemoChairs == 0) PlaySound(deal_skin::kDealSound, 1, nullptr);
  const int banker = ChairOf(data->GetBanker());
  const int chair = (banker + k) % kVemoChairs;
  const bool own = chair == OwnChair();
  CCardSprite* s = cards_[k];
  s->chair = chair;
  s->seat = ChairToSeat(chair);
  s->state = CARD_STATE_HAND;
  s->index = k / kVemoChairs;
  s->faceUp = 0;
  if (own && !IsLookOn()) {
    const int card = OwnHandCard(data->GetTableState().head, k / kVemoChairs);
    if (card >= 0) {
      s->card = card;
      s->faceUp = 1;
    }
  }
  s->RedrawCard();
  dealStep_ = k + 1;
  LayoutHand(chair);
  if (own) ComputePlayOrder();
  if (dealStep_ == kCardSprites / 2 + 1 && OpenCard(data) >= 0) FlyOpenCard(banker);
  if (dealStep_ == kDealtCards) {
    const ObjectMessage end = MakeObjectMessage(GetId(), UIMSG_VIEW_DEAL_STEP_END);
    dealEvent_ = StartDelay(GetMinInterval(), &end);
  }
}

void CVemoTableView::FlyOpenCard(int banker) {
  CCardSprite* s = extraCard_;
  if (s == nullptr) return;
  PlaySound(deal_skin::kMoveCardSound, 1, nullptr);
  s->card = OpenCard(GameTable());
  s->faceUp = 1;
  s->state = CARD_STATE_PLAYED;
  s->chair = banker;
  s->seat = ChairToSeat(banker);
  s->rowCount = 1;
  s->index = 0;
  s->moving = 1;
  s->RedrawCard();
  const CardPoint to = s->GetPlayedPos();
  const ObjectMessage landed = MakeObjectMessage(GetId(), UIMSG_GAME_OPEN_CARD_LANDED);
  StartMove(s, to.x, to.y, kOpenCardSpeed, 0, 0, &landed);
  if (CPlatformApp* app = GetPlatformApp()) {
    char text[256];
    std::snprintf(text, sizeof text, kOpenCardLine, kOpenCardColor,
                  app->GetSeatName(banker).c_str());
    app->AddChatNotice(text);
  }
}

void CVemoTableView::OnOpenCardLanded() {
  if (extraCard_ == nullptr) return;
  extraCard_->moving = 0;
  extraCard_->faceUp = 0;
  extraCard_->state = CARD_STATE_COLLECTED;
  extraCard_->RedrawCard();
}

void CVemoTableView::OnDealStepEnd() {
  // Each bottom card keeps the pack's picture until its move ends in the centre row.
  BeginGroup();
  for (int i = 0; i < kBottomCards; ++i) {
    CCardSprite* s = GetCard(kDealtCards + i);
    if (s == nullptr) continue;
    s->chair = -1;
    s->state = CARD_STATE_BOTTOM;
    s->index = i;
    s->rowCount = kBottomCards;
    s->moving = 1;
    const CardPoint to = s->GetCentreRowPos();
    const ObjectMessage done = MakeObjectMessage(s->GetId(), UIMSG_CARD_MOVE_DONE);
    StartMove(s, to.x, to.y, kBottomSpeed, 0, kBottomSpeed, &done);
  }
  NextGroup();
  const ObjectMessage trump = MakeObjectMessage(GetId(), UIMSG_GAME_TRUMP_PHASE);
  dealEvent_ = StartDelay(GetMinInterval(), &trump);
  EndGroup();
  if (CVemoTableData* data = GameTable()) {
    data->SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  }
}

// ---- The bottom dealt out ----

void CVemoTableView::StartBottomDeal() {
  if (dealEvent_ != 0) StopTimedEvent(dealEvent_);
  dealStep_ = kDealtCards;
  bottomDealt_ = 0;
  const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_GAME_DEAL_BOTTOM_CARD);
  dealEvent_ = StartRepeatMessage(kBottomDealTickMs, kBottomCards, &tick);
}

void CVemoTableView::DealBottomCard() {
  CVemoTableData* data = GameTable();
  const int k = dealStep_, j = bottomDealt_;
  if (data == nullptr || j < 0 || j >= kBottomCards || k < 0 || k >= cardCount_) return;
  PlaySound(deal_skin::kDealSound, 1, nullptr);
  const int chair = j % kVemoChairs;
  const bool own = chair == OwnChair();
  // The own hand shown face up takes its bottom card face up too.
  bool open = own;
  for (int i = 0; open && i < cardCount_; ++i) {
    const CCardSprite* c = cards_[i];
    if (c->state == CARD_STATE_HAND && c->chair == chair && c->faceUp == 0) open = false;
  }
  CCardSprite* s = cards_[k];
  s->chair = chair;
  s->seat = ChairToSeat(chair);
  s->index = k / kVemoChairs;
  s->faceUp = 0;
  s->state = CARD_STATE_HAND;
  const int card = data->GetTableState().head.bottom[j];
  if (open && IsVemoCard(card)) {
    s->card = card;
    s->faceUp = 1;
  }
  s->RedrawCard();
  dealStep_ = k + 1;
  bottomDealt_ = j + 1;
  LayoutHand(chair);
  if (own) ComputePlayOrder();
  if (bottomDealt_ == kBottomCards) {
    const ObjectMessage play = MakeObjectMessage(GetId(), UIMSG_GAME_BOTTOM_DEALT);
    dealEvent_ = StartDelay(GetMinInterval(), &play);
  }
}

// ---- Phase entries ----

void CVemoTableView::OnTrumpPhase() {
  CVemoTableData* data = GameTable();
  PlaySound(deal_skin::kTrumpPhaseSound, 1, nullptr);
  StartClock(-1, -1);
  if (data != nullptr) SetClock(ChairOf(data->GetBanker()), data->GetCallWait());
  ShowWaitTip();
  if (!IsLookOn() && data != nullptr && data->GetCurrentChair() == OwnChair()) {
    ShowNoCallHint();
    if (CImageButton* call = gameButtons_[kCallTrump]) {
      call->Enable(0);
      call->Show();
    }
    if (CImageButton* pass = gameButtons_[kPassCall]) pass->Show();
  }
  ComputePlayOrder();
  if (IsLookOn()) {
    if (CImageButton* ask = buttons_[kAskViewCards]) {
      ask->Enable(1);
      ask->Show();
    }
  }
}

void CVemoTableView::OnPlayPhase() {
  CVemoApp* app = GetVemoApp();
  CVemoTableData* data = GameTable();
  if (app != nullptr && CountCards(OwnChair(), CARD_STATE_HAND) != 0 &&
      app->Connection().RequestTableState() != 0) {
    RestoreTableState();
  }
  PlaySound(deal_skin::kPlayPhaseSound, 1, nullptr);
  const bool offline = app != nullptr && app->GetRunMode() == RUN_MODE_OFFLINE;
  CPlayerBoard* own = GetChairBoard(OwnChair());
  if (offline) {
    TableViewRules(app->GetTrumpSuit(), app->GetLevel());
    // The banker's mark on the own board only when the own chair is the banker.
    if (own != nullptr && data != nullptr && data->GetBanker() == OwnChair()) own->ShowBanker(1);
  }
  CReplayPlayer* replay = GetReplayBoard();
  if (app != nullptr && app->IsReplayMode() != 0 && replay != nullptr) {
    SyncReplayHands();
    for (int chair = 0; chair < kVemoChairs; ++chair) LayoutHand(chair);
    replay->EnableStepBack(0);
    replay->TogglePlay();
  } else if (autoPlay_ != 0 && own != nullptr) {
    own->ShowAutoPlay(1);
  }
  if (!offline) StartClock(-1, -1);
  if (data != nullptr) SetClock(ChairOf(data->GetBanker()), data->GetFirstThrowTime());
  RefreshActionButtons();
  ShowTableButtons(1);
}

RECT CVemoTableView::GetSetTrumpButtonRect(int index) {
  return {225 - 70 * index, 53, 295 - 70 * index, 68};
}
