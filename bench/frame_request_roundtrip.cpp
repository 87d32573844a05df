// A waited request's round trip through the game connection (the pump run by every wait, the
// statistics, the reply's text) against the network library's request alone, both clients
// of one loopback echo server with the same key, CRC and fragments, timed in turn. The
// counters give each one's mean and their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_bodies.h"
#include "frame/conn/request_codes.h"
#include "net/conn/ksl_connection.h"
#include "net/conn/ksl_server.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "platform/random/random.h"

namespace {

constexpr int kKeyBits = 128;

// Answers every request at once with the request's data and the success code.
class EchoServer : public CKslServer {
 public:
  using CKslServer::CKslServer;
  ~EchoServer() override { Stop(); }  // before the override it calls is gone

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (!message || message->envelope.response_expected == 0) return 0;
    message->record.head.code = RSP_SUCCESS;
    return SendResponse(message->envelope.token, message->envelope.message_id, message->record);
  }
};

class Clients {
 public:
  Clients()
      : key_(MakeKey()),
        server_(key_, kKeyBits, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT),
        library_(key_, kKeyBits, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {
    int error = 0;
    ok_ =
        server_.Start("127.0.0.1", 0, plat::kNoWindow, 0, KSL_GREETING_TEXT, KSL_GREETING_LENGTH) &&
        game_.SetCodecParams(key_, kKeyBits, KSL_CODEC_AES, 0) &&
        game_.Connect("", "127.0.0.1", server_.GetPort(), &error) &&
        library_.Connect("127.0.0.1", server_.GetPort(), 5, plat::kNoWindow, 0,
                         KSL_FIRST_DATA_GREETING, KSL_GREETING_TEXT, KSL_GREETING_LENGTH, 5000);
  }
  bool ok() const { return ok_; }

  // CGameConnection::SendRequest with its wait in the pump.
  bool GameRoundTrip() {
    const CommonRequestHeader head{1001, 1, 0, 0};
    int32_t length = sizeof head;
    uint32_t reply_code = 0;
    ReplyData data;
    return game_.SendRequest(text_, REQ_CHECK_LEAVE, length, &head, reply_code, data, 1) &&
           reply_code == RSP_SUCCESS && length == sizeof head;
  }
  // The library's SendRequest of the same request, waiting without the pump.
  bool LibraryRoundTrip() {
    const CommonRequestHeader head{1001, 1, 0, 0};
    MessageEnvelope envelope{};
    envelope.socket = library_.GetSocket();
    envelope.response_expected = 1;
    MessageRecord reply;
    int timed_out = 0;
    return library_.SendRequest(envelope, KslMakeMessageRecord(REQ_CHECK_LEAVE, &head, sizeof head),
                                &reply, &timed_out, 5000, 0, 0, 1) &&
           reply.Code() == RSP_SUCCESS && reply.length == sizeof head;
  }

 private:
  static std::vector<uint8_t> MakeKey() {
    std::vector<uint8_t> key(16);
    plat::RandomBytes(key.data(), key.size());
    return key;
  }

  std::vector<uint8_t> key_;
  EchoServer server_;
  CGameConnection game_;
  CKslConnection library_;
  std::string text_;
  bool ok_ = false;
};

void BM_WaitedRequestRoundTrip(benchmark::State& state) {
  Clients clients;
  if (!clients.ok()) {
    state.SkipWithError("the clients did not connect");
    return;
  }
  bool failed = false;
  benchpair::RunPaired(
      state, [&] { failed |= !clients.GameRoundTrip(); },
      [&] { failed |= !clients.LibraryRoundTrip(); }, "game_connection", "library");
  if (failed) state.SkipWithError("a round trip failed");
}

BENCHMARK(BM_WaitedRequestRoundTrip)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
