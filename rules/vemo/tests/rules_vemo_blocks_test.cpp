// The start block, the table state and the result block: fields at their byte offsets, the
// cards each viewer may see, and the buffer sizes the builders accept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/fs/path.h"
#include "platform/time/clock.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/deal_driver.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

// Checks the binary blocks that the rules build for clients, reading 32-bit ints back from fixed
// byte offsets so that a moved or resized field fails here. Deals come from three sources: four
// seated players and a seeded shuffle, a driver that plays whole deals, or an arranged deal whose
// card states are then set by hand. The fixture's clock is moved between building steps to control
// the turn seconds. Expected values come from constants or from the rules object's own getters, so
// a getter must be read from the same deal as the block.
int32_t IntAt(const std::vector<uint8_t>& block, size_t offset) {
  int32_t v;
  std::memcpy(&v, block.data() + offset, sizeof v);
  return v;
}

// A program folder without a settings file, so every wait has its default.
class VemoBlocks : public ProgramDirTest {
 protected:
  // Chairs 0 to 3 get users 500 to 503, and this has to run before StartGame. A failed ASSERT
  // leaves only this helper, not the calling test.
  static void SeatPlayers(CVemoRules& rules) {
    for (int chair = 0; chair < 4; ++chair) {
      auto player = std::make_unique<PlayerRecord>();
      player->userId = 500 + chair;
      player->chair = chair;
      ASSERT_GT(rules.AddPlayer(player), 0);
    }
  }
  // The buffer is exactly the block size, and the builder must return that size. EXPECT is used
  // because an ASSERT cannot stand in a function that returns a value.
  std::vector<uint8_t> State(CVemoRules& rules, int chair, int lookOn) {
    std::vector<uint8_t> block(kTableStateSize);
    EXPECT_EQ(rules.BuildTableState(block.data(), block.size(), chair, lookOn),
              static_cast<int>(kTableStateSize));
    return block;
  }

  // Counts in milliseconds: advancing it by 4500 shows up as 4 whole seconds at byte 396. The
  // tests never pass it to the rules objects.
  plat::FakeClock clock_{1000};
};

