// The auction of a table deal without the wire: the bidding order with passed chairs skipped,
// the winner (the first bidder at the lowest bid when all pass), the refusals that change
// nothing, and the banker's state before the trump notice.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "rules/vemo/vemo_rules.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace {

using namespace vemo_server;

struct Sent {
  uint32_t code;
  int chair;  // -1: to everyone
  std::vector<uint8_t> body;
};

// Broadcasts are recorded once, in the form chair 0 gets as a player, and marked with chair -1.
// Bodies sent to one chair are kept as given, so the order in `sent` is the order in which the
// deal issued its notices.
class RecordingSink : public IDealSink {
 public:
  void Send(uint32_t code, const BodyFor& build) override {
    sent.push_back({code, -1, build(0, false)});
  }
  void SendTo(int chair, uint32_t code, std::vector<uint8_t> body) override {
    sent.push_back({code, chair, std::move(body)});
  }
  std::vector<Sent> sent;
};

// Reads four bytes in the machine's own byte order; an offset too near the end gives 0 instead of
// reading past the body.
int32_t Word(const std::vector<uint8_t>& body, size_t at) {
  int32_t v = 0;
  if (at + 4 <= body.size()) std::memcpy(&v, body.data() + at, 4);
  return v;
}

class TableAuctionTest : public ::testing::Test {
 protected:
  // The fixed seed makes the deal the same on every run, and the call-trump option is added to the
  // server's usual rules. Users 500 to 503 sit at chairs 0 to 3, so a test can work out the user
  // id as 500 + chair.
  TableAuctionTest() : rules_(kServerRuleOptions | RULE_OPT_CALL_TRUMP, 1, 0) {
    rules_.SetShuffleSeed(7);
    for (int chair = 0; chair < 4; ++chair) {
      auto player = std::make_unique<PlayerRecord>();
      player->userId = 500 + chair;
      player->chair = chair;
      rules_.AddPlayer(player);
    }
    deal_ = std::make_unique<CTableDeal>(rules_, sink_, true);
  }
  // A negative value becomes a pass (kind 1); everything else is a bid of that value (kind 0).
  DealVerdict Bid(int chair, int value) {
    BidRequest bid{};
    bid.kind = value < 0 ? 1 : 0;
    bid.value = value;
    return deal_->Bid(chair, bid);
  }

  // `deal_` works on `rules_` and `sink_` and must stay declared after them: members are destroyed
  // in reverse order, so the deal goes first.
  CVemoRules rules_;
  RecordingSink sink_;
  std::unique_ptr<CTableDeal> deal_;
};

constexpr int kPass = -1;

// In the third case chair 2 passes at 110 and is out. After chair 1 bids 300 the turn therefore
// goes straight to chair 3, whose pass leaves chair 1 alone with 300.
TEST_F(TableAuctionTest, BidsGoRoundPassedChairsSkippedUntilOneBidderIsLeft) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> bids;  // chair, value or kPass
    int winner, value;
  } kCases[] = {
      {"all pass", {{0, kPass}, {1, kPass}, {2, kPass}, {3, kPass}}, 0, 100},
      {"the others pass", {{0, 100}, {1, kPass}, {2, kPass}, {3, kPass}}, 0, 100},
      {"passed chairs are skipped",
       {{0, 100}, {1, 110}, {2, kPass}, {3, 150}, {0, kPass}, {1, 300}, {3, kPass}},
       1,
       300},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    sink_.sent.clear();
    // Each case gets a new deal on the same rules, and the sink is emptied first so that `back()`
    // can only find notices of this case.
    deal_ = std::make_unique<CTableDeal>(rules_, sink_, true);
    ASSERT_TRUE(deal_->Start());
    EXPECT_EQ(rules_.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);
    for (const auto& [chair, value] : c.bids) {
      // `Actors()` is a bit mask by chair. Comparing it whole, for example with 8 for chair 3,
      // also shows that no other chair may act.
      ASSERT_EQ(deal_->Actors(), 1u << chair);
      ASSERT_TRUE(Bid(chair, value).Accepted()) << chair << " " << value;
      // The bid that closes the auction is followed at once by NTF_BID_END, so its own notice is
      // then the last but one.
      const Sent& bid =
          sink_.sent.back().code == NTF_BID_END ? sink_.sent.end()[-2] : sink_.sent.back();
      EXPECT_EQ(bid.code, NTF_BID);
      EXPECT_EQ(Word(bid.body, 0), 500 + chair);
      EXPECT_EQ(Word(bid.body, 12), chair);
      EXPECT_EQ(Word(bid.body, 16), value == kPass ? 1 : 0);
    }
    ASSERT_EQ(sink_.sent.back().code, NTF_BID_END);
    EXPECT_EQ(Word(sink_.sent.back().body, 0), c.winner);
    EXPECT_EQ(Word(sink_.sent.back().body, 4), c.winner);
    EXPECT_EQ(Word(sink_.sent.back().body, 12), c.value);
    EXPECT_EQ(rules_.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
    EXPECT_EQ(deal_->Phase(), DealPhase::kAuctionTrump);
    EXPECT_EQ(deal_->Actors(), 1u << c.winner);
  }
}

