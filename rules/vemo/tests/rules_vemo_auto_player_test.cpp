// The automatic player alone: after every move of seeded deals only the chair to act answers,
// with a move the rules accept, and asking never changes the rules object; every call and pass
// it answers passes the rules' call check.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "platform/time/clock.h"
#include "rules/vemo/auto_player.h"
#include "rules/vemo/deal_driver.h"
#include "rules/tests/support/vemo_test_support.h"

namespace {

// The kinds of answer a player can give; kNone stands for a chair that should stay silent.
enum class Move { kNone, kCall, kReturnCards, kTribute, kReturnTribute, kBury, kPlay };

// Who acts in the current phase, by the player's contract.
Move ExpectedMove(CVemoRules& rules, int chair) {
  // Comes before the plan row is taken, because the test also asks for chairs -1 and 4, which have
  // no row.
  if (chair < 0 || chair >= kVemoChairs) return Move::kNone;
  const int status = rules.GetStatus();
  const DealState& deal = *rules.GetDealState();
  const TributePlanEntry& row = rules.GetTributePlan()[chair];
  const bool current = rules.GetCurrentChair() == chair;
  // The phase bits are tested in turn, and the first one set decides the answer.
  if (status & TABLE_STATUS_CALL_TRUMP) return current ? Move::kCall : Move::kNone;
  if (status & TABLE_STATUS_RETURN_CARDS) {
    bool shown = false;
    // The giver's own call does not count, since only other chairs can be answered with cards.
    for (int c = 0; c < kVemoChairs; ++c) shown |= c != chair && deal.calls[c].cardCount > 0;
    return chair == deal.latestCaller && shown ? Move::kReturnCards : Move::kNone;
  }
  if (status & TABLE_STATUS_TRIBUTE) {
    // The row decides, not the current chair. VemoHandOver changes neither the flag nor the count,
    // so a giver is expected to answer throughout the phase, even after handing over.
    return row.gives && row.cardCount > 0 ? Move::kTribute : Move::kNone;
  }
  if (status & TABLE_STATUS_RETURN_TRIBUTE) {
    return row.receives && row.cardCount > 0 ? Move::kReturnTribute : Move::kNone;
  }
  if (status & TABLE_STATUS_BURY_BOTTOM) {
    return chair == rules.GetBanker() ? Move::kBury : Move::kNone;
  }
  // The driver reports the fourth play before it advances the turn, so the observer can meet a
  // full trick in which nobody may play.
  if (!(status & TABLE_STATUS_PLAY) || !current || deal.trickPlayCount >= kVemoChairs ||
      rules.GetFirstHandCard(chair) < 0) {
    return Move::kNone;
  }
  // For the same reason the current chair may be the one whose play was just recorded, and it must
  // not be asked to play twice.
  for (int p = 0; p < deal.trickPlayCount; ++p) {
    if (deal.trickChairs[p] == chair) return Move::kNone;
  }
  return Move::kPlay;
}

bool DistinctCards(const CardId* cards, int n) {
  // The set drops repeats: 5, 9, 5 leaves two cards against a count of 3.
  std::set<CardId> seen(cards, cards + n);
  return static_cast<int>(seen.size()) == n;
}

// Asks every Decide of the chair's player; answers which moves it gave and checks each.
std::set<Move> AskAndCheck(CVemoRules& rules, int chair) {
  // Every Decide is asked whatever the phase, so an answer given at the wrong time shows up in the
  // returned set.
  CVemoAutoPlayer player(rules, chair);
  std::set<Move> answered;
  const DealState& deal = *rules.GetDealState();
  if (const auto call = player.DecideCall()) {
    answered.insert(Move::kCall);
    EXPECT_EQ(call->chair, chair);
    // The driver seats its players with ids from 1001 in chair order.
    EXPECT_EQ(call->userId, 1001 + chair);
    EXPECT_EQ(call->pass != 0, call->cardCount == 0);
  }
  if (const auto returned = player.DecideReturnCards()) {
    answered.insert(Move::kReturnCards);
    const int target = returned->target;
    EXPECT_EQ(returned->chair, chair);
    EXPECT_TRUE(target >= 0 && target < kVemoChairs && target != chair) << target;
    // The expectation above does not stop the function, so the range is tested again before target
    // is used as an index.
    if (target >= 0 && target < kVemoChairs) {
      // The first chair after the giver whose call still shows cards.
      for (int c = rules.GetNextChair(chair); c != target; c = rules.GetNextChair(c)) {
        // A chair passed on the way to the target must show no cards, or it would have been the
        // target itself.
        EXPECT_LE(deal.calls[c].cardCount, 0) << c;
      }
      EXPECT_EQ(returned->cardCount, deal.calls[target].cardCount);
    }
    EXPECT_TRUE(rules.OwnsCards(chair, returned->cards, returned->cardCount));
    EXPECT_TRUE(DistinctCards(returned->cards, returned->cardCount));
  }
  const int32_t* exchanged = rules.GetReservedCards();
  // Shared by tribute and return tribute, since both hand cards to the row's partner in the number
  // the row asks for.
  auto checkExchange = [&](const VemoTributeCards& move) {
    const TributePlanEntry& row = rules.GetTributePlan()[chair];
    EXPECT_EQ(move.chair, chair);
    EXPECT_EQ(move.target, row.partner);
    EXPECT_EQ(move.cardCount, row.cardCount);
    EXPECT_TRUE(rules.OwnsCards(chair, move.cards, move.cardCount));
    EXPECT_TRUE(DistinctCards(move.cards, move.cardCount));
    for (int i = 0; i < 4; ++i) {
      if (i >= move.cardCount) {
        EXPECT_EQ(move.cards[i], -1);
      } else {
        // A card already moved in this deal may not be handed on; for example, a receiver cannot
        // give back the tribute it just got.
        EXPECT_FALSE(IsValueInArray(exchanged, 64, move.cards[i])) << move.cards[i];
      }
    }
  };
  if (const auto tribute = player.DecideTribute()) {
    answered.insert(Move::kTribute);
    checkExchange(*tribute);
  }
  if (const auto returned = player.DecideReturnTribute()) {
    answered.insert(Move::kReturnTribute);
    checkExchange(*returned);
  }
  if (const auto bury = player.DecideBury()) {
    answered.insert(Move::kBury);
    // CheckBury is used here rather than FinishBury, so the question does not carry out the bury.
    EXPECT_EQ(rules.CheckBury(&*bury), 1);
  }
  if (const auto choice = player.DecidePlay()) {
    answered.insert(Move::kPlay);
    CardId out[kMaxPlayCards];
    // Any answer but 0 will do: a failed throw gives -1 and is still a move the driver can play in
    // its forced form.
    EXPECT_NE(rules.CheckPlay(&choice->request, out), 0);
    EXPECT_EQ(choice->kind == VemoLeadKind::kFollow, deal.trickPlayCount > 0);
  }
  return answered;
}

class VemoAutoPlayer : public vemotest::ProgramDirTest {
 protected:
  plat::FakeClock clock_{1};
};

constexpr int kSeeds = 8;
constexpr int kDealsPerSeed = 8;

TEST_F(VemoAutoPlayer, OnlyTheChairToActAnswersWithAMoveTheRulesAccept) {
  std::set<Move> seen;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    // Both drivers get the same seed, but only the first is questioned after its moves. Equal
    // summaries at the end show that the questions did not alter the deal.
    CVemoDealDriver driver(seed), unasked(seed);
    driver.SetMoveObserver([&](CVemoRules& rules, const char* move) {
      SCOPED_TRACE(move);
      TableStateBlock before;
      // A byte copy taken before the questions, so that the memcmp below finds a change in any
      // field of the table state.
      std::memcpy(&before, rules.GetTableState(), sizeof before);
      // Runs one past each end of the table, to show that a chair outside 0..3 gets no answer.
      for (int chair = -1; chair <= kVemoChairs; ++chair) {
        SCOPED_TRACE("chair " + std::to_string(chair));
        const Move expected = ExpectedMove(rules, chair);
        const std::set<Move> answered = AskAndCheck(rules, chair);
        if (expected == Move::kNone) {
          EXPECT_TRUE(answered.empty());
        } else {
          // The whole set is compared, so a second answer from another phase fails as well as a
          // missing one.
          EXPECT_EQ(answered, std::set<Move>{expected});
          seen.insert(expected);
        }
      }
      EXPECT_EQ(std::memcmp(&before, rules.GetTableState(), sizeof before), 0);
    });
    for (int d = 0; d < kDealsPerSeed; ++d) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " deal " + std::to_string(d + 1));
      DealSummary asked, alone;
      ASSERT_TRUE(driver.PlayDeal(&asked)) << driver.error();
      ASSERT_TRUE(unasked.PlayDeal(&alone)) << unasked.error();
      // Failed expectations in the observer do not stop PlayDeal, so the test stops here instead
      // of repeating them for each later deal.
      if (HasFailure()) return;
      EXPECT_EQ(asked.text, alone.text);
    }
  }
  const std::set<Move> every = {Move::kCall,          Move::kReturnCards, Move::kTribute,
                                Move::kReturnTribute, Move::kBury,        Move::kPlay};
  // Without this the test could pass although some phase never came up in the seeded deals.
  EXPECT_EQ(seen, every);
}

