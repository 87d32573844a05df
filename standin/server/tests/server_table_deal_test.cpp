// The table deal without the wire: four automatic chairs play many deals in a row with the
// results of the rules' deal driver on the same seed; each notification is built per
// recipient: a looker-on's never holds a card of a hand, a player's only those of its own
// exchanges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "platform/fs/path.h"
#include "rules/vemo/deal_driver.h"
#include "rules/vemo/vemo_settings.h"
#include "standin/server/server_codes.h"
#include "standin/server/table_deal.h"

namespace {

using namespace vemo_server;

// Takes every body as each chair and as a looker-on would get it.
class CheckingSink : public IDealSink {
 public:
  explicit CheckingSink(CVemoRules& rules) : rules_(rules) {}
  void Send(uint32_t code, const BodyFor& build) override {
    for (int chair = 0; chair < 4; ++chair) {
      const std::vector<uint8_t> own = build(chair, false);
      if (code == NTF_TRIBUTE || code == NTF_RETURN_TRIBUTE) CheckExchangeSeenBy(chair, own);
    }
    const std::vector<uint8_t> seen = build(0, true);
    ++notices_;
    CheckStatusWord(code, seen);
    // Every word that could be a card id of a hand held by someone is hidden from the looker-on,
    // but in the records that show cards face up on the table (calls and plays).
    if (code == NTF_TRUMP_CALL_MADE || code == NTF_CARDS_PLAYED || code == NTF_THROW_FORCED ||
        code == NTF_GAME_RESULT) {
      return;
    }
    const size_t from = code == NTF_GAME_START ? offsetof(StartBlock, hand) : 0;
    const size_t to = code == NTF_GAME_START ? from + 4 * kVemoMaxHand : 0;
    if (code == NTF_GAME_START) {
      for (size_t at = from; at < to; at += 4) {
        int32_t id;
        std::memcpy(&id, seen.data() + at, 4);
        EXPECT_EQ(id, -1);
      }
      return;
    }
    const std::vector<CardId> hidden = CardsIn(code, seen);
    for (const CardId card : hidden) {
      const DealCardRecord* rec = rules_.FindCardRecord(card);
      EXPECT_FALSE(rec && rec->state == CARD_STATE_HAND) << "notice " << code << " card " << card;
    }
  }
  int notices() const { return notices_; }
  // The exchange notices whose status word was checked, by code.
  int statusWords(uint32_t code) const {
    const auto it = statusWords_.find(code);
    return it == statusWords_.end() ? 0 : it->second;
  }

 private:
  static std::vector<CardId> CardsIn(uint32_t code, const std::vector<uint8_t>& body) {
    std::vector<CardId> cards;
    const auto take = [&](size_t at, int n) {
      for (int i = 0; i < n; ++i) {
        int32_t id;
        std::memcpy(&id, body.data() + at + 4 * i, 4);
        if (id >= 0) cards.push_back(id);
      }
    };
    if (code == NTF_TRUMP_FIXED) {
      for (int k = 0; k < kVemoBottomCards; ++k) take(12 + 32 * k, 1);
    } else if (code == NTF_CARDS_RETURNED) {
      take(4, 4);
    } else if (code == NTF_TRIBUTE || code == NTF_RETURN_TRIBUTE) {
      take(4, 4);
      for (int row = 0; row < kVemoChairs; ++row) take(32 + 36 * row + 20, 4);
    } else if (code == NTF_PLAY_START) {
      take(8, 16);
    }
    return cards;
  }

  // The exchange notices carry the table's whole status word as it is after the move; the
  // trump-fixed one only the bits of the phase that follows the calls.
  void CheckStatusWord(uint32_t code, const std::vector<uint8_t>& body) {
    const auto word = [&](size_t at) {
      int32_t value;
      std::memcpy(&value, body.data() + at, 4);
      return value;
    };
    const int32_t status = rules_.GetStatus();
    if (code == NTF_CARDS_RETURNED) {
      EXPECT_EQ(word(32), status);
    } else if (code == NTF_TRIBUTE || code == NTF_RETURN_TRIBUTE) {
      EXPECT_EQ(word(28), status) << "notice " << code;
    } else if (code == NTF_TRUMP_FIXED) {
      EXPECT_NE(word(8), 0);
      EXPECT_EQ(word(8) & status, word(8));
      EXPECT_FALSE(word(8) & TABLE_STATUS_RUNNING);
      return;
    } else {
      return;
    }
    EXPECT_TRUE(status & TABLE_STATUS_RUNNING) << "notice " << code;
    ++statusWords_[code];
  }

