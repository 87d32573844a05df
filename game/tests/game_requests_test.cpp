// The game's request bodies as they leave the connection, and the forced-play answer of a
// refused throw as far as its bytes reach.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/conn/request_codes.h"
#include "game/net/vemo_codes.h"
#include "game/tests/support/game_test_app.h"

namespace {

using gametest::GameTestApp;
using Words = std::vector<int32_t>;

// A connection that keeps each request's body as words and answers the reply it is given,
// without a server.
class CapturingConnection : public CVemoConnection {
 public:
  // length works both ways: it comes in as the body's size in bytes and goes out as the reply's.
  // The body is kept in whole 4-byte words, so 68 bytes become 17 words. The return value tells
  // whether an answer came, and the verdict itself travels in reply_code.
  int SendRequest(std::string& /*text*/, uint32_t code, int32_t& length, const void* body,
                  uint32_t& reply_code, ReplyData& reply_data, int wants_reply) override {
    codes.push_back(code);
    Words words(static_cast<size_t>(length) / 4);
    std::memcpy(words.data(), body, words.size() * 4);
    bodies.push_back(words);
    waits.push_back(wants_reply);
    // The request is already recorded here, so even one that fails to be sent leaves its code,
    // body and wait flag behind.
    if (!answer) return 0;
    reply_code = replyCode;
    length = static_cast<int32_t>(reply.size());
    reply_data.reset();
    if (!reply.empty()) {
      reply_data.reset(new uint8_t[reply.size()]);
      std::memcpy(reply_data.get(), reply.data(), reply.size());
    }
    return 1;
  }
  bool answer = true;
  uint32_t replyCode = RSP_SUCCESS;
  std::vector<uint8_t> reply;
  // codes, bodies and waits grow by one entry per request, so the same index in each belongs to
  // the same request.
  std::vector<uint32_t> codes;
  std::vector<Words> bodies;
  std::vector<int> waits;
};

class GameRequestsTest : public ::testing::Test {
 protected:
  GameRequestsTest() {
    // The user id 1001 and the chair 2 come from this line. The table and the room are set by hand
    // afterwards, and all four make up Head().
    app_.SetCommandLine("\"31|127.0.0.1|11|0|33|1001|0|2|0|0|牌局|21406\"");
    EXPECT_TRUE(app_.ParseHallCommandLine());
    app_.SetTableNO(5);
    app_.Room().roomId = 7;
  }
  Words Head() const { return {1001, 7, 5, 2}; }
  Words With(Words head, Words rest) const {
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
  }
  GameTestApp app_;
  CapturingConnection connection_;
};

TEST_F(GameRequestsTest, BodiesAreTheHeadAndTheirFieldsWithZerosElsewhere) {
  // The 99s must not reach the wire: the expected bodies start with the connection's own ids, not
  // the record's.
  CallRecord call{};
  call.userId = call.roomId = call.chair = 99;
  call.pass = 0;
  // The suit 3 and the kind 2 appear in neither expected body. With a pass of 1 the cards and
  // their count are dropped as well, leaving a single nonzero word after the head.
  call.trumpSuit = 3;
  call.cards[0] = 12;
  call.cards[1] = 25;
  call.cards[2] = call.cards[3] = -1;
  call.cardCount = 2;
  call.kind = 2;
  // The -1 in the middle shows that the four ids are sent as they stand, neither closed up nor cut
  // to the count. For the returned cards the last argument precedes the count, hence 3, 2 in the
  // expected body.
  const int32_t cards[4] = {3, 4, -1, 8};
  EXPECT_EQ(connection_.SendCallTrump(1, call), RSP_SUCCESS);
  EXPECT_EQ(connection_.SendCallTrump(0, call), RSP_SUCCESS);
  EXPECT_TRUE(connection_.SendReturnCards(cards, 2, 3));
  EXPECT_TRUE(connection_.SendTribute(cards, 1));
  EXPECT_TRUE(connection_.SendReturnTribute(cards, 2));
  struct Case {
    uint32_t code;
    Words body;
  } cases[] = {
      {222085, With(Head(), {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {222085, With(Head(), {0, 0, 0, 0, 12, 25, -1, -1, 2, 0, 0, 0, 0})},
      {222090, With(Head(), {3, 4, -1, 8, 3, 2, 0, 0, 0, 0, 0})},
      {222092, With(Head(), {3, 4, -1, 8, 1, 0, 0, 0, 0})},
      {222096, With(Head(), {3, 4, -1, 8, 2, 0, 0, 0, 0})},
  };
  // Fatal on a mismatch, because the loop below indexes the captured vectors by case number.
  ASSERT_EQ(connection_.bodies.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(connection_.codes[i], cases[i].code) << i;
    EXPECT_EQ(connection_.bodies[i], cases[i].body) << i;
    EXPECT_EQ(connection_.waits[i], 1) << i;
  }
}

TEST_F(GameRequestsTest, TheLotteryDrawCarriesTheOwnName) {
  // The name field (84 bytes) is filled through the character-boundary cut, so it always ends
  // in a NUL; a seat's name (at most 31 bytes) always fits.
  for (const std::string& name : {std::string("小明"), std::string(31, 'a')}) {
    app_.Seat(2).userId = 1001;
    // memcpy brings no terminator, so the cleared field supplies it and removes what the previous
    // name left.
    std::memset(app_.Seat(2).name, 0, sizeof app_.Seat(2).name);
    std::memcpy(app_.Seat(2).name, name.data(), name.size());
    connection_.bodies.clear();
    EXPECT_EQ(connection_.SendLotteryDraw(), RSP_SUCCESS);
    ASSERT_EQ(connection_.bodies.size(), 1u);
    const Words& body = connection_.bodies[0];
    // Ten words of head and fields make 40 bytes, and the 84 of the name bring it to 124.
    ASSERT_EQ(body.size() * 4, 124u);
    EXPECT_EQ(Words(body.begin(), body.begin() + 10), With(Head(), {0, 0, 0, 0, 0, 0}));
    const char* field = reinterpret_cast<const char*>(body.data()) + 40;
    EXPECT_EQ(std::string(field, strnlen(field, 84)), name);
    // The whole tail must be zero, not just the first byte after the name: 53 bytes for the
    // 31-byte name.
    EXPECT_EQ(std::string(field + name.size(), 84 - name.size()),
              std::string(84 - name.size(), '\0'));
  }
}

TEST_F(GameRequestsTest, TheForcedPlayIsCopiedAsFarAsItsBytesAndTheBufferReach) {
  // The count sits at byte 16 and the ids start at byte 20. The two arguments are independent so
  // that a reply can claim more cards than it holds: reply(10, 3) says ten in 32 bytes.
  const auto reply = [](int count, int ids) {
    std::vector<uint8_t> bytes(20 + 4 * ids, 0);
    std::memcpy(bytes.data() + 16, &count, 4);
    for (int i = 0; i < ids; ++i) {
      const int32_t card = i % 108;
      std::memcpy(bytes.data() + 20 + 4 * i, &card, 4);
    }
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
    int capacity;
    uint32_t code;
    // The smallest of the count, the ids present, the capacity and 62, and never below 0. A count
    // of 100 with 80 ids and room for 100 gives 62.
    int copied;
  } cases[] = {
      {"two", reply(2, 2), 33, RSP_THROW_FAILED, 2},
      {"count above 62", reply(100, 80), 100, RSP_THROW_FAILED, 62},
      {"bytes shorter than the count", reply(10, 3), 33, RSP_THROW_FAILED, 3},
      {"more than the caller's buffer", reply(40, 40), 33, RSP_THROW_FAILED, 33},
      {"a negative count", reply(-5, 4), 33, RSP_THROW_FAILED, 0},
  };
  PlayRecord play{};
  play.play.cardCount = 2;
  play.play.cards[0] = 1;
  play.play.cards[1] = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection_.replyCode = RSP_THROW_FAILED;
    connection_.reply = c.reply;
    std::vector<int32_t> out(c.capacity + 1, 77);  // one past the capacity stays untouched
    std::string text = "old";
    EXPECT_EQ(connection_.SendPlayCardsEx(text, play, out.data(), c.capacity), c.code);
    // The buffer starts full of 77s, which are not negative, so this count only comes out right if
    // the call also overwrites the unused entries with a negative value.
    EXPECT_EQ(CountNonNegative(out.data(), c.capacity), c.copied);
    for (int i = 0; i < c.copied; ++i) EXPECT_EQ(out[i], i % 108);
    EXPECT_EQ(out[c.capacity], 77);
  }
  // The play's length is its head and its cards.
  EXPECT_EQ(connection_.bodies.back().size() * 4, 120u);
  // An id that is no card: the answer is a failure.
  std::vector<uint8_t> bad = reply(2, 2);
  const int32_t joker_beyond = 108;
  // Byte 24 is the second id, after the one at 20. Ids run from 0 to 107, so 108 is the first
  // invalid one, and one bad id spoils the whole answer.
  std::memcpy(bad.data() + 24, &joker_beyond, 4);
  connection_.reply = bad;
  int32_t out[33];
  std::string text;
  EXPECT_EQ(connection_.SendPlayCardsEx(text, play, out, 33), RSP_SEND_FAILED);
  // Another reply is passed on; a request that was not sent is a failure.
  connection_.replyCode = RSP_SUCCESS;
  // The reply still carries the bad id, which does not matter once the code is no longer a refused
  // throw.
  EXPECT_EQ(connection_.SendPlayCardsEx(text, play, out, 33), RSP_SUCCESS);
  connection_.answer = false;
  EXPECT_EQ(connection_.SendPlayCardsEx(text, play, out, 33), RSP_SEND_FAILED);
  EXPECT_EQ(connection_.SendLotteryDraw(), RSP_SEND_FAILED);
  EXPECT_EQ(connection_.SendCallTrump(1, CallRecord{}), RSP_SEND_FAILED);
}

}  // namespace
