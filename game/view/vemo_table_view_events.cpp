// The game's table view's event switch, its card-event hook (the right press, the drag over
// the own hand, the hover) and the plays it queues through its message relay.
#include <algorithm>
#include <cstring>
#include <memory>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_messages.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "frame/app/platform_app.h"
#include "game/view/vemo_table_view.h"
#include "game/view/vemo_view_messages.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

// Sends each message to its handler and leaves unknown ones to the base view. Plays take a detour:
// OnCardsPlayed and OnThrowForced pack the record into a fixed-size block for the relay, which
// brings it back as a queued message, and the next one goes out only on PostNext. Every path
// through a queued message must therefore end in PostNext, or the queue stands still. Card events
// act on own cards only: a right press works the phase's button, a drag marks a range of the hand,
// and entering a card moves the hover to it.
static_assert(sizeof(PlayRecord) == CVemoTableView::kQueuedPlayBytes);
// QueuePlay limits its copy by the view's constant, so it has to match the record's own card
// limit.
static_assert(kMaxPlayCards == CVemoTableView::kQueuedPlayCards);

// Shown with its input on.
bool Usable(CImageButton* b) {
  return b != nullptr && b->IsShown() != 0 && b->GetBody()->IsInputEnabled() != 0;
}

}  // namespace

// ---- Messages ----

int CVemoTableView::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_GAME_TOGGLE_SET_PANEL:
      ToggleSetPanel();
      return 1;
    case UIMSG_GAME_QUEUED_FORCED_THROW:
    case UIMSG_GAME_QUEUED_PLAY: {
      // The relay's envelope is this view's to free.
      const std::unique_ptr<ObjectPayload> payload = AdoptPayload(msg.p1);
      // A missing or wrongly sized payload is dropped, but the relay is still told to go on, so
      // one bad entry does not hold up the plays behind it.
      if (payload == nullptr || payload->bytes.size() != sizeof(PlayRecord)) {
        if (relay_ != nullptr) relay_->PostNext();
      } else if (msg.type == UIMSG_GAME_QUEUED_PLAY) {
        // The bytes are freed when this case ends; the handler must not keep the pointer.
        ShowPlay(payload->bytes.data());
      } else {
        ShowRefusedThrow(payload->bytes.data());
      }
      return 1;
    }
    case UIMSG_GAME_CALL_TRUMP:
      CallTrump();
      return 1;
    case UIMSG_GAME_PASS_CALL:
      PassTrumpCall();
      return 1;
    case UIMSG_GAME_RETURN_CARDS:
      ReturnSelectedCards();
      return 1;
    case UIMSG_GAME_PAY_TRIBUTE:
      PaySelectedTribute();
      return 1;
    case UIMSG_GAME_RETURN_TRIBUTE:
      ReturnSelectedTribute();
      return 1;
    case UIMSG_GAME_PICK_TRIPLES:
      SelectTriples(msg.type);
      return 1;
    case UIMSG_GAME_PICK_TRACTORS:
      SelectTractors(msg.type);
      return 1;
    case UIMSG_GAME_PICK_510K:
      Select510K(msg.type);
      return 1;
    // The deal and its phases.
    case UIMSG_GAME_BOTTOM_DEALT:
      OnPlayPhase();
      return 1;
    case UIMSG_GAME_OPEN_CARD_LANDED:
      OnOpenCardLanded();
      return 1;
    case UIMSG_GAME_TRUMP_PHASE:
      OnTrumpPhase();
      return 1;
    case UIMSG_GAME_DEAL_BOTTOM_CARD:
      DealBottomCard();
      return 1;
    // Trump calling: the next phase's watchdog.
    case UIMSG_GAME_PHASE_WATCHDOG:
      OnPhaseWatchdog(msg.p1);
      return 1;
    default:
      return OnKitMessage(msg);
  }
}

int CVemoTableView::OnKitMessage(const ObjectMessage& msg) {
  return CCardTableView::OnMessage(msg);
}

// ---- Queued plays ----

void CVemoTableView::QueuePlay(int32_t message, const void* record, size_t length) {
  // Rebuilds the record at full size from input that may be short, since OnMessage accepts only
  // blocks of exactly sizeof(PlayRecord).
  if (relay_ == nullptr || record == nullptr) return;
  PlayRecord block;
  std::memset(&block, 0, sizeof block);
  // Slots beyond the played cards must read as no card, which the zeros just written would not.
  std::fill(std::begin(block.play.cards), std::end(block.play.cards), -1);
  std::memcpy(&block, record, std::min(length, kPlayRecordHeadSize));
  // Counts whole card words after the head: 10 bytes left over give 2 cards, and the odd 2 bytes
  // are ignored.
  const size_t present = length > kPlayRecordHeadSize ? (length - kPlayRecordHeadSize) / 4 : 0;
  // With a head cut short the card count cannot be relied on and is taken as 0.
  const int wanted = length >= kPlayRecordHeadSize ? block.play.cardCount : 0;
  // The smallest limit wins: a record naming 5 cards but bringing 12 bytes of them yields 3, and a
  // negative count yields 0.
  const int count = std::clamp(wanted, 0, std::min(kQueuedPlayCards, static_cast<int>(present)));
  std::memcpy(block.play.cards, static_cast<const uint8_t*>(record) + kPlayRecordHeadSize,
              static_cast<size_t>(count) * sizeof(int32_t));
  // Written back so that the count matches the cards really copied.
  block.play.cardCount = count;
  relay_->Enqueue(GetId(), message, &block, sizeof block);
}

