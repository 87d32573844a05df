// The action buttons of the own turn: each phase's button is enabled exactly when the selection
// would be taken (call and counter-call, returned cards, tribute, return tribute, play), the
// per-card tests the card sprites dim by, and the two hint pictures. The checks on card lists
// live in action_checks; here the view gathers its cards, the table data's calls and exchange
// counts, and finds the buttons by their skin names.
#include <algorithm>
#include <string_view>

#include "cardkit/app/card_game_app.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_row.h"
#include "cardkit/view/hand_selection.h"
#include "cardkit/view/play_checks.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "game/data/vemo_table_data.h"
#include "game/view/action_checks.h"
#include "game/view/vemo_table_view.h"

#include "game/sprite/vemo_card_sprite.h"
#include "game/view/view_rules.h"
#include "rules/vemo/vemo_cards.h"

namespace {

// Turns the current selection into the enabled state of one button. UpdateThrowButton reads the
// table's status word, picks a phase and runs that phase's test; the tests gather card lists from
// the sprites into local arrays of kHandListSlots entries, add trump, level, calls or exchange
// counts, and leave the verdict to the rules object or to a free check function. The per-card
// candidate tests draw on the same givable list as the button tests, so both must keep the same
// idea of what may be given. The hint methods share one sprite, whose running events are stopped
// before it is reused.
constexpr const char* kCallButton = "按钮_叫主";
constexpr const char* kCounterCallButton = "按钮_反主";
constexpr const char* kReturnCardsButton = "按钮_还牌";
constexpr const char* kTributeButton = "进贡按钮";
constexpr const char* kReturnTributeButton = "还贡按钮";
constexpr const char* kPlayButton = "btnThrow";
constexpr const char* kNoCallPictureLarge = "您手中的牌不能反主_叫主_放大版";
constexpr const char* kNoCallPictureSmall = "您手中的牌不能反主_叫主_缩小版";
constexpr const char* kReturnHintLarge = "提示字大";
constexpr const char* kReturnHintSmall = "提示字小";
constexpr double kHintZ = 58990;
constexpr double kHintFadeStep = -0.01;

// The trick's lead, none before it: the first play group of the deal once a chair led.
const PlayGroup* LeadOf(const CVemoTableData& data) {
  // The result points into the table data, so it must not be kept across a change of the deal
  // state. Both tests are needed: a chair may be set as leader while its play group is still
  // empty.
  const DealState& deal = data.GetTableState().deal;
  if (deal.trickChairs[0] == -1 || deal.plays[0].cardCount <= 0) return nullptr;
  return &deal.plays[0];
}

int TrumpOf(const CVemoTableData* data) {
  return data != nullptr ? data->GetTrumpSuit() : kNoTrump;
}
int LevelOf(const CVemoTableData* data) { return data != nullptr ? data->GetLevel() : 0; }

// The cards the chair gives or returns in the current exchange.
int ExchangeCount(const CVemoTableData& data, int chair) {
  // A chair outside the table owes nothing; the test also keeps the index inside tributePlan.
  if (chair < 0 || chair >= kVemoChairs) return 0;
  return data.GetTableState().deal.tributePlan[chair].cardCount;
}

// The card test comes first, so that a -1 slot is not asked for its suit.
bool IsJokerCard(CardId card) { return IsVemoCard(card) && VemoSuitOf(card) == SUIT_JOKER; }

// The chair's card sprites that pass, by descending row index, into out (kHandListSlots
// entries, -1 filled first).
template <typename Pass>
int ListByDescendingIndex(std::span<CCardSprite* const> sprites, int chair, int* out, Pass pass) {
  // Collects first and sorts after, because sprites come in no promised row order. The count limit
  // keeps the row array from overflowing, and the stable sort leaves sprites of equal index in the
  // order they were found. When more cards pass than out can hold, those with the lowest indices
  // are dropped.
  HandRow row;
  for (CCardSprite* s : sprites) {
    if (s != nullptr && s->chair == chair && IsVemoCard(s->card) && pass(*s) &&
        row.count < CCardSprite::kMaxCards) {
      row.cards[row.count++] = s;
    }
  }
  StableInsertionSort(row.cards.data(), row.count, [](const CCardSprite* a, const CCardSprite* b) {
    return a->index > b->index;
  });
  std::fill(out, out + kHandListSlots, kNoCard);
  const int n = std::min(row.count, kHandListSlots);
  for (int i = 0; i < n; ++i) out[i] = row.cards[i]->card;
  return n;
}

}  // namespace

