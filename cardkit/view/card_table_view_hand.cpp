// The card-table view's hand: the rows' layout, the order of the cards, selection, look-ups
// and the play checks, over the table's card sprites. The logic lives in hand_order,
// hand_selection and play_checks; here the view supplies its own chair, the application's
// trump suit, level and rule options, the trick's lead and the buttons.
#include <algorithm>
#include <memory>
#include <span>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/kit_rules.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/hand_order.h"
#include "cardkit/view/hand_selection.h"
#include "cardkit/view/play_checks.h"
#include "engine/media/util/client_util.h"
#include "engine/core/ui/image_button.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"

namespace {

// The free helpers work on a span over the view's own pointer array, so nothing is copied and
// their changes land on the sprites on the table. A negative count gives an empty span, because
// casting it straight to size_t would produce a huge length.
std::span<CCardSprite* const> Sprites(CCardSprite* const* cards, int count) {
  return {cards, static_cast<size_t>(std::max(count, 0))};
}

// Without an application the trump suit falls back to 3 and the level to 0, so callers may pass a
// null app.
int TrumpOf(CCardGameApp* app) { return app != nullptr ? app->GetTrumpSuit() : 3; }
int LevelOf(CCardGameApp* app) { return app != nullptr ? app->GetLevel() : 0; }

// The trick's lead in the deal state: its first word is -1 while the trick has none, the
// lead's play group follows at +32.
constexpr int kLeadGroupOffset = 32;
// Returns a pointer into the deal state itself, not a copy, so it is good only as long as that
// state stays in place. Null stands for no lead, whether the deal state is missing or its first
// word is -1.
const PlayGroup* LeadOf(const void* deal_state) {
  if (deal_state == nullptr) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(deal_state);
  if (*reinterpret_cast<const int32_t*>(bytes) == -1) return nullptr;
  return reinterpret_cast<const PlayGroup*>(bytes + kLeadGroupOffset);
}

// A null pointer counts as an empty list, and the count is held between 0 and kHandListSlots, so
// -5 becomes 0 and anything larger than the limit is cut to it.
int CountIds(const int* cards, int count) {
  return cards != nullptr ? std::clamp(count, 0, kHandListSlots) : 0;
}

}  // namespace

// ---- Rows and order ----

void CCardTableView::LayoutHand(int chair) {
  // The count returned by the layout is handed on, so the rest digits are placed after the sprites
  // have been laid out and with the same number.
  const int n =
      ::LayoutHand(Sprites(cards_, cardCount_), chair, ChairToSeat(chair), LevelOf(GetGameApp()));
  ArrangeHandRows(chair, n);
}

void CCardTableView::ArrangeHandRows(int chair, int count) {
  const int seat = ChairToSeat(chair);
  // Only seats from 1 up show rest digits; seat 0 leaves here, as does a negative seat.
  if (seat < 1) return;
  CPlayerBoard* board = GetBoard(seat);
  if (board == nullptr) return;
  // The digits are set before their position is worked out, because the board's digit width and
  // height are read next and may depend on the number shown, as with 9 against 10.
  board->ShowRestDigits(count);
  const auto pos = RestDigitsPos(Sprites(cards_, cardCount_), chair, seat, PlayerCount(), count,
                                 board->GetRestDigitsWidth(), board->GetRestDigitsHeight());
  if (pos) board->PlaceRestDigits(static_cast<int>(pos->x), static_cast<int>(pos->y));
}

void CCardTableView::SortHandForChair(int chair) {
  ::SortHandForChair(Sprites(cards_, cardCount_), chair, LevelOf(GetGameApp()));
}

void CCardTableView::SortHand(int mode) {
  ::SortHand(Sprites(cards_, cardCount_), OwnChair(), mode, LevelOf(GetGameApp()));
}

void CCardTableView::SortHandAsTrump(int card) {
  // The given card sets the trump for this sort only: its suit and value, as CardFnSuit and
  // CardFnValue read them, replace the application's trump and level. Nothing is stored, so the
  // next SortHand is back on the application's level.
  const int trump = CardFnSuit(card, 0), level = CardFnValue(card, 0);
  SortHandBy(Sprites(cards_, cardCount_), OwnChair(),
             [this, trump, level](CardId c) { return GetCardOrder(c, trump, level); });
}

int CCardTableView::GetCardOrder(int card, int trump_suit, int level) {
  return ::GetCardOrder(card, trump_suit, level);
}

