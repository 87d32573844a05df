// test-label: threads
// The card table's requests against the stand-in game server running as its own program on
// loopback: table messages back to everyone at the table, the client-state report of a failed
// one, the server's answers to bids and plays, a held bid timing out, and a looker-on shown
// the watched hand.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cardkit/tests/support/kit_test_app.h"
#include "frame/conn/request_codes.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/scripted_game_server.h"
#include "frame/tests/support/server_peer.h"
#include "frame/tests/support/standin_server.h"
#include "net/base/ksl_log.h"
#include "net/tests/support/conn_test_support.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/wait_until.h"
#include "platform/time/clock.h"

namespace {

using conntest::StandinConfig;
using conntest::StandinServer;
using kittest::KitTestApp;

int32_t WordOf(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t value = 0;
  if (bytes.size() >= at + 4) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

size_t CountInClientLog(const std::string& text) {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string log = all.str();
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

PlayRecord Play(int count) {
  PlayRecord record{};
  record.play.type = PLAY_MIXED;
  record.play.cardCount = count;
  FillMinusOne(record.play.cards, kPlayGroupCards);
  for (int i = 0; i < count; ++i) record.play.cards[i] = i;
  return record;
}

// User 1001 of the application at table 0 of room 1; another player (a peer) beside it.
class CardServerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    app_.connection.Close();
    TakeNotices(0);
  }

  void StartServer(bool auto_fill = false) {
    StandinConfig config;
    config.keyHex = root_.KeyHex();
    config.autoFill = auto_fill;
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
    app_.frame = scene_.frame;
  }
  // Connects the application and enters chair (watching it when look_on).
  void Enter(int chair, bool look_on) {
    app_.SetCommandLine("\"31|127.0.0.1|11|0|33|1001|0|" + std::to_string(chair) + "|0|0|牌局|" +
                        std::to_string(server_.port()) + "\"");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    app_.Room().roomId = 1;
    app_.SetLookOn(look_on ? 1 : 0);
    if (look_on) {
      app_.LookOn(0).userId = 1001;
    } else {
      app_.Seat(chair).userId = 1001;
      app_.Seat(chair).chair = chair;
    }
    ASSERT_TRUE(app_.connection.InitCipher());
    app_.connection.SetNotifyThread(plat::GetCurrentThreadId());
    int error = 0;
    ASSERT_TRUE(app_.connection.Connect("game", "127.0.0.1", server_.port(), &error));
    std::string text;
    ASSERT_TRUE(app_.connection.EnterGame(text)) << text << server_.Log();
  }
  // The notifications the connection posted to this thread, until one of the code came (or
  // the time ran out); the data of the first of that code.
  std::optional<std::vector<uint8_t>> TakeNotices(uint32_t code, int timeout_ms = 5000) {
    std::optional<std::vector<uint8_t>> found;
    const auto take = [&] {
      plat::MSG msg;
      while (!found && plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        std::unique_ptr<KslMessage> message = plat::TakePayload<KslMessage>(msg);
        if (message && code != 0 && message->record.Code() == code) {
          found = conn_test::Bytes(message->record);
        }
      }
      return found.has_value();
    };
    if (code == 0) {
      take();
      return std::nullopt;
    }
    (void)testsupport::WaitUntil(take, std::chrono::milliseconds(timeout_ms));
    return found;
  }

  conntest::HallRoot root_;
  StandinServer server_;
  FrameScene scene_;
  KitTestApp app_;
};

TEST_F(CardServerTest, TableMessagesBidsAndPlaysAsTheServerReadsThem) {
  StartServer();
  conntest::ServerPeer peer(server_.port(), root_.key());
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(peer.Enter(2002, 1), RSP_ENTER_WAITING);
  Enter(0, false);

  // An empty table message is the head alone and comes back to everyone, the sender too.
  EXPECT_EQ(app_.connection.SendTableMessage(TableMessageCode::kBackOnline, 0, nullptr, 0), 0u);
  const auto relayed = peer.WaitFor(NTF_TABLE_MESSAGE);
  ASSERT_TRUE(relayed);
  EXPECT_EQ(conntest::Hex(*relayed), conntest::Hex(conntest::Words({1, 1001, 19840325, 0, 0})));
  const auto own = TakeNotices(NTF_TABLE_MESSAGE);
  ASSERT_TRUE(own);
  EXPECT_EQ(*own, *relayed);

  // Its handler failed: the report names the message's code; another code's names none.
  ASSERT_TRUE(app_.connection.SendClientState(NTF_TABLE_MESSAGE, own->data(), own->size()));
  EXPECT_TRUE(server_.WaitForLog("notification 229500 (message 19840325, 20 bytes) failed"))
      << server_.Log();
  ASSERT_TRUE(app_.connection.SendClientState(211011, own->data(), own->size()));
  EXPECT_TRUE(server_.WaitForLog("notification 211011 (message 0, 20 bytes) failed"))
      << server_.Log();

  // Auto-play marks carry the sender's own chair.
  const int32_t chairs[] = {0, 1};
  EXPECT_EQ(app_.connection.SendTableMessage(TableMessageCode::kAutoPlayOn, 4, &chairs[0], 1),
            RSP_SUCCESS);
  EXPECT_EQ(app_.connection.SendTableMessage(TableMessageCode::kAutoPlayOn, 4, &chairs[1], 1),
            RSP_FAILED);

  const size_t failures = CountInClientLog("ProcoessRequest Faild");
  EXPECT_EQ(app_.connection.SendBid(0, 2), RSP_UNSUPPORTED);
  // Plays of 25 and 64 cards have the length the server checks: only the missing deal is
  // what it refuses.
  std::string text;
  for (const int count : {25, 64}) {
    EXPECT_EQ(app_.connection.SendPlayCards(text, Play(count)), RSP_FAILED) << count;
  }
  EXPECT_EQ(CountInClientLog("ProcoessRequest Faild"), failures) << "answered: no failure";
  const std::string log = server_.Log();
  EXPECT_EQ(log.find("count 25 in"), std::string::npos) << log;
  EXPECT_EQ(log.find("count 64 in"), std::string::npos) << log;
  size_t refusals = 0;
  for (size_t at = log.find("request 222070"); at != std::string::npos;
       at = log.find("request 222070", at + 1)) {
    refusals += log.compare(log.find(": ", at) + 2, 25, "no deal runs at the table") == 0;
  }
  EXPECT_EQ(refusals, 2u) << log;
}

TEST_F(CardServerTest, AHeldBidFailsAfterFiveSecondsWithOneLogLine) {
  StartServer();
  Enter(0, false);
  ASSERT_EQ(server_.Command("hold 222050 7000"), "ok");
  const std::string line = "ProcoessRequest Faild,ReQuestId:222050,nResponse:1030";
  const size_t before = CountInClientLog(line);
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(app_.connection.SendBid(1, 0), RSP_SEND_FAILED);
  const uint32_t waited = plat::GetTickCount() - start;
  EXPECT_GE(waited, 5000u);
  EXPECT_LT(waited, 7000u) << "the card table's time-out, not the platform's";
  EXPECT_EQ(CountInClientLog(line) - before, 1u);
}

TEST_F(CardServerTest, ALookerOnAllowedToSeeTheHandIsSentIt) {
  StartServer(true);
  conntest::ServerPeer player(server_.port(), root_.key());
  ASSERT_TRUE(player.connected());
  ASSERT_EQ(player.Enter(2002, 0), RSP_ENTER_WAITING);
  ASSERT_EQ(player.Start(), RSP_SUCCESS);  // the automatic players take the other chairs
  ASSERT_TRUE(player.WaitFor(211040));
  Enter(0, true);

  EXPECT_EQ(app_.connection.SendViewCardsAsk(), 1);
  const auto ask = player.WaitFor(NTF_VIEW_CARDS_ASK);
  ASSERT_TRUE(ask);
  EXPECT_EQ(WordOf(*ask, 0), 1001);
  const std::vector<uint8_t> answer = conntest::Words({2002, 1, 0, 0, 1001, 1, 0, 0, 0, 0});
  ASSERT_EQ(player.Request(REQ_VIEW_CARDS_ANSWER, answer.data(), answer.size()), RSP_SUCCESS);
  // The answer goes to the looker-on alone, with the bytes the player sent.
  const auto own_told = TakeNotices(NTF_VIEW_CARDS_ANSWER);
  ASSERT_TRUE(own_told);
  EXPECT_EQ(*own_told, answer);
  const auto cards = TakeNotices(NTF_VIEWED_CARDS);
  ASSERT_TRUE(cards);
  EXPECT_EQ(WordOf(*cards, 4), 0) << "the chair";
  const int32_t count = WordOf(*cards, 8);
  EXPECT_GE(count, 1);
  EXPECT_EQ(cards->size(), 12u + 4u * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t card = WordOf(*cards, 12 + 4 * static_cast<size_t>(i));
    EXPECT_TRUE(card >= 0 && card < 108) << card;
  }
}

}  // namespace