// ---- The phase's button ----

void CVemoTableView::UpdateThrowButton() {
  if (IsLookOn()) return;
  CVemoTableData* data = GameTable();
  if (data == nullptr) return;
  selectedCount_ = CountSelectedCards();
  // A skin without the button is no error: the lambda skips it, and the check is then not run at
  // all.
  const auto enable = [this](const char* skin, auto check) {
    if (CImageButton* button = FindActionButton(skin)) button->Enable(check() != 0 ? 1 : 0);
  };
  const int status = data->GetStatus();
  // The phases are tried in a fixed order and the first bit found wins, so a status word with
  // several phase bits updates one phase only.
  if (status & TABLE_STATUS_CALL_TRUMP) {
    // Call and counter-call share one check. Whichever picture is up decides the button: with the
    // call button hidden or absent, the counter-call button is the one updated.
    CImageButton* call = FindActionButton(kCallButton);
    const bool calling = call != nullptr && call->IsShown() != 0;
    enable(calling ? kCallButton : kCounterCallButton, [this] { return CanCallWithSelection(); });
  } else if (status & TABLE_STATUS_RETURN_CARDS) {
    enable(kReturnCardsButton, [this] { return CanReturnSelection(); });
  } else if (status & TABLE_STATUS_TRIBUTE) {
    enable(kTributeButton, [this] { return CanGiveTribute(); });
  } else if (status & TABLE_STATUS_RETURN_TRIBUTE) {
    enable(kReturnTributeButton, [this] { return CanReturnTribute(); });
  } else if (status & TABLE_STATUS_BURY_BOTTOM) {
    // Burying has no button check here; the trump box is brought up instead.
    ShowTrumpBox();
  } else if (status & TABLE_STATUS_PLAY) {
    UpdatePlayButton();
  }
}

// Out of turn the method leaves before touching the button, which then keeps the state it had.
void CVemoTableView::UpdatePlayButton() {
  CVemoTableData* data = GameTable();
  if (data == nullptr || IsLookOn() || data->GetCurrentChair() != OwnChair()) return;
  int selected[kHandListSlots], hand[kHandListSlots];
  const int n = GetSelectedCards(selected);
  selectedCount_ = n;
  CImageButton* play = FindActionButton(kPlayButton);
  // Off first, so that an empty selection or a refused one leaves the button disabled without
  // further code.
  if (play != nullptr) play->Enable(0);
  const PlayGroup* lead = LeadOf(*data);
  // With nothing selected there is nothing to check, but a follower still gets the hint about the
  // count to play.
  if (n == 0) {
    if (lead != nullptr) ShowFollowCountHint();
    return;
  }
  const int trump = TrumpOf(data), level = LevelOf(data);
  const int held = GetHandCards(hand);
  // The whole hand goes in beside the selection, since what may follow a lead depends on what else
  // is held. A null lead means the own chair opens the trick.
  if (play != nullptr &&
      ThrowAllowed(TableViewRules(trump, level), hand, held, selected, n, lead, trump, level)) {
    play->Enable(1);
  }
  if (lead != nullptr) ShowFollowCountHint();
}

// ---- Calls ----

int CVemoTableView::CanCallWithSelection() {
  CVemoTableData* data = GameTable();
  if (data == nullptr) return 0;
  int cards[kHandListSlots];
  int n = GetSelectedCards(cards);
  // A single level card or two jokers join the own cards already shown in a call.
  const bool single = n == 1, jokers = n == 2 && IsJokerCard(cards[0]) && IsJokerCard(cards[1]);
  // Both flags were fixed before the loop, so the growing n does not change them. One selected
  // card with one own card already played is checked as a pair, n going from 1 to 2; two selected
  // jokers take in further jokers only.
  if (single || jokers) {
    for (const CCardSprite* s : CardSprites()) {
      if (s == nullptr || s->chair != OwnChair() || s->state != CARD_STATE_PLAYED) continue;
      if (!IsVemoCard(s->card) || (jokers && !IsJokerCard(s->card)) || n >= kHandListSlots) {
        continue;
      }
      cards[n++] = s->card;
    }
  }
  // The call is weighed against the level, whether the own chair is the banker, and the strength
  // of the call already on the table.
  const CallContext call{LevelOf(data), data->GetBanker() == OwnChair(), data->GetCallStrength()};
  return CheckCallCards(cards, n, call, [this](int suit) { return CanCallSuit(suit); });
}

