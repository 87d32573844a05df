// The game's table view in the call phase: the own call and pass, every chair's call or pass
// as the server echoes it, the fixed trump with the hand-over to the next phase and its
// watchdog, and the shown cards of a call in front of their chair.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_selection.h"
#include "engine/core/ui/image_button.h"
#include "engine/media/util/client_util.h"
#include "frame/app/platform_app.h"
#include "frame/records/seat_records.h"
#include "game/app/vemo_app.h"
#include "game/board/vemo_player_board.h"
#include "game/data/vemo_table_data.h"
#include "game/skin_names.h"
#include "game/view/vemo_table_view.h"
#include "game/view/vemo_view_messages.h"
#include "game/view/view_rules.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_cards.h"

namespace {

constexpr const char* kCallFailedLine = " <z=vr系统通知> <c=255>叫主 失败<>\r\n";
constexpr const char* kFirstCallVoice = "亮主";
constexpr const char* kCounterCallVoices[] = {"吃了你", "反的就是你", "这牌还叫了，看我不吃了你"};

// The trump-fixed notice: banker, trump, the next phase's flags, the bottom's card records and
// the tribute table.
struct TrumpFixedRecord {
  int32_t banker;      // 0
  int32_t trumpSuit;   // 4
  int32_t phaseFlags;  // 8
  struct {
    int32_t card;
    // Each bottom entry is 32 bytes, of which only the first four are read here. From offset 12 to
    // 268 there are 256 bytes, so the layout holds only while kVemoBottomCards is 8.
    int32_t rest[7];
  } bottom[kVemoBottomCards];                 // 12
  TributePlanEntry tributePlan[kVemoChairs];  // 268
};
// The received bytes are copied straight over this struct, so a field that moves would silently
// read another field's data. These checks stop the build instead.
static_assert(offsetof(TrumpFixedRecord, bottom) == 12);
static_assert(offsetof(TrumpFixedRecord, tributePlan) == 268);

constexpr int kWatchNone = 0, kWatchBury = 1, kWatchReturn = 2, kWatchTribute = 3;

// Each row gives the flag to look for, the status to set, the message that opens the phase and the
// kind of watchdog. ShowTrumpFixed takes the first row that matches, so the order is a priority:
// with 0x40 and 0x100 both set, only the 0x40 row applies.
constexpr CVemoTableView::TrumpPhaseRow kTrumpPhaseRows[] = {
    {0x40, 0x41, UIMSG_GAME_BURY_PHASE, kWatchBury},
    {0x100, 0x101, UIMSG_GAME_BOTTOM_DEALT_PHASE, kWatchNone},
    {0x2000, 0x2001, UIMSG_GAME_RETURN_CARDS_PHASE, kWatchReturn},
    {0x10000000, 0x10000001, UIMSG_GAME_TRIBUTE_PHASE, kWatchTribute},
};

bool IsJoker(int card) { return IsVemoCard(card) && VemoSuitOf(card) == SUIT_JOKER; }

// The record of `length` bytes, zero beyond them.
template <typename Record>
Record RecordFrom(const void* data, size_t length) {
  // The record starts as zeros, so fields past the end of a short message read as 0, and a longer
  // message is cut to the record's size. The data pointer is not checked here; callers reject null
  // first.
  Record record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, data, std::min(length, sizeof record));
  return record;
}

// "<z=牌角,n>" of a card index: its face, 13 to a suit.
std::string CornerOf(int index) {
  char text[32];
  // The row picks a block of 13 faces and the column, counted from 1, the face within it. Row 2,
  // column 5 gives 2 * 13 + 5 - 1 = 30.
  std::snprintf(text, sizeof text, "<z=%s,%d>", info_skin::kCardCorner,
                index / kVemoRowWidth * 13 + index % kVemoRowWidth - 1);
  return text;
}

}  // namespace

// ---- The own call and pass ----

uint32_t CVemoTableView::SendCall(int pass, const CallRecord& call) {
  CVemoApp* app = GetVemoApp();
  // Without an app the result is the same as for a failed send, so a caller has one failure value
  // to test.
  return app != nullptr ? app->Connection().SendCallTrump(pass, call) : RSP_SEND_FAILED;
}

