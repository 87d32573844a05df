// The rules object: per-room settings, the start of a deal, the phase order and the waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/path.h"
#include "platform/time/clock.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

class VemoStart : public ProgramDirTest {
 protected:
  static void Seat(CVemoRules& rules) {
    for (int chair = 0; chair < 4; ++chair) {
      auto player = std::make_unique<PlayerRecord>();
      player->userId = 700 + chair;
      player->chair = chair;
      rules.AddPlayer(player);
    }
  }
  static void Start(CVemoRules& rules) {
    int failed = -1;
    ASSERT_EQ(rules.StartGame(&failed, StartGameArgs{}), START_OK);
  }

  plat::FakeClock clock_{5000};
};

TEST_F(VemoStart, DefaultsWithoutASettingsFile) {
  CVemoRules rules;
  Seat(rules);
  Start(rules);
  const StartBlock& head = rules.GetTableState()->head;
  EXPECT_EQ(head.firstThrowTime, 25);
  EXPECT_EQ(head.auctionWait, 10);
  EXPECT_EQ(head.returnWait, 20);
  EXPECT_EQ(head.tributeWait, 15);
  EXPECT_EQ(head.callWait, 20);
  EXPECT_EQ(head.bottomWait, 30);
  EXPECT_EQ(rules.GetLaterLeadTime(), 25);
  for (int chair = 0; chair < 4; ++chair) {
    EXPECT_EQ(rules.GetChairState(chair)->operateTime, 25);
    EXPECT_EQ(rules.GetChairState(chair)->ten, 10);
  }
  EXPECT_EQ(rules.GetIniPath(), dir_.Dir() + "VeMoSvr.ini");
}

TEST_F(VemoStart, RoomSettingsAreReadOnceAndChecked) {
  WriteIni(
      "[FirstThrowTime]\n7=12\n[OtherThrowTime]\n7=14\n[OperateTime]\n7=0\n"
      "[AuctionJokerWait]\n7=-5\n[ReturnWait]\n7=33\n[JinHuanWait]\n7=abc\n[CallWait]\n7=18\n"
      "[BottomWait]\n7=40\n[nMinBount]\n7=-3\n[bLeaveNoGong]\n7=9\n[basescore]\n7=50\n"
      "[gameset]\nrank=14\n");
  const VemoRoomSettings s = LoadVemoRoomSettings(dir_.Dir() + "VeMoSvr.ini", 7);
  EXPECT_EQ(s.firstThrowTime, 12);
  EXPECT_EQ(s.otherThrowTime, 14);
  EXPECT_EQ(s.operateTime, 25);  // 0 falls back
  EXPECT_EQ(s.auctionWait, 10);  // below 0 falls back
  EXPECT_EQ(s.returnWait, 33);
  EXPECT_EQ(s.tributeWait, 15);  // no number
  EXPECT_EQ(s.callWait, 18);
  EXPECT_EQ(s.bottomWait, 40);
  EXPECT_EQ(s.minBount, 0);
  EXPECT_EQ(s.leaveNoGong, 1);
  EXPECT_EQ(s.baseScore, 50);
  EXPECT_EQ(s.rank, 1);  // past the ace

  CVemoRules rules(kClientRuleOptions, 7);
  Seat(rules);
  Start(rules);
  EXPECT_EQ(rules.GetTableState()->head.firstThrowTime, 12);
  EXPECT_EQ(rules.GetTableState()->head.bottomWait, 40);
  // Another room has the defaults.
  EXPECT_EQ(LoadVemoRoomSettings(dir_.Dir() + "VeMoSvr.ini", 8).firstThrowTime, 25);

  // An edited file takes effect at the next deal; a removed one gives the defaults.
  dir_.Write("VeMoSvr.ini", "[FirstThrowTime]\n7=9\n[BottomWait]\n7=41\n");
  EXPECT_EQ(LoadVemoRoomSettings(dir_.Dir() + "VeMoSvr.ini", 7).firstThrowTime, 12);
  clock_.Advance(1000);
  CVemoRules next(kClientRuleOptions, 7);
  Seat(next);
  Start(next);
  EXPECT_EQ(next.GetTableState()->head.firstThrowTime, 9);
  EXPECT_EQ(next.GetTableState()->head.bottomWait, 41);
  std::filesystem::remove(dir_.Path("VeMoSvr.ini"));
  clock_.Advance(1000);
  EXPECT_EQ(LoadVemoRoomSettings(dir_.Dir() + "VeMoSvr.ini", 7).firstThrowTime, 25);
}

