// test-label: threads
// The safe box over loopback: the balance and the challenge queries, deposits and withdrawals
// that move the seat's silver and tell the whole table, the protection answer with its lock
// after three wrong ones, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "net/base/ksl_log.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

// Each test seats clients with a known amount of silver, sends raw request bodies and checks the
// reply code, the reply's words and the silver notices at the table. The fixture's helpers build
// those bodies; Take pairs every withdrawal with a fresh key query, since a challenge serves one
// attempt. Box settings live in config_ and reach the server when it starts, so a test that
// changes them resets the server, edits config_ and starts it again.
constexpr uint32_t kQuery = 200040, kTake = 200041, kSave = 200042, kKey = 200043;
constexpr uint32_t kSilverChanged = 211600, kNoKey = 60000;
// The right answer to a challenge is the sum of the two, here 7 + 1234 = 1241.
constexpr int32_t kPassword = 1234, kChallenge = 7, kBalance = 10000;

std::string ReadLog() {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads whole four-byte words and drops a shorter tail. Empty data gives an empty list, which is
// what a refusal without details is compared with.
std::vector<int32_t> Words(const std::vector<uint8_t>& data) {
  std::vector<int32_t> words;
  for (size_t at = 0; at + 4 <= data.size(); at += 4) words.push_back(WordAt(data, at));
  return words;
}

class SafeBoxTest : public ServerFixture {
 protected:
  // The settings come before the base SetUp, which starts the server with them. Room 2 lets a seat
  // carry from 2500 to 6000 silver; room 1 keeps its own rules, so tests of the other limits use
  // it.
  void SetUp() override {
    config_.safeBox.balance = kBalance;
    config_.safeBox.password = kPassword;
    config_.safeBox.challenge = kChallenge;
    config_.safeBox.giftKeep = 1000;
    config_.safeBox.dailyLimit = 4000;
    config_.roomRules[2] = vemo_server::RoomRules{0, 0, 0, 2500, 6000};
    ServerFixture::SetUp();
  }
  // A player who entered with the silver in his own record (the long enter request).
  std::unique_ptr<TestClient> Carrying(int32_t user, int32_t room, int32_t chair, int32_t silver) {
    // The long request is the short one followed by the player's record at byte 108. Silver lies
    // 84 bytes into that record, the same offset the seat notice is read at below.
    auto client = Connect(Who{user, room, 0, chair});
    Body enter(244);
    enter.Raw(0, client->EnterBody().bytes());
    enter.Word(108, user).Word(108 + 16, chair).Word(108 + 84, silver);
    EXPECT_EQ(client->Ask(kEnter, enter).code, kEnterWaiting);
    return client;
  }
  static Body Query(TestClient& c) { return Body(76).Word(0, c.who().user).Word(4, 7); }
  // One layout serves both directions: the word at 84 is 1 for a deposit and 0 for a withdrawal,
  // and has to agree with the request code it is sent under.
  static Body Transfer(TestClient& c, int32_t amount, int32_t answer = 0, bool save = false) {
    const Who& w = c.who();
    Body body(112);
    body.Word(0, w.user).Word(4, 7).Word(8, w.room).Word(12, w.table).Word(16, w.chair);
    body.Word(20, amount).Word(24, answer).Word(84, save ? 1 : 0);
    return body;
  }
  static int32_t Balance(TestClient& c) {
    const Answer a = c.Ask(kQuery, Query(c));
    EXPECT_EQ(a.code, kSuccess);
    return WordAt(a.data, 4);
  }
  // A withdrawal answering the challenge of its key query; the reply.
  static Answer Take(TestClient& c, int32_t amount, int32_t answer = kChallenge + kPassword) {
    const Answer key = c.Ask(kKey, Query(c));
    EXPECT_EQ(key.code, kSuccess);
    return c.Ask(kTake, Transfer(c, amount, answer));
  }
  static Answer Save(TestClient& c, int32_t amount) {
    return c.Ask(kSave, Transfer(c, amount, 0, true));
  }
};

TEST_F(SafeBoxTest, TheQueriesAnswerTheBalanceAndAChallenge) {
  auto a = Carrying(101, 1, 0, 5000);
  const Answer balance = a->Ask(kQuery, Query(*a));
  EXPECT_EQ(balance.code, kSuccess);
  EXPECT_EQ(Words(balance.data), (std::vector<int32_t>{101, kBalance, 0, 0, 0, 0, 0, 0}));
  const Answer key = a->Ask(kKey, Query(*a));
  EXPECT_EQ(key.code, kSuccess);
  EXPECT_EQ(Words(key.data), (std::vector<int32_t>{101, kChallenge, 0, 0, 0, 0}));

  // Without a password no challenge is needed; random challenges are below 10^8.
  server_.reset();
  config_.safeBox.password.reset();
  StartServer();
  auto b = Carrying(102, 1, 1, 5000);
  EXPECT_EQ(b->Ask(kKey, Query(*b)).code, kNoKey);
  // Sent directly with answer 0, as there is no challenge to add a password to.
  EXPECT_EQ(b->Ask(kTake, Transfer(*b, 100)).code, kSuccess);
  server_.reset();
  config_.safeBox.password = kPassword;
  config_.safeBox.challenge.reset();
  StartServer();
  auto c = Carrying(103, 1, 2, 5000);
  for (int i = 0; i < 5; ++i) {
    const Answer random = c->Ask(kKey, Query(*c));
    EXPECT_EQ(random.code, kSuccess);
    EXPECT_GE(WordAt(random.data, 4), 0);
    EXPECT_LT(WordAt(random.data, 4), 100000000);
  }
}

TEST_F(SafeBoxTest, TransfersMoveTheSeatsSilverAndTellTheTable) {
  auto a = Carrying(101, 1, 0, 5000);
  auto b = Carrying(102, 1, 1, 0);
  auto watcher = Entered(201, 0, true);
  ASSERT_EQ(Save(*a, 2000).code, kSuccess);
  ASSERT_EQ(Take(*a, 500).code, kSuccess);
  for (TestClient* c : {a.get(), b.get(), watcher.get()}) {
    const auto saved = c->WaitFor(kSilverChanged);
    ASSERT_TRUE(saved) << c->who().user;
    // The third word is 2 for a deposit and 1 for a withdrawal, followed by the amount and the
    // silver the seat has left: 5000 - 2000 = 3000, then 3000 + 500 = 3500.
    EXPECT_EQ(Words(saved->data), (std::vector<int32_t>{101, 0, 2, 2000, 3000, 0}));
    const auto taken = c->WaitFor(kSilverChanged);
    ASSERT_TRUE(taken) << c->who().user;
    EXPECT_EQ(Words(taken->data), (std::vector<int32_t>{101, 0, 1, 500, 3500, 0}));
  }
  EXPECT_EQ(Balance(*a), kBalance + 2000 - 500);
  EXPECT_EQ(Balance(*b), kBalance) << "every user has his own box";
  // The seat's silver is the server's: a newcomer sees it in the seat notice.
  auto late = Entered(103, 2);
  // The newcomer gets one notice for each of the two seated players; the loop accepts them in
  // either order.
  for (int i = 0; i < 2; ++i) {
    const auto seat = late->WaitFor(kSeated);
    ASSERT_TRUE(seat);
    if (WordAt(seat->data, 0) == 101) {
      EXPECT_EQ(WordAt(seat->data, 84), 3500);
    }
  }
}

TEST_F(SafeBoxTest, ASeatWithoutARecordCarriesTheConfiguredSilver) {
  server_.reset();
  config_.seatSilver = 3000;
  StartServer();
  auto a = Entered(101, 0);  // the short enter request: no record of his own
  auto b = Carrying(102, 1, 1, 5000);
  ASSERT_EQ(Save(*a, 1500).code, kSuccess);
  const auto saved = b->WaitFor(kSilverChanged);
  ASSERT_TRUE(saved);
  // The configured 3000 less the deposit of 1500 leaves 1500 at the seat.
  EXPECT_EQ(Words(saved->data), (std::vector<int32_t>{101, 0, 2, 1500, 1500, 0}));
  // The record's own silver stays: a newcomer sees both in the seat notices.
  auto late = Entered(103, 2);
  std::map<int32_t, int32_t> carried;
  for (int i = 0; i < 2; ++i) {
    const auto seat = late->WaitFor(kSeated);
    ASSERT_TRUE(seat);
    carried[WordAt(seat->data, 0)] = WordAt(seat->data, 84);
  }
  EXPECT_EQ(carried, (std::map<int32_t, int32_t>{{101, 1500}, {102, 5000}}));
}

TEST_F(SafeBoxTest, ThreeWrongAnswersInARowLockWithdrawals) {
  auto a = Carrying(101, 1, 0, 5000);
  // 1240 is one below the right answer, 1241.
  EXPECT_EQ(Take(*a, 100, 1240).code, 1011u);
  EXPECT_EQ(Take(*a, 100).code, kSuccess) << "a right answer ends the row";
  EXPECT_EQ(Take(*a, 100, 1240).code, 1011u);
  // A withdrawal without its key query has no challenge to answer.
  EXPECT_EQ(a->Ask(kTake, Transfer(*a, 100, kChallenge + kPassword)).code, 1011u);
  // Third in the row, counting the one without a key query: the answer that sets the lock already
  // gets the lock's code.
  EXPECT_EQ(Take(*a, 100, 0).code, 60029u);
  EXPECT_EQ(Take(*a, 100).code, 60029u) << "locked for a while, whatever the answer";
  EXPECT_EQ(Save(*a, 100).code, kSuccess) << "deposits stay open";
  EXPECT_EQ(Balance(*a), kBalance - 100 + 100);
  EXPECT_NE(ReadLog().find("the third wrong answer in a row locks withdrawals"), std::string::npos);
}

TEST_F(SafeBoxTest, TransfersThatDoNotFitAreRefusedAndChangeNothing) {
  auto a = Carrying(101, 1, 0, 5000);
  auto limited = Carrying(102, 2, 0, 3000);
  auto watcher = Entered(201, 0, true);
  auto ready = Carrying(103, 1, 1, 5000);
  ASSERT_EQ(ready->Ask(kStartChecked, ready->Head(16)).code, kSuccess);
  ASSERT_EQ(Take(*a, 3000).code, kSuccess);  // of the daily 4000
  // Takes the opening withdrawal's notice out of each queue at this table, so that a notice found
  // after the cases can only come from one of them. The player in room 2 never got it.
  for (TestClient* c : {a.get(), watcher.get(), ready.get()}) {
    ASSERT_TRUE(c->WaitFor(kSilverChanged));
  }
  // The opening withdrawal leaves the seat 8000 and the box 7000. Each amount just crosses a
  // limit: 3000 + 1001 is over the daily 4000, 3000 - 501 = 2499 is under the room's least, and
  // 3000 + 3001 = 6001 is over its most. Depositing 7500 would leave 500, less than the 1000 to
  // keep. Taking 7001 breaks the daily limit as well, so its code shows that the box's balance is
  // checked first.
  const struct {
    // Serves as the trace label and as the text the server's log must contain, so rewording the
    // server's message breaks the case.
    const char* reason;
    // Held as a function so that each request is sent inside the loop, under its own trace and
    // after the cases before it.
    std::function<Answer()> ask;
    uint32_t code;
    std::vector<int32_t> words;
  } cases[] = {
      {"a looker-on has no safe box",
       [&] { return watcher->Ask(kQuery, Query(*watcher)); },
       kFailed,
       {}},
      {"a looker-on moves no silver",
       [&] { return watcher->Ask(kTake, Transfer(*watcher, 100)); },
       kFailed,
       {}},
      {"started already", [&] { return Take(*ready, 100); }, 229600, {}},
      {"amount 0", [&] { return Save(*a, 0); }, kFailed, {}},
      {"amount -5", [&] { return Take(*a, -5); }, kFailed, {}},
      {"the seat carries 8000", [&] { return Save(*a, 8001); }, 60005, {}},
      {"the gift stays at the table", [&] { return Save(*a, 7500); }, 60092, {8000, 1000}},
      {"the daily limit", [&] { return Take(*a, 1001); }, 60086, {3000, 4000}},
      {"the box holds 7000", [&] { return Take(*a, 7001); }, 60005, {}},
      {"below the room's least", [&] { return Save(*limited, 501); }, 229603, {2500}},
      {"above the room's most", [&] { return Take(*limited, 3001); }, 229604, {6000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Answer answer = c.ask();
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(Words(answer.data), c.words);
    EXPECT_NE(ReadLog().find(c.reason), std::string::npos);
  }
  EXPECT_EQ(Balance(*a), kBalance - 3000);
  EXPECT_EQ(Balance(*limited), kBalance);
  // What fits the limits still goes through; only then is the table told.
  for (TestClient* c : {a.get(), watcher.get(), ready.get(), limited.get()}) {
    EXPECT_FALSE(c->WaitFor(kSilverChanged, 0)) << c->who().user;
  }
  // Both transfers land exactly on a bound, which is allowed: 3000 - 500 = 2500, then 2500 + 3500
  // = 6000. The 3500 also fits the daily 4000, because another user's withdrawals do not count
  // toward it.
  EXPECT_EQ(Save(*limited, 500).code, kSuccess);
  EXPECT_EQ(Take(*limited, 3500).code, kSuccess);
  const auto last = limited->WaitFor(kSilverChanged);
  ASSERT_TRUE(last);
  EXPECT_EQ(Words(last->data), (std::vector<int32_t>{102, 0, 2, 500, 2500, 0}));
}

TEST_F(SafeBoxTest, TooLittleSilverForTheRoomIsTakenFromTheBoxBeforeTheStart) {
  auto poor = Carrying(101, 2, 0, 1000);
  auto rich = Carrying(102, 2, 1, 9000);
  const Answer low = poor->Ask(kStartChecked, poor->Head(16));
  EXPECT_EQ(low.code, 210541u);
  // The last two words are the silver carried and the bound it misses: the room's least here, its
  // most for the rich player below.
  EXPECT_EQ(Words(low.data), (std::vector<int32_t>{0, 0, 1000, 2500}));
  const Answer high = rich->Ask(kStartChecked, rich->Head(16));
  EXPECT_EQ(high.code, 210542u);
  EXPECT_EQ(Words(high.data), (std::vector<int32_t>{0, 0, 9000, 6000}));
  // Toward the room's amount through the box, then the start is taken.
  ASSERT_EQ(Take(*poor, 1500).code, kSuccess);
  EXPECT_EQ(poor->Ask(kStartChecked, poor->Head(16)).code, kSuccess);
  EXPECT_TRUE(rich->WaitFor(kStart));
}

TEST_F(SafeBoxTest, APlayingTableMovesNoSilver) {
  auto players = PlayingTable();
  // Amount 0 is refused with kFailed at a waiting table, so this code shows that the playing check
  // comes before the amount check.
  EXPECT_EQ(Save(*players[0], 0).code, 229601u);
  EXPECT_EQ(Take(*players[1], 100).code, 229601u);
  for (auto& p : players) EXPECT_FALSE(p->WaitFor(kSilverChanged, 0));
}

}  // namespace