// Builds a call from the selected cards and sends it. No sprite or table state changes here; the
// view changes in ShowTrumpCall, so a failed send leaves nothing to undo.
void CVemoTableView::CallTrump() {
  CVemoTableData* data = GetTableData();
  if (data == nullptr || IsLookOn()) return;
  int cards[kHandListSlots];
  int n = GetSelectedCards(cards);
  if (n <= 0) return;
  // A single card or two jokers join the own cards already shown in a call.
  const bool single = n == 1, jokers = n == 2 && IsJoker(cards[0]) && IsJoker(cards[1]);
  if (single || jokers) {
    for (const CCardSprite* s : CardSprites()) {
      // Only own cards lying in front of the player are added. With one card selected every such
      // card joins, so one selected and two shown make a call of three; with two jokers selected
      // only shown jokers join.
      if (s == nullptr || s->chair != OwnChair() || s->state != CARD_STATE_PLAYED) continue;
      // The slot test keeps the append below within the array, since n grows with each card added.
      if (!IsVemoCard(s->card) || (jokers && !IsJoker(s->card)) || n >= kHandListSlots) continue;
      cards[n++] = s->card;
    }
  }
  // No call holds more than four cards.
  if (n > static_cast<int>(std::size(CallRecord{}.cards))) return;
  CPlatformApp* app = GetPlatformApp();
  // Out of turn or offline the call is dropped without a notice.
  if (data->GetCurrentChair() != OwnChair() || app == nullptr ||
      app->GetRunMode() == RUN_MODE_OFFLINE) {
    return;
  }
  CallRecord call{};
  // Unused slots must hold -1, the view's mark for no card, because value initialisation alone
  // would leave them at 0.
  std::fill(std::begin(call.cards), std::end(call.cards), -1);
  std::copy(cards, cards + n, call.cards);
  call.cardCount = n;
  if (SendCall(0, call) == RSP_SEND_FAILED) app->AddChatNotice(kCallFailedLine);
}

void CVemoTableView::PassTrumpCall() {
  if (GetTableData() == nullptr || IsLookOn()) return;
  SendCall(1, CallRecord{});
}

// ---- A call or pass the server echoed ----

void CVemoTableView::ShowTrumpCall(const void* record, size_t length) {
  CVemoTableData* data = GetTableData();
  if (record == nullptr || data == nullptr) return;
  // The record is copied out before use, so a short message cannot be read past its end.
  const CallRecord call = RecordFrom<CallRecord>(record, length);
  const int chair = call.chair;
  if (GetChairBoard(chair) == nullptr) return;
  const bool pass = call.pass != 0;
  PlaySound(pass ? "Snd_giveup" : "Snd_Throw", 0, nullptr);
  // A call counts as a counter call only if another chair already has cards in its call. A chair
  // that raises its own call, with no other caller, still gets the first-call text and voice.
  bool counter = false;
  for (int c = 0; c < kVemoChairs; ++c) {
    if (c != chair && data->GetTableState().deal.calls[c].cardCount > 0) counter = true;
  }
  // The count comes from the message, so it is limited to the record's card slots before
  // ShowChairCards reads that many cards.
  const int count = std::clamp(call.cardCount, 0, static_cast<int>(std::size(call.cards)));
  if (pass) {
    ShowPassText(chair, counter ? kSkinTextNoCounterCall : kSkinTextNoCall);
  } else {
    AddCallLine(chair, call, counter);
    if (!counter) {
      PlayCallVoice(chair, kFirstCallVoice);
    } else {
      // The generator is static, so it is seeded once and moves on with each counter call. The
      // remainder keeps the index inside the list, also when voices are added.
      static std::minstd_rand pick{std::random_device{}()};
      PlayCallVoice(chair, kCounterCallVoices[pick() % std::size(kCounterCallVoices)]);
    }
  }
  // All four buttons go before ShowCallButtonsFor shows the next chair's pair; in the reverse
  // order the new pair would be hidden at once.
  for (GameButton b : {kCallTrump, kPassCall, kCounterCall, kPassCounterCall}) {
    if (gameButtons_[b] != nullptr) gameButtons_[b]->Hide();
  }
  if (call.callingOver == 0) ShowCallButtonsFor(call.nextChair);
  // The banker's earlier shown cards go back to the hand before the new call is laid out. The
  // other way round, ReturnShownCards would also take back the cards just shown.
  if (chair == data->GetBanker() && count > 0) ReturnShownCards(chair, count);
  if (count > 0) ShowChairCards(chair, call.cards, count, 1);
}