TEST_F(VemoBlocks, TableStateFieldsAtTheirOffsets) {
  CVemoRules rules(kServerRuleOptions);
  rules.SetShuffleSeed(7);
  SeatPlayers(rules);
  int failed = -1;
  StartGameArgs args;
  args.baseScore = 3;
  ASSERT_EQ(rules.StartGame(&failed, args), START_OK);
  const int banker = rules.GetBanker();
  // The chair after the banker, wrapping from 3 to 0, so the viewer is neither the banker nor the
  // one to act.
  const int viewer = (banker + 1) % 4;
  clock_.Advance(4500);
  const auto block = State(rules, viewer, 0);

  EXPECT_EQ(IntAt(block, 32), 1);  // game number
  EXPECT_EQ(IntAt(block, 40), 3);  // base score
  EXPECT_EQ(IntAt(block, 52), banker);
  EXPECT_EQ(IntAt(block, 56), banker);  // the banker acts first
  EXPECT_EQ(IntAt(block, 60), TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  // Pairs of byte offset and expected default. They hold only while the program folder has no
  // settings file.
  const int waits[][2] = {{64, 25},  {68, 90},  {72, 3},   {100, 10},  {104, 20},
                          {108, 15}, {112, 20}, {116, 30}, {124, 300}, {128, 100}};
  for (const auto& w : waits) EXPECT_EQ(IntAt(block, w[0]), w[1]) << "byte " << w[0];
  EXPECT_EQ(IntAt(block, 76), 25);  // the viewer's hand size
  EXPECT_EQ(IntAt(block, 80), -1);  // no trump yet
  EXPECT_EQ(IntAt(block, 84), 1);
  EXPECT_EQ(IntAt(block, 96), kServerRuleOptions);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(IntAt(block, 132 + 4 * k), -1) << "bottom hidden";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(IntAt(block, 360 + 4 * k), 1) << "level";
  EXPECT_EQ(IntAt(block, 396), 4);  // whole seconds of the turn

  CardId hand[kVemoMaxHand];
  ASSERT_EQ(rules.GetHandCards(viewer, hand), 25);
  // Compares all 33 slots although the hand has 25 cards, so GetHandCards must also fill the
  // entries past its count with what the block holds there.
  for (int k = 0; k < 33; ++k) EXPECT_EQ(IntAt(block, 228 + 4 * k), hand[k]);

  EXPECT_EQ(IntAt(block, 412), -1);    // no play in the trick
  EXPECT_EQ(IntAt(block, 2620), -1);   // no trick open
  EXPECT_EQ(IntAt(block, 2624), 100);  // dealt from the deck
  EXPECT_EQ(IntAt(block, 6800), -1);   // no caller yet
  for (int j = 0; j < kVemoCardCount; ++j) {
    // One 32-byte record per deck position: the id at +0, the state at +16, the owner at +20.
    // Position 100, the first bottom card, starts at 2672 + 3200 = 5872.
    const size_t rec = 2672 + 32 * j;
    const int state = IntAt(block, rec + 16);
    const int owner = IntAt(block, rec + 20);
    // Four hands of 25 use positions 0 to 99, dealt round the table, which leaves 100 to 107 as
    // the bottom.
    if (j >= 100) {
      EXPECT_EQ(state, CARD_STATE_BOTTOM) << j;
      EXPECT_EQ(IntAt(block, rec), -1) << "the bottom is hidden while calling";
    } else {
      EXPECT_EQ(state, CARD_STATE_HAND) << j;
      EXPECT_EQ(owner, j % 4);
      EXPECT_EQ(IntAt(block, rec + 28), 25) << "hand cards carry the hand size";
      // Tests both directions at once: the viewer's own ids must be present and the other chairs'
      // ids must be -1.
      EXPECT_EQ(IntAt(block, rec) != -1, owner == viewer) << j;
    }
  }
  for (int c = 0; c < 4; ++c) {
    // Each chair has 144 bytes, so chair 3 starts at 7948 and the last one ends at 8092, where the
    // zero tail checked below begins.
    const size_t cs = 7516 + 144 * c;
    EXPECT_EQ(IntAt(block, cs), 10);
    EXPECT_EQ(IntAt(block, cs + 4), 25);   // operate time
    EXPECT_EQ(IntAt(block, cs + 12), 25);  // cards in hand
    EXPECT_EQ(IntAt(block, cs + 28), -1);  // no point cards
  }
  for (size_t b = 8092; b < 8108; ++b) EXPECT_EQ(block[b], 0);
}

TEST_F(VemoBlocks, StartBlock) {
  CVemoRules rules(kServerRuleOptions);
  rules.SetShuffleSeed(11);
  SeatPlayers(rules);
  int failed = -1;
  ASSERT_EQ(rules.StartGame(&failed, StartGameArgs{}), START_OK);
  std::vector<uint8_t> block(kStartBlockSize);
  ASSERT_EQ(rules.BuildStartBlock(block.data(), block.size(), 2, 0), 412);
  EXPECT_EQ(IntAt(block, 76), 27);
  EXPECT_EQ(IntAt(block, 80), -1);
  EXPECT_EQ(IntAt(block, 84), 1);
  EXPECT_EQ(IntAt(block, 88), 1);  // the first deal is an open deal
  const int banker = rules.GetBanker();
  // The initial hands lie in rows of 33 per chair, so this is the banker's fourteenth card; for
  // banker 2 it is entry 79.
  EXPECT_EQ(IntAt(block, 392), rules.GetInitialHands()[banker * 33 + 13]);
  EXPECT_EQ(IntAt(block, 132), 0);
  EXPECT_EQ(IntAt(block, 396), 0);
  CardId hand[kVemoMaxHand];
  rules.GetHandCards(2, hand);
  EXPECT_EQ(IntAt(block, 228), hand[0]);
  // Builds into the same buffer for a looker-on, so the builder must overwrite the hand left there
  // by the previous call.
  ASSERT_EQ(rules.BuildStartBlock(block.data(), block.size(), 2, 1), 412);
  EXPECT_EQ(IntAt(block, 228), -1) << "no hand";
}

TEST_F(VemoBlocks, StartBlockOfALaterDealHasNoOpenCard) {
  CVemoDealDriver driver(5);
  ASSERT_TRUE(driver.PlayDeal(nullptr)) << driver.error();
  std::vector<uint8_t> block(kStartBlockSize);
  // Set after the first deal, so only the second deal's "deal" move fills the block. The block
  // starts as zeros, so the -1 expected at byte 392 also proves that the observer ran.
  driver.SetMoveObserver([&](CVemoRules& rules, const char* move) {
    if (std::strcmp(move, "deal") == 0) rules.BuildStartBlock(block.data(), block.size(), 0, 0);
  });
  DealSummary summary;
  ASSERT_TRUE(driver.PlayDeal(&summary)) << driver.error();
  ASSERT_EQ(summary.gameNumber, 2);
  EXPECT_EQ(IntAt(block, 88), 0);
  EXPECT_EQ(IntAt(block, 392), -1);
}

TEST_F(VemoBlocks, BuildersRefuseShortBuffersAndZeroLongOnes) {
  CVemoRules rules;
  const struct {
    // The three builders share one signature, so a member pointer lets the same checks run on
    // each.
    size_t size;
    int (CVemoRules::*build)(void*, size_t, int, int);
  } builders[] = {{kStartBlockSize, &CVemoRules::BuildStartBlock},
                  {kTableStateSize, &CVemoRules::BuildTableState},
                  {kResultBlockSize, &CVemoRules::BuildResult}};
  for (const auto& b : builders) {
    // The pattern fill and the 64 spare bytes make both untouched and zeroed bytes visible.
    std::vector<uint8_t> buffer(b.size + 64, 0xAB);
    // One byte too few must give 0 and leave the whole buffer as it was.
    EXPECT_EQ((rules.*b.build)(buffer.data(), b.size - 1, 0, 0), 0) << b.size;
    for (uint8_t byte : buffer) ASSERT_EQ(byte, 0xAB) << "nothing written";
    EXPECT_NE((rules.*b.build)(buffer.data(), buffer.size(), 0, 0), 0) << b.size;
    // The builder must clear the buffer up to the size it was given, not just up to the end of the
    // block.
    for (size_t i = b.size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << b.size;
  }
  EXPECT_EQ(rules.BuildTableState(nullptr, kTableStateSize, 0, 0), 0);
}

TEST_F(VemoBlocks, TurnSecondsStayBelowThePhaseWait) {
  CVemoRules rules;
  ArrangeDeal(rules, {{Card(0, 2)}, {Card(0, 3)}, {Card(0, 4)}, {Card(0, 6)}}, {}, 0, 2, 5);
  clock_.Advance(3999);
  EXPECT_EQ(IntAt(State(rules, 0, 0), 396), 3);
  // Far past any wait, so the value read next is the cap and not the elapsed time.
  clock_.Advance(600000);
  EXPECT_EQ(IntAt(State(rules, 0, 0), 396), 20);  // trick play: 25 - 5
  // The clock stands still here; only the phase changes, and the cap drops from 20 to 15.
  rules.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  EXPECT_EQ(IntAt(State(rules, 0, 0), 396), 15);
}

// Who sees which card, by the card's state and the phase.
TEST_F(VemoBlocks, VisibilityMatrix) {
  const int banker = 0;
  const CardId ownHand = Card(0, 2);     // chair 1's hand
  const CardId bankerHand = Card(0, 3);  // the banker's hand
  const CardId played = Card(1, 2);      // state 2, chair 3
  const CardId lastTrick = Card(1, 3);   // state 3, chair 2
  const CardId collected = Card(1, 4);   // state 4
  const CardId deck = Card(1, 5);        // state 0
  const CardId bottom = Card(3, 2);      // state 9
  // The order must match the rows of viewers and the columns of shown, since one index walks them
  // all.
  enum Viewer { kPlayer, kOtherPlayer, kLookerOn, kBanker };
  const struct { int chair, lookOn; } viewers[] = {{1, 0}, {2, 0}, {1, 1}, {banker, 0}};
  const int32_t phases[] = {TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP,
                            TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM,
                            TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY};
  for (int phase = 0; phase < 3; ++phase) {
    // A fresh deal for each phase, because the card states are overwritten by hand below.
    CVemoRules rules;
    ArrangeDeal(rules, {{bankerHand}, {ownHand}, {Card(0, 4)}, {}}, {bottom}, banker, 2, 5,
                phases[phase]);
    DealState& deal = *rules.GetDealState();
    deal.cards[played].state = CARD_STATE_PLAYED;
    deal.cards[played].owner = 3;
    deal.cards[lastTrick].state = CARD_STATE_LAST_TRICK;
    deal.cards[lastTrick].owner = 2;
    deal.cards[deck].state = CARD_STATE_DECK;
    // Phase 0 is the calling phase; from burying on, the banker alone sees the bottom.
    const bool bottomShown = phase > 0;
    const struct {
      CardId card;
      // A looker-on at chair 1 sees the cards of the open trick, but neither that chair's hand nor
      // the last trick.
      bool shown[4];  // player, other player, looker-on, banker
    } cards[] = {
        {ownHand, {true, false, false, false}},       {bankerHand, {false, false, false, true}},
        {played, {true, true, true, true}},           {lastTrick, {true, true, false, true}},
        {collected, {false, false, false, false}},    {deck, {false, false, false, false}},
        {bottom, {false, false, false, bottomShown}},
    };
    for (int v = kPlayer; v <= kBanker; ++v) {
      const auto block = State(rules, viewers[v].chair, viewers[v].lookOn);
      for (const auto& c : cards) {
        const size_t rec = 2672 + 32 * c.card;
        const bool shown = IntAt(block, rec) != -1;
        EXPECT_EQ(shown, c.shown[v]) << "phase " << phase << " viewer " << v << " card " << c.card;
        // The words at +4, +8 and +12 are hidden together with the id, while the state at +16
        // stays readable for everyone.
        for (size_t f = 4; f < 16; f += 4) EXPECT_EQ(IntAt(block, rec + f) != -1, shown);
        EXPECT_EQ(IntAt(block, rec + 16), deal.cards[c.card].state) << "the state stays";
      }
      EXPECT_EQ(IntAt(block, 132) == bottom, v == kBanker && bottomShown) << "head bottom";
      EXPECT_EQ(IntAt(block, 228) != -1, v != kLookerOn) << "head hand";
      EXPECT_EQ(IntAt(block, 76), 1) << "the viewed chair's hand size";
    }
  }
}

TEST_F(VemoBlocks, ResetBlockDefaults) {
  // A null block must be accepted without a crash.
  ResetTableStateBlock(nullptr);
  auto block = std::make_unique<TableStateBlock>();
  // A non-zero fill, so a field that the reset skips cannot pass as a default 0.
  std::memset(block.get(), 0x5A, sizeof *block);
  ResetTableStateBlock(block.get());
  std::vector<uint8_t> bytes(kTableStateSize);
  std::memcpy(bytes.data(), block.get(), bytes.size());
  // Gives the default for int n, which lies at byte 4 * n. For example, 33 to 40 are the bottom
  // cards at bytes 132 to 163, and 57 to 89 are the hand from byte 228.
  auto expected = [](int n) {
    if (n == 1700 || (n >= 33 && n <= 40) || (n >= 57 && n <= 89) || (n >= 103 && n <= 110) ||
        (n >= 1701 && n <= 1724) || (n >= 1726 && n <= 1749)) {
      return -1;
    }
    for (int c = 0; c < 4; ++c) {
      if (n >= 115 + 68 * c && n < 115 + 68 * c + 64) return -1;
      // Chair c's point cards: int 1886 is byte 7544, which is the chair's start at 7516 plus 28.
      if (n >= 1886 + 36 * c && n < 1886 + 36 * c + 24) return -1;
      if (n == 1880 + 36 * c) return 25;
    }
    return 0;
  };
  // 2027 ints make 8108 bytes, the end of the zero tail.
  for (int n = 0; n < 2027; ++n) EXPECT_EQ(IntAt(bytes, 4 * n), expected(n)) << "int " << n;
}

TEST_F(VemoBlocks, ResultBlockFieldsAtTheirOffsets) {
  CVemoDealDriver driver(21);
  DealSummary summary;
  ASSERT_TRUE(driver.PlayDeal(&summary)) << driver.error();
  std::vector<uint8_t> block(kResultBlockSize);
  std::memcpy(block.data(), &summary.result, block.size());
  CVemoRules& rules = driver.Rules();
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(IntAt(block, 432 + 4 * c), rules.GetChairState(c)->points);
    EXPECT_EQ(IntAt(block, 612 + 4 * c), rules.GetChairLevel(c));
  }
  EXPECT_EQ(IntAt(block, 664), 5);
  EXPECT_EQ(IntAt(block, 644), summary.result.nextBanker);
  EXPECT_EQ(IntAt(block, 648), 1);  // the table's base score
  EXPECT_EQ(IntAt(block, 668), 1);  // no leave rule in the settings
  // The initial hands: rows of 27, each chair's 25 dealt ids and -1, -1.
  for (int chair = 0; chair < 4; ++chair) {
    for (int k = 0; k < 27; ++k) {
      // Rows are 27 wide in the block but 33 wide in the source, so chair 1's first card is entry
      // 33 there and byte 784 here. The four rows end at byte 1108, where the zero tail starts.
      EXPECT_EQ(IntAt(block, 676 + 4 * (27 * chair + k)),
                k < 25 ? rules.GetInitialHands()[33 * chair + k] : -1)
          << "chair " << chair << " slot " << k;
    }
  }
  for (int k = 8; k < 32; ++k) EXPECT_EQ(IntAt(block, 480 + 4 * k), 0);
  for (size_t b = 1108; b < 1124; ++b) EXPECT_EQ(block[b], 0);
}

}  // namespace
