// Shared helpers of the independent rules tests: what a card id means (suit, value, points), the
// expected rank of every card from its raw key, count arrays, and a table whose hands the test
// arranges card by card through the rules object's own moves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "rules/tests/support/test_cards.h"
#include "rules/vemo/vemo_rules.h"

namespace indep {

// ---- Cards ----------------------------------------------------------------------------------

// Ids by face come from the shared builders; what an id means is this file's own reading.
using testcards::BigJoker;
using testcards::Card;
using testcards::SmallJoker;

constexpr int SuitOf(CardId id) { return id >= 104 ? 4 : id / 26; }
constexpr int ValueOf(CardId id) { return id >= 104 ? (id - 104) % 2 + 1 : id % 13 + 1; }
constexpr int Idx(int suit, int value) { return suit * 14 + value; }
constexpr int IndexOf(CardId id) { return Idx(SuitOf(id), ValueOf(id)); }
constexpr int PointsOf(CardId id) {
  if (SuitOf(id) == 4) return 0;
  const int v = ValueOf(id);
  return v == 4 ? 5 : (v == 9 || v == 12) ? 10 : 0;
}

// Raw key of a face for a deal with this trump (-1 none) and level.
inline int RawKey(int suit, int value, int trump, int level) {
  if (suit == 4) return 5000 + (value == 2 ? 1 : 0);
  if (value == 10) return suit == trump ? 4001 : 4000;
  if (value == level) return suit == trump ? 3001 : 3000;
  return (suit == trump ? 2000 : 1000) + value;
}

// Dense rank (from 1) of every card id.
inline std::array<int, 108> ExpectedRanks(int trump, int level) {
  std::set<int> keys;
  for (CardId id = 0; id < 108; ++id) keys.insert(RawKey(SuitOf(id), ValueOf(id), trump, level));
  std::map<int, int> rankOfKey;
  int rank = 0;
  for (int key : keys) rankOfKey[key] = ++rank;
  std::array<int, 108> ranks{};
  for (CardId id = 0; id < 108; ++id)
    ranks[id] = rankOfKey[RawKey(SuitOf(id), ValueOf(id), trump, level)];
  return ranks;
}

inline bool IsTrumpCard(CardId id, int trump, int level) {
  if (trump < 0) return false;
  const int s = SuitOf(id), v = ValueOf(id);
  return s == 4 || v == 10 || v == level || s == trump;
}
inline int EffectiveSuit(CardId id, int trump, int level) {
  return IsTrumpCard(id, trump, level) ? trump : SuitOf(id);
}

// ---- Lists and counts -----------------------------------------------------------------------

using Counts = std::array<int32_t, kCardCountsLength>;

inline Counts CountsOf(std::initializer_list<CardId> cards) {
  Counts c{};
  for (CardId id : cards) ++c[IndexOf(id)];
  return c;
}
// {index, count} pairs.
inline Counts CountsAt(std::initializer_list<std::pair<int, int>> entries) {
  Counts c{};
  for (auto [index, n] : entries) c[index] += n;
  return c;
}
template <size_t N>
std::array<CardId, N> Slots(const std::vector<CardId>& cards) {
  std::array<CardId, N> a;
  a.fill(kNoCard);
  std::copy(cards.begin(), cards.begin() + std::min(cards.size(), N), a.begin());
  return a;
}
inline std::vector<CardId> Valid(const CardId* list, int n) {
  std::vector<CardId> v;
  for (int i = 0; i < n; ++i)
    if (list[i] >= 0) v.push_back(list[i]);
  return v;
}
inline std::multiset<CardId> AsSet(const std::vector<CardId>& v) { return {v.begin(), v.end()}; }

inline PlayRecord MakePlay(int chair, const std::vector<CardId>& cards) {
  PlayRecord r;
  std::memset(&r, 0, sizeof r);
  r.chair = chair;
  r.play.cardCount = static_cast<int32_t>(cards.size());
  for (int i = 0; i < kMaxPlayCards; ++i)
    r.play.cards[i] = i < static_cast<int>(cards.size()) ? cards[i] : kNoCard;
  return r;
}

// ---- A table with arranged hands ------------------------------------------------------------

inline constexpr int kBanker = 0;
inline constexpr int NextChair(int chair) { return (chair + 3) % 4; }

class Table {
 public:
  explicit Table(int32_t options = kClientRuleOptions, uint64_t seed = 11) : rules(options) {
    rules.SetShuffleSeed(seed);
    rules.CreateTableState();
    rules.SetBanker(kBanker);
    rules.StartDeal();
  }

  TableStateBlock& State() { return *rules.GetTableState(); }
  DealState& Deal() { return rules.GetTableState()->deal; }
  const DealCardRecord& Record(CardId id) { return *rules.FindCardRecord(id); }
  int Owner(CardId id) { return Record(id).owner; }
  std::vector<CardId> Hand(int chair) {
    CardId out[kVemoMaxHand];
    std::fill(std::begin(out), std::end(out), kNoCard);
    const int n = rules.GetHandCards(chair, out);
    return std::vector<CardId>(out, out + std::max(0, std::min(n, kVemoMaxHand)));
  }
  int HandCount(int chair) {
    int n = 0;
    for (int i = 1; i < kCardCountsLength; ++i) n += rules.GetHand(chair)[i];
    return n;
  }

  // Puts every card into a hand (the banker takes the bottom up).
  void AllInHands() { rules.GiveBottomToBanker(); }