void CVemoTableView::OnCardsPlayed(const void* record, size_t length) {
  QueuePlay(UIMSG_GAME_QUEUED_PLAY, record, length);
}

void CVemoTableView::OnThrowForced(const void* record, size_t length) {
  QueuePlay(UIMSG_GAME_QUEUED_FORCED_THROW, record, length);
}

// Nothing is drawn for a play yet: the next queued one goes at once.
void CVemoTableView::ShowRefusedThrow(const void* /*record*/) {
  if (relay_ != nullptr) relay_->PostNext();
}

void CVemoTableView::ShowPlay(const void* /*record*/) {
  if (relay_ != nullptr) relay_->PostNext();
}

// ---- Card events ----

void CVemoTableView::OnCardEvent(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_VIEW_CARD_RIGHT_PRESS:
      if (OwnSprite(msg.p1) != nullptr) PressPhaseButton();
      return;
    case UIMSG_VIEW_CARD_DRAG:
      // An onlooker's drag is swallowed here without marking cards.
      if (CCardSprite* card = OwnSprite(msg.p1); IsOwnHandCard(card) && !IsLookOn()) {
        OnOwnHandDrag(card, InputStateOf(msg));
      }
      return;
    case UIMSG_VIEW_CARD_ENTER:
      if (CCardSprite* card = OwnSprite(msg.p1)) {
        SetCursor(handCursor_);
        OnOwnCardEnter(card);
      }
      return;
    default:
      CCardTableView::OnCardEvent(msg);
  }
}

// Does what a click on the phase's button would do, and only while that button is usable. The
// phase is chosen before the button is looked at, so a disabled button ends the matter; no later
// phase is tried.
void CVemoTableView::PressPhaseButton() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  if (table == nullptr) return;
  const int status = table->GetStatus();
  if ((status & TABLE_STATUS_BURY_BOTTOM) != 0) {
    if (Usable(buttons_[kSetBottom])) OnSetBottom();
  } else if ((status & TABLE_STATUS_PLAY) != 0) {
    if (Usable(buttons_[kThrow])) OnPlayCards();
  } else if ((status & TABLE_STATUS_CALL_TRUMP) != 0) {
    // Either button will do, as both calls go through CallTrump.
    if (Usable(gameButtons_[kCallTrump]) || Usable(gameButtons_[kCounterCall])) CallTrump();
  } else if ((status & TABLE_STATUS_RETURN_CARDS) != 0) {
    if (Usable(gameButtons_[kReturnCards])) ReturnSelectedCards();
  } else if ((status & TABLE_STATUS_TRIBUTE) != 0) {
    if (Usable(gameButtons_[kPayTribute])) PaySelectedTribute();
  } else if ((status & TABLE_STATUS_RETURN_TRIBUTE) != 0) {
    if (Usable(gameButtons_[kReturnTribute])) ReturnSelectedTribute();
  }
}

void CVemoTableView::OnOwnHandDrag(CCardSprite* pressed, const InputState* input) {
  if (input == nullptr) return;
  const double x = input->x;
  CCardSprite* top = nullptr;
  int last = -1;
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    if (!IsOwnHandCard(s)) continue;
    last = std::max(last, s->index);
    // Cards overlap in the row, so several may span the pointer; the one with the highest z is the
    // one seen there.
    if (s->GetLeft() <= x && x <= s->GetRight() && (top == nullptr || s->GetZ() > top->GetZ())) {
      top = s;
    }
  }
  // Off the cards, the pointer counts as the row's near end: index 0 at or left of the pressed
  // card's x, otherwise the highest index in the hand.
  const int current = top != nullptr ? top->index : x <= pressed->GetX() ? 0 : last;
  // The first drag event only fixes the start, and the marking begins with the next one. A
  // negative dragStart_ means that no drag is under way.
  if (dragStart_ < 0) {
    dragStart_ = pressed->index;
    return;
  }
  // Ordering the two ends lets the drag run either way: start 7 and current 4 mark cards 4 to 7.
  const int low = std::min(dragStart_, current), high = std::max(dragStart_, current);
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    if (!IsOwnHandCard(s)) continue;
    // Cards outside the range are cleared as well, so drawing the pointer back unmarks what it
    // leaves.
    s->pressed = s->index >= low && s->index <= high ? 1 : 0;
    s->RedrawCard();
  }
}

void CVemoTableView::OnOwnCardEnter(CCardSprite* card) {
  if (!IsOwnHandCard(card) || card->hovered != 0) return;
  // At most one own hand card stays hovered: the others lose the mark before the new card gets it.
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    if (s == card || s->hovered == 0 || !IsOwnHandCard(s)) continue;
    s->hovered = 0;
    s->RedrawCard();
  }
  // The unsigned difference survives a wrap of the millisecond counter: a click at 0xFFFFFFFB and
  // a time of 5 give 10.
  const uint32_t sinceClick = GetTime() - static_cast<uint32_t>(card->selectionTime);
  // Right after a click the card stays without hover until more than kHoverDelay has passed.
  if (sinceClick > static_cast<uint32_t>(kHoverDelay)) card->hovered = 1;
  card->RedrawCard();
}
