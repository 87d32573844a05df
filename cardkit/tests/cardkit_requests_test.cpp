// test-label: threads
// The card table's requests against a scripted server on loopback: the bytes of every body
// from one application state, what the replies give the callers, the time-outs, and what a
// request that cannot be sent answers and logs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cardkit/tests/support/kit_test_app.h"
#include "frame/conn/request_codes.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/scripted_game_server.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"

namespace {

using conntest::Hex;
using conntest::ReceivedRequest;
using conntest::ScriptedReply;
using conntest::Words;
using kittest::KitTestApp;

std::string W(std::initializer_list<int32_t> words) { return Hex(Words(words)); }
// Two hex digits stand for one byte, so Z(16) covers four zero words of a body.
std::string Z(size_t bytes) { return std::string(2 * bytes, '0'); }

// Counts every occurrence in the whole log file. The log may already hold lines from earlier
// tests, so callers compare the count before and after. A log that cannot be opened reads as empty
// and gives 0.
size_t CountInClientLog(const std::string& text) {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string log = all.str();
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

PlayRecord Play(int count, int first_card) {
  PlayRecord record{};
  record.nextChair = 1;
  record.play.type = PLAY_SINGLE;
  record.play.answerTypes = 1;
  record.play.value = 12;
  record.play.cardCount = count;
  FillMinusOne(record.play.cards, kPlayGroupCards);
  // cardCount keeps the number asked for, but filling stops at the array's end. Play(65, 0) can
  // therefore claim too many cards without writing past the record, and a count of 0 or -1 leaves
  // only -1 entries.
  for (int i = 0; i < count && i < kPlayGroupCards; ++i) record.play.cards[i] = first_card + i;
  return record;
}

// User 1001 on chair 2 of table 5 in room 7, connected to the scripted server.
class CardRequestsTest : public ::testing::Test {
 protected:
  // root_ has to stay declared before server_, since members are built in declaration order and
  // the server takes its key.
  CardRequestsTest() : server_(root_.key()) {}

  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    app_.SetCommandLine("\"31|127.0.0.1|11|0|33|1001|5|2|0|0|牌局|" +
                        std::to_string(server_.port()) + "\"");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    // The command line carries the user, table and chair but not the room, so the room id is set
    // by hand.
    app_.Room().roomId = 7;
    ASSERT_TRUE(connection().InitCipher());
    connection().SetNotifyThread(plat::GetCurrentThreadId());
    int error = 0;
    ASSERT_TRUE(connection().Connect("game", "127.0.0.1", server_.port(), &error));
  }

  CCardGameConnection& connection() { return app_.connection; }
  // Takes everything received so far and expects a single request, so a stray extra one fails here
  // as well. With nothing received it returns an empty request instead of reading the back of an
  // empty vector.
  ReceivedRequest Only(uint32_t code) {
    EXPECT_TRUE(server_.WaitFor(code)) << code;
    std::vector<ReceivedRequest> got = server_.Take();
    EXPECT_EQ(got.size(), 1u) << code;
    return got.empty() ? ReceivedRequest{} : got.back();
  }
  void Answer(uint32_t request, uint32_t reply, std::vector<uint8_t> data = {}) {
    ScriptedReply script;
    script.code = reply;
    script.data = std::move(data);
    server_.Script(request, std::move(script));
  }
  // Nothing reached the server: a waited request after it is the first it sees.
  void ExpectNothingSent() {
    // No reply is scripted for this bid, and the server then answers success. Because the call
    // waits for that answer, anything sent earlier would already be in the list and make it longer
    // than one.
    EXPECT_EQ(connection().SendBid(0, 1), RSP_SUCCESS);
    const std::vector<ReceivedRequest> got = server_.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, REQ_BID);
  }

  conntest::HallRoot root_;
  conntest::ScriptedGameServer server_;
  KitTestApp app_;
};