int CCardTableView::SortCards(int* cards, int count) {
  if (cards == nullptr) return 0;
  CCardGameApp* app = GetGameApp();
  const int trump = TrumpOf(app), level = LevelOf(app);
  // The ordering goes through the view's own GetCardOrder. Only the lower end of the count is
  // bounded here, so it must match the caller's array.
  return SortCardsBy(cards, std::max(count, 0),
                     [this, trump, level](CardId c) { return GetCardOrder(c, trump, level); });
}

// ---- Selection ----

void CCardTableView::OnHandCardClick() {
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  // ApplyHandClick gets CheckDragSelection as a callback and decides itself whether to run it. The
  // button is refreshed at the end in either case, since a click can change the selection without
  // CheckDragSelection's own refresh.
  ApplyHandClick(Sprites(cards_, cardCount_), OwnChair(), *rules, LeadOf(GetDealState()),
                 [this] { return CheckDragSelection(); });
  PlaySound("Snd_HitCard", 1, nullptr);
  UpdateThrowButton();
}

void CCardTableView::DeselectAll() {
  ::DeselectAll(Sprites(cards_, cardCount_), OwnChair());
  // The cached count is cleared along with the selection because IsBottomSelectionComplete reads
  // it. The throw button is not refreshed here; a caller that needs it to match calls
  // UpdateThrowButton afterwards.
  selectedCount_ = 0;
}

int CCardTableView::SelectCardsOfKind(int kind) {
  return ::SelectCardsOfKind(Sprites(cards_, cardCount_), OwnChair(), kind,
                             [this](CardId c, int k, int l) { return IsCardOfKind(c, k, l); });
}

int CCardTableView::GetLastSortedHandCard() {
  CCardGameApp* app = GetGameApp();
  return ::GetLastSortedHandCard(Sprites(cards_, cardCount_), OwnChair(), TrumpOf(app),
                                 LevelOf(app));
}

void CCardTableView::FindLowestFaceWithCount(int count) {
  ::FindLowestFaceWithCount(Sprites(cards_, cardCount_), OwnChair(), count, LevelOf(GetGameApp()));
}

void CCardTableView::SelectBottomCandidates() {
  CCardGameApp* app = GetGameApp();
  ::SelectBottomCandidates(Sprites(cards_, cardCount_), OwnChair(), TrumpOf(app), LevelOf(app),
                           [this](CardId c, int k, int l) { return IsCardOfKind(c, k, l); });
}

int CCardTableView::SelectCardsOfFace(int card_index) {
  return ::SelectCardsOfFace(Sprites(cards_, cardCount_), OwnChair(), card_index);
}

void CCardTableView::SelectCards(const int* cards, int count) {
  ::SelectCards(Sprites(cards_, cardCount_), OwnChair(), cards, CountIds(cards, count));
}

void CCardTableView::SelectCardsByFaceCount(int count) {
  ::SelectCardsByFaceCount(Sprites(cards_, cardCount_), OwnChair(), count);
  UpdateThrowButton();
}

int CCardTableView::SelectHint(const int* cards, int count, int types) {
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  const int found = ::SelectHint(Sprites(cards_, cardCount_), OwnChair(), *rules, cards,
                                 CountIds(cards, count), types);
  // The count is taken again from the sprites even when no hint was found, so selectedCount_
  // matches whatever the call left selected. The button is refreshed only for a nonzero result.
  selectedCount_ = CountSelectedCards();
  if (found != 0) UpdateThrowButton();
  return found;
}

int CCardTableView::CheckDragSelection() {
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  const int done =
      ::CheckDragSelection(Sprites(cards_, cardCount_), OwnChair(), *rules, LeadOf(GetDealState()));
  if (done != 0) UpdateThrowButton();
  return done;
}

// ---- Buttons and play checks ----