// A rules object keeps the values of the last read of the file, and takes an edit at the first
// deal after the cache read the file again.
TEST_F(VemoStart, OneObjectTakesAnEditWhenTheFileIsReadAgain) {
  WriteIni("[BottomWait]\n7=40\n");
  CVemoRules rules(kClientRuleOptions, 7);
  Seat(rules);
  Start(rules);
  EXPECT_EQ(rules.GetTableState()->head.bottomWait, 40);
  dir_.Write("VeMoSvr.ini", "[BottomWait]\n7=41\n");
  rules.Reset(0);
  rules.StartDeal();
  EXPECT_EQ(rules.GetTableState()->head.bottomWait, 40);
  clock_.Advance(1000);
  rules.Reset(0);
  rules.StartDeal();
  EXPECT_EQ(rules.GetTableState()->head.bottomWait, 41);
}

// Both rule layers read the throw times through the one settings cache: an edit reaches both
// at the same deal, never one layer before the other.
TEST_F(VemoStart, BothLayersSeeTheSameThrowTimes) {
  WriteIni("[FirstThrowTime]\n7=12\n[OtherThrowTime]\n7=14\n");
  CVemoRules rules(kClientRuleOptions, 7);
  Seat(rules);
  Start(rules);
  EXPECT_EQ(rules.GetTableState()->head.firstThrowTime, 12);
  EXPECT_EQ(rules.GetLaterLeadTime(), 14);
  rules.ReadThrowTimes();  // the trick layer's own read
  EXPECT_EQ(rules.GetFirstLeadTime(), 12);
  EXPECT_EQ(rules.GetLaterLeadTime(), 14);

  dir_.Write("VeMoSvr.ini", "[FirstThrowTime]\n7=9\n[OtherThrowTime]\n7=11\n");
  clock_.Advance(1000);
  CVemoRules next(kClientRuleOptions, 7);
  Seat(next);
  Start(next);
  EXPECT_EQ(next.GetTableState()->head.firstThrowTime, 9);
  next.ReadThrowTimes();
  EXPECT_EQ(next.GetFirstLeadTime(), 9);
  EXPECT_EQ(next.GetLaterLeadTime(), 11);
}

// Hostile waits and throw times: each is read by the seconds rule of the settings cache (not
// positive or no number: the default; more than an hour: an hour) before any arithmetic, so
// the turn limits made of them (wait + 2 s, throw time + 3 s, x 1000) neither overflow nor wrap.
TEST_F(VemoStart, HostileWaitsGiveSaneTurnLimitsInBothLayers) {
  constexpr int kDefault = 0;  // the setting's own default
  const struct {
    const char* value;
    int seconds;
  } cases[] = {
      {"33", 33},
      {"3600", 3600},
      {"3601", 3600},
      {"4294967", 3600},
      {"2147483647", 3600},
      {"99999999999", 3600},
      {"-1", kDefault},
      {"-2147483648", kDefault},
      {"4294967295", kDefault},
      {"0", kDefault},
      {"abc", kDefault},
  };
  const char* const settings[] = {"FirstThrowTime",   "OtherThrowTime", "OperateTime",
                                  "AuctionJokerWait", "ReturnWait",     "JinHuanWait",
                                  "CallWait",         "BottomWait"};
  const VemoRoomSettings defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string ini;
    for (const char* setting : settings) {
      ini += std::string("[") + setting + "]\n7=" + c.value + "\n";
    }
    WriteIni(ini);
    auto want = [&](int fallback) { return c.seconds == kDefault ? fallback : c.seconds; };

    const VemoRoomSettings s = LoadVemoRoomSettings(dir_.Path("VeMoSvr.ini").string(), 7);
    EXPECT_EQ(s.firstThrowTime, want(defaults.firstThrowTime));
    EXPECT_EQ(s.otherThrowTime, want(defaults.otherThrowTime));
    EXPECT_EQ(s.operateTime, want(defaults.operateTime));
    EXPECT_EQ(s.auctionWait, want(defaults.auctionWait));
    EXPECT_EQ(s.returnWait, want(defaults.returnWait));
    EXPECT_EQ(s.tributeWait, want(defaults.tributeWait));
    EXPECT_EQ(s.callWait, want(defaults.callWait));
    EXPECT_EQ(s.bottomWait, want(defaults.bottomWait));

    CVemoRules rules(kClientRuleOptions, 7);
    Seat(rules);
    Start(rules);  // the banker opens with the auction wait + 2 s
    EXPECT_EQ(rules.GetTurnLimit(), (s.auctionWait + 3) * 1000u);
    rules.StartPhaseTimer();  // nothing pending: the banker's first lead
    EXPECT_EQ(rules.GetTurnLimit(), (s.firstThrowTime + 1) * 1000u);
    EXPECT_EQ(rules.GetLaterLeadTime(), s.otherThrowTime);
    rules.ReadThrowTimes();  // the trick layer: the same values, or its own default of 30
    EXPECT_EQ(rules.GetFirstLeadTime(), want(30));
    EXPECT_EQ(rules.GetLaterLeadTime(), want(30));
  }
}