TEST_F(TableAuctionTest, RefusedBidsChangeNothing) {
  ASSERT_TRUE(deal_->Start());
  ASSERT_TRUE(Bid(0, 150).Accepted());
  const size_t sent = sink_.sent.size();
  // Chair 0 has opened with 150, so the turn is chair 1's. The first row has a bid high enough but
  // comes from chair 2; the other rows come from chair 1 and fail on value or kind.
  const struct {
    const char* what;
    int chair, kind, value;
  } kRefused[] = {
      {"out of turn", 2, 0, 200},
      {"below 100", 1, 0, 90},
      {"above 300", 1, 0, 310},
      {"off the steps", 1, 0, 205},
      {"not above the highest", 1, 0, 150},
      {"unknown kind", 1, 3, 200},
  };
  for (const auto& r : kRefused) {
    BidRequest bid{};
    bid.kind = r.kind;
    bid.value = r.value;
    const DealVerdict verdict = deal_->Bid(r.chair, bid);
    EXPECT_EQ(verdict.code, RSP_FAILED) << r.what;
    EXPECT_FALSE(verdict.why.empty()) << r.what;
  }
  // Checked once after the loop: a change made by one of the refusals would still show here.
  EXPECT_EQ(sink_.sent.size(), sent);
  EXPECT_EQ(deal_->Actors(), 1u << 1);
  EXPECT_EQ(deal_->highestBid(), 150);
}

TEST_F(TableAuctionTest, TheBankerGetsItsStateBeforeTheTrumpNotice) {
  ASSERT_TRUE(deal_->Start());
  ASSERT_TRUE(Bid(0, kPass).Accepted());
  ASSERT_TRUE(Bid(1, 100).Accepted());
  ASSERT_TRUE(Bid(2, kPass).Accepted());
  ASSERT_TRUE(Bid(3, kPass).Accepted());
  ASSERT_TRUE(deal_->DefaultFor(1));  // the banker's time ran out: the server calls
  // The next line reaches back two notices, so there must be at least two.
  ASSERT_GE(sink_.sent.size(), 2u);
  const Sent& state = sink_.sent.end()[-2];
  const Sent& fixed = sink_.sent.back();
  EXPECT_EQ(state.code, NTF_TABLE_STATE);
  EXPECT_EQ(state.chair, 1);
  // A hidden card is sent as -1; ids from 0 up show that the banker gets the real bottom cards.
  for (int k = 0; k < kVemoBottomCards; ++k) EXPECT_GE(Word(state.body, 132 + 4 * k), 0);
  EXPECT_EQ(fixed.code, NTF_TRUMP_FIXED);
  EXPECT_EQ(fixed.body.size(), 12u);
  EXPECT_EQ(Word(fixed.body, 0), 1);
  EXPECT_EQ(Word(fixed.body, 4), -1);
  EXPECT_EQ(rules_.GetCardSuit(Word(fixed.body, 8)), SUIT_SPADES);
  EXPECT_EQ(rules_.GetTrump(), SUIT_SPADES);
  EXPECT_EQ(deal_->Phase(), DealPhase::kBury);
  EXPECT_EQ(deal_->Actors(), 1u << 1);
  // The automatic players finish the deal from here.
  for (int moves = 0; moves < 500 && !deal_->Over(); ++moves) {
    // Read anew for each move, because a move changes who may act. If several chairs may act, the
    // lowest goes first.
    const uint32_t actors = deal_->Actors();
    int chair = 0;
    while (chair < 4 && !(actors & (1u << chair))) ++chair;
    // An empty mask would carry the search to chair 4; the test stops here instead of acting for a
    // chair that does not exist.
    ASSERT_LT(chair, 4);
    ASSERT_TRUE(deal_->ActFor(chair));
  }
  EXPECT_TRUE(deal_->Over());
  EXPECT_EQ(sink_.sent.back().code, NTF_GAME_RESULT);
}

}  // namespace
