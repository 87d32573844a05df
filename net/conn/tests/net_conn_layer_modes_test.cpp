// test-label: threads
// Each layer mode (cipher and compression, each on or off) between a connection and each end
// that answers it, a connection and the event-loop server, with answers given on the thread that
// delivers the request: messages just under the cap are echoed both ways, and a response the
// asking end refuses fails its request at once as timed out.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "net/conn/ksl_server.h"
#include "net/tests/support/conn_test_support.h"

namespace {

using namespace conn_test;

constexpr uint32_t kRequestCode = 200001;
constexpr uint32_t kNotifyCode = 222010;
constexpr uint32_t kLongWaitMs = 60 * 1000;  // a wait a refused response must cut short

struct LayerMode {
  uint32_t cipher;
  uint32_t compress;
};
constexpr LayerMode kLayerModes[] = {
    {0, 0}, {KSL_CODEC_AES, 0}, {0, KSL_CODEC_ZLIB}, {KSL_CODEC_AES, KSL_CODEC_ZLIB}};

enum class End { kConnection, kServer };

// How an end answers each request delivered to it.
enum class Answer {
  kEcho,       // with the request's own record
  kUnknownId,  // as the response to an id that no request has
};

// The id an answer to the request `id` carries.
uint32_t AnswerId(Answer answer, uint32_t id) { return answer == Answer::kEcho ? id : id + 1; }

// Answers requests at once from its worker; delivers everything else to the owner.
class AnsweringConnection : public CKslConnection {
 public:
  AnsweringConnection(std::span<const uint8_t> key, LayerMode mode, Answer answer)
      : CKslConnection(key, 128, mode.cipher, mode.compress, 1, kMaxFragment), answer_(answer) {
    SetSendStallTimeout(kWaitMs);
  }
  ~AnsweringConnection() override { Close(); }  // before the override it calls is gone

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (message->envelope.response_expected == 0) {
      return CKslConnection::DeliverMessage(std::move(message));
    }
    return SendResponse(AnswerId(answer_, message->envelope.message_id), message->record);
  }

 private:
  const Answer answer_;
};

// The same on the server's loop thread.
class AnsweringServer : public CKslServer {
 public:
  AnsweringServer(std::span<const uint8_t> key, LayerMode mode, Answer answer)
      : CKslServer(key, 128, mode.cipher, mode.compress, 1, kMaxFragment), answer_(answer) {}
  ~AnsweringServer() override { Stop(); }  // before the override it calls is gone

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (message->envelope.response_expected == 0) {
      return CKslServer::DeliverMessage(std::move(message));
    }
    return SendResponse(message->envelope.token, AnswerId(answer_, message->envelope.message_id),
                        message->record);
  }

 private:
  const Answer answer_;
};

// Bytes of the message of `data` as its receiver reassembles it: envelope and chunk entries.
size_t Reassembled(std::span<const uint8_t> key, LayerMode mode, std::span<const uint8_t> data) {
  CPacketCodec codec(key, 128, mode.cipher, mode.compress);
  MessageHead head{};
  head.code = kRequestCode;
  CKslBuffer chunks;
  EXPECT_TRUE(KslPackMessage(head, data.data(), static_cast<uint32_t>(data.size()), codec,
                             kMaxFragment, chunks));
  return sizeof(MessageEnvelope) + chunks.GetSize();
}

// Random data whose message reassembles to a byte under the cap, or where the layers' rounding
// misses that, to the nearest size below.
std::vector<uint8_t> JustUnderTheCap(std::span<const uint8_t> key, LayerMode mode) {
  constexpr size_t kTarget = KSL_MAX_MESSAGE_SIZE - 1;
  std::vector<uint8_t> data = RandomBytes(KSL_MAX_MESSAGE_SIZE - KSL_BODY_DATA_OFFSET);
  size_t n = data.size();
  size_t size = Reassembled(key, mode, data);
  while (size > kTarget) {
    n -= size - kTarget;
    size = Reassembled(key, mode, {data.data(), n});
  }
  if (size < kTarget) {  // one step back up, where it fits
    const size_t up = n + (kTarget - size);
    const size_t up_size = Reassembled(key, mode, {data.data(), up});
    if (up_size <= kTarget) {
      n = up;
      size = up_size;
    }
  }
  EXPECT_GT(size, kTarget - 32);
  data.resize(n);
  return data;
}

class LayerModeTest : public ::testing::TestWithParam<std::tuple<End, LayerMode>> {
 protected:
  End end() const { return std::get<0>(GetParam()); }
  LayerMode mode() const { return std::get<1>(GetParam()); }