// Asks about one card with everything the chair owns behind it, not about the selection. Cards
// already shown in a call count too, because GetOwnCardsByIndex lists hand and played cards.
int CVemoTableView::CanCallWithCard(int card) {
  CVemoTableData* data = GameTable();
  if (data == nullptr) return 0;
  int cards[kHandListSlots];
  const int n = GetOwnCardsByIndex(cards);
  int32_t counts[kVemoIndexCount] = {};
  for (int i = 0; i < n; ++i) ++counts[VemoIndexOf(cards[i])];
  const CallContext call{LevelOf(data), data->GetBanker() == OwnChair(), data->GetCallStrength()};
  return CanCallWithHeld(card, counts, call, [this](int suit) { return CanCallSuit(suit); });
}

int CVemoTableView::CanCallSuit(int suit) {
  CVemoTableData* data = GameTable();
  // Without table data no real suit passes; only -1, standing for no suit, does.
  if (data == nullptr) return suit == -1 ? 1 : 0;
  const CVemoRules& rules = TableViewRules(TrumpOf(data), LevelOf(data));
  // The own counts have no joker slot, as only plain cards enter them; the other chairs' calls may
  // hold jokers, hence the one extra slot in shown.
  int mine[SUIT_JOKER] = {}, shown[SUIT_JOKER + 1] = {};
  for (const CCardSprite* s : GatherHand(CardSprites(), OwnChair())) {
    if (rules.IsPlainCard(s->card, LevelOf(data))) ++mine[VemoSuitOf(s->card)];
  }
  const DealState& deal = data->GetTableState().deal;
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    if (chair == OwnChair()) continue;
    const CallRecord& call = deal.calls[chair];
    // The count comes from the table state, so it is held to 0..4 before it is used to read the
    // record's cards; slots that hold no card are skipped.
    for (int i = 0; i < std::clamp<int>(call.cardCount, 0, 4); ++i) {
      if (IsVemoCard(call.cards[i])) ++shown[VemoSuitOf(call.cards[i])];
    }
  }
  return CanCallSuitBy(mine, shown, suit);
}

// Shows the picture only after every suit's level card has failed CanCallWithCard; one success
// ends the method silently.
void CVemoTableView::ShowNoCallHint() {
  CVemoTableData* data = GameTable();
  if (data == nullptr || IsLookOn()) return;
  int cards[kHandListSlots];
  const int n = GetOwnCardsByIndex(cards);
  // Counted over hand and shown cards: three or more jokers leave the hint out before a suit is
  // tried.
  if (std::count_if(cards, cards + n, IsJokerCard) > 2) return;
  const int level = LevelOf(data);
  for (int suit = SUIT_DIAMONDS; suit < SUIT_JOKER && level >= 1 && level <= VALUE_ACE; ++suit) {
    // Cards are numbered 26 to a suit, so suit 2 at level 5 gives 2 * 26 + 5 - 1 = 56. The loop's
    // level test keeps the number inside its suit.
    if (CanCallWithCard(suit * 26 + level - 1) != 0) return;
  }
  CCardGameApp* app = GetGameApp();
  const bool large = app != nullptr && app->IsLargeLayout() != 0;
  // Frame 0 says that nothing can counter the call on the table, frame 1 that nothing calls.
  ShowFadingPicture(large ? kNoCallPictureLarge : kNoCallPictureSmall,
                    data->GetCallStrength() > 0 ? 0 : 1);
}

// ---- Returned cards ----