// The call phase played by the players alone: the rules' check accepts every answer.
TEST_F(VemoAutoPlayer, EveryCallAndPassPassesTheCallCheck) {
  int calls = 0, counterCalls = 0;
  for (uint64_t seed = 1; seed <= 32; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Used only to seat the players and set the seed; the test starts the game and applies the
    // calls itself.
    CVemoDealDriver seated(seed);
    CVemoRules& rules = seated.Rules();
    StartGameArgs args;
    args.baseScore = 1;
    int failed = -1;
    ASSERT_EQ(rules.StartGame(&failed, args), START_OK);
    int ended = 0;
    for (int turn = 0; turn < 16 && !ended; ++turn) {
      // As long as the last call did not end the calling, the phase bit must still stand.
      ASSERT_TRUE(rules.GetStatus() & TABLE_STATUS_CALL_TRUMP);
      const int chair = rules.GetCurrentChair();
      std::optional<CallRecord> call = CVemoAutoPlayer(rules, chair).DecideCall();
      ASSERT_TRUE(call);
      // Checked directly and not through VemoCheckedCall, which would hide a refused call behind a
      // pass.
      ASSERT_EQ(rules.CheckCallRecord(&*call), 1) << "chair " << chair << " turn " << turn;
      rules.ApplyCall(&*call, &ended);
      // Passes carry no cards, so only real calls are counted.
      calls += call->cardCount > 0;
      counterCalls += call->kind == 2;
    }
    EXPECT_TRUE(ended);
  }
  // Both counts must be above zero over the 32 seeds, or the check would have been tried on too
  // few kinds of call.
  EXPECT_GT(calls, 0);
  EXPECT_GT(counterCalls, 0);
}

}  // namespace
