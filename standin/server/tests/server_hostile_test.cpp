// test-label: threads
// A hostile client's table: requests that do not fit the sender's seat or their records, and
// peers that break the protocol. Each is refused, changes nothing, and a good client at the
// table is served meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "net/tests/support/hostile_cases.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

class HostileTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    good_ = Entered(101, 0);
    partner_ = Entered(102, 1);
    ASSERT_TRUE(good_->WaitFor(kSeated));
  }
  // The good client still gets answers and its chat still reaches its partner, first.
  void ExpectGoodClientServed(const std::string& name) {
    const Answer version = good_->Ask(201001, {});
    EXPECT_TRUE(version.ok) << name;
    EXPECT_EQ(version.code, kSuccess) << name;
    ASSERT_TRUE(good_->Tell(kChat, good_->ChatBody(name)));
    const auto line = partner_->WaitFor(kChatLine);
    ASSERT_TRUE(line) << name;
    EXPECT_EQ(TextAt(line->data, 48, 62), name.substr(0, 61));
    EXPECT_TRUE(good_->WaitFor(kChatRecord)) << name;
  }

  std::unique_ptr<TestClient> good_, partner_;
};

TEST_F(HostileTest, RequestsThatDoNotFitAreRefusedAndChangeNothing) {
  auto outsider = Connect(Who{150, 1, 0, 2});
  const std::vector<uint8_t> big(2000, 7);
  const std::vector<uint8_t> chair0 = {0, 0, 0, 0};
  const struct {
    const char* name;
    TestClient* client;
    uint32_t code;
    std::function<Body(TestClient&)> body;
    uint32_t reply;
  } cases[] = {
      {"start naming another chair", partner_.get(), kStartChecked,
       [](TestClient& c) { return c.Head(16).Word(12, 0); }, kFailed},
      {"start naming another user", partner_.get(), kStartChecked,
       [](TestClient& c) { return c.Head(16).Word(0, 101); }, kFailed},
      {"start naming another table", partner_.get(), kStartChecked,
       [](TestClient& c) { return c.Head(16).Word(8, 1); }, kFailed},
      {"start with a short body", partner_.get(), kStartChecked,
       [](TestClient& /*c*/) { return Body(8); }, kFailed},
      {"start before entering", outsider.get(), kStartChecked,
       [](TestClient& c) { return c.Head(16); }, kFailed},
      {"leave before entering", outsider.get(), 201125, [](TestClient& c) { return c.LeaveBody(); },
       kFailed},
      {"leave naming another player", partner_.get(), 201125,
       [](TestClient& c) { return c.LeaveBody().Word(0, 101).Word(12, 0); }, kFailed},
      {"table message from another sender", partner_.get(), kTableMessage,
       [](TestClient& c) { return c.TableMessage(19840329).Word(4, 101); }, kFailed},
      {"table message whose length is not its payload", partner_.get(), kTableMessage,
       [&](TestClient& c) { return c.TableMessage(19840329, big).Word(16, 10); }, kFailed},
      {"oversized table message", partner_.get(), kTableMessage,
       [&](TestClient& c) { return c.TableMessage(19840329, big); }, kFailed},
      {"negative payload length", partner_.get(), kTableMessage,
       [](TestClient& c) { return c.TableMessage(19840329).Word(16, -4); }, kFailed},
      {"auto-play mark naming another chair", partner_.get(), kTableMessage,
       [&](TestClient& c) { return c.TableMessage(19840329, chair0); }, kFailed},
      {"auto-play mark without its chair", partner_.get(), kTableMessage,
       [](TestClient& c) { return c.TableMessage(19840330); }, kFailed},
      {"a shown hand as a table message", partner_.get(), kTableMessage,
       [&](TestClient& c) { return c.TableMessage(19840341, chair0); }, kFailed},
      {"exit answer without a request", partner_.get(), 201213,
       [](TestClient& c) { return c.Head(40).Word(16, 101).Word(20, 1); }, kFailed},
      {"exit request while waiting", partner_.get(), 201212,
       [](TestClient& c) { return c.Head(84); }, kFailed},
      {"change table", partner_.get(), 201300, [](TestClient& c) { return c.Head(16); },
       kUnsupported},
      {"bid", partner_.get(), 222050, [](TestClient& c) { return c.Head(40); }, kUnsupported},
      {"safe box of another user", partner_.get(), 200040,
       [](TestClient& /*c*/) { return Body(76).Word(0, 101); }, kFailed},
      {"safe-box deposit before entering", outsider.get(), 200042,
       [](TestClient& /*c*/) { return Body(112); }, kFailed},
      {"safe-box withdrawal for another chair", partner_.get(), 200041,
       [](TestClient& /*c*/) {
         return Body(112).Word(0, 102).Word(8, 1).Word(12, 0).Word(16, 0).Word(20, 100);
       },
       kFailed},
      {"tournament enter", outsider.get(), 201220, [](TestClient& /*c*/) { return Body(176); },
       kUnsupported},
      {"query player", partner_.get(), 201230, [](TestClient& /*c*/) { return Body(32); },
       kUnsupported},
      {"lottery", partner_.get(), 19840348, [](TestClient& /*c*/) { return Body(16); },
       kUnsupported},
      {"unknown code", partner_.get(), 777777, [](TestClient& /*c*/) { return Body(4); },
       kUnsupported},
  };
  for (const auto& c : cases) {
    const Answer answer = c.client->Ask(c.code, c.body(*c.client));
    EXPECT_TRUE(answer.ok) << c.name;
    EXPECT_EQ(answer.code, c.reply) << c.name;
    ExpectGoodClientServed(c.name);
  }
  // Nothing changed: nobody started, nobody left, the chair of the partner is still its own.
  EXPECT_TRUE(good_->Pending().empty());
  EXPECT_EQ(partner_->Ask(kStartChecked, partner_->Head(16)).code, kSuccess);
  EXPECT_TRUE(good_->WaitFor(kStart));
}