int CVemoTableView::CanReturnSelection() {
  CVemoTableData* data = GameTable();
  if (data == nullptr) return 0;
  const DealState& deal = data->GetTableState().deal;
  int target = -1;
  // Seats are searched from 3 down to 1 and the first other chair with a call on the table becomes
  // the target, so the order decides when several have called.
  for (int seat = 3; seat >= 1 && target < 0; --seat) {
    const int chair = SeatToChair(seat);
    if (chair >= 0 && chair < kVemoChairs && chair != OwnChair() &&
        deal.calls[chair].cardCount > 0) {
      target = chair;
    }
  }
  if (target < 0) return 0;
  const CallRecord& call = deal.calls[target];
  int selected[kHandListSlots], givable[kHandListSlots];
  const int n = GetSelectedCards(selected);
  // As many cards go back as the call holds. The limit of 4 also protects the copy into the record
  // below.
  if (n != call.cardCount || n > 4) return 0;
  ReturnCardsRecord record{};
  record.chair = OwnChair();
  // The zeroed record would show card number 0 in its unused slots, so they are marked empty
  // before the selection is copied over them.
  std::fill(std::begin(record.cards), std::end(record.cards), kNoCard);
  std::copy(selected, selected + n, record.cards);
  record.target = target;
  record.cardCount = n;
  // The rules see the givable cards as the hand, so a card barred from giving does not count as an
  // alternative.
  const int held = GetOwnGivableCards(OwnChair(), givable);
  const int trump = TrumpOf(data), level = LevelOf(data);
  return TableViewRules(trump, level)
                     .CheckReturnCardsChoice(&record, &call, givable, held, trump, level) != 0
             ? 1
             : 0;
}

// ---- Tribute and return tribute ----

int CVemoTableView::IsTributeCandidate(int card) {
  CVemoTableData* data = GameTable();
  const CCardSprite* sprite = FindExactHandSprite(CardSprites(), OwnChair(), card);
  // The sprite is tested for null before IsCardGivable, which would answer 1 for a null pointer.
  if (data == nullptr || sprite == nullptr || IsCardGivable(sprite) == 0) return 0;
  int givable[kHandListSlots];
  const int n = GetOwnGivableCards(OwnChair(), givable);
  const int need = ExchangeCount(*data, OwnChair());
  return IsTributeCandidateIn(card, givable, n, need, TrumpOf(data), LevelOf(data));
}

// Judges the selection as a whole against the givable cards and the count owed; IsTributeCandidate
// answers for one card from the same list.
int CVemoTableView::CanGiveTribute() {
  CVemoTableData* data = GameTable();
  if (data == nullptr) return 0;
  int selected[kHandListSlots], givable[kHandListSlots];
  const int n = GetSelectedCards(selected);
  const int held = GetOwnGivableCards(OwnChair(), givable);
  const int need = ExchangeCount(*data, OwnChair());
  return CanGiveTributeWith(selected, n, givable, held, need, TrumpOf(data), LevelOf(data));
}

int CVemoTableView::IsReturnTributeCandidate(int card) {
  CVemoTableData* data = GameTable();
  const CCardSprite* sprite = FindExactHandSprite(CardSprites(), OwnChair(), card);
  if (data == nullptr || sprite == nullptr || IsCardGivable(sprite) == 0) return 0;
  const int trump = TrumpOf(data), level = LevelOf(data);
  CVemoRules& rules = TableViewRules(trump, level);
  int givable[kHandListSlots];
  const int n = GetOwnGivableCards(OwnChair(), givable);
  const int need = ExchangeCount(*data, OwnChair());
  const int suits = rules.CountPlainSuits(givable, n, trump, level);
  // The normal case: the card suits the count owed, given how many plain suits the givable cards
  // cover.
  if (rules.IsPlainCardFor(card, need, trump, level, suits) != 0) return 1;
  const int trumps = static_cast<int>(std::count_if(givable, givable + n, [&](CardId c) {
    return rules.IsPlainCard(c, level) && VemoSuitOf(c) == trump;
  }));
  // The way out for a hand too poor to choose from: suits and plain trumps together fall short of
  // the count, so any givable card passes. With need 3, one suit and one trump, 2 < 3 lets the
  // card through; a second trump makes it 3 < 3 and the card fails.
  return suits + trumps < need ? 1 : 0;
}

int CVemoTableView::CanReturnTribute() {
  CVemoTableData* data = GameTable();
  if (data == nullptr) return 0;
  const int trump = TrumpOf(data), level = LevelOf(data);
  CVemoRules& rules = TableViewRules(trump, level);
  int selected[kHandListSlots], givable[kHandListSlots];
  const int n = GetSelectedCards(selected);
  const int held = GetOwnGivableCards(OwnChair(), givable);
  const int need = ExchangeCount(*data, OwnChair());
  const int suits = rules.CountPlainSuits(givable, held, trump, level);
  // The same two totals as in IsReturnTributeCandidate, over the same list. Change them together,
  // or cards would dim differently from what the button accepts.
  const int trumps = static_cast<int>(std::count_if(givable, givable + held, [&](CardId c) {
    return rules.IsPlainCard(c, level) && VemoSuitOf(c) == trump;
  }));
  return CanReturnTributeWith(selected, n, need, suits, trumps, trump);
}