TEST_F(CardRequestsTest, EveryBodyAsTheServerReadsIt) {
  // User, room, table and chair open the bodies of the card requests. The table message differs:
  // it starts with the room and then the user, and has neither table nor chair.
  const std::string head = W({1001, 7, 5, 2});
  std::string text;
  // The table message row captures this by reference and sends its address, so it has to outlive
  // the loop over the rows.
  const int32_t own_chair = 2;
  const struct {
    const char* name;
    std::function<void()> send;
    uint32_t code;
    std::string body;
    bool waits;
  } rows[] = {
      {"bid", [&] { connection().SendBid(1, 0); }, REQ_BID, head + W({1, 0}) + Z(16), true},
      {"trump card",
       [&] {
         TrumpCardRecord record{};
         record.head = {9, 9, 9, 9};  // the own seat's head replaces the caller's
         record.card = 40;
         record.suit = 1;
         record.value = 2;
         record.count = 2;
         record.secondCard = 66;
         connection().SendTrumpCard(text, record);
       },
       REQ_TRUMP_CARD, head + W({40, 1, 2, 2, 66}) + Z(12), true},
      {"cards 222060",
       [&] {
         Cards222060Record record{};
         record.count = 3;
         // Four cards are filled but count says three. The expected body ends after 7, so the 99
         // beyond the count must not be sent.
         record.cards[0] = 5, record.cards[1] = 6, record.cards[2] = 7, record.cards[3] = 99;
         connection().SendCards222060(text, record);
       },
       REQ_CARDS_222060, head + W({3, 0, 0, 0, 5, 6, 7}), true},
      {"cards 222065",
       [&] {
         Cards222065Record record{};
         record.words16[0] = 77;
         // Here too the count decides the length: the body stops after 8 and 9.
         record.count = 2;
         record.cards[0] = 8, record.cards[1] = 9;
         connection().SendCards222065(text, record);
       },
       REQ_CARDS_222065, head + W({77}) + Z(24) + W({2}) + Z(16) + W({8, 9}), true},
      {"play", [&] { connection().SendPlayCards(text, Play(1, 30)); }, REQ_PLAY_CARDS,
       head + Z(12) + W({1}) + Z(64) + W({PLAY_SINGLE, 1, 12, 1, 30}), true},
      {"table message",
       [&] { connection().SendTableMessage(TableMessageCode::kAutoPlayOn, 4, &own_chair, 0); },
       REQ_TABLE_MESSAGE, W({7, 1001, 19840329, 0, 4, 2}), false},
      {"empty table message",
       [&] { connection().SendTableMessage(TableMessageCode::kBackOnline, 0, nullptr, 0); },
       REQ_TABLE_MESSAGE, W({7, 1001, 19840325, 0, 0}), false},
      {"view-cards ask", [&] { connection().SendViewCardsAsk(); }, REQ_VIEW_CARDS_ASK, head + Z(16),
       false},
      {"view-cards answer", [&] { connection().SendViewCardsAnswer(3003, 5); },
       REQ_VIEW_CARDS_ANSWER, head + W({3003, 1}) + Z(16), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.send();
    // Taking the request after each row empties the server's list, so every row is checked on its
    // own.
    const ReceivedRequest got = Only(row.code);
    EXPECT_EQ(Hex(got.body), row.body);
    EXPECT_EQ(got.wantsReply, row.waits);
  }
  // Plays are sent with their cards only.
  for (const auto& [count, size] : {std::pair{25, 212u}, std::pair{64, 368u}}) {
    connection().SendPlayCards(text, Play(count, 0));
    const ReceivedRequest got = Only(REQ_PLAY_CARDS);
    ASSERT_EQ(got.body.size(), size);
    EXPECT_EQ(
        Hex(std::span(got.body).subspan(108)), Hex(Words({count})) + [&] {
          std::string cards;
          for (int i = 0; i < count; ++i) cards += W({i});
          return cards;
        }());
  }
}

TEST_F(CardRequestsTest, TheClientStateNamesAFailedTableMessagesCode) {
  const std::vector<uint8_t> message = Words({7, 1002, 19840330, 0, 0});
  // The third word of the message, 19840330, is reported only for request 229500; for 211011 that
  // field stays 0. The 20 at the end of the compared head is the message's length, five words of
  // four bytes.
  for (const auto& [code, value] : {std::pair{229500u, 19840330}, std::pair{211011u, 0}}) {
    SCOPED_TRACE(code);
    app_.notify.RecordLastNotification(211040, message.data(), 64);
    ASSERT_TRUE(connection().SendClientState(code, message.data(), message.size()));
    const ReceivedRequest got = Only(REQ_CLIENT_STATE);
    ASSERT_EQ(got.body.size(), 128u);
    EXPECT_EQ(Hex(std::span(got.body).first(32)),
              W({1001, 7, 5, 2, 0, static_cast<int32_t>(code), value, 20}));
    // The code of the last recorded notification stands at byte 36. Bytes 32 to 35 and 40 to 51
    // are not compared.
    EXPECT_EQ(Hex(std::span(got.body).subspan(36, 4)), W({211040}));
    EXPECT_EQ(Hex(std::span(got.body).subspan(52)), Z(76));
  }
}

TEST_F(CardRequestsTest, WaitedRequestsAnswerTheReplyCode) {
  // A baseline for the last check: refusals by the server are answers, so none of the requests
  // below may add a failure line.
  const size_t failures = CountInClientLog("ProcoessRequest Faild");
  std::string text;
  Answer(REQ_BID, RSP_UNSUPPORTED);
  EXPECT_EQ(connection().SendBid(0, 3), RSP_UNSUPPORTED);
  Answer(REQ_PLAY_CARDS, RSP_THROW_FAILED, Words({2, 30, 31}));
  EXPECT_EQ(connection().SendPlayCards(text, Play(3, 30)), RSP_THROW_FAILED);
  Answer(REQ_TRUMP_CARD, RSP_FAILED);
  EXPECT_EQ(connection().SendTrumpCard(text, TrumpCardRecord{}), RSP_FAILED);
  // The scripted reply carries no data, so this text is supplied on the client's side for the
  // failure code.
  EXPECT_EQ(text, "请求处理失败。");

  Answer(REQ_TABLE_MESSAGE, RSP_FAILED);
  // The last argument decides whether the call waits: with 1 it returns the server's reply code,
  // with 0 it returns 0 at once.
  EXPECT_EQ(connection().SendTableMessage(TableMessageCode::kTimeout, 0, nullptr, 1), RSP_FAILED);
  EXPECT_EQ(connection().SendTableMessage(TableMessageCode::kTimeout, 0, nullptr, 0), 0u)
      << "no reply is waited for";
  Answer(REQ_TABLE_MESSAGE, RSP_SUCCESS, {'a', 'b', 'c', 'd'});
  uint32_t reply_code = 0;
  int32_t length = 0;
  const ReplyData data =
      connection().SendTableMessageWait(TableMessageCode::kTimeout, &reply_code, &length, nullptr);
  ASSERT_TRUE(data);
  EXPECT_EQ(reply_code, RSP_SUCCESS);
  ASSERT_EQ(length, 4);
  // The reply data is raw bytes without a terminator, so the string is built with the returned
  // length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 4), "abcd");
  EXPECT_EQ(CountInClientLog("ProcoessRequest Faild"), failures)
      << "answered requests are no failures";
}

TEST_F(CardRequestsTest, PlaysOutsideOneTo64CardsAreNotSent) {
  std::string text;
  // The values just outside both ends of the allowed range, and a negative one. The call has to
  // refuse them before anything is sent, which ExpectNothingSent confirms at the end.
  for (const int count : {0, -1, 65}) {
    EXPECT_EQ(connection().SendPlayCards(text, Play(count, 0)), RSP_SEND_FAILED) << count;
  }
  Cards222060Record record{};
  record.count = 65;
  EXPECT_EQ(connection().SendCards222060(text, record), RSP_SEND_FAILED);
  ExpectNothingSent();
}

TEST_F(CardRequestsTest, NotConnectedEveryRequestFailsAndWaitedCardRequestsAreLogged) {
  connection().Close();
  // The narrower text picks out the bid's line by its request number, 222050. It is counted apart
  // from the general one to show that the line names the request that failed.
  const std::string bid_line = "ProcoessRequest Faild,ReQuestId:222050,nResponse:1031";
  const size_t before = CountInClientLog("ProcoessRequest Faild");
  const size_t bids_before = CountInClientLog(bid_line);
  std::string text;
  EXPECT_EQ(connection().SendBid(0, 1), RSP_SEND_FAILED);
  EXPECT_EQ(connection().SendPlayCards(text, Play(1, 0)), RSP_SEND_FAILED);
  // Requests that do not wait report by 0 that they were not handed over, unlike the waited ones,
  // which return a reply code.
  EXPECT_EQ(connection().SendViewCardsAsk(), 0) << "not even handed over";
  EXPECT_EQ(connection().SendViewCardsAnswer(1, 1), 0);
  EXPECT_EQ(connection().SendClientState(229500, nullptr, 0), 0);
  EXPECT_EQ(connection().SendTableMessage(TableMessageCode::kBackOnline, 0, nullptr, 0),
            RSP_SEND_FAILED);
  uint32_t reply_code = 0;
  // Starts at 9 so that the 0 checked below proves the failed call wrote the length.
  int32_t length = 9;
  EXPECT_FALSE(connection().SendTableMessageWait(TableMessageCode::kBackOnline, &reply_code,
                                                 &length, nullptr));
  EXPECT_EQ(reply_code, RSP_SEND_FAILED);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(connection().CheckLeave(), 0) << "a platform request";
  // The waited card requests: the bid, the play and the waited table message.
  EXPECT_EQ(CountInClientLog("ProcoessRequest Faild") - before, 3u);
  EXPECT_EQ(CountInClientLog(bid_line) - bids_before, 1u);
}

TEST(CardRequestTimeoutTest, FiveSecondsAbove220000) {
  CCardGameConnection connection;
  // The limit is exclusive: 220000 still has 10 seconds and 220001 has 5. The two lower codes show
  // that requests below it can have longer times of their own. No connection is needed to ask.
  const std::pair<uint32_t, int> rows[] = {{220000, 10}, {220001, 5},  {222050, 5},
                                           {229510, 5},  {201001, 15}, {200110, 30}};
  for (const auto& [code, seconds] : rows) EXPECT_EQ(connection.GetRequestTimeout(code), seconds);
}

}  // namespace