void CCardTableView::RefreshActionButtons() {
  CCardGameApp* app = GetGameApp();
  CTableData* data = app != nullptr ? app->GetGameData() : nullptr;
  // Without table data there is no current chair or status to plan from. This one test also covers
  // a missing application, for which data is null.
  if (data == nullptr) return;
  const ActionButtonPlan plan =
      PlanActionButtons(app->IsReplayMode() != 0, IsLookOn(), OwnChair(), data->GetCurrentChair(),
                        data->GetStatus(), LeadOf(GetDealState()) != nullptr);
  if (!plan.act) return;
  FlashMainWndIfInactive();
  if (plan.showStart) ShowStartButton();
  if (plan.showThrow && buttons_[kThrow] != nullptr) {
    // The button is disabled before it is shown, and UpdateThrowButton then enables it if the
    // selection allows. For a watcher UpdateThrowButton returns at once, so the button would stay
    // disabled.
    buttons_[kThrow]->Enable(0);
    buttons_[kThrow]->Show();
    UpdateThrowButton();
  }
  // A chair of -1 stands for all chairs, so every board's state animation and ready mark is hidden
  // too.
  if (plan.collectPlayed) CollectPlayedCards(-1);
  if (plan.clearHints) std::fill(&hintRecords_[0][0], &hintRecords_[0][0] + sizeof hintRecords_, 0);
  if (plan.showHint && buttons_[kRemind] != nullptr) {
    buttons_[kRemind]->Show();
    buttons_[kRemind]->Enable(1);
  }
}

void CCardTableView::HidePlayButtons() {
  if (buttons_[kThrow] != nullptr) buttons_[kThrow]->Hide();
  if (buttons_[kRemind] != nullptr) buttons_[kRemind]->Hide();
}

void CCardTableView::UpdateThrowButton() {
  if (IsLookOn()) return;
  CCardGameApp* app = GetGameApp();
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  // One call yields the verdict, the selected count and the hint reset, so the button and
  // selectedCount_ come from the same look at the hand.
  const ThrowButtonState state =
      ::UpdateThrowButton(Sprites(cards_, cardCount_), OwnChair(), *rules, LeadOf(GetDealState()),
                          TrumpOf(app), LevelOf(app));
  selectedCount_ = state.selectedCount;
  if (state.clearHintState) hintState_ = 0;
  if (buttons_[kThrow] != nullptr) buttons_[kThrow]->Enable(state.enabled ? 1 : 0);
}

int CCardTableView::CheckPlayRules(const int* cards, int count, int* out, int capacity,
                                   const void* play_group, void* result_group, int types) {
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  // The group is copied, so a caller may pass the same object as play_group and result_group
  // without the result disturbing the group being checked. No group given means an empty one, and
  // without a result_group the outcome goes to a local that is dropped.
  const PlayGroup group =
      play_group != nullptr ? *static_cast<const PlayGroup*>(play_group) : EmptyPlayGroup();
  PlayGroup local;
  PlayGroup* result = result_group != nullptr ? static_cast<PlayGroup*>(result_group) : &local;
  return ::CheckPlayRules(*rules, cards, CountIds(cards, count), out, capacity, group, result,
                          types);
}

int CCardTableView::CheckFollowRules(const int* cards, int count, int* out, int capacity,
                                     const void* play_group, void* result_group, int types) {
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  // With no play_group this check too runs against an empty group, not against the lead on the
  // table; a caller who wants the lead must pass it.
  const PlayGroup group =
      play_group != nullptr ? *static_cast<const PlayGroup*>(play_group) : EmptyPlayGroup();
  PlayGroup local;
  PlayGroup* result = result_group != nullptr ? static_cast<PlayGroup*>(result_group) : &local;
  return ::CheckFollowRules(*rules, cards, CountIds(cards, count), out, capacity, group, result,
                            types);
}

void CCardTableView::CheckHandSync(int chair, const int* cards, int count) {
  if (cards == nullptr) return;
  CCardGameApp* app = GetGameApp();
  const int trump = TrumpOf(app), level = LevelOf(app);
  const HandSyncResult sync =
      ::CheckHandSync(Sprites(cards_, cardCount_), chair, cards, CountIds(cards, count),
                      [this, trump, level](CardId c) { return GetCardOrder(c, trump, level); });
  if (!sync.matched && app != nullptr) {
    app->ShowMessageBox(sync.text.c_str(), nullptr, nullptr, 0, 0, "");
  }
}

void CCardTableView::CollectPlayedCards(int chair) {
  ::CollectPlayedCards(Sprites(cards_, cardCount_), chair);
  for (int seat = 0; seat < boardCount_; ++seat) {
    // The boards are indexed by seat while the argument is a chair, so the chair is converted
    // before comparing. With -1 no board is skipped; with a chair number only the board at its
    // seat is touched.
    if (chair != -1 && seat != ChairToSeat(chair)) continue;
    if (boards_[seat] == nullptr) continue;
    boards_[seat]->HideStateAnimation();
    boards_[seat]->HideReady();
  }
}