TEST_F(VemoStart, StartingLevelFromTheSettings) {
  const struct {
    const char* rank;
    int level;
  } cases[] = {{"5", 5}, {"13", 13}, {"10", 1}, {"0", 1}, {"-2", 1}, {"x", 1}};
  for (const auto& c : cases) {
    WriteIni(std::string("[gameset]\nrank=") + c.rank + "\n");
    CVemoRules rules;
    EXPECT_EQ(rules.GetCurrentLevel(), c.level) << c.rank;
    EXPECT_EQ(rules.GetLevel(), c.level) << c.rank;
  }
}

TEST_F(VemoStart, ASeededDealIsReproducibleAndDealsTwentyFiveEachAndEight) {
  std::vector<CardId> decks[3];
  const uint64_t seeds[3] = {42, 42, 43};
  for (int d = 0; d < 3; ++d) {
    CVemoRules rules;
    rules.SetShuffleSeed(seeds[d]);
    Seat(rules);
    Start(rules);
    const DealState& deal = *rules.GetDealState();
    for (const DealCardRecord& rec : deal.cards) decks[d].push_back(rec.cardId);
    EXPECT_EQ(rules.CheckDeck(), 1);
    EXPECT_EQ(deal.dealtCount, 100);
    for (int chair = 0; chair < 4; ++chair) {
      EXPECT_EQ(rules.GetHandCount(chair), 25);
      CardId hand[kVemoMaxHand];
      EXPECT_EQ(rules.GetHandCards(chair, hand), 25);
      for (int k = 0; k < 33; ++k) EXPECT_EQ(rules.GetInitialHands()[chair * 33 + k], hand[k]);
    }
    for (int j = 0; j < kVemoCardCount; ++j) {
      EXPECT_EQ(deal.cards[j].state, j >= 100 ? CARD_STATE_BOTTOM : CARD_STATE_HAND);
      EXPECT_EQ(deal.cards[j].owner, j >= 100 ? -1 : j % 4);
      EXPECT_EQ(deal.cards[j].cardIndex, VemoIndexOf(deal.cards[j].cardId));
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(rules.GetBottomCards()[k], deal.cards[100 + k].cardId);
    // The banker opens with the auction wait + 2 s.
    EXPECT_EQ(rules.GetCurrentChair(), rules.GetBanker());
    EXPECT_EQ(rules.GetTurnLimit(), 13000u);
    EXPECT_EQ(rules.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  }
  EXPECT_EQ(decks[0], decks[1]);
  EXPECT_NE(decks[0], decks[2]);
  EXPECT_EQ(std::set<CardId>(decks[0].begin(), decks[0].end()).size(), 108u);
}

// The process-wide source of a deal: a seeded generator whose draws, when distinct > 0, are
// cut down to that many values (so the shuffle's keys are often equal); it keeps every draw.
class KeptDrawSource : public IRandomSource {
 public:
  KeptDrawSource(uint64_t seed, uint32_t distinct) : inner_(seed), distinct_(distinct) {}
  uint32_t NextU32() override {
    uint32_t v = inner_.NextU32();
    if (distinct_ > 0) v = v % distinct_ * (UINT32_MAX / distinct_);
    drawn.push_back(v);
    return v;
  }
  std::vector<uint32_t> drawn;

 private:
  SeededRandomSource inner_;
  uint32_t distinct_;
};

// The deal as its steps describe it, on a rules object that started the same deal: a key per
// card id from the last 108 draws, ids ordered by key with the exchange sort, the records in
// deck order, DealOneCard 25 rounds of chairs 0..3, then the 8 bottom cards.
void DealStepByStep(CVemoRules& rules, const std::vector<uint32_t>& drawn) {
  ASSERT_GE(drawn.size(), 108u);
  int32_t ids[108], keys[108];
  for (int id = 0; id < 108; ++id) {
    ids[id] = id;
    keys[id] = static_cast<int32_t>(uint64_t{drawn[drawn.size() - 108 + id]} * 108000 >> 32);
  }
  for (int i = 0; i < 107; ++i) {
    for (int j = i + 1; j < 108; ++j) {
      if (keys[i] < keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(ids[i], ids[j]);
      }
    }
  }
  DealState& deal = *rules.GetDealState();
  for (int j = 0; j < 108; ++j) {
    const CardId id = ids[j];
    deal.cards[j] = DealCardRecord{
        id, VemoIndexOf(id), VemoSuitOf(id), VemoValueOf(id), CARD_STATE_DECK, -1, j, 0};
  }
  deal.dealtCount = 0;
  for (int chair = 0; chair < 4; ++chair) std::fill_n(rules.GetHand(chair), kCardCountsLength, 0);
  rules.SyncCardRecords();
  for (int round = 0; round < 25; ++round) {
    for (int chair = 0; chair < 4; ++chair) ASSERT_NE(rules.DealOneCard(chair), -1);
  }
  std::fill_n(rules.GetBottomCards(), kBottomSlots, -1);
  for (int k = 0; k < 8; ++k) {
    ASSERT_EQ(rules.SetCardState(ids[100 + k], -1, CARD_STATE_BOTTOM), 1);
    deal.cards[100 + k].position = k;
    rules.GetBottomCards()[k] = ids[100 + k];
  }
}

// Plain draws and draws with many equal keys: the deal start leaves the same table state,
// hands, counts, bottom and initial hands as its steps one by one, from the same 108 draws.
TEST_F(VemoStart, ADealIsTheOneItsStepsGiveEvenWithEqualKeys) {
  for (const uint32_t distinct : {0u, 40u, 2000u, 60000u}) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      KeptDrawSource sourceA(seed, distinct), sourceB(seed, distinct);
      CVemoRules a, b;
      Seat(a);
      Seat(b);
      {
        ScopedRandomSource use(sourceA);
        a.StartDeal();
      }
      {
        ScopedRandomSource use(sourceB);
        b.StartDeal();
      }
      ASSERT_EQ(sourceA.drawn.size(), 108u) << "one draw per card, nothing else";
      DealStepByStep(b, sourceB.drawn);
      const std::string where =
          "distinct " + std::to_string(distinct) + " seed " + std::to_string(seed);
      EXPECT_EQ(std::memcmp(a.GetTableState(), b.GetTableState(), sizeof(TableStateBlock)), 0)
          << where;
      EXPECT_TRUE(
          std::equal(a.GetBottomCards(), a.GetBottomCards() + kBottomSlots, b.GetBottomCards()))
          << where;
      for (int chair = 0; chair < 4; ++chair) {
        EXPECT_TRUE(
            std::equal(a.GetHand(chair), a.GetHand(chair) + kCardCountsLength, b.GetHand(chair)))
            << where;
        EXPECT_TRUE(std::equal(a.GetHeldCounts(chair), a.GetHeldCounts(chair) + kCardCountsLength,
                               b.GetHeldCounts(chair)))
            << where;
        CardId handA[kVemoMaxHand], handB[kVemoMaxHand];
        std::fill_n(handB, kVemoMaxHand, -1);
        EXPECT_EQ(a.GetHandCards(chair, handA), 25) << where;
        EXPECT_EQ(b.GetHandCards(chair, handB), 25) << where;
        EXPECT_TRUE(std::equal(handB, handB + kVemoMaxHand, a.GetInitialHands() + chair * 33))
            << where;
        EXPECT_EQ(a.GetFirstHandCard(chair), b.GetFirstHandCard(chair)) << where;
        EXPECT_EQ(a.GetLowestHandCard(chair), b.GetLowestHandCard(chair)) << where;
      }
      for (CardId id = 0; id < 108; ++id) {
        EXPECT_EQ(a.FindCardRecord(id) - a.GetDealState()->cards,
                  b.FindCardRecord(id) - b.GetDealState()->cards)
            << where;
      }
    }
  }
}

