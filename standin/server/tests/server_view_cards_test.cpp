// test-label: threads
// A looker-on asks to see the hand of the chair he watches: the ask reaches that chair's player
// alone, the answer that looker-on alone, and the allowed looker-on alone the hand, again after
// each play of that chair. A player may also allow or forbid a looker-on of his chair unasked.
// Asks and answers that do not fit are refused and change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "net/base/ksl_log.h"
#include "standin/server/tests/support/deal_player.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

// A looker-on sends kAsk and the chair's player receives it under the same code. The player's
// kAnswer reaches the asker as kAnswerNote, and kViewed brings the cards.
constexpr uint32_t kAsk = 229550, kAnswer = 229560, kAnswerNote = 229570, kViewed = 229580;

// Reads the log from its beginning, so a search also covers refusals written before the latest
// request. A file that cannot be opened gives an empty text.
std::string ReadLog() {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sorts its own copy, so two hands can be compared card for card whatever order the server lists
// them in.
std::vector<CardId> Sorted(std::vector<CardId> cards) {
  std::sort(cards.begin(), cards.end());
  return cards;
}

// Negative entries are empty places in the hand and are skipped, while 0 counts as a card.
std::vector<CardId> HandOf(const TableStateBlock& state) {
  std::vector<CardId> hand;
  for (const CardId card : state.head.hand) {
    if (card >= 0) hand.push_back(card);
  }
  return Sorted(hand);
}

// The notice holds the player's user id at offset 0, the chair at 4, the number of cards at 8 and
// the cards from 12, four bytes apiece, so three cards make 24 bytes. A negative count is taken as
// none in the size check and leaves the loop unentered.
std::vector<CardId> ViewedCards(const Notice& notice) {
  std::vector<CardId> cards;
  const int32_t count = WordAt(notice.data, 8);
  EXPECT_EQ(notice.data.size(), 12u + 4u * static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) cards.push_back(WordAt(notice.data, 12 + 4 * i));
  return Sorted(cards);
}

class ViewCardsTest : public ServerFixture {
 protected:
  void SetUp() override {
    // Has to be set before the base SetUp, which starts the server from config_.
    config_.anonymousRooms = {2};
    ServerFixture::SetUp();
    // The deal must run before the lookers-on enter, because LookOn expects kEnterState, while a
    // table still waiting answers kEnterWaiting.
    players_ = PlayingTable();
    watcher_ = LookOn(201, 0);
    other_ = LookOn(202, 0);
  }
  std::unique_ptr<TestClient> LookOn(int32_t user, int32_t chair) {
    return LookOnAt(user, 1, 0, chair, kEnterState);
  }
  // A wrong entry code is recorded as a failure, but the client is still returned, so callers need
  // no null check.
  std::unique_ptr<TestClient> LookOnAt(int32_t user, int32_t room, int32_t table, int32_t chair,
                                       uint32_t entered) {
    auto client = Connect(Who{user, room, table, chair, true});
    EXPECT_EQ(client->Enter().code, entered);
    return client;
  }
  // After the head come the looker-on's user id at 16 and the decision at 20, where 1 allows and 0
  // forbids.
  Body AnswerBody(TestClient& player, int32_t asker, int32_t allow) {
    return player.Head(40).Word(16, asker).Word(20, allow);
  }
  // The deal goes on until chair 0 has played once.
  void PlayUntilChairZeroPlayed() {
    std::vector<DealPlayer> dealers;
    for (auto& p : players_) dealers.emplace_back(*p);
    bool played = false;
    // The hook runs before the move is sent, but played is looked at after Act has returned, so
    // the play has been answered by then. The loops stop at the first play, so no later move can
    // reset the flag.
    dealers[0].beforeMove = [&](const TableStateBlock&, const Move& move) {
      played = move.code == kPlayCards;
    };
    // One round offers a move to each chair, and a code of 0 lets a chair with nothing to do pass.
    // The limit ends a deal that stalls.
    for (int round = 0; round < 500 && !played; ++round) {
      for (DealPlayer& d : dealers) {
        const uint32_t code = d.Act();
        ASSERT_TRUE(code == 0 || code == kSuccess) << code;
        if (played) break;
      }
    }
    // A fatal failure here leaves just this helper, so callers check HasFatalFailure before they
    // go on.
    ASSERT_TRUE(played);
  }
  std::vector<TestClient*> Table() {
    std::vector<TestClient*> all;
    for (auto& p : players_) all.push_back(p.get());
    all.push_back(watcher_.get());
    all.push_back(other_.get());
    return all;
  }

  std::array<std::unique_ptr<TestClient>, 4> players_;
  std::unique_ptr<TestClient> watcher_, other_;
};

TEST_F(ViewCardsTest, AnAllowedLookerOnAloneSeesTheHandAfterEachPlayOfThatChair) {
  TestClient& player = *players_[0];
  ASSERT_EQ(watcher_->Ask(kAsk, watcher_->Head(32)).code, kSuccess);
  const auto ask = player.WaitFor(kAsk);
  ASSERT_TRUE(ask);
  EXPECT_EQ(WordAt(ask->data, 0), 201) << "the asker";

  // Sent as the client sends it, without a wait: the asker alone hears the answer, in its bytes.
  const Body sent = AnswerBody(player, 201, 1);
  ASSERT_TRUE(player.Tell(kAnswer, sent));
  const auto note = watcher_->WaitFor(kAnswerNote);
  ASSERT_TRUE(note);
  // The note repeats the whole body of the answer unchanged, head included.
  EXPECT_EQ(note->data, sent.bytes());
  const auto first = watcher_->WaitFor(kViewed);
  ASSERT_TRUE(first);
  EXPECT_EQ(WordAt(first->data, 4), 0) << "the chair";
  // The player's own table state is the measure for the cards the looker-on was shown.
  const auto state = AskState(player);
  ASSERT_TRUE(state);
  EXPECT_EQ(ViewedCards(*first), HandOf(*state));

  // The watcher is sent the hand again after chair 0's play.
  PlayUntilChairZeroPlayed();
  if (HasFatalFailure()) return;
  const auto after = watcher_->WaitFor(kViewed);
  ASSERT_TRUE(after);
  const auto now = AskState(player);
  ASSERT_TRUE(now);
  EXPECT_EQ(ViewedCards(*after), HandOf(*now));
  // If the first notice showed 25 cards, 32 would still pass here and 33 would not.
  EXPECT_LT(WordAt(after->data, 8), WordAt(first->data, 8) + 8) << "the bottom at most came in";

  // Nobody else was asked, told the answer or shown a card.
  for (TestClient* c : Table()) {
    // The watcher is left out because these notices were meant for him. The player is exempt from
    // the kAsk check alone, since the ask was addressed to that chair.
    if (c == watcher_.get()) continue;
    EXPECT_FALSE(c->WaitFor(kViewed, 0)) << c->who().user;
    EXPECT_FALSE(c->WaitFor(kAnswerNote, 0)) << c->who().user;
    if (c != &player) {
      EXPECT_FALSE(c->WaitFor(kAsk, 0)) << c->who().user;
    }
  }
}

TEST_F(ViewCardsTest, ARefusalIsToldToTheAskerAloneAndShowsNoCards) {
  TestClient& player = *players_[0];
  ASSERT_EQ(other_->Ask(kAsk, other_->Head(32)).code, kSuccess);
  ASSERT_TRUE(player.WaitFor(kAsk));
  ASSERT_EQ(player.Ask(kAnswer, AnswerBody(player, 202, 0)).code, kSuccess);
  const auto note = other_->WaitFor(kAnswerNote);
  ASSERT_TRUE(note);
  EXPECT_EQ(WordAt(note->data, 16), 202);
  EXPECT_EQ(WordAt(note->data, 20), 0);
  // The asker is checked too: his answer note was taken above, so a second copy would show up
  // here.
  for (TestClient* c : Table()) {
    EXPECT_FALSE(c->WaitFor(kViewed, 0)) << c->who().user;
    EXPECT_FALSE(c->WaitFor(kAnswerNote, 0)) << c->who().user;
  }
}

TEST_F(ViewCardsTest, APlayerAllowsALookerOnUnaskedAndForbidsHimAgain) {
  TestClient& player = *players_[0];
  ASSERT_TRUE(player.Tell(kAnswer, AnswerBody(player, 202, 1)));
  const auto allowed = other_->WaitFor(kAnswerNote);
  ASSERT_TRUE(allowed);
  EXPECT_EQ(WordAt(allowed->data, 20), 1);
  const auto hand = other_->WaitFor(kViewed);
  ASSERT_TRUE(hand);
  // PlayingTable seats user 101 on chair 0, so the notice names the player whose hand it shows.
  EXPECT_EQ(WordAt(hand->data, 0), 101);

  const Body forbid = AnswerBody(player, 202, 0);
  ASSERT_TRUE(player.Tell(kAnswer, forbid));
  const auto forbidden = other_->WaitFor(kAnswerNote);
  ASSERT_TRUE(forbidden);
  EXPECT_EQ(forbidden->data, forbid.bytes());
  // Chair 0 plays: the forbidden looker-on sees no more of its hand, and nobody else did.
  PlayUntilChairZeroPlayed();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AskState(player));  // every notice of the play has been sent before this reply
  for (TestClient* c : Table()) {
    // The hand shown while he was allowed has been taken above, so a kViewed found now would be a
    // new one. Unlike the zero waits elsewhere, this one leaves time for a late notice.
    EXPECT_FALSE(c->WaitFor(kViewed, 200)) << c->who().user;
    EXPECT_FALSE(c->WaitFor(kAnswerNote, 0)) << c->who().user;
  }
}

