// test-label: threads
// Auction rooms over loopback: one client and three automatic players bid for the bank, the
// refused bids and trump calls change nothing, the banker's call and the server's own call
// for a banker who does not call, and the deal that follows to its result.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/fs/path.h"
#include "rules/vemo/vemo_rules.h"
#include "rules/vemo/vemo_settings.h"
#include "standin/server/tests/support/deal_player.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

constexpr uint32_t kBid = 222050, kTrumpCard = 222055, kBidMade = 222150, kBidEnd = 222151;

class AuctionTest : public ServerFixture {
 protected:
  void SetUp() override {
    // The calls wait one second in room 1, and the backstop acts right after.
    std::ofstream(plat::ProgramDir() + "VeMoSvr.ini") << "[CallWait]\n1=1\n";
    ClearVemoRoomSettingsCache();
    ServerFixture::SetUp();
    server_.reset();
    config_.autoFill = true;
    config_.graceSeconds = 0;
    config_.seed = 3;
    config_.roomRules[1].auction = 1;
    StartServer();
    client_ = Entered(101, 0);
    ASSERT_EQ(client_->Ask(kStart, client_->Head(16)).code, kSuccess);
    const auto start = client_->WaitFor(kGameStart);
    ASSERT_TRUE(start);
    start_ = start->data;
  }
  void TearDown() override {
    std::remove((plat::ProgramDir() + "VeMoSvr.ini").c_str());
    ClearVemoRoomSettingsCache();
  }

  uint32_t BidOf(int32_t kind, int32_t value) {
    return client_->Ask(kBid, client_->Head(24).Word(16, kind).Word(20, value)).code;
  }
  uint32_t Call(CardId card, int32_t suit, int32_t value, int32_t count = 1, int32_t second = -1) {
    return client_
        ->Ask(kTrumpCard,
              client_->Head(48).Word(16, card).Word(20, suit).Word(24, value).Word(28, count).Word(
                  32, second))
        .code;
  }
  std::vector<CardId> Hand() const {
    std::vector<CardId> hand;
    for (int i = 0; i < kVemoMaxHand; ++i) {
      if (WordAt(start_, 228 + 4 * i) >= 0) hand.push_back(WordAt(start_, 228 + 4 * i));
    }
    return hand;
  }
  int32_t Level() const { return WordAt(start_, 84); }
  // The bid notices of chairs 1..3 after the client's bid, then the end with the client as
  // banker.
  void WinAt100() {
    ASSERT_EQ(BidOf(0, 100), kSuccess);
    for (int chair = 0; chair < 4; ++chair) {
      const auto bid = client_->WaitFor(kBidMade);
      ASSERT_TRUE(bid);
      EXPECT_EQ(WordAt(bid->data, 0), chair == 0 ? 101 : -(chair + 1));
      EXPECT_EQ(WordAt(bid->data, 12), chair);
      EXPECT_EQ(WordAt(bid->data, 16), chair == 0 ? 0 : 1) << "chair " << chair;
      EXPECT_EQ(WordAt(bid->data, 20), 100);
    }
    const auto end = client_->WaitFor(kBidEnd);
    ASSERT_TRUE(end);
    EXPECT_EQ(WordAt(end->data, 0), 0);
    EXPECT_EQ(WordAt(end->data, 4), 0);
    EXPECT_EQ(WordAt(end->data, 8), 0x21);
  }
  // The banker's table state with the bottom comes before the trump notice.
  // Answers the card called.
  CardId ExpectTrumpFixed(int32_t caller, int32_t banker = 0) {
    const auto state = banker == 0 ? client_->WaitFor(kStateNote, 5000) : std::nullopt;
    EXPECT_EQ(state.has_value(), banker == 0);  // to the banker alone
    if (state) {
      EXPECT_EQ(state->data.size(), sizeof(TableStateBlock));
      for (int k = 0; k < kVemoBottomCards; ++k) EXPECT_GE(WordAt(state->data, 132 + 4 * k), 0);
    }
    const auto fixed = client_->WaitFor(kTrumpFixed);
    EXPECT_TRUE(fixed);
    if (!fixed) return -1;
    EXPECT_EQ(fixed->data.size(), 12u);
    EXPECT_EQ(WordAt(fixed->data, 0), banker);
    EXPECT_EQ(WordAt(fixed->data, 4), caller);
    return WordAt(fixed->data, 8);
  }
  void PlayToResult() {
    DealPlayer player(*client_);
    for (int round = 0; round < 200; ++round) {
      const uint32_t code = player.Act();
      if (code != 0) {
        ASSERT_EQ(code, kSuccess);
      }
      if (client_->WaitFor(kResult, code != 0 ? 0 : 2500)) return;
    }
    FAIL() << "the deal did not end";
  }

  std::unique_ptr<TestClient> client_;
  std::vector<uint8_t> start_;
  CVemoRules cards_{kServerRuleOptions};
};

