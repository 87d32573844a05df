// test-label: threads
// Whole deals over loopback: one client with three automatic players and four clients, from the
// start block to the next deal's, with the table state checked after every trick, the status
// words of the exchange notices and the result's initial hands; the refused throw and its
// forced part; a hostile player; the time-out backstop; a dropped player; the automatic
// players' wait for friends to enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>

#include "platform/fs/path.h"
#include "platform/time/chrono.h"
#include "rules/vemo/vemo_settings.h"
#include "standin/server/tests/support/deal_player.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

constexpr int kAllPoints = 200;  // of the two packs

// The notices of returned cards, tribute and return tribute, with the place of their status word.
constexpr std::pair<uint32_t, size_t> kExchangeNotices[] = {
    {kCardsReturned, 32}, {kTributeGiven, 28}, {kReturnTribute, 28}};

int PointsOf(const TableStateBlock& state) {
  int points = 0;
  for (const ChairState& chair : state.chairs) points += chair.points;
  return points;
}

// Every card in one place: each chair's hand records match its count, the own hand is the
// records of the own chair, no id is seen twice; a looker-on sees no id of a hand.
void ExpectConsistent(const TableStateBlock& state, int chair, bool lookOn) {
  std::set<CardId> seen, ownRecords, ownHand;
  int inHand[4] = {};
  for (const DealCardRecord& rec : state.deal.cards) {
    if (rec.cardId >= 0) {
      EXPECT_TRUE(seen.insert(rec.cardId).second) << rec.cardId;
    }
    if (rec.state != CARD_STATE_HAND || rec.owner < 0 || rec.owner > 3) continue;
    ++inHand[rec.owner];
    if (lookOn) {
      EXPECT_EQ(rec.cardId, -1);
    }
    if (!lookOn && rec.owner == chair) ownRecords.insert(rec.cardId);
  }
  for (int c = 0; c < 4; ++c) EXPECT_EQ(inHand[c], state.chairs[c].handCount) << "chair " << c;
  for (const CardId card : state.head.hand) {
    if (card >= 0) ownHand.insert(card);
  }
  EXPECT_EQ(ownHand, ownRecords);
}