void CVemoTableView::ShowPassText(int chair, const char* image) {
  auto* board = dynamic_cast<CVemoPlayerBoard*>(GetChairBoard(chair));
  if (board == nullptr) return;
  int x = 0, y = 0;
  CImageButton* thr = buttons_[kThrow];
  // Only the seated player's own text is placed by the throw button, kCallTextLift above its top.
  // Other chairs, and a spectator's view, pass 0, 0.
  if (chair == OwnChair() && !IsLookOn() && thr != nullptr) {
    x = static_cast<int>(thr->GetX());
    y = static_cast<int>(thr->GetTop()) - kCallTextLift;
  }
  board->PlayCallEffect(image, x, y);
}

void CVemoTableView::AddCallLine(int chair, const CallRecord& call, bool counter) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  char head[160];
  std::snprintf(head, sizeof head, " <c=%u>%s<c=0>%s", kCallerColour,
                app->GetSeatName(chair).c_str(), counter ? "反主：" : "叫主：");
  // Counting the cards by index lets the line list them from the highest index down, whatever
  // order they were sent in. A card held twice is printed twice; index 0 is never printed.
  int32_t counts[kVemoIndexCount] = {};
  TallyVemoCards(call.cards, std::clamp(call.cardCount, 0, 4), counts);
  std::string line = head;
  for (int index = kVemoIndexCount - 1; index > 0; --index) {
    for (int k = 0; k < counts[index]; ++k) line += CornerOf(index);
  }
  line += "\r\n";
  app->AddChatNotice(line.c_str());
}

void CVemoTableView::PlayCallVoice(int chair, const char* text) {
  CPlatformApp* app = GetPlatformApp();
  const SeatRecord* seat = app != nullptr ? app->FindUser(app->GetSeatUserID(chair)) : nullptr;
  // The sound's name is the prefix for the seat's sex plus the text, for example "（男）亮主". An
  // unknown user gets the same prefix as sex 0.
  const std::string name =
      std::string(seat != nullptr && seat->sex != 0 ? "（女）" : "（男）") + text;
  PlaySound(name.c_str(), 0, nullptr);
}

void CVemoTableView::ShowCallButtonsFor(int chair) {
  CVemoTableData* data = GetTableData();
  if (data == nullptr) return;
  // The clock and wait tip are set for whichever chair is next, also for a spectator; only the
  // buttons below are limited to the player's own turn.
  SetClock(chair, data->GetCallWait());
  ShowWaitTip();
  if (IsLookOn() || chair != OwnChair()) return;
  FlashMainWndIfInactive();
  ShowNoCallHint();
  // A call strength of zero or less means nobody has called yet, which selects the call and pass
  // pair; otherwise the counter-call pair is shown.
  const bool first = data->GetCallStrength() <= 0;
  CImageButton* call = gameButtons_[first ? kCallTrump : kCounterCall];
  CImageButton* pass = gameButtons_[first ? kPassCall : kPassCounterCall];
  if (call != nullptr) {
    call->Show();
    call->Enable(0);  // the selection checks enable it
  }
  if (pass != nullptr) {
    pass->Show();
    pass->Enable(1);
  }
}

// ---- The fixed trump ----

