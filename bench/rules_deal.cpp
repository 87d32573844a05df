// Whole deals per second with the automatic players (calls, exchanges, bury, every trick and the
// result); the rules alone on the recorded tricks of whole deals (each request checked, recorded
// and the turn passed, as the game server does, without the players' choices); and the start of
// a deal (shuffle, 25 cards to each chair, the bottom) against an independent Fisher-Yates deal
// with the same random source. Subject and baseline run in turn inside each iteration, so every
// repetition reports its own ratio (counter "ratio").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bench/paired_timing.h"
#include "rules/vemo/auto_player.h"
#include "rules/rules_support.h"
#include "rules/vemo/deal_driver.h"

namespace {

using benchpair::RunPaired;

void BM_WholeDeal(benchmark::State& state) {
  CVemoDealDriver driver(1);
  for (auto _ : state) {
    DealSummary summary;
    if (!driver.PlayDeal(&summary)) {
      state.SkipWithError(driver.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(summary.result.catchersPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeDeal);

// A deal as it stands after the bury, and the requests its players make in its tricks.
struct RecordedDeal {
  std::unique_ptr<TableStateBlock> table = std::make_unique<TableStateBlock>();
  CardCounts hands[kVemoChairs];
  CardId bottom[kBottomSlots];
  int trump = kNoTrump, level = 0, banker = 0, status = 0, chair = 0;
  std::vector<PlayRecord> requests;
};

void Restore(const RecordedDeal& deal, CVemoRules& rules) {
  *rules.GetTableState() = *deal.table;
  for (int c = 0; c < kVemoChairs; ++c) {
    std::memcpy(rules.GetHand(c), deal.hands[c], sizeof(CardCounts));
  }
  std::copy(deal.bottom, deal.bottom + kBottomSlots, rules.GetBottomCards());
  rules.SyncCardRecords();
  rules.SetBanker(deal.banker);
  rules.AssignTeams();
  rules.SetTrump(deal.trump, deal.level);
  rules.SetStatus(deal.status);
  rules.SetCurrentChairTimed(deal.chair, 25);
}

// What the game server does with the requests of one deal's tricks; false when one is refused.
// next(k) gives the k-th request, or none.
template <typename NextRequest>
bool PlayTricks(CVemoRules& rules, NextRequest next) {
  for (size_t k = 0;; ++k) {
    std::optional<PlayRecord> request = next(k);
    if (!request) return false;
    // The check, the record and the turn read the clock once, as in the server's play handler.
    const CTableRules::StepTime step(rules);
    CardId out[kMaxPlayCards];
    const int checked = rules.CheckPlay(&*request, out);
    if (checked == 0) return false;
    if (checked == -1) {
      std::copy(out, out + kMaxPlayCards, request->play.cards);
      request->play.cardCount = CountNonNegative(out, kMaxPlayCards);
    }
    if (rules.RecordPlay(&*request) != 0) return false;
    if (rules.AdvanceTurn(&*request)) return true;
  }
}

// The first deals of seed 1, each taken at its bury and played on by the players once.
std::vector<RecordedDeal> RecordDeals(int count) {
  std::vector<RecordedDeal> deals;
  CVemoDealDriver driver(1);
  driver.SetMoveObserver([&](CVemoRules& rules, const char* move) {
    if (std::strcmp(move, "bury") != 0) return;
    RecordedDeal& deal = deals.emplace_back();
    *deal.table = *rules.GetTableState();
    for (int c = 0; c < kVemoChairs; ++c) {
      std::memcpy(deal.hands[c], rules.GetHand(c), sizeof(CardCounts));
    }
    std::copy(rules.GetBottomCards(), rules.GetBottomCards() + kBottomSlots, deal.bottom);
    deal.trump = rules.GetTrump();
    deal.level = rules.GetCurrentLevel();
    deal.banker = rules.GetBanker();
    deal.status = rules.GetStatus();
    deal.chair = rules.GetCurrentChair();
  });
  for (int d = 0; d < count; ++d) driver.PlayDeal(nullptr);
  CVemoRules rules(kServerRuleOptions);
  for (RecordedDeal& deal : deals) {
    Restore(deal, rules);
    PlayTricks(rules, [&](size_t) -> std::optional<PlayRecord> {
      const auto choice = CVemoAutoPlayer(rules, rules.GetCurrentChair()).DecidePlay();
      if (!choice) return std::nullopt;
      deal.requests.push_back(choice->request);
      return choice->request;
    });
  }
  return deals;
}

// Manual time: only the replay of the requests is timed, not the restore before it.
void BM_RecordedDealRules(benchmark::State& state) {
  const std::vector<RecordedDeal> deals = RecordDeals(16);
  CVemoRules rules(kServerRuleOptions);
  size_t next = 0;
  for (auto _ : state) {
    const RecordedDeal& deal = deals[next++ % deals.size()];
    Restore(deal, rules);
    const int64_t t0 = benchpair::NowNs();
    const bool played = PlayTricks(rules, [&](size_t k) -> std::optional<PlayRecord> {
      if (k >= deal.requests.size()) return std::nullopt;
      return deal.requests[k];
    });
    state.SetIterationTime(static_cast<double>(benchpair::NowNs() - t0) * 1e-9);
    if (!played) {
      state.SkipWithError("a recorded request was refused");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordedDealRules)->UseManualTime();

// The baseline's deal: 108 ids shuffled by Fisher-Yates, 25 to each chair in turn, 8 left over.
struct FisherYatesDeal {
  explicit FisherYatesDeal(uint64_t seed) : source(seed) {}
  void Deal() {
    for (int i = 0; i < kVemoCardCount; ++i) deck[i] = i;
    for (int i = kVemoCardCount - 1; i > 0; --i) std::swap(deck[i], deck[DrawBelow(source, i + 1)]);
    for (int k = 0; k < kVemoChairs * kVemoHandCards; ++k) {
      hands[k % kVemoChairs][k / kVemoChairs] = deck[k];
    }
    for (int k = 0; k < kVemoBottomCards; ++k) bottom[k] = deck[kVemoChairs * kVemoHandCards + k];
    benchmark::DoNotOptimize(hands);
    benchmark::DoNotOptimize(bottom);
  }
  SeededRandomSource source;
  CardId deck[kVemoCardCount];
  CardId hands[kVemoChairs][kVemoHandCards];
  CardId bottom[kVemoBottomCards];
};

void BM_ShuffleAndDealVsFisherYates(benchmark::State& state) {
  CVemoRules rules(kServerRuleOptions);
  rules.SetShuffleSeed(1);
  SeatPlayers(rules, 1, 0);
  FisherYatesDeal baseline(1);
  RunPaired(
      state,
      [&] {
        rules.Reset(0);
        rules.StartDeal();
        benchmark::DoNotOptimize(rules.GetDealState()->cards[0].cardId);
      },
      [&] { baseline.Deal(); });
}
BENCHMARK(BM_ShuffleAndDealVsFisherYates)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
