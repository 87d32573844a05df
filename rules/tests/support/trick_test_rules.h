// Test helpers: the card functions of the tests' deck encoding (two decks: ids 0..107, suit =
// id / 26, the two copies of a suit consecutive, jokers 104..107; ids by face in test_cards.h)
// and a trick-rules object that holds card records.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "rules/tests/support/test_cards.h"
#include "rules/trick_rules.h"

namespace rulestest {

using testcards::Card;
using testcards::List;

inline int TestSuit(CardId c, int) {
  if (c >= 0 && c < 104) return c / 26;
  return c >= 104 && c < 108 ? SUIT_JOKER : 0;
}

inline int TestValue(CardId c, int) {
  if (c >= 0 && c < 104) return c % 13 + 1;
  return c >= 104 && c < 108 ? (c - 104) % 2 + 1 : 0;
}

// Three decks: suit = id / 39, jokers 156..161.
inline int ThreeDeckSuit(CardId c, int) {
  if (c >= 0 && c < 156) return c / 39;
  return c >= 156 && c < 162 ? SUIT_JOKER : 0;
}

inline int ThreeDeckValue(CardId c, int) {
  if (c >= 0 && c < 156) return c % 13 + 1;
  return c >= 156 && c < 162 ? (c - 156) % 2 + 1 : 0;
}

inline int Ix(int suit, int value) { return suit * 14 + value; }

inline TrickRulesParams TestParams(int options, int decks = 2) {
  TrickRulesParams p;
  p.chairs = 4;
  p.options = options;
  p.cardCount = 54 * decks;
  p.decks = decks;
  p.maxHand = 33;
  p.bottomCount = 8;
  p.indexLength = 64;
  p.rowWidth = 14;
  p.rankLength = 17;
  p.minTractor = {0, 0, 2, 2};
  p.leadTime = 25;
  p.highestBid = 300;
  p.lowestBid = 100;
  p.defaultBid = 100;
  p.callWait = 20;
  p.buryWait = 30;
  p.pointsPerStep = 10;
  p.catchScore = 80;
  p.lowestLevel = 1;
  p.highestLevel = 13;
  p.suitFn = decks == 3 ? ThreeDeckSuit : TestSuit;
  p.valueFn = decks == 3 ? ThreeDeckValue : TestValue;
  p.orderFn = DefaultCardOrder;
  return p;
}

inline constexpr int kGameOptions = 0x10020;

// A trick-rules object with card records, so the record-based hooks have something to read.
class TestTrickRules : public CTrickRules {
 public:
  explicit TestTrickRules(int options = kGameOptions, int decks = 2)
      : CTrickRules(TestParams(options, decks)), records_(54 * decks) {
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
      DealCardRecord& r = records_[i];
      r = DealCardRecord{
          i, GetCardIndex(i), GetCardSuit(i), GetCardValue(i), CARD_STATE_DECK, -1, i, 0};
    }
  }

  // Puts the cards into the chair's hand (records and counts).
  void Give(int chair, std::initializer_list<CardId> cards) {
    Give(chair, std::vector<CardId>(cards));
  }
  void Give(int chair, const std::vector<CardId>& cards) {
    for (CardId c : cards) {
      records_[c].owner = chair;
      records_[c].state = CARD_STATE_HAND;
      hands_[chair][GetCardIndex(c)] += 1;
    }
  }

  DealCardRecord* FindCardRecord(CardId card) override {
    return card >= 0 && card < static_cast<int>(records_.size()) ? &records_[card] : nullptr;
  }

  int TakeCardsByCounts(const int32_t* counts, CardId* out, int chair) override {
    std::vector<DealCardRecord> copy = records_;
    FillMinusOne(out, kPlayGroupCards);
    int taken = 0;
    for (int index = 1; index < kCardCountsLength; ++index) {
      for (int k = 0; k < counts[index] && taken < kPlayGroupCards; ++k) {
        const CardId c = TakeCard(copy.data(), chair, index);
        if (c >= 0) out[taken++] = c;
      }
    }
    return taken;
  }

  std::vector<DealCardRecord>& Records() { return records_; }

  // Protected state the tests set up directly.
  using CTrickRules::banker_;
  using CTrickRules::chairFlags_;
  using CTrickRules::currentChair_;
  using CTrickRules::departed_;
  using CTrickRules::gameNumber_;
  using CTrickRules::hands_;
  using CTrickRules::levels_;
  using CTrickRules::prevResultFlags_;
  using CTrickRules::resultKind_;
  using CTrickRules::status_;
  using CTrickRules::targetLevel_;
  using CTrickRules::teams_;
  using CTrickRules::firstGameMark_;
  using CTrickRules::level_;
  using CTrickRules::trump_;

 private:
  std::vector<DealCardRecord> records_;
};

// Card counts of a list of cards under the test encoding.
inline void CountsOf(std::initializer_list<CardId> cards, int32_t* counts) {
  std::memset(counts, 0, sizeof(CardCounts));
  for (CardId c : cards) counts[TestSuit(c, 0) * 14 + TestValue(c, 0)] += 1;
}

}  // namespace rulestest