  // Moves the card into the chair's hand from wherever it is held.
  void Give(int chair, CardId card) {
    const int owner = Owner(card);
    ASSERT_GE(owner, 0) << "card " << card << " is not in a hand";
    if (owner != chair) {
      ASSERT_EQ(rules.MoveCard(owner, chair, card), 1) << card;
    }
    pinned_.insert(card);
  }
  void Give(int chair, std::initializer_list<CardId> cards) {
    for (CardId c : cards) Give(chair, c);
  }
  // Moves the card to the chair and hands one unpinned card back, so hand sizes stay.
  void Swap(int chair, CardId card) {
    const int owner = Owner(card);
    ASSERT_GE(owner, 0);
    Give(chair, card);
    if (owner == chair) return;
    for (CardId c : Hand(chair))
      if (!pinned_.count(c)) {
        ASSERT_EQ(rules.MoveCard(chair, owner, c), 1);
        return;
      }
    FAIL() << "no free card to hand back";
  }

  // The banker buries the listed cards and the first unpinned ones of its hand up to 8.
  std::vector<CardId> Bury(std::vector<CardId> cards) {
    for (CardId c : cards) Give(kBanker, c);
    for (CardId c : Hand(kBanker)) {
      if (cards.size() >= static_cast<size_t>(kVemoBottomCards)) break;
      if (!pinned_.count(c)) cards.push_back(c);
    }
    BuryRecord req;
    std::memset(&req, 0, sizeof req);
    req.chair = kBanker;
    req.cardCount = kVemoBottomCards;
    for (int i = 0; i < kVemoBottomCards; ++i) req.cards[i] = cards[i];
    rules.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
    EXPECT_EQ(rules.FinishBury(&req), 1);
    return cards;
  }

  // Trick play with this trump and level, the banker to lead.
  void StartPlay(int trump, int level) {
    rules.SetTrumpSuit(trump);
    rules.SetLevel(level);
    rules.SetTrump(trump, level);
    rules.AssignTeams();
    rules.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
    rules.SetCurrentChair(kBanker);
  }

  // Records a play and passes the turn; the request as the rules left it.
  PlayRecord Play(int chair, const std::vector<CardId>& cards) {
    PlayRecord r = MakePlay(chair, cards);
    EXPECT_EQ(rules.RecordPlay(&r), 0) << "chair " << chair;
    last_advance_ = rules.AdvanceTurn(&r);
    return r;
  }
  int LastAdvance() const { return last_advance_; }
  bool IsPinned(CardId c) const { return pinned_.count(c) != 0; }

  CVemoRules rules;

 private:
  std::set<CardId> pinned_;
  int last_advance_ = 0;
};

// ---- Whole deals ----------------------------------------------------------------------------

// The bottom that DealToLastTrick buries: a five, a ten and a king, 25 points.
inline const std::vector<CardId> kBuried = {Card(0, 4), Card(2, 12), Card(2, 9), Card(3, 3),
                                            Card(3, 6), Card(1, 2),  Card(2, 2), Card(0, 1)};
inline constexpr int kBuriedPoints = 25;
inline constexpr int kLastTrickPoints = 15;

// Hands of 25 cards each in which every chair keeps one card for the last trick: the big joker
// for lastWinner, and a king, a five and a two (15 points) for the others. Trump 3, level 5.
inline std::map<int, CardId> DealToLastTrick(Table& t, int lastWinner) {
  const CardId others[3] = {Card(0, 12), Card(1, 4), Card(2, 1)};
  std::map<int, CardId> kept;
  t.AllInHands();
  for (int c = 0, k = 0; c < 4; ++c) kept[c] = c == lastWinner ? BigJoker() : others[k++];
  for (auto [chair, card] : kept) t.Swap(chair, card);
  for (CardId c : kBuried) t.Swap(kBanker, c);
  t.Bury(kBuried);
  t.StartPlay(3, 5);
  return kept;
}

struct TrickLog {
  int chairs[4];
  CardId cards[4];
  PlayRecord requests[4];
  int winnerPosition = -1;  // GetTrickWinner after the last play was recorded
  int recordedWinner = -1;  // the trick's winning chair in the table state, then
  int32_t statusBeforeLast = 0, statusAfter = 0;
  int advance = 0;  // AdvanceTurn's answer for the last play
};

// One trick of single cards, each chair playing its first hand card that is not kept back.
inline TrickLog PlaySingleTrick(Table& t, const std::map<int, CardId>& kept) {
  TrickLog log;
  for (int k = 0; k < 4; ++k) {
    const int chair = t.rules.GetCurrentChair();
    const auto hand = t.Hand(chair);
    CardId card = hand.empty() ? kNoCard : hand.front();
    for (CardId c : hand)
      if (kept.at(chair) != c) {
        card = c;
        break;
      }
    PlayRecord& r = log.requests[k];
    r = MakePlay(chair, {card});
    if (k > 0) r.leadWord = 5;
    log.chairs[k] = chair;
    log.cards[k] = card;
    if (k == 3) log.statusBeforeLast = t.rules.GetStatus();
    EXPECT_EQ(t.rules.RecordPlay(&r), 0);
    if (k == 3) {
      log.winnerPosition = t.rules.GetTrickWinner();
      log.recordedWinner = t.Deal().trickWinner;
      log.statusAfter = t.rules.GetStatus();
    }
    const int advance = t.rules.AdvanceTurn(&r);
    if (k == 3) log.advance = advance;
  }
  return log;
}

}  // namespace indep