// The milliseconds left until the time, 0 when it has passed.
int MsUntil(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

// The hand a start block deals its chair, sorted.
std::vector<CardId> DealtHand(const std::vector<uint8_t>& start) {
  std::vector<CardId> hand;
  for (int i = 0; i < kVemoMaxHand; ++i) {
    const CardId card = WordAt(start, 228 + 4 * i);
    if (card >= 0) hand.push_back(card);
  }
  std::sort(hand.begin(), hand.end());
  return hand;
}

// A result's initial hands as a client reads them: from byte 676 a row of 27 words per chair,
// its 25 dealt ids, then -1, -1; each row sorted. No id is in two rows.
std::array<std::vector<CardId>, 4> ResultHands(const std::vector<uint8_t>& result) {
  std::array<std::vector<CardId>, 4> hands;
  std::set<CardId> seen;
  for (int chair = 0; chair < 4; ++chair) {
    for (int k = 0; k < 27; ++k) {
      const CardId card = WordAt(result, 676 + 4 * (27 * chair + k));
      if (k >= 25) {
        EXPECT_EQ(card, -1) << "chair " << chair << " slot " << k;
        continue;
      }
      EXPECT_TRUE(card >= 0 && card < kVemoCardCount) << "chair " << chair << " card " << card;
      EXPECT_TRUE(seen.insert(card).second) << "card " << card << " twice";
      hands[chair].push_back(card);
    }
    std::sort(hands[chair].begin(), hands[chair].end());
  }
  return hands;
}

class DealTest : public ServerFixture {
 protected:
  void SetUp() override {
    // The waits of room 1 are one second, and the backstop acts right after them.
    std::ofstream(plat::ProgramDir() + "VeMoSvr.ini")
        << "[CallWait]\n1=1\n[ReturnWait]\n1=1\n[JinHuanWait]\n1=1\n[BottomWait]\n1=1\n"
           "[FirstThrowTime]\n1=1\n[OtherThrowTime]\n1=1\n";
    ClearVemoRoomSettingsCache();
    ServerFixture::SetUp();
  }
  void TearDown() override {
    std::remove((plat::ProgramDir() + "VeMoSvr.ini").c_str());
    ClearVemoRoomSettingsCache();
  }
  void StartServerWith(bool autoFill, int graceSeconds) {
    server_.reset();
    config_.autoFill = autoFill;
    config_.graceSeconds = graceSeconds;
    StartServer();
  }

  struct DealLog {
    std::set<int32_t> phases;                              // the trump-fixed phase bits seen
    std::map<uint32_t, std::set<int32_t>> exchangeStatus;  // the status words, by notice
    int tricks = 0;
    int forcedParts = 0;
    std::vector<uint8_t> result;  // the last result's body
  };

  // The players act until the result; after every trick each one's table state is checked.
  // tryThrows: the first player leads throws where it can, and plays the forced parts.
  using Hook = std::function<void(DealPlayer&, const TableStateBlock&, const Move&)>;
  void PlayToResult(std::vector<TestClient*> clients, DealLog& log, bool tryThrows,
                    TestClient* lookOn = nullptr, const Hook& hook = {}) {
    std::vector<DealPlayer> players;
    for (TestClient* c : clients) players.emplace_back(*c);
    if (hook) {
      for (DealPlayer& p : players) {
        p.beforeMove = [&hook, &p](const TableStateBlock& state, const Move& move) {
          hook(p, state, move);
        };
      }
    }
    TestClient& first = *clients[0];
    // A deal under way: the points taken so far count from its table state, once the play
    // notices sent before it are in (the server's own chat line comes after them).
    ASSERT_TRUE(first.Tell(kChat, first.ChatBody("in step")));
    ASSERT_TRUE(first.WaitFor(kChatRecord));
    while (first.WaitFor(kCardsPlayed, 0)) {
    }
    const auto start = AskState(first);
    ASSERT_TRUE(start);
    int points = PointsOf(*start);
    for (int round = 0; round < 2000; ++round) {
      bool acted = false;
      for (size_t i = 0; i < players.size(); ++i) {
        const uint32_t code = players[i].Act(tryThrows && i == 0);
        acted |= code != 0;
        if (code == kThrowFailed) {
          CheckForcedPart(*clients[i], players[i], log);
        } else if (code != 0) {
          ASSERT_EQ(code, kSuccess) << "request of chair " << i;
        }
      }
      while (auto fixed = first.WaitFor(kTrumpFixed, 0)) log.phases.insert(WordAt(fixed->data, 8));
      for (const auto& [code, statusAt] : kExchangeNotices) {
        while (auto notice = first.WaitFor(code, 0)) {
          log.exchangeStatus[code].insert(WordAt(notice->data, statusAt));
        }
      }
      // Takes the trick notices that have arrived, waiting up to wait_ms for one that ends a
      // trick (the plays before it may come first).
      const auto takeTricks = [&](int wait_ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        bool done = false;
        while (auto played = first.WaitFor(kCardsPlayed, done ? 0 : MsUntil(until))) {
          if (WordAt(played->data, 20) != 1) continue;
          done = true;
          ++log.tricks;
          points += WordAt(played->data, 32);
        }
        return done;
      };
      const bool trickDone = takeTricks(0);
      if (auto result = first.WaitFor(kResult, acted ? 0 : 2500)) {
        EXPECT_EQ(result->data.size(), sizeof(ResultBlock));
        log.result = result->data;
        ResultHands(log.result);  // the hands as dealt, for everyone
        for (TestClient* c : clients) {
          if (c != &first) {
            EXPECT_TRUE(c->WaitFor(kResult));
          }
        }
        return;
      }
      if (trickDone) {
        for (TestClient* c : clients) {
          const auto state = AskState(*c);
          ASSERT_TRUE(state);
          ExpectConsistent(*state, c->who().chair, false);
          // What the state holds was announced too; the notices may come after the answer.
          while (PointsOf(*state) > points && takeTricks(kWaitMs)) {
          }
          EXPECT_LE(PointsOf(*state), kAllPoints);
          EXPECT_EQ(PointsOf(*state), points);
        }
        if (lookOn) {
          const auto state = AskState(*lookOn);
          ASSERT_TRUE(state);
          ExpectConsistent(*state, lookOn->who().chair, true);
        }
      }
    }
    FAIL() << "the deal did not end";
  }

  // After a refused throw: another play is refused, the forced part is accepted.
  void CheckForcedPart(TestClient& client, DealPlayer& player, DealLog& log) {
    const Answer& refused = player.lastAnswer();
    const int n = WordAt(refused.data, 16);
    ASSERT_GE(n, 1);
    std::vector<CardId> part;
    for (int i = 0; i < n; ++i) part.push_back(WordAt(refused.data, 20 + 4 * i));
    const auto state = AskState(client);
    ASSERT_TRUE(state);
    CardId other = -1;
    for (const CardId card : state->head.hand) {
      if (card >= 0 && std::find(part.begin(), part.end(), card) == part.end()) other = card;
    }
    if (other >= 0) {
      EXPECT_EQ(client.Ask(kPlayCards, player.PlayBody(&other, 1)).code, kFailed);
    }
    EXPECT_EQ(client.Ask(kPlayCards, player.PlayBody(part.data(), n)).code, kSuccess);
    ++log.forcedParts;
  }

  // A player's start after the result, answered by the next deal's start block.
  static void StartAgain(TestClient& client) {
    ASSERT_EQ(client.Ask(kStart, client.Head(16)).code, kSuccess);
  }
};

TEST_F(DealTest, OneClientAndThreeAutomaticPlayersPlayWholeDeals) {
  config_.seed = 1;  // deals that pass through every branch after the calls
  StartServerWith(true, 0);
  auto client = Entered(101, 0);
  auto lookOn = Connect(Who{201, 1, 0, 0, true});
  ASSERT_EQ(lookOn->Enter().code, kEnterWaiting);
  DealLog log;
  for (int deal = 0; deal < 12; ++deal) {
    StartAgain(*client);
    const auto start = client->WaitFor(kGameStart);
    ASSERT_TRUE(start);
    ASSERT_EQ(start->data.size(), sizeof(StartBlock));
    int held = 0;
    for (int i = 0; i < kVemoMaxHand; ++i) held += WordAt(start->data, 228 + 4 * i) >= 0;
    EXPECT_EQ(held, 25);
    const auto watched = lookOn->WaitFor(kGameStart);
    ASSERT_TRUE(watched);
    for (int i = 0; i < kVemoMaxHand; ++i) EXPECT_EQ(WordAt(watched->data, 228 + 4 * i), -1);
    PlayToResult({client.get()}, log, true, lookOn.get());
    if (HasFailure()) return;
    EXPECT_EQ(ResultHands(log.result)[0], DealtHand(start->data)) << "deal " << deal;
  }
  EXPECT_GE(log.tricks, 6 * 10);
  EXPECT_GT(log.forcedParts, 0);
  // The bury, the direct play, returned cards and the tribute all came after the calls.
  EXPECT_EQ(log.phases, (std::set<int32_t>{0x40, 0x100, 0x2000, 0x10000000}));
  // The exchange notices carry the whole status word: the running bit 0x1 and the phase now,
  // another tribute or the return tribute, or the bury.
  EXPECT_EQ(log.exchangeStatus[kCardsReturned], std::set<int32_t>{0x41});
  EXPECT_EQ(log.exchangeStatus[kTributeGiven], (std::set<int32_t>{0x10000001, 0x20000001}));
  EXPECT_EQ(log.exchangeStatus[kReturnTribute], (std::set<int32_t>{0x20000001, 0x41}));
}

TEST_F(DealTest, FourClientsPlayWholeDeals) {
  StartServerWith(false, 0);
  std::array<std::vector<uint8_t>, 4> starts;
  auto players = PlayingTable(&starts);
  std::vector<TestClient*> clients;
  for (auto& p : players) clients.push_back(p.get());
  DealLog log;
  PlayToResult(clients, log, false);
  EXPECT_EQ(log.phases, std::set<int32_t>{0x100});  // every chair passes: no trump, no bury
  // The result's rows are the hands the start blocks dealt.
  const std::array<std::vector<CardId>, 4> hands = ResultHands(log.result);
  for (int chair = 0; chair < 4; ++chair) {
    EXPECT_EQ(hands[chair], DealtHand(starts[chair])) << "chair " << chair;
  }
  for (auto& p : players) StartAgain(*p);
  for (auto& p : players) EXPECT_TRUE(p->WaitFor(kGameStart));
}

// The state of a chair with the clock's seconds left out.
std::vector<uint8_t> StateBytes(TestClient& client) {
  const auto state = AskState(client);
  EXPECT_TRUE(state);
  if (!state) return {};
  TableStateBlock copy = *state;
  copy.head.turnSeconds = 0;
  std::vector<uint8_t> bytes(sizeof copy);
  std::memcpy(bytes.data(), &copy, sizeof copy);
  return bytes;
}

TEST_F(DealTest, AHostileTableIsRefusedAndChangesNothing) {
  config_.seed = 1;
  StartServerWith(true, 0);
  auto a = Entered(101, 0);
  auto b = Entered(102, 1);  // chairs 2 and 3 are the server's
  DealLog log;
  int batteries = 0;
  const Hook hostile = [&](DealPlayer& actor, const TableStateBlock& state, const Move& move) {
    const int32_t status = state.head.status;
    if (batteries > 40 && !(status & (0x40 | 0x10000000 | 0x20000000 | 0x2000))) return;
    ++batteries;
    TestClient& me = actor.client();
    TestClient& other = &me == a.get() ? *b : *a;
    std::vector<CardId> hand;
    for (const CardId card : state.head.hand) {
      if (card >= 0) hand.push_back(card);
    }
    ASSERT_FALSE(hand.empty());
    CardId foreign = 0;
    while (std::find(hand.begin(), hand.end(), foreign) != hand.end()) ++foreign;
    const std::vector<uint8_t> before = StateBytes(me);
    const std::vector<uint8_t> otherBefore = StateBytes(other);
    std::vector<std::pair<const char*, Answer>> answers;
    const auto ask = [&](const char* what, TestClient& c, uint32_t code, const Body& body) {
      answers.emplace_back(what, c.Ask(code, body));
    };
    DealPlayer otherPlayer(other);
    const auto otherState = AskState(other);
    ASSERT_TRUE(otherState);
    if (otherPlayer.Choose(*otherState).code == 0) {
      // The other chair has nothing to do now: its moves are out of turn.
      ask("the other chair's copy of the move", other, move.code,
          Body(move.body).Word(0, other.who().user).Word(12, other.who().chair));
      CardId eight[8];
      for (int k = 0; k < 8; ++k) eight[k] = otherState->head.hand[k];
      Body bury = other.Head(64).Word(16, 8);
      for (int k = 0; k < 8; ++k) bury.Word(32 + 4 * k, eight[k]);
      ask("a bury by a chair not the banker", other, kBury, bury);
      ask("a play out of turn", other, kPlayCards, otherPlayer.PlayBody(eight, 1));
    }
    ask("a card not held", me, kPlayCards, actor.PlayBody(&foreign, 1));
    const CardId twice[2] = {hand[0], hand[0]};
    ask("a card twice", me, kPlayCards, actor.PlayBody(twice, 2));
    ask("a count that does not match", me, kPlayCards, actor.PlayBody(hand.data(), 1).Word(108, 2));
    ask("a head of another chair", me, move.code, Body(move.body).Word(12, other.who().chair));
    if (!(status & 0x100))
      ask("a play in another phase", me, kPlayCards, actor.PlayBody(&hand[0], 1));
    if (!(status & 0x40) && hand.size() >= 8) {
      Body bury = me.Head(64).Word(16, 8);
      for (int k = 0; k < 8; ++k) bury.Word(32 + 4 * k, hand[k]);
      ask("a bury in another phase", me, kBury, bury);
    }
    if (!(status & 0x10000000)) {
      ask("a tribute in another phase", me, kTribute, me.Head(52).Word(16, hand[0]).Word(32, 1));
    }
    if (!(status & 0x20)) ask("a call in another phase", me, kCallTrump, me.Head(68).Word(24, 1));
    for (const auto& [what, answer] : answers) {
      EXPECT_TRUE(answer.ok) << what;
      EXPECT_EQ(answer.code, kFailed) << what;
    }
    EXPECT_EQ(StateBytes(me), before);
    EXPECT_EQ(StateBytes(other), otherBefore);
  };
  for (int deal = 0; deal < 8 && !HasFailure(); ++deal) {
    StartAgain(*a);
    StartAgain(*b);
    ASSERT_TRUE(a->WaitFor(kGameStart));
    ASSERT_TRUE(b->WaitFor(kGameStart));
    PlayToResult({a.get(), b.get()}, log, false, nullptr, hostile);
  }
  EXPECT_GT(batteries, 40);
}

TEST_F(DealTest, AutomaticPlayersThinkAfterTheReply) {
  config_.thinkMs = 30;
  StartServerWith(true, 5);
  auto client = Entered(101, 0);
  StartAgain(*client);  // answered at once: the automatic players move on their timers
  ASSERT_TRUE(client->WaitFor(kGameStart));
  DealPlayer player(*client);
  bool automaticCall = false;
  for (int moves = 0; moves < 20; ++moves) {
    if (client->WaitFor(kTrumpFixed, 0)) break;
    player.Act();
    if (const auto call = client->WaitFor(kCallMade)) {
      automaticCall |= WordAt(call->data, 12) != 0;
    }
  }
  EXPECT_TRUE(automaticCall);
}

TEST_F(DealTest, FriendsWhoEnterWithinTheFillWaitTakeTheFreeChairs) {
  config_.autoFillWaitSeconds = 60;  // longer than the test
  StartServerWith(true, 5);
  auto first = Entered(101, 0);
  StartAgain(*first);
  std::vector<std::unique_ptr<TestClient>> friends;
  for (int chair = 1; chair < 4; ++chair) {
    friends.push_back(Connect(Who{101 + chair, 1, 0, chair}));
    ASSERT_EQ(friends.back()->Enter().code, kEnterWaiting) << "chair " << chair << " was taken";
    StartAgain(*friends.back());
  }
  // Four people started: the deal begins without waiting longer.
  ASSERT_TRUE(first->WaitFor(kGameStart));
  for (auto& f : friends) EXPECT_TRUE(f->WaitFor(kGameStart));
  for (int i = 0; i < 3; ++i) {
    const auto seated = first->WaitFor(kSeated);
    ASSERT_TRUE(seated);
    EXPECT_GT(WordAt(seated->data, 0), 0) << "an automatic player sat down";
  }
}

TEST_F(DealTest, AutomaticPlayersTakeTheChairsStillFreeAfterTheFillWait) {
  config_.autoFillWaitSeconds = 1;
  StartServerWith(true, 5);
  auto a = Entered(101, 0);
  auto b = Entered(102, 2);
  StartAgain(*a);
  StartAgain(*b);
  std::set<int32_t> automaticChairs;
  while (automaticChairs.size() < 2) {
    const auto seated = a->WaitFor(kSeated);
    ASSERT_TRUE(seated);
    if (WordAt(seated->data, 0) < 0) automaticChairs.insert(WordAt(seated->data, 16));
  }
  EXPECT_EQ(automaticChairs, (std::set<int32_t>{1, 3}));
  EXPECT_TRUE(a->WaitFor(kGameStart));
  EXPECT_TRUE(b->WaitFor(kGameStart));
}

TEST_F(DealTest, TheServerActsForAChairThatLetItsTimeRunOut) {
  StartServerWith(false, 0);  // the backstop acts right after the call's second
  auto players = PlayingTable();
  const auto state = AskState(*players[0]);
  ASSERT_TRUE(state);
  const int late = state->head.currentChair;
  TestClient& lateClient = *players[late];
  const auto call = players[0]->WaitFor(kCallMade);  // the server's pass, in a second or so
  ASSERT_TRUE(call);
  EXPECT_EQ(WordAt(call->data, 12), late);
  EXPECT_EQ(WordAt(call->data, 24), 1);
  const std::vector<uint8_t> before = StateBytes(lateClient);
  EXPECT_EQ(lateClient.Ask(kCallTrump, lateClient.Head(68).Word(24, 1)).code, kFailed);
  EXPECT_EQ(StateBytes(lateClient), before);
}

TEST_F(DealTest, ADroppedPlayersChairPlaysOnUntilItComesBack) {
  StartServerWith(false, 5);
  auto players = PlayingTable();
  const int dropped = 1;
  const Who who = players[dropped]->who();
  // Drops and comes back: the others see it off line, its return restores the table.
  const auto dropAndReturn = [&](uint32_t movedCode) {
    players[dropped]->Close();
    for (int chair = 0; chair < 4; ++chair) {
      if (chair == dropped) continue;
      const auto offline = players[chair]->WaitFor(kOffline);
      ASSERT_TRUE(offline);
      EXPECT_EQ(WordAt(offline->data, 0), who.user);
    }
    // The chair plays on: while the others move, the server moves it.
    std::vector<TestClient*> others;
    for (int chair = 0; chair < 4; ++chair) {
      if (chair != dropped) others.push_back(players[chair].get());
    }
    for (int round = 0; round < 8; ++round) {
      for (TestClient* c : others) DealPlayer(*c).Act();
    }
    bool movedByServer = false;
    while (!movedByServer) {
      const auto moved = players[0]->WaitFor(movedCode);
      if (!moved) break;
      movedByServer = WordAt(moved->data, 12) == dropped;
    }
    EXPECT_TRUE(movedByServer);
    players[dropped] = Connect(who);
    const Answer back = players[dropped]->Enter();
    EXPECT_EQ(back.code, kEnterRunning);
    EXPECT_EQ(back.data.size(), sizeof(TableStateBlock));
    const auto restored = players[dropped]->WaitFor(kStateNote);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->data.size(), sizeof(TableStateBlock));
    const auto state = AskState(*players[dropped]);
    ASSERT_TRUE(state);
    ExpectConsistent(*state, dropped, false);
  };
  dropAndReturn(kCallMade);  // in the calls
  std::vector<TestClient*> clients;
  for (auto& p : players) clients.push_back(p.get());
  for (int round = 0; round < 6; ++round) {
    for (TestClient* c : clients) DealPlayer(*c).Act();
  }
  const auto state = AskState(*players[0]);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->head.status & 0x100);
  dropAndReturn(kCardsPlayed);  // in the tricks
  clients.clear();
  for (auto& p : players) clients.push_back(p.get());
  DealLog log;
  PlayToResult(clients, log, false);
}

TEST_F(DealTest, APlayerStillOffLineAtTheResultLosesItsChair) {
  StartServerWith(false, 5);
  auto players = PlayingTable();
  const int dropped = 2;
  const Who who = players[dropped]->who();
  players[dropped]->Close();
  std::vector<TestClient*> others;
  for (int chair = 0; chair < 4; ++chair) {
    if (chair == dropped) continue;
    ASSERT_TRUE(players[chair]->WaitFor(kOffline));
    others.push_back(players[chair].get());
  }
  DealLog log;
  PlayToResult(others, log, false);
  if (HasFailure()) return;
  const auto left = players[0]->WaitFor(kLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(WordAt(left->data, 0), who.user);
  // The chair is free for someone else.
  auto newcomer = Connect(Who{who.user + 100, who.room, who.table, dropped, false});
  EXPECT_EQ(newcomer->Enter().code, kEnterWaiting);
}

}  // namespace
