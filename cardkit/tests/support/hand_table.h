// A table of card sprites without an engine for the hand, selection and play-check tests:
// this game's card ids and card functions, rows dealt to chairs as the view lays them out,
// and the kit's rules object with the tractors of two groups this game's rules know.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "cardkit/sprite/card_sprite.h"
#include "rules/card_model.h"
#include "rules/trick_rules.h"
#include "rules/vemo/vemo_cards.h"

namespace kittest {

// This game's card of a suit (0..3) and value (1 = two .. 13 = ace), first or second copy.
constexpr CardId Card(int suit, int value, int copy = 0) {
  return suit * 26 + copy * 13 + value - 1;
}
inline constexpr CardId kSmallJoker = 104;
inline constexpr CardId kBigJoker = 105;

// This game's card functions in the process-wide table while it lives.
class GameCardFunctions {
 public:
  GameCardFunctions() { InstallCardFunctions(VemoCardSuit, VemoCardValue, VemoCardOrder); }
  ~GameCardFunctions() { RestoreDefaultCardFunctions(); }
  GameCardFunctions(const GameCardFunctions&) = delete;
  GameCardFunctions& operator=(const GameCardFunctions&) = delete;
};

// The kit's rules object over the installed card functions, with the minimum tractor of two
// pairs and of two triples.
inline std::unique_ptr<CTrickRules> KitRulesWithTractors() {
  TrickRulesParams params = TrickRulesParams::Kit();
  params.minTractor[2] = params.minTractor[3] = 2;
  params.suitFn = g_CardFunctions.suit;
  params.valueFn = g_CardFunctions.value;
  params.orderFn = g_CardFunctions.order;
  return std::make_unique<CTrickRules>(params);
}

// The view's card sprites, each row dealt left to right.
class HandTable {
 public:
  static constexpr int kLeft = 100, kTop = 500, kSpacing = 16, kWidth = 71, kHeight = 96;

  // The chair's row: row index 0.. in list order, face up, lowered, at x = kLeft + 16 x index
  // with depth 1000 + 10 x index and the 71 x 96 size of class 1.
  void Deal(int chair, std::initializer_list<CardId> cards) {
    int i = 0;
    const int n = static_cast<int>(cards.size());
    for (const CardId card : cards) {
      auto s = std::make_unique<CCardSprite>();
      s->card = card;
      s->chair = chair;
      s->seat = chair;
      s->state = CARD_STATE_HAND;
      s->index = i;
      s->rowCount = n;
      s->faceUp = 1;
      s->raised = 0;
      s->sizeClass = 1;
      s->SetSize(kWidth, kHeight);
      s->SetPosition(kLeft + kSpacing * i, kTop);
      s->SetZ(1000 + 10 * i);
      pointers_.push_back(s.get());
      owned_.push_back(std::move(s));
      ++i;
    }
  }
  // A sprite in another state (a played card, a hidden one).
  CCardSprite& Add(int chair, CardId card, int state) {
    Deal(chair, {card});
    owned_.back()->state = state;
    return *owned_.back();
  }

  std::span<CCardSprite* const> sprites() const { return pointers_; }
  CCardSprite& At(CardId card) {
    for (CCardSprite* s : pointers_) {
      if (s->card == card) return *s;
    }
    return *pointers_.front();
  }
  // The chair's selected hand cards in sprite order.
  std::vector<CardId> Selected(int chair = 0) const {
    std::vector<CardId> out;
    for (const CCardSprite* s : pointers_) {
      if (s->chair == chair && s->state == CARD_STATE_HAND && s->raised != 0) {
        out.push_back(s->card);
      }
    }
    return out;
  }
  void Select(std::initializer_list<CardId> cards) {
    for (const CardId c : cards) At(c).raised = 1;
  }
  void Mark(std::initializer_list<CardId> cards) {
    for (const CardId c : cards) At(c).pressed = 1;
  }

 private:
  std::vector<std::unique_ptr<CCardSprite>> owned_;
  std::vector<CCardSprite*> pointers_;
};

}  // namespace kittest