TEST_F(VemoStart, TheFirstDealIsOpenAndHasNoTribute) {
  std::set<int> bankers;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    CVemoRules rules;
    rules.SetShuffleSeed(seed);
    Seat(rules);
    rules.SetTributeCount(3);  // left over: an open deal ignores it
    Start(rules);
    EXPECT_EQ(rules.IsOpenDeal(), 1);
    EXPECT_EQ(rules.IsTributePending(), 0);
    const int b = rules.GetBanker();
    ASSERT_GE(b, 0);
    ASSERT_LT(b, 4);
    bankers.insert(b);
    EXPECT_EQ(rules.GetTributePlan()[(b + 1) % 4].gives, 1) << "the plan is written";
  }
  EXPECT_EQ(bankers.size(), 4u) << "the first banker is drawn";
}

TEST_F(VemoStart, CheckDeckWantsEveryIdOnce) {
  CVemoRules rules;
  Seat(rules);
  Start(rules);
  DealState& deal = *rules.GetDealState();
  EXPECT_EQ(rules.CheckDeck(), 1);
  const CardId first = deal.cards[0].cardId;
  deal.cards[0].cardId = deal.cards[1].cardId;
  EXPECT_EQ(rules.CheckDeck(), 0) << "a duplicate";
  deal.cards[0].cardId = -1;
  EXPECT_EQ(rules.CheckDeck(), 0) << "a missing card";
  deal.cards[0].cardId = 108;
  EXPECT_EQ(rules.CheckDeck(), 0) << "outside the deck";
  deal.cards[0].cardId = first;
  EXPECT_EQ(rules.CheckDeck(), 1);
}

