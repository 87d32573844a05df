// test-label: threads
// The chairs' marks over loopback: auto-play set and cleared by its echoed table messages, the
// off-line mark of a dropped player that only its return on line clears; a client's time-out
// that makes the server choose at once, but only from the awaited chair after its wait; the
// boards' refresh between deals when a player leaves or sits down.
#include <gtest/gtest.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/fs/path.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_settings.h"
#include "standin/server/tests/support/deal_player.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

constexpr int32_t kAutoPlayOn = 19840329, kAutoPlayOff = 19840330, kTimeout = 19840327;
constexpr uint32_t kBoardsRefresh = 211300;

Body ChairPayload(int32_t chair) { return Body(4).Word(0, chair); }

int32_t FlagsOf(TestClient& client, int chair) {
  const auto state = AskState(client);
  EXPECT_TRUE(state);
  return state ? state->deal.chairFlags[chair] : -1;
}

class ChairMarksTest : public ServerFixture {
 protected:
  void SetUp() override {
    // One-second waits in room 1; a long grace keeps the backstop out of the way.
    std::ofstream(plat::ProgramDir() + "VeMoSvr.ini")
        << "[CallWait]\n1=1\n[ReturnWait]\n1=1\n[JinHuanWait]\n1=1\n[BottomWait]\n1=1\n"
           "[FirstThrowTime]\n1=1\n[OtherThrowTime]\n1=1\n";
    ClearVemoRoomSettingsCache();
    config_.graceSeconds = 60;
    ServerFixture::SetUp();
    players_ = PlayingTable();
  }
  void TearDown() override {
    std::remove((plat::ProgramDir() + "VeMoSvr.ini").c_str());
    ClearVemoRoomSettingsCache();
  }
  uint32_t Say(int chair, int32_t code, const Body& payload = Body(0)) {
    TestClient& c = *players_[chair];
    return c.Ask(kTableMessage, c.TableMessage(code, payload)).code;
  }
  // The table message of the code that reaches the client next, its payload's first word.
  std::optional<int32_t> HeardMessage(TestClient& client, int32_t code, int timeout_ms = kWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
      const auto note =
          client.WaitFor(kTableMessageNote, static_cast<int>(std::max<int64_t>(left, 0)));
      if (!note) return std::nullopt;
      if (WordAt(note->data, 8) == code) {
        return note->data.size() >= 24 ? WordAt(note->data, 20) : -1;
      }
    }
  }

  std::array<std::unique_ptr<TestClient>, 4> players_;
};

TEST_F(ChairMarksTest, AutoPlayMarksFollowTheEchoedMessagesOfTheSendersChair) {
  ASSERT_EQ(Say(2, kAutoPlayOn, ChairPayload(2)), kSuccess);
  EXPECT_TRUE(HeardMessage(*players_[0], kAutoPlayOn));
  EXPECT_EQ(FlagsOf(*players_[0], 2) & CHAIR_FLAG_10, CHAIR_FLAG_10);
  EXPECT_EQ(FlagsOf(*players_[0], 1) & CHAIR_FLAG_10, 0);
  // Another's chair is not the sender's to mark.
  EXPECT_EQ(Say(1, kAutoPlayOff, ChairPayload(2)), kFailed);
  EXPECT_EQ(FlagsOf(*players_[3], 2) & CHAIR_FLAG_10, CHAIR_FLAG_10);
  ASSERT_EQ(Say(2, kAutoPlayOff, ChairPayload(2)), kSuccess);
  EXPECT_TRUE(HeardMessage(*players_[0], kAutoPlayOff));
  EXPECT_EQ(FlagsOf(*players_[0], 2) & CHAIR_FLAG_10, 0);
}

TEST_F(ChairMarksTest, ATimeOutActsOnlyFromTheAwaitedChairAfterItsWaitAndOnce) {
  const auto state = AskState(*players_[0]);
  ASSERT_TRUE(state);
  const int current = state->head.currentChair;
  const int other = (current + 1) % 4;
  // Before the wait has run out: relayed, nothing chosen.
  ASSERT_EQ(Say(current, kTimeout), kSuccess);
  EXPECT_TRUE(HeardMessage(*players_[other], kTimeout));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_FALSE(players_[0]->WaitFor(kCallMade, 0));
  // From a chair not awaited: nothing.
  ASSERT_EQ(Say(other, kTimeout), kSuccess);
  EXPECT_FALSE(players_[0]->WaitFor(kCallMade, 300));
  // From the awaited chair after its wait: its default choice, at once.
  ASSERT_EQ(Say(current, kTimeout), kSuccess);
  const auto call = players_[0]->WaitFor(kCallMade, 1000);
  ASSERT_TRUE(call);
  EXPECT_EQ(WordAt(call->data, 12), current);
  // The next chair's time-out right away is too early for its own wait.
  const int next = AskState(*players_[0])->head.currentChair;
  ASSERT_NE(next, current);
  ASSERT_EQ(Say(next, kTimeout), kSuccess);
  EXPECT_FALSE(players_[0]->WaitFor(kCallMade, 300));
}

TEST_F(ChairMarksTest, ADroppedChairIsMarkedOffLineUntilItSaysItIsBack) {
  const int dropped = 1;
  const Who who = players_[dropped]->who();
  players_[dropped]->Close();
  ASSERT_TRUE(players_[0]->WaitFor(kOffline));
  EXPECT_EQ(FlagsOf(*players_[0], dropped) & CHAIR_FLAG_OFFLINE, CHAIR_FLAG_OFFLINE);
  players_[dropped] = Connect(who);
  ASSERT_EQ(players_[dropped]->Enter().code, kEnterRunning);
  EXPECT_EQ(HeardMessage(*players_[0], kPlayerBack), dropped) << "the return to the table";
  EXPECT_EQ(FlagsOf(*players_[0], dropped) & CHAIR_FLAG_OFFLINE, CHAIR_FLAG_OFFLINE);
  // A chair that is on line saying so changes nothing and tells nobody.
  ASSERT_EQ(Say(2, kBackOnline), kSuccess);
  EXPECT_FALSE(HeardMessage(*players_[0], kPlayerBack, 300));
  ASSERT_EQ(Say(dropped, kBackOnline), kSuccess);
  EXPECT_EQ(HeardMessage(*players_[3], kPlayerBack), dropped);
  EXPECT_EQ(FlagsOf(*players_[0], dropped) & CHAIR_FLAG_OFFLINE, 0);
}

TEST_F(ChairMarksTest, BetweenDealsTheTableHearsItsBoardsChange) {
  // Nobody changes seats while the deal runs: no refresh.
  std::vector<DealPlayer> dealers;
  for (auto& p : players_) dealers.emplace_back(*p);
  bool over = false;
  for (int round = 0; round < 2000 && !over; ++round) {
    for (DealPlayer& d : dealers) d.Act();
    over = players_[0]->WaitFor(kResult, 0).has_value();
  }
  ASSERT_TRUE(over);
  EXPECT_FALSE(players_[0]->WaitFor(kBoardsRefresh, 0));
  // One leaves, another sits down: each time the others hear it, and the started marks stay.
  TestClient& leaver = *players_[3];
  ASSERT_EQ(leaver.Ask(201125, leaver.LeaveBody()).code, kSuccess);
  EXPECT_TRUE(players_[0]->WaitFor(kLeft));
  EXPECT_TRUE(players_[0]->WaitFor(kBoardsRefresh));
  auto newcomer = Entered(301, 3);
  EXPECT_TRUE(players_[1]->WaitFor(kBoardsRefresh));
}

}  // namespace
