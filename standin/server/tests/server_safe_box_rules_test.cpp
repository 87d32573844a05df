// The safe boxes without the network: the answer's wrap past 10^8, and the bound on the boxes
// kept, which only fresh boxes make room under.
#include <gtest/gtest.h>

#include "standin/server/safe_box.h"
#include "standin/server/server_codes.h"

namespace {

using namespace vemo_server;

SafeBoxSettings Protected(int32_t password, int32_t challenge) {
  SafeBoxSettings settings;
  settings.balance = 1000;
  settings.password = password;
  settings.challenge = challenge;
  return settings;
}

TEST(SafeBoxRulesTest, TheAnswerIsTheChallengePlusThePasswordBelowTenToTheEighth) {
  const struct {
    int32_t password, challenge, answer;
  } cases[] = {{1234, 7, 1241}, {5, 99999999, 4}, {0, 0, 0}, {99999999, 99999999, 99999998}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.challenge);
    CSafeBoxes boxes(Protected(c.password, c.challenge));
    ASSERT_EQ(boxes.NewChallenge(1).words, std::vector<int32_t>{c.challenge});
    EXPECT_EQ(boxes.Take(1, 10, c.answer + 1, 0, 0).code, RSP_BAD_PARAM);
    ASSERT_EQ(boxes.NewChallenge(1).code, RSP_SUCCESS);
    const SafeBoxVerdict taken = boxes.Take(1, 10, c.answer, 0, 0);
    EXPECT_EQ(taken.code, RSP_SUCCESS) << taken.why;
    EXPECT_EQ(taken.carried, 10);
    EXPECT_EQ(boxes.Balance(1), 990);
  }
}

TEST(SafeBoxRulesTest, OnlyFreshBoxesMakeRoomForANewUser) {
  CSafeBoxes boxes(Protected(1, 1), 2);
  ASSERT_EQ(boxes.Save(1, 100, 500, 0).code, RSP_SUCCESS);
  ASSERT_EQ(boxes.NewChallenge(2).code, RSP_SUCCESS);  // a fresh box with a challenge
  // User 3 takes the fresh box's place, and moves silver.
  ASSERT_EQ(boxes.NewChallenge(3).code, RSP_SUCCESS);
  ASSERT_EQ(boxes.Take(3, 10, 2, 0, 0).code, RSP_SUCCESS);
  // Now every place holds a box that moved: nobody else gets one (user 2's challenge went with
  // his fresh box), and nothing was lost.
  EXPECT_EQ(boxes.Take(2, 10, 2, 0, 0).code, RSP_SERVER_BUSY);
  EXPECT_EQ(boxes.NewChallenge(4).code, RSP_SERVER_BUSY);
  EXPECT_EQ(boxes.Save(4, 10, 500, 0).code, RSP_SERVER_BUSY);
  EXPECT_EQ(boxes.Balance(4), 1000) << "what a fresh box would hold";
  EXPECT_EQ(boxes.Balance(1), 1100);
  EXPECT_EQ(boxes.Balance(3), 990);
}

}  // namespace
