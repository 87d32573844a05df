// The table's play checks over a rules object and the view's card sprites: searches of a card
// set for a combination that answers a play, the hint selection, the throw button's decision,
// the action buttons of the own turn, the hand's sync with the server's list, and the
// collection of the played cards. `lead` is the trick's lead (the deal state's first play
// group), none before it; trump and level are the application's (GetTrumpSuit, GetLevel).
#pragma once

#include <span>
#include <string>

#include "cardkit/view/hand_order.h"
#include "rules/card_model.h"
#include "rules/trick_records.h"

class CCardSprite;
class CTrickRules;

// A group of no type, value or card: the search of a lead.
PlayGroup EmptyPlayGroup();

// Searches cards for a combination answering group: result starts as a copy of group, and each
// search the types allow whose type is compatible with group's (group's type has no other bits;
// 0 is compatible with all) tries to beat its compare value, in this order: single, pair, 510K
// then triple (group's type within 0x14), pair tractors of 2..12 pairs, triple tractors of
// 2..12. The first that succeeds with at least one card ends it: its cards (at most capacity)
// go to out and 1 is answered; else 0 (always for an empty card set), result as group.
int CheckPlayRules(CTrickRules& rules, const CardId* cards, int count, CardId* out, int capacity,
                   const PlayGroup& group, PlayGroup* result, int types);
// The same with the longest first: single, pair, triple, 510K, triple again, pair tractors of
// 12..2 pairs, triple tractors of 12..2.
int CheckFollowRules(CTrickRules& rules, const CardId* cards, int count, CardId* out, int capacity,
                     const PlayGroup& group, PlayGroup* result, int types);

// Deselects the own hand, then searches cards (CheckPlayRules, empty group) and selects the
// own cards of what it found (1; the view then updates its throw button). When nothing was
// found but the search left a type in its result, it is cleared and searched once more.
int SelectHint(std::span<CCardSprite* const> sprites, int chair, CTrickRules& rules,
               const CardId* cards, int count, int types);

// The throw button after a change of the own selection.
struct ThrowButtonState {
  int selectedCount = 0;
  bool enabled = false;
  bool clearHintState = false;  // no selection: the view's hint state word goes to 0
};
// Without a lead: the rules accept the selection as a lead from the hand (CheckThrow). On a
// lead: the selection has as many cards as the lead, the lead has a first card and the
// selection follows it (CheckFollow, the lead's suit by GetPlaySuit).
bool ThrowAllowed(CTrickRules& rules, const CardId* hand, int hand_count, const CardId* selected,
                  int selected_count, const PlayGroup* lead, int trump, int level);
ThrowButtonState UpdateThrowButton(std::span<CCardSprite* const> sprites, int chair,
                                   CTrickRules& rules, const PlayGroup* lead, int trump, int level);

// What the own turn shows (RefreshActionButtons): nothing in replay mode, for a spectator or
// on another chair's turn. Status result: the start button. Trick play: the throw button shown
// disabled, then updated; before a lead every played card collected, on a lead both hint
// records cleared; the hint button shown enabled.
struct ActionButtonPlan {
  bool act = false;  // the main window flashes when it is not in front
  bool showStart = false;
  bool showThrow = false;
  bool collectPlayed = false;
  bool clearHints = false;
  bool showHint = false;
};
ActionButtonPlan PlanActionButtons(bool replay, bool spectator, int own_chair, int current_chair,
                                   int status, bool has_lead);

// The server's card list for a chair against its hand sprites.
struct HandSyncResult {
  bool matched = false;
  int server = 0;    // real cards in the list
  int local = 0;     // the chair's hand sprites
  std::string text;  // the message box's text on a mismatch (GBK), else empty
};
inline constexpr const char* kHandMismatchFormat = "手牌数据不匹配 服务器%d:本地%d!\r\n";
// Sorts the list by key (the view's card order; at most 64 ids read). When its number of cards differs from the
// chair's hand sprites the hand is kept and the mismatch logged and described for the box;
// else the hand sprites in sprite order take the sorted cards, their row index and count, face
// up, and are redrawn.
HandSyncResult CheckHandSync(std::span<CCardSprite* const> sprites, int chair, const CardId* cards,
                             int count, const CardKeyFn& key);

// Every played sprite of the chair (every chair for -1) goes to state collected and is redrawn;
// answers how many (the view hides those chairs' state marks).
int CollectPlayedCards(std::span<CCardSprite* const> sprites, int chair);
