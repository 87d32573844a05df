// Follow checks and the hint search on 25-card hands (in 33-card arrays, the rest -1), each
// timed in turn with a plain scan of the 108 card records of a deal as the baseline, so every
// repetition reports its own ratio (counter "ratio").
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "rules/trick_rules.h"

namespace {

// Two decks: suit = id / 26, the two copies of a suit consecutive, jokers 104..107.
int Suit(CardId c, int) { return c >= 0 && c < 104 ? c / 26 : (c >= 104 && c < 108 ? 4 : 0); }
int Value(CardId c, int) {
  if (c >= 0 && c < 104) return c % 13 + 1;
  return c >= 104 && c < 108 ? (c - 104) % 2 + 1 : 0;
}

TrickRulesParams GameParams() {
  TrickRulesParams p;
  p.chairs = 4;
  p.options = 0x10020;
  p.cardCount = 108;
  p.decks = 2;
  p.maxHand = 33;
  p.bottomCount = 8;
  p.rowWidth = 14;
  p.rankLength = 17;
  p.minTractor = {0, 0, 2, 2};
  p.leadTime = 25;
  p.suitFn = Suit;
  p.valueFn = Value;
  return p;
}

constexpr int kHandCards = 25;
constexpr int kHandSlots = 33;

struct Deal {
  std::vector<std::vector<CardId>> hands;  // 4 hands of 25 cards in 33 slots
  std::vector<DealCardRecord> records;
};

std::vector<CardId> Shuffled(uint64_t seed) {
  SeededRandomSource source(seed);
  std::vector<CardId> deck(108);
  for (int i = 0; i < 108; ++i) deck[i] = i;
  for (int i = 107; i > 0; --i) std::swap(deck[i], deck[DrawBelow(source, i + 1)]);
  return deck;
}

// Each chair's hand is 25 cards of its own shuffle; the records hold one deal.
Deal MakeDeal(uint64_t seed) {
  Deal d;
  for (int chair = 0; chair < 4; ++chair) {
    const std::vector<CardId> deck = Shuffled(seed + chair);
    std::vector<CardId> hand(deck.begin(), deck.begin() + kHandCards);
    hand.resize(kHandSlots, -1);
    d.hands.push_back(hand);
  }
  const std::vector<CardId> deck = Shuffled(seed);
  for (int i = 0; i < 108; ++i) {
    const CardId c = deck[i];
    d.records.push_back(DealCardRecord{c, Suit(c, 0) * 14 + Value(c, 0), Suit(c, 0), Value(c, 0),
                                       CARD_STATE_HAND, i % 4, 0, 0});
  }
  return d;
}

constexpr int kTrump = 3;
constexpr int kLevel = 5;

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Runs subject(chair) and the baseline scan of the deal's records in turn, the chair moving on
// each iteration, and reports both times and their ratio.
template <typename Subject>
void RunAgainstScan(benchmark::State& state, const Deal& deal, Subject subject) {
  int64_t subjectNs = 0, scanNs = 0;
  int chair = 0;
  for (auto _ : state) {
    const int64_t t0 = NowNs();
    subject(chair);
    const int64_t t1 = NowNs();
    // The baseline: one pass over the deal's 108 card records, counting a chair's hand.
    int held = 0;
    for (const DealCardRecord& r : deal.records)
      held += r.owner == chair && r.state == CARD_STATE_HAND;
    benchmark::DoNotOptimize(held);
    const int64_t t2 = NowNs();
    subjectNs += t1 - t0;
    scanNs += t2 - t1;
    chair = (chair + 1) & 3;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["subject_ns"] = static_cast<double>(subjectNs) / n;
  state.counters["scan_ns"] = static_cast<double>(scanNs) / n;
  state.counters["ratio"] =
      scanNs > 0 ? static_cast<double>(subjectNs) / static_cast<double>(scanNs) : 0.0;
}

// The lead (hearts) checked against each other chair's hand, which follows with its first
// hearts, topped up with its first other cards.
void RunFollowCheck(benchmark::State& state, const std::vector<CardId>& lead) {
  CTrickRules rules(GameParams());
  const Deal deal = MakeDeal(7);
  const size_t n = lead.size();
  std::vector<std::vector<CardId>> plays;
  for (const auto& hand : deal.hands) {
    std::vector<CardId> play;
    for (CardId c : hand) {
      if (c >= 0 && play.size() < n && rules.GetCardEffectiveSuit(c, kTrump, kLevel) == 2)
        play.push_back(c);
    }
    for (CardId c : hand) {
      if (c >= 0 && play.size() < n && std::find(play.begin(), play.end(), c) == play.end())
        play.push_back(c);
    }
    plays.push_back(play);
  }
  const int count = static_cast<int>(n);
  RunAgainstScan(state, deal, [&](int chair) {
    const auto& hand = deal.hands[chair];
    benchmark::DoNotOptimize(rules.CheckFollow(hand.data(), kHandSlots, plays[chair].data(), count,
                                               2, count, lead.data(), kTrump, kLevel));
  });
}

// A pair of hearts led.
void BM_CheckFollowVsScan(benchmark::State& state) {
  RunFollowCheck(state, {2 * 26 + 8, 2 * 26 + 13 + 8});
}

// A tractor of two pairs of hearts led.
void BM_CheckFollowTractorVsScan(benchmark::State& state) {
  RunFollowCheck(state, {2 * 26 + 8, 2 * 26 + 13 + 8, 2 * 26 + 9, 2 * 26 + 13 + 9});
}

// The whole hand analysed as one selection, then the candidate that beats a table pair.
void BM_HintSearchVsScan(benchmark::State& state) {
  CTrickRules rules(GameParams());
  const Deal deal = MakeDeal(7);
  PlayGroup table{};
  table.type = PLAY_PAIR;
  table.value = 9;
  RunAgainstScan(state, deal, [&](int chair) {
    HintList list{};
    const auto& hand = deal.hands[chair];
    rules.CollectHints(0, hand.data(), kHandSlots, &list, HINT_MASK_ONE_PLAY | HINT_THROW);
    benchmark::DoNotOptimize(rules.SelectBeatingHint(&table, &list));
    // A two-card selection from the hand, as a click makes it.
    HintList pair{};
    rules.CollectHints(0, hand.data() + (chair * 2), 2, &pair, HINT_MASK_ONE_PLAY);
    benchmark::DoNotOptimize(rules.SelectBestHint(&pair));
  });
}

BENCHMARK(BM_CheckFollowVsScan)->Repetitions(5);
BENCHMARK(BM_CheckFollowTractorVsScan)->Repetitions(5);
BENCHMARK(BM_HintSearchVsScan)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