void CVemoTableView::ShowTrumpFixed(const void* record, size_t length) {
  CVemoTableData* data = GetTableData();
  if (record == nullptr || data == nullptr) return;
  const auto fixed = RecordFrom<TrumpFixedRecord>(record, length);
  TableViewRules(data->GetTrumpSuit(), data->GetLevel());
  StopClock();
  HideWaitTip();
  // Trump and banker are stored before the phase is chosen and before DrawInfoPanel runs at the
  // end.
  data->SetTrumpSuit(fixed.trumpSuit);
  data->SetBanker(fixed.banker);
  if (CPlatformApp* app = GetPlatformApp()) {
    std::string line = " <z=vr系统通知> 定主：";
    // Suits run from 0 to 3, and other values are announced as no trump. Otherwise the corner is
    // that of the level card in the trump suit: suit 2 at level 5 gives face 30.
    if (fixed.trumpSuit < 0 || fixed.trumpSuit > 3) {
      line += std::string("<z=") + info_skin::kNoTrump + ">";
    } else {
      line += CornerOf(fixed.trumpSuit * kVemoRowWidth + data->GetLevel());
    }
    line += "\r\n";
    app->AddChatNotice(line.c_str());
  }
  // The partner sits two chairs on from the banker and gets the side mark, while the banker gets
  // the banker mark. Both are set on every board, which clears those of an earlier round.
  const int partner = NextChair(NextChair(fixed.banker));
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    auto* board = dynamic_cast<CVemoPlayerBoard*>(GetChairBoard(chair));
    if (board == nullptr) continue;
    board->ShowBanker(chair == fixed.banker ? 1 : 0);
    board->SetBankerSide(chair == partner ? 1 : 0);
  }
  for (const TrumpPhaseRow& row : kTrumpPhaseRows) {
    if ((fixed.phaseFlags & row.flag) == 0) continue;
    data->SetStatus(row.status);
    // The bottom cards and the tribute table are stored only with their own phase; for the other
    // rows those parts of the record are ignored.
    if (row.flag == 0x100) {
      int32_t bottom[kVemoBottomCards];
      for (int i = 0; i < kVemoBottomCards; ++i) bottom[i] = fixed.bottom[i].card;
      data->SetBottomCards(bottom);
    } else if (row.flag == 0x10000000) {
      data->SetChairRecord(fixed.tributePlan);
    }
    // The next phase opens through a delayed message to this view, not by a direct call, so the
    // status and data set above are already in place when it arrives.
    const ObjectMessage next = MakeObjectMessage(GetId(), row.message);
    StartDelay(kNextPhaseDelayMs, &next);
    const int wait = row.watchdog == kWatchBury     ? data->GetBottomWait()
                     : row.watchdog == kWatchReturn ? data->GetReturnWait()
                                                    : data->GetExchangeWait();
    if (row.watchdog != kWatchNone) {
      // The timer is in milliseconds while the waits are in seconds: a wait of 30 with a grace of
      // 5 would give 35000.
      StartPhaseWatchdog(static_cast<uint32_t>(wait + kWatchdogGraceSeconds) * 1000);
    }
    break;
  }
  DrawInfoPanel();
}

// ---- The next phase's watchdog ----

void CVemoTableView::StartPhaseWatchdog(uint32_t ms) {
  // Cancelling first keeps at most one watchdog armed. Both steps raise the serial: from 4, the
  // cancel makes it 5 and the new message carries 6. A later cancel makes it 7, so a message with
  // 6 no longer matches.
  CancelPhaseWatchdog();
  const ObjectMessage fire =
      MakeObjectMessage(GetId(), UIMSG_GAME_PHASE_WATCHDOG, ++watchdogSerial_, 0);
  phaseWatchdog_ = StartDelay(ms, &fire);
}

void CVemoTableView::CancelPhaseWatchdog() {
  if (phaseWatchdog_ != 0) StopTimedEvent(phaseWatchdog_);
  phaseWatchdog_ = 0;
  ++watchdogSerial_;  // a firing already on its way is stale
}

void CVemoTableView::OnPhaseWatchdog(intptr_t serial) {
  if (phaseWatchdog_ == 0 || serial != watchdogSerial_) return;
  // The timer has fired, so its id is cleared before the rebuild; clearing it afterwards would
  // lose the id of a watchdog started during the rebuild.
  phaseWatchdog_ = 0;
  RequestTableRebuild();
}

void CVemoTableView::RequestTableRebuild() {
  CVemoApp* app = GetVemoApp();
  // If the request returns 0 the view stays as it is. The round is reset only after that test, and
  // before OnTableState fills it again.
  if (app == nullptr || app->Connection().RequestTableState() == 0) return;
  ResetRound();
  OnTableState();
}

// ---- Shown cards ----