TEST_F(ViewCardsTest, AsksAndAnswersThatDoNotFitAreRefusedWithTheirReason) {
  // A single player on table 1 keeps it waiting, which supplies the cases where no deal runs.
  auto waiting = Connect(Who{301, 1, 1, 0});
  ASSERT_EQ(waiting->Enter().code, kEnterWaiting);
  auto waitingWatcher = LookOnAt(302, 1, 1, 0, kEnterWaiting);
  auto anonymous = Connect(Who{401, 2, 0, 0});
  ASSERT_EQ(anonymous->Enter().code, kEnterWaiting);
  auto anonymousWatcher = LookOnAt(402, 2, 0, 0, kEnterWaiting);
  // User 203 is at the running table but watches chair 1, so an answer from chair 0 that names him
  // has the right table and the wrong chair.
  auto sideWatcher = LookOn(203, 1);
  // The watcher's ask waits for chair 0's answer through the cases.
  ASSERT_EQ(watcher_->Ask(kAsk, watcher_->Head(32)).code, kSuccess);
  ASSERT_TRUE(players_[0]->WaitFor(kAsk));

  // The refusals share the code kFailed, so the reason sought in the log tells which rule applied.
  // The anonymous room's table has no running deal either, yet the room's reason is expected, so
  // that rule goes ahead of the one about the deal. Word(12, 1) overwrites the chair in the head,
  // which then disagrees with the chair the client entered.
  const struct {
    const char* reason;
    TestClient* client;
    uint32_t code;
    Body body;
  } cases[] = {
      {"only a looker-on asks", players_[1].get(), kAsk, players_[1]->Head(32)},
      {"an anonymous room shows no hands", anonymousWatcher.get(), kAsk,
       anonymousWatcher->Head(32)},
      {"no deal runs at the table", waitingWatcher.get(), kAsk, waitingWatcher->Head(32)},
      {"head names user 202 room 1 table 0 chair 1", other_.get(), kAsk,
       other_->Head(32).Word(12, 1)},
      {"a looker-on does not answer", other_.get(), kAnswer, other_->Head(40).Word(16, 201)},
      {"user 999 does not watch chair 0", players_[0].get(), kAnswer,
       AnswerBody(*players_[0], 999, 1)},
      {"user 102 does not watch chair 0", players_[0].get(), kAnswer,
       AnswerBody(*players_[0], 102, 1)},
      {"user 203 does not watch chair 0", players_[0].get(), kAnswer,
       AnswerBody(*players_[0], 203, 1)},
      {"user 201 does not watch chair 1", players_[1].get(), kAnswer,
       AnswerBody(*players_[1], 201, 1)},
      {"answer 2", players_[0].get(), kAnswer, AnswerBody(*players_[0], 201, 2)},
      {"no deal runs at the table", waiting.get(), kAnswer, AnswerBody(*waiting, 302, 1)},
      {"an anonymous room shows no hands", anonymous.get(), kAnswer,
       AnswerBody(*anonymous, 402, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Answer answer = c.client->Ask(c.code, c.body);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.code, kFailed);
    EXPECT_NE(ReadLog().find(c.reason), std::string::npos);
  }
  std::vector<TestClient*> everyone = Table();
  for (TestClient* c : {waiting.get(), waitingWatcher.get(), anonymous.get(),
                        anonymousWatcher.get(), sideWatcher.get()}) {
    everyone.push_back(c);
  }
  // The valid ask was taken from chair 0's player before the cases, so a kAsk found now would come
  // from a refused request.
  for (TestClient* c : everyone) {
    EXPECT_FALSE(c->WaitFor(kAnswerNote, 0)) << c->who().user;
    EXPECT_FALSE(c->WaitFor(kViewed, 0)) << c->who().user;
    EXPECT_FALSE(c->WaitFor(kAsk, 0)) << c->who().user;
  }
  // The pending ask still stands: its own chair's answer is served.
  ASSERT_EQ(players_[0]->Ask(kAnswer, AnswerBody(*players_[0], 201, 1)).code, kSuccess);
  EXPECT_TRUE(watcher_->WaitFor(kViewed));
}

}  // namespace
