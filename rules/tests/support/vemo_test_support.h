// Helpers for tests of this game's rules: card ids by face, and deals arranged by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/tests/support/temp_program_dir.h"
#include "rules/tests/support/test_cards.h"
#include "rules/vemo/vemo_rules.h"
#include "rules/vemo/vemo_settings.h"

namespace vemotest {

using testcards::BigJoker;
using testcards::Card;
using testcards::List;
using testcards::SmallJoker;

// A program folder of the test's own, without a settings file until WriteIni writes one.
class ProgramDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearVemoRoomSettingsCache(); }
  void TearDown() override { ClearVemoRoomSettingsCache(); }
  void WriteIni(const std::string& text) {
    dir_.Write("VeMoSvr.ini", text);
    ClearVemoRoomSettingsCache();
  }

  testsupport::TempProgramDir dir_;
};

// Count-array index of a face.
constexpr int Index(int suit, int value) { return suit * kVemoRowWidth + value; }

inline void Counts(std::initializer_list<CardId> cards, int32_t* counts) {
  std::memset(counts, 0, sizeof(CardCounts));
  for (CardId c : cards) ++counts[VemoIndexOf(c)];
}

// Lays out a deal: the listed hands (state 1), the bottom (state 9), every other card out of
// play; counts, banker, teams, trump and level set; trick play with the banker to act.
inline void ArrangeDeal(CVemoRules& rules, const std::vector<std::vector<CardId>>& hands,
                        const std::vector<CardId>& bottom, int banker, int trump, int level,
                        int32_t status = TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY) {
  DealState& deal = *rules.GetDealState();
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    std::memset(rules.GetHand(chair), 0, sizeof(CardCounts));
  }
  for (int id = 0; id < kVemoCardCount; ++id) {
    deal.cards[id] = DealCardRecord{
        id, VemoIndexOf(id), VemoSuitOf(id), VemoValueOf(id), CARD_STATE_COLLECTED, -1, id, 0};
  }
  for (int chair = 0; chair < static_cast<int>(hands.size()); ++chair) {
    for (CardId c : hands[chair]) {
      deal.cards[c].state = CARD_STATE_HAND;
      deal.cards[c].owner = chair;
      deal.cards[c].position = 0;
      ++rules.GetHand(chair)[VemoIndexOf(c)];
    }
  }
  FillMinusOne(rules.GetBottomCards(), kBottomSlots);
  for (size_t k = 0; k < bottom.size(); ++k) {
    deal.cards[bottom[k]].state = CARD_STATE_BOTTOM;
    deal.cards[bottom[k]].position = static_cast<int>(k);
    rules.GetBottomCards()[k] = bottom[k];
  }
  rules.SyncCardRecords();
  deal.dealtCount = kVemoCardCount;
  deal.trickPlayCount = 0;
  deal.ledSuit = -1;
  FillMinusOne(deal.trickChairs, 8);
  rules.SetBanker(banker);
  rules.AssignTeams();
  rules.SetTrump(trump, level);
  StartBlock& head = rules.GetTableState()->head;
  head.firstThrowTime = 25;
  head.auctionWait = 10;
  head.returnWait = 20;
  head.tributeWait = 15;
  head.callWait = 20;
  head.bottomWait = 30;
  rules.SetStatus(status);
  rules.SetCurrentChairTimed(banker, 25);
}

inline PlayRecord Play(int chair, std::initializer_list<CardId> cards) {
  PlayRecord r{};
  r.chair = chair;
  FillMinusOne(r.play.cards, kMaxPlayCards);
  int n = 0;
  for (CardId c : cards) r.play.cards[n++] = c;
  r.play.cardCount = n;
  return r;
}

// Checks and records a play; answers what CheckPlay said.
inline int CheckAndRecord(CVemoRules& rules, PlayRecord request) {
  CardId out[kMaxPlayCards];
  const int checked = rules.CheckPlay(&request, out);
  if (checked == 0) return 0;
  if (checked == -1) {
    std::memcpy(request.play.cards, out, sizeof out);
    request.play.cardCount = CountNonNegative(out, kMaxPlayCards);
  }
  EXPECT_EQ(rules.RecordPlay(&request), 0);
  rules.AdvanceTurn(&request);
  return checked;
}

}  // namespace vemotest