void CVemoTableView::ReturnShownCards(int chair, int /*count*/) {
  const auto back = [](CCardSprite* s) {
    return s != nullptr && (s->state == CARD_STATE_PLAYED || s->state == CARD_STATE_HAND);
  };
  // Chair -1 means every chair. Only the own chair's cards keep their faces, and for a spectator
  // only while that hand is open; all others become -1 and face down, so ShowChairCards can later
  // name them again.
  if (chair == -1) {
    for (CCardSprite* s : CardSprites()) {
      if (!back(s)) continue;
      s->state = CARD_STATE_HAND;
      if (s->chair != OwnChair() || (IsLookOn() && IsChairHandOpen(s->chair) == 0)) {
        s->card = -1;
        s->faceUp = 0;
      }
      s->RedrawCard();
    }
    DeselectAll();
    for (int c = 0; c < kVemoChairs; ++c) LayoutHand(c);
    ComputePlayOrder();
    return;
  }
  const bool visible = chair == OwnChair() && (!IsLookOn() || IsChairHandOpen(chair) != 0);
  const int seat = ChairToSeat(chair);
  for (CCardSprite* s : CardSprites()) {
    if (!back(s) || s->chair != chair) continue;
    // These values are read before SetCollected and written back after it, so the sprite returns
    // to its old place in the hand whatever that call resets.
    const int card = s->card, faceUp = s->faceUp, index = s->index, rows = s->rowCount;
    s->SetCollected();
    s->card = visible ? card : -1;
    s->faceUp = visible ? faceUp : 0;
    s->index = index, s->rowCount = rows;
    s->seat = seat, s->chair = chair;
    s->state = CARD_STATE_HAND;
    s->moving = 0;
    s->RedrawCard();
  }
  DeselectAll();
  LayoutHand(chair);
  if (chair == OwnChair()) ComputePlayOrder();
}

void CVemoTableView::ShowChairCards(int chair, const int* cards, int count, int face_up) {
  CVemoTableData* data = GetTableData();
  if (cards == nullptr || count <= 0) return;
  const int trump = data != nullptr ? data->GetTrumpSuit() : kNoTrump;
  const int level = data != nullptr ? data->GetLevel() : 0;
  int sorted[4];
  const int n = std::min(count, 4);
  std::copy(cards, cards + n, sorted);
  // The order counts ten times as much as the suit, so the suit decides only between cards of
  // equal order. Order 14 in suit 2 gives 142 and stands before order 13 in suit 3 with 133.
  const auto key = [&](int card) {
    return VemoSuitOf(card) + 10 * GetCardOrder(card, trump, level);
  };
  std::stable_sort(sorted, sorted + n, [&](int a, int b) { return key(a) > key(b); });
  CCardSprite* taken[4] = {};
  for (int i = 0; i < n; ++i) {
    // The chair's sprite of the card, shown or in hand; else a hand card not yet named.
    CCardSprite* sprite = nullptr;
    for (CCardSprite* s : CardSprites()) {
      if (s == nullptr || s->chair != chair || s->card != sorted[i]) continue;
      if (s->state != CARD_STATE_HAND && s->state != CARD_STATE_PLAYED) continue;
      // A call may hold the same card twice, and each copy needs its own sprite. Without this test
      // the second copy would find the first one's sprite again.
      if (std::find(taken, taken + i, s) != taken + i) continue;
      sprite = s;
      break;
    }
    if (sprite == nullptr) {
      // A hidden hand has no named cards, so any unnamed one stands in and takes the card's value
      // below. It is then no longer in the hand state, so the next search passes over it.
      for (CCardSprite* s : CardSprites()) {
        if (s != nullptr && s->chair == chair && s->state == CARD_STATE_HAND && s->card == -1) {
          sprite = s;
          break;
        }
      }
    }
    if (sprite == nullptr) continue;
    taken[i] = sprite;
    sprite->card = sorted[i];
    sprite->state = CARD_STATE_PLAYED;
    sprite->index = i;
    sprite->rowCount = n;
    sprite->faceUp = face_up;
    sprite->raised = 0;
    sprite->moving = 0;
    sprite->RedrawCard();
  }
  // Taking cards out leaves the hand with gaps, so the chair is laid out again once all sprites
  // have their new state.
  LayoutHand(chair);
  ComputePlayOrder();
}