// ---- Look-ups and counts ----

CCardSprite* CCardTableView::FindSpriteByCard(int card) {
  return ::FindSpriteByCard(Sprites(cards_, cardCount_), card);
}

CCardSprite* CCardTableView::FindHandSprite(int chair, int card) {
  return ::FindHandSprite(Sprites(cards_, cardCount_), chair, card);
}

CCardSprite* CCardTableView::FindHandSpriteByIndex(int chair, int index) {
  return ::FindHandSpriteByIndex(Sprites(cards_, cardCount_), chair, index);
}

int CCardTableView::IsChairHandVisible(int chair) {
  return IsHandVisible(Sprites(cards_, cardCount_), chair, boardCount_);
}

int CCardTableView::IsOwnHandVisible() {
  return IsHandVisible(Sprites(cards_, cardCount_), OwnChair(), PlayerCount());
}

int CCardTableView::IsCardSelected(int card) {
  return ::IsCardSelected(Sprites(cards_, cardCount_), OwnChair(), card);
}

int CCardTableView::HasSelectedValue(int value) {
  return ::HasSelectedValue(Sprites(cards_, cardCount_), OwnChair(), value);
}

int CCardTableView::PickCardsOfSuit(int suit, int* out, int max) {
  if (out == nullptr) return 0;
  return ::PickCardsOfSuit(Sprites(cards_, cardCount_), OwnChair(), suit, out,
                           std::clamp(max, 0, kHandListSlots),
                           [this](CardId c, int k, int l) { return IsCardOfKind(c, k, l); });
}

int CCardTableView::IsLevelCard(int card) {
  CCardGameApp* app = GetGameApp();
  return ::IsLevelCard(card, LevelOf(app), app != nullptr ? app->GetRuleOptions() : 0);
}

// IsLevelCard may answer yes with a nonzero value other than 1; this form gives exactly 1 or 0.
int CCardTableView::IsLevelCardEx(int card) { return IsLevelCard(card) != 0 ? 1 : 0; }

int CCardTableView::IsBottomSelectionComplete() {
  // Reads the cached selectedCount_, not the sprites, so a selection changed by SelectCards or
  // SelectBottomCandidates counts here only after a refresh such as UpdateThrowButton.
  return ::IsBottomSelectionComplete(selectedCount_, GetBottomCardCount());
}

int CCardTableView::CountCards(int chair, int state) {
  return ::CountCards(Sprites(cards_, cardCount_), chair, state);
}

int CCardTableView::IsPartnerOrSelf(int chair) {
  CCardGameApp* app = GetGameApp();
  CTableData* data = app != nullptr ? app->GetGameData() : nullptr;
  // Without table data the banker is passed as -1, so no real chair is taken for the banker's.
  return ::IsPartnerOrSelf(chair, OwnChair(), data != nullptr ? data->GetBanker() : -1,
                           app != nullptr ? app->GetRuleOptions() : 0);
}

int CCardTableView::CountSelectedCards() {
  return ::CountSelectedCards(Sprites(cards_, cardCount_), OwnChair());
}

int CCardTableView::GetSelectedCards(int* out) {
  // There is no capacity argument, so out must have room for every id the selection can give. A
  // null out yields 0, not the number selected; CountSelectedCards gives that number alone.
  return out != nullptr ? ::GetSelectedCards(Sprites(cards_, cardCount_), OwnChair(), out) : 0;
}

int CCardTableView::GetCardsByFaceCount(int* out, int count) {
  return out != nullptr ? ::GetCardsByFaceCount(Sprites(cards_, cardCount_), OwnChair(), out, count)
                        : 0;
}

int CCardTableView::GetHandCards(int* out) {
  return out != nullptr ? ::GetHandCards(Sprites(cards_, cardCount_), OwnChair(), out) : 0;
}

int CCardTableView::CountHandFaces(int* histogram, int length) {
  if (histogram == nullptr) return 0;
  return ::CountHandFaces(Sprites(cards_, cardCount_), OwnChair(), histogram, length);
}

int CCardTableView::CountDistinctFaces(const int* cards, int count) {
  return ::CountDistinctFaces(cards, CountIds(cards, count));
}
