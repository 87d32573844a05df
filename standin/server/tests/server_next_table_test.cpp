// test-label: threads
// The next-table request of rooms whose words offer it, and the room's idle seconds in the
// start information.
#include <gtest/gtest.h>

#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

constexpr uint32_t kNextTable = 201302, kTableChanged = 211700, kInProgress = 210030;

class NextTableTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    server_.reset();
    config_.roomRules[1] = {0, 0x82, 25};  // bits 1 and 7
    config_.roomRules[2] = {0, 0x2, 0};    // bit 1 alone
    StartServer();
  }
};

TEST_F(NextTableTest, AWaitingPlayerMovesToTheNextTableWithAFreeChair) {
  auto mover = Connect(Who{101, 1, 0, 0});
  const Answer entered = mover->Enter();
  ASSERT_EQ(entered.code, kEnterWaiting);
  EXPECT_EQ(WordAt(entered.data, 56), 25) << "the room's idle seconds";
  auto stayer = Entered(102, 1);
  ASSERT_TRUE(mover->WaitFor(kSeated));
  // Table 1 has a player in chair 0: the mover takes chair 1 and sees both.
  auto there = Connect(Who{103, 1, 1, 0});
  ASSERT_EQ(there->Enter().code, kEnterWaiting);

  EXPECT_EQ(mover->Ask(kNextTable, mover->Head(16)).code, kSuccess);
  const auto changed = mover->WaitFor(kTableChanged);
  ASSERT_TRUE(changed);
  ASSERT_EQ(changed->data.size(), 68u + 2 * 136u);
  EXPECT_EQ(WordAt(changed->data, 8), 1);   // table
  EXPECT_EQ(WordAt(changed->data, 12), 1);  // own chair
  EXPECT_EQ(WordAt(changed->data, 16), 2);  // players
  EXPECT_EQ(WordAt(changed->data, 68), 103);
  EXPECT_EQ(WordAt(changed->data, 68 + 136), 101);
  EXPECT_EQ(WordAt(changed->data, 68 + 136 + 12), 1);
  EXPECT_EQ(WordAt(changed->data, 68 + 136 + 16), 1);
  const auto left = stayer->WaitFor(kLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(WordAt(left->data, 0), 101);
  const auto seated = there->WaitFor(kSeated);
  ASSERT_TRUE(seated);
  EXPECT_EQ(WordAt(seated->data, 0), 101);

  // The server now holds him at table 1, chair 1: the old head is refused, the new one taken.
  EXPECT_EQ(mover->Ask(kNextTable, mover->Head(16)).code, kFailed);
  mover->who().table = 1;
  mover->who().chair = 1;
  EXPECT_EQ(mover->Ask(kNextTable, mover->Head(16)).code, kSuccess);
  const auto again = mover->WaitFor(kTableChanged);
  ASSERT_TRUE(again);
  EXPECT_EQ(WordAt(again->data, 8), 2);
}

TEST_F(NextTableTest, RoomsWithoutBothBitsLookersOnAndPlayingTablesAreRefused) {
  auto other_room = Connect(Who{201, 2, 0, 0});
  const Answer entered = other_room->Enter();
  ASSERT_EQ(entered.code, kEnterWaiting);
  EXPECT_EQ(WordAt(entered.data, 56), 0);
  EXPECT_EQ(other_room->Ask(kNextTable, other_room->Head(16)).code, kFailed);
  auto watched = Connect(Who{202, 1, 2, 0});
  ASSERT_EQ(watched->Enter().code, kEnterWaiting);
  auto watcher = Connect(Who{203, 1, 2, 0, true});
  ASSERT_TRUE(watcher->Enter().ok);
  EXPECT_EQ(watcher->Ask(kNextTable, watcher->Head(16)).code, kFailed);
  auto players = PlayingTable();
  EXPECT_EQ(players[0]->Ask(kNextTable, players[0]->Head(16)).code, kInProgress);
  EXPECT_FALSE(players[0]->WaitFor(kTableChanged, 200));
}

}  // namespace