TEST_F(HostileTest, ChatThatDoesNotFitIsNotRelayed) {
  // Sent without waiting: nothing comes back, and the next good line is the first one seen.
  ASSERT_TRUE(partner_->Tell(kChat, partner_->ChatBody("forged").Word(0, 101)));
  ASSERT_TRUE(partner_->Tell(kChat, Body(100)));
  ASSERT_TRUE(partner_->Tell(201200, partner_->Head(40).Word(16, 999)));
  ExpectGoodClientServed("after the forged lines");
}

TEST_F(HostileTest, PeersThatBreakTheProtocolLoseOnlyTheirConnection) {
  conn_test::RawPeer sender(SocketHandle(), config_.key);
  for (conn_test::HostileCase& c : conn_test::HostileCases(sender)) {
    conn_test::RawPeer peer(conn_test::ConnectRaw(server_->GetPort()), config_.key);
    ASSERT_TRUE(peer.Greet()) << c.name;
    ASSERT_TRUE(peer.Write(c.bytes)) << c.name;
    if (c.notice_kind == conn_test::kNoNotice) {
      // What does not decode is dropped by the library; the peer's next request is served.
      const std::vector<uint8_t> none;
      ASSERT_TRUE(peer.Write(peer.Encode(201001, none, 0, true, true))) << c.name;
      const auto reply = peer.ReadMessage();
      ASSERT_TRUE(reply) << c.name;
      EXPECT_EQ(reply->head.code, kSuccess) << c.name;
    } else {
      EXPECT_TRUE(peer.ClosedWithin(kWaitMs)) << c.name;
    }
    ExpectGoodClientServed(c.name);
  }
  const struct {
    const char* name;
    bool greet;
  } random_cases[] = {{"random bytes for a greeting", false}, {"random bytes", true}};
  for (const auto& c : random_cases) {
    conn_test::RawPeer peer(conn_test::ConnectRaw(server_->GetPort()), config_.key);
    if (c.greet) {
      ASSERT_TRUE(peer.Greet());
    }
    std::vector<uint8_t> noise = conn_test::RandomBytes(5000);
    noise[3] |= 0x80;  // a length word no fragment has, whatever the rest
    ASSERT_TRUE(peer.Write(noise)) << c.name;
    EXPECT_TRUE(peer.ClosedWithin(kWaitMs)) << c.name;
    ExpectGoodClientServed(c.name);
  }
}

TEST_F(HostileTest, ASeatedPeerThatBreaksTheProtocolLosesItsConnectionAndChair) {
  TestClient reader(server_->GetPort(), config_.key, Who{103, 1, 0, 2});  // builds the body
  conn_test::RawPeer raw(conn_test::ConnectRaw(server_->GetPort()), config_.key);
  ASSERT_TRUE(raw.Greet());
  ASSERT_TRUE(raw.Write(raw.Encode(kEnter, reader.EnterBody(), 0, true, true)));
  const auto entered = raw.ReadMessage();
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->head.code, kEnterWaiting);
  ASSERT_TRUE(good_->WaitFor(kSeated));
  ASSERT_TRUE(raw.Write(conn_test::LengthWord(0, 8)));
  EXPECT_TRUE(raw.ClosedWithin(kWaitMs));
  const auto left = good_->WaitFor(kLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(WordAt(left->data, 0), 103);
  ExpectGoodClientServed("after the drop");
}

TEST_F(HostileTest, ConnectAndCloseLoopsLeaveTheServerServing) {
  for (int i = 0; i < 200; ++i) {
    conn_test::RawPeer peer(conn_test::ConnectRaw(server_->GetPort()), config_.key);
    if (i % 2) {
      ASSERT_TRUE(peer.Greet());
    }
    if (i % 3 == 0) {
      ASSERT_TRUE(peer.Write(peer.Encode(201001, std::vector<uint8_t>{})));
    }
  }
  ExpectGoodClientServed("after the loops");
}

class SlowPeerTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    server_.reset();
    KslServerLimits limits;
    limits.greeting_ms = 200;
    limits.fragment_ms = 200;
    StartServer(limits);
  }
};

TEST_F(SlowPeerTest, ASlowSenderIsClosedAtItsDeadlineWhileOthersAreServed) {
  auto good = Entered(101, 0);
  conn_test::RawPeer silent(conn_test::ConnectRaw(server_->GetPort()), config_.key);
  conn_test::RawPeer slow(conn_test::ConnectRaw(server_->GetPort()), config_.key);
  ASSERT_TRUE(slow.Greet());
  const std::vector<uint8_t> request = slow.Encode(201001, std::vector<uint8_t>{}, 0, true, true);
  ASSERT_TRUE(slow.Write({request.data(), request.size() / 2}));
  EXPECT_EQ(good->Ask(201001, {}).code, kSuccess);  // served while the slow one stalls
  EXPECT_TRUE(slow.ClosedWithin(kWaitMs));
  EXPECT_TRUE(silent.ClosedWithin(kWaitMs));
  EXPECT_EQ(good->Ask(201001, {}).code, kSuccess);
}

}  // namespace