  // Connects a client to the far end; both answer as told.
  void Open(Answer answer) {
    client_ = std::make_unique<AnsweringConnection>(key_, mode(), answer);
    uint16_t port = loopback_.port();
    if (end() == End::kServer) {
      server_ = std::make_unique<AnsweringServer>(key_, mode(), answer);
      ASSERT_EQ(server_->Start("127.0.0.1", 0, plat::kNoWindow, inbox_.thread_id(), Greeting(),
                               KSL_GREETING_LENGTH),
                1);
      port = server_->GetPort();
    }
    ASSERT_EQ(client_->Connect("127.0.0.1", port, 5, plat::kNoWindow, inbox_.thread_id(),
                               KSL_FIRST_DATA_GREETING, Greeting(), KSL_GREETING_LENGTH, 0),
              1);
    if (end() == End::kConnection) {
      far_ = std::make_unique<AnsweringConnection>(key_, mode(), answer);
      SocketHandle fd = loopback_.Accept();
      ASSERT_TRUE(fd);
      ASSERT_EQ(
          far_->Attach(std::move(fd), plat::kNoWindow, inbox_.thread_id(),
                       KSL_FIRST_DATA_EXPECT_GREETING, Greeting(), KSL_GREETING_LENGTH, kWaitMs),
          1);
    } else {
      // The server learns the client's token from a notification.
      ASSERT_EQ(client_->SendRequest(WantsReply(false), KslMakeMessageRecord(kNotifyCode), nullptr,
                                     nullptr, 0),
                1);
      ASSERT_EQ(inbox_.WaitFor(1), 1u);
      client_token_ = inbox_.Take()[0].envelope.token;
    }
  }

  // A request from the client to the far end (far_asks false) or back.
  int Ask(bool far_asks, const std::vector<uint8_t>& data, MessageRecord* reply, int* timed_out,
          uint32_t timeout_ms) {
    const MessageRecord request = KslMakeMessageRecord(kRequestCode, data.data(), data.size());
    if (!far_asks) {
      return client_->SendRequest(WantsReply(true), request, reply, timed_out, timeout_ms);
    }
    if (far_) return far_->SendRequest(WantsReply(true), request, reply, timed_out, timeout_ms);
    return server_->SendRequest(client_token_, WantsReply(true), request, reply, timed_out,
                                timeout_ms);
  }

  std::vector<uint8_t> key_ = RandomKey();
  MessageCollector inbox_;
  Loopback loopback_;
  std::unique_ptr<AnsweringConnection> client_;
  std::unique_ptr<AnsweringConnection> far_;  // End::kConnection
  std::unique_ptr<AnsweringServer> server_;   // End::kServer
  uint32_t client_token_ = 0;                 // the client, as the server names it
};

// The answering end holds the request it has just reassembled while it answers: request and
// answer within the cap must still pass its bounds.
TEST_P(LayerModeTest, MessagesJustUnderTheCapAreEchoedBothWays) {
  Open(Answer::kEcho);
  const std::vector<uint8_t> data = JustUnderTheCap(key_, mode());
  for (bool far_asks : {false, true}) {
    SCOPED_TRACE(far_asks ? "the far end asks" : "the client asks");
    MessageRecord reply;
    int timed_out = -1;
    ASSERT_EQ(Ask(far_asks, data, &reply, &timed_out, kWaitMs), 1);
    EXPECT_EQ(timed_out, 0);
    EXPECT_EQ(reply.Code(), kRequestCode);
    EXPECT_TRUE(Bytes(reply) == data);
  }
}

// The request went out whole; its answer never comes: flag 1, at once rather than at the end of
// the wait. Nothing else fails: the next request is refused the same way.
TEST_P(LayerModeTest, RefusedResponseFailsAtOnceAsTimedOut) {
  Open(Answer::kUnknownId);
  for (bool far_asks : {false, true, false}) {
    SCOPED_TRACE(far_asks ? "the far end asks" : "the client asks");
    const auto start = std::chrono::steady_clock::now();
    MessageRecord reply;
    int timed_out = -1;
    EXPECT_EQ(Ask(far_asks, RandomBytes(5000), &reply, &timed_out, kLongWaitMs), 0);
    EXPECT_EQ(timed_out, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kLongWaitMs / 2));
    EXPECT_EQ(reply.data, nullptr);
  }
}

std::string ParamName(const ::testing::TestParamInfo<LayerModeTest::ParamType>& info) {
  const auto [end, mode] = info.param;
  std::string name = end == End::kServer ? "Server" : "Connection";
  name += mode.cipher != 0 ? "Aes" : "";
  name += mode.compress != 0 ? "Zlib" : "";
  return mode.cipher == 0 && mode.compress == 0 ? name + "Plain" : name;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, LayerModeTest,
                         ::testing::Combine(::testing::Values(End::kConnection, End::kServer),
                                            ::testing::ValuesIn(kLayerModes)),
                         ParamName);

}  // namespace