TEST_F(VemoStart, PhaseOrderAndWaits) {
  CVemoRules rules;
  const struct {
    int32_t status;
    int wait;
  } waits[] = {{0x10 | 0x40, 10}, {0x20, 20}, {0x40, 30}, {0x100, 25}, {0, 25}, {0x2000, 25}};
  for (const auto& w : waits) EXPECT_EQ(rules.GetPhaseWait(w.status), w.wait) << w.status;

  for (int code : {19840324, 19840332, 19840335, 19840341, 19840343, 19840351}) {
    EXPECT_TRUE(rules.IsInputEventCode(code)) << code;
  }
  for (int code : {19840323, 19840333, 19840334, 19840342, 19840352}) {
    EXPECT_FALSE(rules.IsInputEventCode(code)) << code;
  }
}

TEST_F(VemoStart, TimedOutChairAndAgreement) {
  CVemoRules rules;
  Seat(rules);
  // Idle: the chair itself until 30001 ms passed, then the first chair that is not ready.
  rules.SetStatus(0);
  rules.SetChairFlags(0, CHAIR_FLAG_READY);
  EXPECT_EQ(rules.GetTimedOutChair(2, 5), 2);
  clock_.Advance(30001);
  EXPECT_EQ(rules.GetTimedOutChair(2, 5), 1);
  for (int c = 0; c < 4; ++c) rules.SetChairFlags(c, CHAIR_FLAG_READY);
  EXPECT_EQ(rules.GetTimedOutChair(2, 5), 0);
  // Running: the current chair once its turn ran out.
  Start(rules);
  const int current = rules.GetCurrentChair();
  const int other = (current + 1) % 4;
  EXPECT_EQ(rules.GetTimedOutChair(other, 5), other);
  clock_.Advance(5001);
  EXPECT_EQ(rules.GetTimedOutChair(other, 5), current);
  EXPECT_EQ(rules.GetTimedOutChair(current, 5), current);

  // While no deal runs the agreement words stand for the departed flags.
  rules.SetStatus(0);
  EXPECT_EQ(rules.AllOthersAgreed(0), 0);
  for (int c = 1; c < 4; ++c) rules.SetAgreementWord(c, 1);
  EXPECT_EQ(rules.AllOthersAgreed(0), 1);
  EXPECT_EQ(rules.CanStartGame(), 0) << "not free to leave yet";
  EXPECT_EQ(rules.IsGameOver(0, 0), 1) << "a game was played and leaving is not free";
}

}  // namespace
