// The table data's own rules: calls kept by strength, the result's status, the ready marks,
// the bottom at play start, the offline waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frame/tests/support/frame_test_app.h"
#include "game/data/vemo_table_data.h"
#include "game/tests/support/game_test_app.h"

namespace {

using gametest::GameTestApp;

CallRecord Call(int chair, int count, int suit) {
  CallRecord call{};
  call.chair = chair;
  call.cardCount = count;
  call.trumpSuit = suit;
  std::fill(std::begin(call.cards), std::end(call.cards), -1);
  for (int i = 0; i < count; ++i) call.cards[i] = 26 * suit + i;
  return call;
}

class TableDataTest : public ::testing::Test {
 protected:
  TableDataTest() { app_.frame = scene_.frame; }
  GameTestApp app_;
  FrameScene scene_;
  CVemoTableData& data_ = app_.TableData();
};

TEST_F(TableDataTest, CallsAreKeptByStrength) {
  EXPECT_EQ(data_.GetStrongestCaller(), -1);
  EXPECT_EQ(data_.GetCallStrength(), 0);
  // A first call of one card becomes the strongest and sets the trump.
  data_.StoreTrumpCall(Call(1, 1, 2));
  EXPECT_EQ(data_.GetStrongestCaller(), 1);
  EXPECT_EQ(data_.GetCallStrength(), 1);
  EXPECT_EQ(data_.GetTrumpSuit(), 2);
  // An equal later call replaces it and sets its trump.
  data_.StoreTrumpCall(Call(3, 1, 0));
  EXPECT_EQ(data_.GetStrongestCaller(), 3);
  EXPECT_EQ(data_.GetTrumpSuit(), 0);
  EXPECT_EQ(data_.GetTableState().deal.calls[3].trumpSuit, 0);
  // A stronger one, then a weaker one of the same chair: the weaker is stored nowhere.
  data_.StoreTrumpCall(Call(2, 2, 1));
  const CallRecord kept = data_.GetTableState().deal.calls[2];
  data_.StoreTrumpCall(Call(2, 1, 3));
  EXPECT_EQ(std::memcmp(&data_.GetTableState().deal.calls[2], &kept, sizeof kept), 0);
  EXPECT_EQ(data_.GetStrongestCaller(), 2);
  EXPECT_EQ(data_.GetTrumpSuit(), 1);
  // A chair outside 0..3 is ignored.
  const TableStateBlock before = data_.GetTableState();
  data_.StoreTrumpCall(Call(4, 4, 3));
  data_.StoreTrumpCall(Call(-1, 4, 3));
  EXPECT_EQ(std::memcmp(&data_.GetTableState(), &before, sizeof before), 0);
}

TEST_F(TableDataTest, TheResultLeavesTheStatusExactlyTwo) {
  data_.SetStatus(0x7FFFFFFF);
  ResultBlock result{};
  result.nextBanker = 3;
  data_.SetResultBlock(result);
  EXPECT_EQ(data_.GetStatus(), 2);
  EXPECT_EQ(data_.GetResultBlock().nextBanker, 3);
  EXPECT_FALSE(data_.IsGameRunning());
}

TEST_F(TableDataTest, ReadyMarksLiveInTheStartInformationAndKeepTheExitCount) {
  auto* start = static_cast<uint8_t*>(app_.GetStartInfo());
  data_.exitRequestCount_ = 2;
  data_.lastExitRequestTick_ = 77;
  for (const int chair : {0, 3, 7}) data_.MarkChairActed(chair);
  data_.MarkChairActed(8);
  data_.MarkChairActed(-1);
  for (int chair = 0; chair < 8; ++chair) {
    int32_t word = 0;
    std::memcpy(&word, start + 20 + 4 * chair, 4);
    const bool marked = chair == 0 || chair == 3 || chair == 7;
    EXPECT_EQ(word, marked ? 2 : 0) << chair;
    EXPECT_EQ(data_.IsChairActed(chair), marked ? 1 : 0) << chair;
  }
  EXPECT_EQ(data_.IsChairActed(8), 0);
  // Other flag bits stay; only the marks go, and the forced-exit count and time stay.
  int32_t other = 0x5;
  std::memcpy(start + 20 + 4, &other, 4);
  data_.ClearChairActed(0);
  for (int chair = 0; chair < 8; ++chair) EXPECT_EQ(data_.IsChairActed(chair), 0);
  std::memcpy(&other, start + 24, 4);
  EXPECT_EQ(other, 0x5);
  EXPECT_EQ(data_.exitRequestCount_, 2);
  EXPECT_EQ(data_.lastExitRequestTick_, 77u);
  // A start block clears them too, and zeroes the result.
  data_.MarkChairActed(1);
  data_.GetResultBlock().baseScore = 9;
  StartBlock block{};
  block.gameNumber = 12;
  data_.SetStartBlock(block);
  EXPECT_EQ(data_.IsChairActed(1), 0);
  EXPECT_EQ(data_.GetGameNumber(), 12);
  EXPECT_EQ(data_.GetResultBlock().baseScore, 0);
}

PlayStartBlock PlayStart(int banker, int count) {
  PlayStartBlock record{};
  record.banker = banker;
  record.bottomCount = count;
  for (int i = 0; i < kVemoBottomCards; ++i) {
    record.dealt[i] = 10 + i;
    record.buried[i] = 60 + i;
  }
  return record;
}

TEST_F(TableDataTest, TheBottomAtPlayStart) {
  app_.SetChairNO(2);
  // A non-banker sees -1 in all 8 slots.
  data_.OnBottomCards(PlayStart(1, 8));
  EXPECT_EQ(data_.GetBanker(), 1);
  for (const int32_t card : data_.GetTableState().head.bottom) EXPECT_EQ(card, -1);
  // The banker gets the buried cards, with the dealt ones beside them.
  data_.OnBottomCards(PlayStart(2, 8));
  const StartBlock& head = data_.GetTableState().head;
  for (int i = 0; i < kVemoBottomCards; ++i) {
    EXPECT_EQ(head.bottom[i], 60 + i);
    EXPECT_EQ(head.holderArea[i], 10 + i);
    EXPECT_EQ(head.holderArea[8 + i], 60 + i);
  }
  // A count other than 8 shows the box and changes nothing.
  const TableStateBlock before = data_.GetTableState();
  scene_.frame->calls.clear();
  data_.OnBottomCards(PlayStart(3, 7));
  EXPECT_EQ(std::memcmp(&data_.GetTableState(), &before, sizeof before), 0);
  ASSERT_EQ(scene_.frame->calls.size(), 1u);
  EXPECT_EQ(scene_.frame->calls[0], "ShowMessageBox(底牌张数错误！,0,0,)");
}

TEST_F(TableDataTest, OfflineWaitsAreFixed) {
  TableStateBlock state = data_.GetTableState();
  state.head.auctionWait = 1;
  state.head.callWait = 2;
  state.head.tributeWait = 3;
  state.head.returnWait = 4;
  state.head.bottomWait = 5;
  state.head.firstThrowTime = 6;
  data_.SetTableState(state);
  struct Case {
    int run_mode;
    int waits[6];
  } cases[] = {{RUN_MODE_ONLINE, {1, 2, 3, 4, 5, 6}}, {RUN_MODE_OFFLINE, {10, 20, 15, 20, 30, 25}}};
  for (const Case& c : cases) {
    app_.SetRunMode(c.run_mode);
    const int got[6] = {data_.GetAuctionWait(), data_.GetCallWait(),   data_.GetExchangeWait(),
                        data_.GetReturnWait(),  data_.GetBottomWait(), data_.GetFirstThrowTime()};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.waits[i]) << c.run_mode << " wait " << i;
  }
}

TEST_F(TableDataTest, PhasesAreStatusBits) {
  struct Case {
    int bit;
    int (CVemoTableData::*test)() const;
  } cases[] = {
      {0x10, &CVemoTableData::IsAuction},       {0x20, &CVemoTableData::IsCallingTrump},
      {0x40, &CVemoTableData::IsBuryingBottom}, {0x2000, &CVemoTableData::IsReturningCards},
      {0x10000000, &CVemoTableData::IsTribute}, {0x20000000, &CVemoTableData::IsReturnTribute},
      {0x100, &CVemoTableData::IsPlaying}};
  for (const Case& c : cases) {
    data_.SetStatus(c.bit | 0x1);
    EXPECT_EQ((data_.*c.test)(), 1) << std::hex << c.bit;
    data_.SetStatus(~c.bit);
    EXPECT_EQ((data_.*c.test)(), 0) << std::hex << c.bit;
  }
}

}  // namespace