void CVemoTableView::ShowReturnTributeHint() {
  CVemoTableData* data = GameTable();
  if (data == nullptr) return;
  const int trump = TrumpOf(data), level = LevelOf(data);
  int givable[kHandListSlots];
  const int n = GetOwnGivableCards(OwnChair(), givable);
  const int need = ExchangeCount(*data, OwnChair());
  const int suits = TableViewRules(trump, level).CountPlainSuits(givable, n, trump, level);
  // The hint matters only when several cards go back and several suits are there: need 2 with one
  // suit hides it.
  ShowHintPicture(need > 1 && suits > 1 ? 1 : 0);
}

void CVemoTableView::ShowHintPicture(int show) {
  CImageSprite* sprite = GetHintSprite();
  if (sprite == nullptr) return;
  if (show == 0) {
    // Stopped before hiding, so that no fade or delayed step goes on working on the hidden sprite.
    StopObjectEvents(sprite->GetId());
    sprite->Hide();
    return;
  }
  CCardGameApp* app = GetGameApp();
  const bool large = app != nullptr && app->IsLargeLayout() != 0;
  ShowFadingPicture(large ? kReturnHintLarge : kReturnHintSmall, 0);
}

void CVemoTableView::ShowFadingPicture(const char* name, int frame) {
  CImageSprite* sprite = GetHintSprite();
  if (sprite == nullptr) return;
  // An earlier picture may still be fading on this shared sprite; its events would otherwise alter
  // the new one.
  StopObjectEvents(sprite->GetId());
  sprite->SetImage(GetImageInfo(nullptr, name, frame), 1);
  sprite->SetFrame(frame);
  const RECT r = ViewRect();
  sprite->SetPosition((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  // A previous fade leaves the alpha lowered, so it is restored before showing. At steps of 0.01
  // it takes 100 steps from 1.0 down to 0.
  sprite->SetAlpha(1.0);
  sprite->Show();
  BeginGroup();
  StartFade(sprite, kHintFadeStep, 0, GetMinInterval(), nullptr);
  NextGroup();
  // Runs in the group after the fade and hides the sprite, so the picture clears itself without a
  // message to the view.
  StartShow(sprite, 0, nullptr);
  EndGroup();
}

CImageSprite* CVemoTableView::GetHintSprite() {
  if (hintSprite_ == nullptr) hintSprite_ = GetNoCallPicture();  // made with the table
  // Only a sprite made here is kept, raised and hidden; the borrowed picture stays as it was set
  // up. If creation fails the member stays null and the next call tries again.
  if (hintSprite_ == nullptr) {
    hintSprite_ = CreateSprite(ImageInfo{});
    if (hintSprite_ == nullptr) return nullptr;
    Keep(hintSprite_);
    hintSprite_->SetZ(kHintZ);
    hintSprite_->Hide();
  }
  return hintSprite_;
}

// ---- Own cards ----

int CVemoTableView::GetOwnCardsByIndex(int* out) {
  if (out == nullptr) return 0;
  // Played cards are included because a card laid out for a call still belongs to the chair.
  return ListByDescendingIndex(CardSprites(), OwnChair(), out, [](const CCardSprite& s) {
    return s.state == CARD_STATE_HAND || s.state == CARD_STATE_PLAYED;
  });
}

int CVemoTableView::GetOwnGivableCards(int chair, int* out) {
  if (out == nullptr) return 0;
  // Only cards still in the hand count here, so those lying on the table for a call cannot be
  // given away.
  return ListByDescendingIndex(CardSprites(), chair, out, [this](const CCardSprite& s) {
    return s.state == CARD_STATE_HAND && IsCardGivable(&s) != 0;
  });
}

int CVemoTableView::IsCardGivable(const CCardSprite* sprite) {
  const auto* card = dynamic_cast<const CVemoCardSprite*>(sprite);
  // A sprite that is not a CVemoCardSprite carries no mayGive flag and counts as givable. The
  // failed cast of a null pointer ends the same way.
  return card == nullptr || card->mayGive != 0 ? 1 : 0;
}
