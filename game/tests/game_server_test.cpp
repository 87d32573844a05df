// test-label: threads
// The game's connection against the stand-in game server running as its own program on
// loopback, with automatic players in the other chairs: a small driver plays the own chair
// of whole deals from the table data alone, sending through the game's requests only, and
// every notification goes through the game's dispatcher, whose writes are checked against
// what the server sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/conn/request_codes.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/scripted_game_server.h"
#include "frame/tests/support/server_peer.h"
#include "frame/tests/support/standin_server.h"
#include "game/net/vemo_codes.h"
#include "game/tests/support/game_test_app.h"
#include "net/base/ksl_log.h"
#include "net/tests/support/conn_test_support.h"
#include "platform/fs/path.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/wait_until.h"
#include "rules/vemo/vemo_rules.h"

namespace {

using conntest::StandinConfig;
using conntest::StandinServer;
using gametest::GameTestApp;
using gametest::RecordingTableView;
using Bytes = std::vector<uint8_t>;

// This chair goes into the command line and decides which notifications and phases call for a move
// by the driver.
constexpr int kOwnChair = 0;

// Reads the whole log afresh on each call. A file that cannot be opened counts as empty and gives
// 0. The search resumes one byte after each hit, so overlapping matches would count too.
size_t CountInClientLog(const std::string& text) {
  std::ifstream in(plat::ToFsPath(KslLogFilePath()), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string log = all.str();
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// Drops the negative entries, which mark empty places, and keeps the order of the rest.
std::vector<CardId> HandOf(const TableStateBlock& state) {
  std::vector<CardId> hand;
  for (const CardId card : state.head.hand) {
    if (card >= 0) hand.push_back(card);
  }
  return hand;
}

// count must not exceed kPlayGroupCards, since the copy does not check it. The places after the
// cards stay -1. The record holds its own copy, so the caller may reuse its array at once.
PlayRecord PlayOf(const CardId* cards, int count) {
  PlayRecord record{};
  record.play.cardCount = count;
  FillMinusOne(record.play.cards, kPlayGroupCards);
  std::copy(cards, cards + count, record.play.cards);
  return record;
}

// The view entries a notification calls, in order.
std::vector<std::string> ViewEntriesOf(uint32_t code, const Bytes& body) {
  // at is a byte offset, not a word index, and the caller must know that the body reaches that
  // far.
  const auto word = [&](size_t at) {
    int32_t value = 0;
    std::memcpy(&value, body.data() + at, 4);
    return value;
  };
  // Entries that carry a body are recorded with its length, so a truncated or padded body shows up
  // as a different string.
  const std::string length = "(" + std::to_string(body.size()) + ")";
  switch (code) {
    case NTF_PLAYER_STARTED:
      return {"OnPlayerStarted(" + std::to_string(word(12)) + ")"};
    case NTF_GAME_START:
      return {"OnRoundStart()"};
    case NTF_GAME_RESULT:
      return {"OnGameEnd()"};
    case NTF_TABLE_STATE:
      return {"ResetRound()", "OnTableState()"};
    case NTF_CARDS_RETURNED:
      return {"ShowCardsReturned" + length};
    case NTF_TRIBUTE:
      return {"ShowTribute" + length};
    case NTF_RETURN_TRIBUTE:
      return {"ShowReturnTribute" + length};
    case NTF_TRUMP_FIXED:
      return {"ShowTrumpFixed" + length};
    case 222170:
      return {"OnCardsPlayed" + length};
    case NTF_TRUMP_CALL_MADE:
      return {"ShowTrumpCall" + length};
    case NTF_PLAY_START:
      return {"OnPlayStart()"};
    // An empty list is an expectation too: Dispatch then requires that the notification called
    // nothing on the view.
    default:
      return {};
  }
}

// Adds up over all the deals of one test and is not reset between them, so callers compare with an
// earlier value.
struct DealLog {
  int deals = 0;
  int forcedPlays = 0;
  std::set<uint32_t> codes;  // the game's codes dispatched
  std::set<int> moves;       // the requests the driver made
};

class GameServerTest : public ::testing::Test {
 protected:
  GameServerTest() {
    // The app only points at the frame and the view. Both are declared before app_ and therefore
    // outlive it.
    app_.frame = scene_.frame;
    app_.view = &view_;
  }
  void TearDown() override {
    // Closing first stops new notifications. The ones already posted are then taken while the app
    // still exists, otherwise they would stay in this thread's queue for the next test.
    app_.Connection().Close();
    Take(0);
  }

  void StartServer() {
    StandinConfig config;
    // The key the server gets comes from the same root_ that supplies the peer's key in the exit
    // tests.
    config.keyHex = root_.KeyHex();
    config.autoFill = true;
    config.thinkMs = 0;
    config.seed = 1;
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
  }
  void Enter() {
    // The chair and the server's port are the only parts that vary. The port is known only once
    // the server has started, so StartServer must come before this.
    app_.SetCommandLine("\"31|127.0.0.1|11|0|33|1001|0|" + std::to_string(kOwnChair) +
                        "|0|0|牌局|" + std::to_string(server_.port()) + "\"");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    app_.Room().roomId = 1;
    app_.Seat(kOwnChair).userId = 1001;
    app_.Seat(kOwnChair).chair = kOwnChair;
    CVemoConnection& connection = app_.Connection();
    ASSERT_TRUE(connection.InitCipher());
    // Notifications are posted to this thread's queue and wait there until Take runs, so the table
    // data only changes when the test pumps. The thread is set before connecting so that anything
    // arriving during entry already has a destination.
    connection.SetNotifyThread(plat::GetCurrentThreadId());
    int error = 0;
    ASSERT_TRUE(connection.Connect("game", "127.0.0.1", server_.port(), &error));
    std::string text;
    ASSERT_TRUE(connection.EnterGame(text)) << text << server_.Log();
  }

  // Dispatches the notifications posted to this thread, waiting up to timeout_ms for the
  // first; checks what each left in the table data. The number dispatched.
  int Take(int timeout_ms) {
    int taken = 0;
    // Empties the queue in one go and reports whether anything has been taken so far, which is
    // what ends the wait below.
    const auto drain = [&] {
      plat::MSG msg;
      while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        // The payload passes to this pointer and is freed at the end of the turn. A message
        // without one is removed from the queue but neither dispatched nor counted.
        std::unique_ptr<KslMessage> message = plat::TakePayload<KslMessage>(msg);
        if (!message) continue;
        Dispatch(message->record.Code(), conn_test::Bytes(message->record));
        ++taken;
      }
      return taken > 0;
    };
    if (timeout_ms == 0) {
      // A zero timeout looks once and returns. Otherwise running out of time is no error here, and
      // the caller judges by the count or the table data.
      drain();
    } else {
      (void)testsupport::WaitUntil(drain, std::chrono::milliseconds(timeout_ms));
    }
    return taken;
  }

  void Dispatch(uint32_t code, const Bytes& body) {
    CVemoTableData& data = app_.TableData();
    // A copy, because OnNotify changes the block in place, while after below is a reference and
    // sees the new state.
    const TableStateBlock before = data.GetTableState();
    const size_t viewCalls = view_.calls.size();
    app_.GetNotifyHandler()->OnNotify(code, body.data(), body.size());
    const std::vector<std::string> entries = ViewEntriesOf(code, body);
    if (!entries.empty()) log_.codes.insert(code);
    // Only the entries added by this notification are compared, in order and without extras.
    const std::vector<std::string> seen(view_.calls.begin() + viewCalls, view_.calls.end());
    EXPECT_EQ(seen, entries) << "notification " << code;
    const TableStateBlock& after = data.GetTableState();
    switch (code) {
      case NTF_GAME_START:
        ASSERT_EQ(body.size(), sizeof(StartBlock));
        // The start notification is the head of the table state byte for byte, and it also clears
        // the acted mark of every chair.
        EXPECT_EQ(std::memcmp(&after.head, body.data(), sizeof(StartBlock)), 0);
        for (int chair = 0; chair < 8; ++chair) EXPECT_EQ(data.IsChairActed(chair), 0);
        break;
      case NTF_TABLE_STATE:
        ASSERT_EQ(body.size(), sizeof(TableStateBlock));
        EXPECT_EQ(std::memcmp(&after, body.data(), sizeof after), 0);
        break;
      case NTF_GAME_RESULT:
        ASSERT_EQ(body.size(), sizeof(ResultBlock));
        EXPECT_EQ(std::memcmp(&data.GetResultBlock(), body.data(), sizeof(ResultBlock)), 0);
        EXPECT_EQ(data.GetStatus(), TABLE_STATUS_RESULT);
        ++log_.deals;
        break;
      case NTF_TRUMP_CALL_MADE: {
        CallRecord call;
        ASSERT_EQ(body.size(), sizeof call);
        std::memcpy(&call, body.data(), sizeof call);
        // A call with fewer cards than the chair's recorded one is left unchecked. After a call of
        // two cards, a pass with a count of 0 is not compared, while a first pass, 0 against 0,
        // is.
        if (call.cardCount >= before.deal.calls[call.chair].cardCount) {
          EXPECT_EQ(std::memcmp(&after.deal.calls[call.chair], &call, sizeof call), 0);
        }
        break;
      }
      case NTF_PLAY_START: {
        PlayStartBlock start;
        std::memcpy(&start, body.data(), sizeof start);
        EXPECT_EQ(data.GetStatus(), 0x101);
        EXPECT_EQ(data.GetBanker(), start.banker);
        for (int i = 0; i < kVemoBottomCards; ++i) {
          // The buried cards are the banker's knowledge: the own hand's bottom shows them only
          // when the own chair is the banker, and holds -1 everywhere otherwise.
          EXPECT_EQ(after.head.bottom[i], start.banker == kOwnChair ? start.buried[i] : -1);
        }
        break;
      }
      case NTF_PLAYER_STARTED: {
        int32_t chair = 0;
        // The chair is the word at byte 12, the same one ViewEntriesOf puts into the expected
        // entry.
        std::memcpy(&chair, body.data() + 12, 4);
        EXPECT_EQ(data.IsChairActed(chair), 1);
        break;
      }
      default:
        break;
    }
  }

  // The own chair's move in the table data's state; false when it has none. Leads are throws
  // where the hand allows one.
  bool Act() {
    CVemoConnection& connection = app_.Connection();
    // Each move starts from a state freshly fetched from the server, so the driver needs no memory
    // of earlier moves. The copy on the next line keeps it steady while requests are sent.
    if (!connection.RequestTableState()) return false;
    const TableStateBlock state = app_.TableData().GetTableState();
    const StartBlock& head = state.head;
    const int32_t status = head.status;
    if (!(status & TABLE_STATUS_RUNNING)) return false;
    if ((status & TABLE_STATUS_CALL_TRUMP) && head.currentChair == kOwnChair) {
      CallRecord call{};
      call.cardCount = 2;  // whatever the record holds, a pass sends none of it
      EXPECT_EQ(connection.SendCallTrump(1, call), RSP_SUCCESS);
      log_.moves.insert(REQ_CALL_TRUMP);
      return true;
    }
    // The plan is indexed by chair. A chair that gives acts in the tribute phase, one that
    // receives in the return phase, and a count of 0 means there is nothing to hand over.
    const TributePlanEntry& entry = state.deal.tributePlan[kOwnChair];
    const bool tribute = (status & TABLE_STATUS_TRIBUTE) && entry.gives;
    const bool back = (status & TABLE_STATUS_RETURN_TRIBUTE) && entry.receives;
    if ((tribute || back) && entry.cardCount > 0) {
      for (const CardId card : entry.cards) {
        if (card > 0) return false;  // handed over already
      }
      int32_t cards[4] = {-1, -1, -1, -1};
      int n = 0;
      // Takes the first cards of the hand that are not reserved, up to the planned count and never
      // more than four. With a count of 2 and a hand of 5, 9, 14 where 5 is reserved, it sends 9,
      // 14, -1, -1.
      for (const CardId card : HandOf(state)) {
        if (n == std::min(entry.cardCount, 4)) break;
        if (std::find(std::begin(state.deal.reservedCards), std::end(state.deal.reservedCards),
                      card) == std::end(state.deal.reservedCards)) {
          cards[n++] = card;
        }
      }
      EXPECT_TRUE(tribute ? connection.SendTribute(cards, n)
                          : connection.SendReturnTribute(cards, n));
      log_.moves.insert(tribute ? REQ_TRIBUTE : REQ_RETURN_TRIBUTE);
      return true;
    }
    if ((status & TABLE_STATUS_BURY_BOTTOM) && head.banker == kOwnChair) {
      Cards222060Record bury{};
      bury.count = kVemoBottomCards;
      // Lays the bottom cards straight back, which needs no choice from the hand.
      std::copy(std::begin(head.bottom), std::end(head.bottom), bury.cards);
      std::string text;
      EXPECT_EQ(connection.SendCards222060(text, bury), RSP_SUCCESS);
      log_.moves.insert(REQ_CARDS_222060);
      return true;
    }
    if ((status & TABLE_STATUS_PLAY) && head.currentChair == kOwnChair) return Play(state);
    return false;
  }

  bool Play(const TableStateBlock& state) {
    const StartBlock& head = state.head;
    const std::vector<CardId> hand = HandOf(state);
    if (hand.empty()) return false;
    // The rules need the server's options, trump suit and level, or the cards chosen here would
    // not be the ones it accepts.
    CVemoRules rules(kServerRuleOptions);
    rules.SetTrump(head.trumpSuit, head.level);
    // The fallback lead is the first card of the hand, used when ThrowOf finds nothing.
    std::vector<CardId> cards(hand.begin(), hand.begin() + 1);
    // A finished trick stays in the state until the next lead, so a full count means leading just
    // as 0 does. Any count between means following.
    const bool lead = state.deal.trickPlayCount == 0 || state.deal.trickPlayCount >= kVemoChairs;
    if (lead) {
      if (std::optional<std::vector<CardId>> thrown = ThrowOf(rules, head, hand)) cards = *thrown;
    } else {
      CardId held[kVemoMaxHand], out[kVemoMaxHand];
      // The selection works on a full-length array, so the places after the hand are filled with
      // -1. The chosen cards come back at the front of out and are counted up to the first
      // negative one.
      std::fill(std::begin(held), std::end(held), -1);
      std::copy(hand.begin(), hand.end(), held);
      const PlayGroup& led = state.deal.plays[0];
      rules.SelectFollowCards(held, kVemoMaxHand, out, state.deal.ledSuit, led.cardCount, led.cards,
                              head.trumpSuit, head.level);
      cards.assign(out, out + CountNonNegative(out, kVemoMaxHand));
    }
    std::string text;
    int32_t forced[kForcedPlayBufferCards];
    const uint32_t code = app_.Connection().SendPlayCardsEx(
        text, PlayOf(cards.data(), static_cast<int>(cards.size())), forced, kForcedPlayBufferCards);
    log_.moves.insert(REQ_PLAY_CARDS);
    // A refused throw is not yet a play: the answer names the cards that must be played instead,
    // and the chair has to send those itself.
    if (code == RSP_THROW_FAILED) {
      const int n = CountNonNegative(forced, kForcedPlayBufferCards);
      EXPECT_GE(n, 1);
      // Suit and value are compared rather than ids, so the other copy of the same card also
      // matches. Suit 2 with value 5 gives 37.
      const auto face = [](CardId card) { return VemoSuitOf(card) * 16 + VemoValueOf(card); };
      for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(std::any_of(cards.begin(), cards.end(),
                                [&](CardId card) { return face(card) == face(forced[i]); }))
            << "a face of the throw: " << forced[i];
      }
      ++log_.forcedPlays;
      // forced is both the source and the answer buffer, which works because PlayOf copies the
      // cards before the request is made.
      EXPECT_EQ(app_.Connection().SendPlayCardsEx(text, PlayOf(forced, n), forced,
                                                  kForcedPlayBufferCards),
                RSP_SUCCESS);
    } else {
      EXPECT_EQ(code, RSP_SUCCESS) << text;
    }
    return true;
  }

  // A lead of the highest and lowest card of a side suit, when it makes no pair.
  static std::optional<std::vector<CardId>> ThrowOf(CVemoRules& rules, const StartBlock& head,
                                                    const std::vector<CardId>& hand) {
    for (int suit = 0; suit < 4; ++suit) {
      if (suit == head.trumpSuit) continue;
      std::vector<CardId> side;
      for (const CardId card : hand) {
        const int v = VemoValueOf(card);
        // Cards of the level and jacks are left out even in a side suit, so that the throw holds
        // only plain cards of that suit.
        if (VemoSuitOf(card) == suit && v != head.level && !rules.IsJack(v)) side.push_back(card);
      }
      std::sort(side.begin(), side.end(),
                [](CardId a, CardId b) { return VemoValueOf(a) > VemoValueOf(b); });
      // After sorting from high to low, a pair at the top rules the suit out. Values 12, 9, 4 give
      // a throw of 12 and 4, while 12, 12, 4 are skipped.
      if (side.size() < 3 || VemoValueOf(side[0]) == VemoValueOf(side[1])) continue;
      CardId cards[2] = {side[0], side.back()};
      if (VemoValueOf(cards[0]) == VemoValueOf(cards[1])) continue;
      // The rules have the last word: only a pair of cards they class as mixed is a throw.
      if (rules.GetPlayType(cards, 2, head.trumpSuit, head.level) != PLAY_MIXED) continue;
      return std::vector<CardId>(cards, cards + 2);
    }
    return std::nullopt;
  }

  // Plays the own chair until the result of the running deal came.
  void PlayToResult() {
    const int deals = log_.deals;
    // The bound on the rounds turns a stalled deal into a failure instead of an endless loop.
    for (int round = 0; round < 3000 && log_.deals == deals; ++round) {
      const bool acted = Act();
      // A fatal assertion in Act or Dispatch only ends that function, so the loop has to look for
      // it itself.
      if (HasFailure()) return;
      // After a move the queue is only drained, since the own chair may have to move again at
      // once. Without a move there is nothing to do until a notification arrives.
      Take(acted ? 0 : 3000);
    }
    ASSERT_GT(log_.deals, deals) << "the deal did not end";
  }

  conntest::HallRoot root_;
  StandinServer server_;
  FrameScene scene_;
  RecordingTableView view_;
  GameTestApp app_;
  DealLog log_;
};

TEST_F(GameServerTest, TheGamesConnectionPlaysWholeDealsFromItsTableData) {
  StartServer();
  Enter();
  std::string text;
  for (int deal = 0; deal < 6; ++deal) {
    ASSERT_TRUE(app_.Connection().StartGame(text));
    const auto started = [&] { return app_.TableData().IsGameRunning() != 0; };
    // Take returns after the first batch of notifications, which need not contain the start, so
    // several turns may be needed.
    for (int i = 0; i < 20 && !started(); ++i) Take(3000);
    ASSERT_TRUE(started()) << "deal " << deal << server_.Log();
    PlayToResult();
    if (HasFailure()) return;
  }
  EXPECT_EQ(log_.deals, 6);
  // At least one throw over the six deals must have been refused, otherwise the forced-play branch
  // of Play went untested.
  EXPECT_GT(log_.forcedPlays, 0);
  // Every code of a deal passed through the dispatcher.
  for (const uint32_t code : {NTF_PLAYER_STARTED, NTF_GAME_START, NTF_GAME_RESULT,
                              NTF_TRUMP_CALL_MADE, NTF_TRUMP_FIXED, NTF_PLAY_START, 222170u}) {
    EXPECT_TRUE(log_.codes.count(code)) << code;
  }
  // Only calling and playing are required here. Tribute and burying depend on how the deals fall,
  // for instance on who becomes banker.
  EXPECT_TRUE(log_.moves.count(REQ_CALL_TRUMP));
  EXPECT_TRUE(log_.moves.count(REQ_PLAY_CARDS));
}

TEST_F(GameServerTest, RefusedAndFailedRequests) {
  StartServer();
  Enter();
  CVemoConnection& connection = app_.Connection();
  const int32_t cards[4] = {1, 2, -1, -1};
  // Out of phase: answered, so refused without a failure line.
  const size_t failures = CountInClientLog("ProcoessRequest Faild");
  // No game has been started, so none of these three fits the table's phase.
  EXPECT_FALSE(connection.SendTribute(cards, 2));
  EXPECT_FALSE(connection.SendReturnTribute(cards, 2));
  EXPECT_FALSE(connection.SendReturnCards(cards, 2, 1));
  EXPECT_EQ(CountInClientLog("ProcoessRequest Faild"), failures);
  // The draw is the server's to answer.
  EXPECT_EQ(connection.SendLotteryDraw(), RSP_UNSUPPORTED);
  // The table state came whole.
  EXPECT_TRUE(connection.RequestTableState());
  // Without the connection: the game's request logs its code and reply code, the table state
  // request (a platform code) never does.
  connection.Close();
  EXPECT_FALSE(connection.RequestTableState());
  EXPECT_EQ(CountInClientLog("ProcoessRequest Faild"), failures);
  EXPECT_FALSE(connection.SendTribute(cards, 2));
  // 222092 is the tribute's code. A count of exactly one also shows that the refused tribute above
  // wrote no such line.
  EXPECT_EQ(CountInClientLog("ProcoessRequest Faild,ReQuestid:222092,nResponse:" +
                             std::to_string(RSP_LOCAL_NOT_CONNECTED)),
            1u);
  EXPECT_EQ(CountInClientLog("ProcoessRequest Faild"), failures + 1);
}

// The other player of a running game carries silver and leaves it: the game ends for this
// client with the forced-exit text and what the leaver lost.
class GameServerExitTest : public GameServerTest {
 protected:
  void PlayWithPeer() {
    StartServer();
    peer_ = std::make_unique<conntest::ServerPeer>(server_.port(), root_.key());
    ASSERT_TRUE(peer_->connected());
    // The peer enters first and has to wait. Both players must then start before the game runs.
    ASSERT_EQ(peer_->Enter(2002, 1), RSP_ENTER_WAITING);
    Enter();
    ASSERT_EQ(peer_->Start(), RSP_SUCCESS);
    std::string text;
    ASSERT_TRUE(app_.Connection().StartGame(text));
    for (int i = 0; i < 20 && !app_.TableData().IsGameRunning(); ++i) Take(3000);
    ASSERT_TRUE(app_.TableData().IsGameRunning()) << server_.Log();
    ASSERT_EQ(server_.Command("silver 2002 0 0 1000 0"), "ok");
    // Read while the peer still sits at the table, because the expected text needs the name after
    // the exit.
    leaver_ = app_.GetSeatFullName(1);
    EXPECT_FALSE(leaver_.empty());
  }
  void ExpectForcedExitText() {
    for (int i = 0; i < 20 && !app_.IsGameAborted(); ++i) Take(3000);
    ASSERT_EQ(app_.IsGameAborted(), 1) << server_.Log();
    // Fatal when empty, since back() below needs an element. The box must also be the frame's last
    // call, with nothing shown after it.
    ASSERT_FALSE(scene_.frame->calls.empty());
    EXPECT_EQ(scene_.frame->calls.back(),
              "ShowSessionEndBox(" + leaver_ +
                  " 已经强行退出，游戏结束。(扣除300两,20分),10,48,lmf抱歉)");
  }
  std::unique_ptr<conntest::ServerPeer> peer_;
  std::string leaver_;
};

TEST_F(GameServerExitTest, AnExitTheTableAgreesToShowsWhatTheLeaverLost) {
  ASSERT_NO_FATAL_FAILURE(PlayWithPeer());
  std::vector<uint8_t> ask = conntest::Words({2002, 1, 0, 1, 0});
  // The five words fill 20 bytes, and the rest of the 84-byte body is zeros.
  ask.resize(84, 0);
  ASSERT_EQ(peer_->Request(201212, ask.data(), ask.size()), RSP_SUCCESS);
  // The request may arrive after other frame calls, so the whole list is searched, and only by its
  // prefix.
  const auto asked = [&] {
    for (const std::string& call : scene_.frame->calls) {
      if (call.starts_with("ShowExitRequest(")) return true;
    }
    return false;
  };
  for (int i = 0; i < 20 && !asked(); ++i) Take(3000);
  ASSERT_TRUE(asked());
  // The answer may only be given once the request has been shown, and it is this agreement that
  // ends the game.
  ASSERT_TRUE(app_.Connection().AnswerExitRequest(2002, 1));
  ExpectForcedExitText();
}

TEST_F(GameServerExitTest, LeavingMidDealShowsWhatTheLeaverLost) {
  ASSERT_NO_FATAL_FAILURE(PlayWithPeer());
  // No one is asked here: the peer simply leaves, with four words padded by zeros to 96 bytes, and
  // the same text must follow.
  std::vector<uint8_t> leave = conntest::Words({2002, 1, 0, 1});
  leave.resize(96, 0);
  ASSERT_EQ(peer_->Request(201125, leave.data(), leave.size()), RSP_SUCCESS);
  ExpectForcedExitText();
}

}  // namespace