  // A chair sees the ids of the cards it handed over and of the cards it holds, no others.
  void CheckExchangeSeenBy(int chair, const std::vector<uint8_t>& body) const {
    const auto check = [&](size_t at, int giver) {
      int32_t ids[4];
      std::memcpy(ids, body.data() + at, sizeof ids);
      if (std::all_of(ids, ids + 4, [](int32_t id) { return id == 0; })) return;  // not filled
      for (const int32_t id : ids) {
        const DealCardRecord* rec = id >= 0 ? rules_.FindCardRecord(id) : nullptr;
        if (!rec || rec->state != CARD_STATE_HAND || giver == chair) continue;
        EXPECT_EQ(rec->owner, chair) << "chair " << chair << " sees card " << id;
      }
    };
    int32_t giver;
    std::memcpy(&giver, body.data(), 4);
    check(4, giver);
    for (int row = 0; row < kVemoChairs; ++row) check(32 + 36 * row + 20, row);
  }

  CVemoRules& rules_;
  int notices_ = 0;
  std::map<uint32_t, int> statusWords_;
};

TEST(TableDeal, AutomaticChairsPlayManyDealsInARow) {
  for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    CVemoRules rules(kServerRuleOptions);
    rules.SetShuffleSeed(seed);
    SeatPlayers(rules, 1, 1000);
    CheckingSink sink(rules);
    CTableDeal deal(rules, sink);
    CVemoDealDriver driver(seed);  // the same choices through the rules alone
    for (int n = 0; n < 40; ++n) {
      ASSERT_TRUE(deal.Start()) << "seed " << seed << " deal " << n;
      for (int moves = 0; moves < 400 && !deal.Over(); ++moves) {
        const uint32_t actors = deal.Actors();
        ASSERT_NE(actors, 0u);
        int chair = 0;
        while (!(actors & (1u << chair))) ++chair;
        ASSERT_TRUE(deal.ActFor(chair)) << deal.lastRefusal();
      }
      ASSERT_TRUE(deal.Over()) << "seed " << seed << " deal " << n;
      DealSummary summary;
      ASSERT_TRUE(driver.PlayDeal(&summary)) << driver.error();
      EXPECT_EQ(std::memcmp(&deal.lastResult(), &summary.result, sizeof summary.result), 0)
          << "seed " << seed << " deal " << n;
    }
    EXPECT_EQ(deal.deals(), 40);
    EXPECT_GT(sink.notices(), 40 * 30);
    for (const uint32_t code : {NTF_CARDS_RETURNED, NTF_TRIBUTE, NTF_RETURN_TRIBUTE}) {
      EXPECT_GT(sink.statusWords(code), 0) << "seed " << seed << " notice " << code;
    }
  }
}

// Every lead, not only the deal's first, has the first-throw time; a follow the other-throw time.
TEST(TableDeal, EveryLeadHasTheFirstThrowTime) {
  std::ofstream(plat::ProgramDir() + "VeMoSvr.ini")
      << "[FirstThrowTime]\n7=31\n[OtherThrowTime]\n7=12\n";
  ClearVemoRoomSettingsCache();
  CVemoRules rules(kServerRuleOptions, 7);
  rules.SetShuffleSeed(3);
  SeatPlayers(rules, 1, 0);
  CheckingSink sink(rules);
  CTableDeal deal(rules, sink);
  ASSERT_TRUE(deal.Start());
  std::vector<int> waits;  // before each of the first nine plays
  while (!deal.Over() && waits.size() < 9) {
    const uint32_t actors = deal.Actors();
    ASSERT_NE(actors, 0u);
    int chair = 0;
    while (!(actors & (1u << chair))) ++chair;
    if (deal.Phase() == DealPhase::kPlay) waits.push_back(deal.PhaseWaitSeconds());
    ASSERT_TRUE(deal.ActFor(chair)) << deal.lastRefusal();
  }
  EXPECT_EQ(waits, (std::vector<int>{31, 12, 12, 12, 31, 12, 12, 12, 31}));
  std::remove((plat::ProgramDir() + "VeMoSvr.ini").c_str());
  ClearVemoRoomSettingsCache();
}

}  // namespace