TEST_F(AuctionTest, BidsAndTheBankersCallOpenTheDeal) {
  EXPECT_EQ(WordAt(start_, 60), 0x11);
  EXPECT_EQ(WordAt(start_, 96) & 0x40000, 0x40000);
  EXPECT_EQ(WordAt(start_, 56), 0);  // chair 0 bids first
  // Refused bids leave the auction where it was: still the client's turn at any value.
  for (const auto& [kind, value] :
       {std::pair{0, 90}, std::pair{0, 310}, std::pair{0, 105}, std::pair{2, 100}}) {
    EXPECT_EQ(BidOf(kind, value), kFailed) << kind << " " << value;
  }
  EXPECT_FALSE(client_->WaitFor(kBidMade, 0));
  const std::vector<CardId> hand = Hand();
  CardId level = -1, other = -1;
  for (const CardId card : hand) {
    const bool isLevel =
        cards_.IsLevelCard(cards_.GetCardSuit(card), cards_.GetCardValue(card), Level());
    (isLevel ? level : other) = card;
  }
  ASSERT_GE(level, 0) << "the seed deals chair 0 a level card";
  ASSERT_GE(other, 0);
  const int suit = cards_.GetCardSuit(level), value = cards_.GetCardValue(level);
  EXPECT_EQ(Call(level, suit, value), kFailed);  // no call during the bids
  WinAt100();
  EXPECT_EQ(BidOf(0, 200), kFailed);  // after the auction
  CardId notHeld = 0;
  while (std::find(hand.begin(), hand.end(), notHeld) != hand.end()) ++notHeld;
  const struct {
    const char* what;
    CardId card;
    int32_t suit, value, count, second;
  } kRefused[] = {
      {"not a level card", other, cards_.GetCardSuit(other), cards_.GetCardValue(other), 1, -1},
      {"not held", notHeld, cards_.GetCardSuit(notHeld), cards_.GetCardValue(notHeld), 1, -1},
      {"suit that does not match", level, (suit + 1) % 4, value, 1, -1},
      {"value that does not match", level, suit, value + 1, 1, -1},
      {"two cards", level, suit, value, 2, other},
  };
  for (const auto& r : kRefused) {
    EXPECT_EQ(Call(r.card, r.suit, r.value, r.count, r.second), kFailed) << r.what;
  }
  EXPECT_FALSE(client_->WaitFor(kTrumpFixed, 0));
  EXPECT_EQ(Call(level, suit, value), kSuccess);
  EXPECT_EQ(ExpectTrumpFixed(0), level);
  const auto state = AskState(*client_);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->head.trumpSuit, suit);
  EXPECT_EQ(state->head.status, 0x41);
  PlayToResult();
  if (HasFailure()) return;

  // The next deal: chair 1 after the banker opens; an automatic player opens at the lowest bid.
  ASSERT_EQ(client_->Ask(kStart, client_->Head(16)).code, kSuccess);
  const auto next = client_->WaitFor(kGameStart);
  ASSERT_TRUE(next);
  EXPECT_EQ(WordAt(next->data, 56), 1);
  for (int chair : {1, 2, 3}) {
    const auto bid = client_->WaitFor(kBidMade);
    ASSERT_TRUE(bid);
    EXPECT_EQ(WordAt(bid->data, 12), chair);
    EXPECT_EQ(WordAt(bid->data, 16), chair == 1 ? 0 : 1);
  }
  EXPECT_EQ(BidOf(0, 100), kFailed);  // not above the highest
  ASSERT_EQ(BidOf(1, 0), kSuccess);
  ASSERT_TRUE(client_->WaitFor(kBidMade));
  const auto end = client_->WaitFor(kBidEnd);
  ASSERT_TRUE(end);
  EXPECT_EQ(WordAt(end->data, 0), 1);
  ExpectTrumpFixed(1, 1);  // the automatic banker's own level card, or the server's
  PlayToResult();
}

TEST_F(AuctionTest, TheServerCallsTheSpadeLevelCardForASilentBanker) {
  WinAt100();
  // No call within the call wait: the server's own.
  const CardId card = ExpectTrumpFixed(-1);
  EXPECT_EQ(cards_.GetCardSuit(card), SUIT_SPADES);
  EXPECT_TRUE(cards_.IsLevelCard(SUIT_SPADES, cards_.GetCardValue(card), Level()));
  const auto state = AskState(*client_);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->head.trumpSuit, SUIT_SPADES);
  PlayToResult();
}

TEST_F(AuctionTest, OrdinaryRoomsOfferNoBids) {
  auto other = Connect(Who{102, 2, 0, 0, false});
  ASSERT_EQ(other->Enter().code, kEnterWaiting);
  EXPECT_EQ(other->Ask(kBid, other->Head(24).Word(20, 100)).code, kUnsupported);
  EXPECT_EQ(other->Ask(kTrumpCard, other->Head(48)).code, kUnsupported);
}

}  // namespace
