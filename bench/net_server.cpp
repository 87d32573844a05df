// 1000 concurrent peers in request/response against one server: the library's event-loop server
// (greeting, fragments with CRC-32, AES layer, responses matched by id) against a plain epoll
// echo server of the same payload over the same kind of loopback sockets, in the same run. One
// client thread keeps one request in flight per peer; each benchmark reports round trips per
// second, and the run ends with the ratio of the two.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/net_loopback_echo.h"
#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_server.h"
#include "net/conn/ksl_socket.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "platform/random/random.h"
#include "platform/time/chrono.h"

namespace {

using bench_loopback::ConnectLoopback;
using bench_loopback::PlainEchoServer;

constexpr size_t kPeers = 1000;
constexpr size_t kPayload = 256;
const uint8_t kKey[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

double g_rate[2] = {0, 0};  // round trips per second: plain echo, library server

// ---- The library's server ----------------------------------------------------------------

class EchoServer : public CKslServer {
 public:
  EchoServer() : CKslServer(kKey, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {}
  ~EchoServer() override { Stop(); }  // before the override it calls is gone

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (message->envelope.response_expected == 0) return 0;
    message->record.head.code = 10;
    return SendResponse(message->envelope.token, message->envelope.message_id, message->record);
  }
};

// ---- Client side: one thread, one request in flight per peer -----------------------------

// Counts whole answers in a peer's received bytes: `echo` bytes each for the plain server, else
// fragments until one with the last-fragment flag.
struct PeerState {
  int fd = -1;
  std::vector<uint8_t> pending;
};

size_t TakeAnswers(PeerState& peer, size_t echo) {
  size_t answers = 0;
  size_t at = 0;
  if (echo > 0) {
    answers = peer.pending.size() / echo;
    at = answers * echo;
  } else {
    while (peer.pending.size() - at >= 4) {
      uint32_t length;
      std::memcpy(&length, peer.pending.data() + at, 4);
      if (peer.pending.size() - at < size_t{length} + 4) break;
      FragmentHeader header;
      std::memcpy(&header, peer.pending.data() + at + 4, sizeof header);
      if (header.last_fragment) ++answers;
      at += size_t{length} + 4;
    }
  }
  peer.pending.erase(peer.pending.begin(), peer.pending.begin() + static_cast<long>(at));
  return answers;
}

class Clients {
 public:
  // echo 0: the library's protocol (greeting first, each request its own message id).
  Clients(uint16_t port, size_t echo) : echo_(echo) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    CKslBuffer greeting;
    KslBuildRaw(KSL_GREETING_TEXT, KSL_GREETING_LENGTH, greeting);
    peers_.resize(kPeers);
    for (size_t i = 0; i < kPeers; ++i) {
      peers_[i].fd = ConnectLoopback(port);
      if (peers_[i].fd < 0) return;
      if (echo_ == 0) KslSendAll(peers_[i].fd, greeting.GetAt(0), greeting.GetSize(), -1, 1000);
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.ptr = &peers_[i];
      ::epoll_ctl(epoll_, EPOLL_CTL_ADD, peers_[i].fd, &ev);
    }
    ok_ = true;
  }
  ~Clients() {
    for (PeerState& p : peers_) {
      if (p.fd >= 0) ::close(p.fd);
    }
    ::close(epoll_);
  }
  bool ok() const { return ok_; }

  // Every peer sends `request` once and waits for its answer.
  bool Round(const std::vector<uint8_t>& request) {
    for (PeerState& p : peers_) {
      if (KslSendAll(p.fd, request.data(), request.size(), -1, 1000) != request.size()) {
        return false;
      }
    }
    size_t answered = 0;
    epoll_event events[256];
    std::vector<uint8_t> buffer(1 << 16);
    while (answered < kPeers) {
      const int n = ::epoll_wait(epoll_, events, 256, 5000);
      if (n <= 0) return false;
      for (int i = 0; i < n; ++i) {
        PeerState& p = *static_cast<PeerState*>(events[i].data.ptr);
        long r;
        while ((r = KslReceive(p.fd, buffer.data(), buffer.size())) > 0) {
          p.pending.insert(p.pending.end(), buffer.data(), buffer.data() + r);
        }
        if (r == 0 || r == -2) return false;
        answered += TakeAnswers(p, echo_);
      }
    }
    return true;
  }

 private:
  size_t echo_;
  int epoll_ = -1;
  std::vector<PeerState> peers_;
  bool ok_ = false;
};

// A request of the protocol. The server reads message ids only to answer them, so every peer
// may send the same bytes.
std::vector<uint8_t> ProtocolRequest() {
  CPacketCodec codec(kKey, 128, KSL_CODEC_AES, 0);
  MessageHead head{};
  head.code = 200001;
  std::vector<uint8_t> data(kPayload, 0x5A);
  CKslBuffer chunks, wire;
  KslPackMessage(head, data.data(), kPayload, codec, KSL_MAX_FRAGMENT, chunks);
  CPeerFraming framing;
  framing.EncodeChunks(chunks, true, true, wire);
  return {wire.GetAt(0), wire.GetAt(0) + wire.GetSize()};
}

bool EnoughDescriptors() {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const rlim_t needed = 4 * kPeers + 256;
  if (limit.rlim_cur >= needed) return true;
  if (limit.rlim_max < needed) return false;
  limit.rlim_cur = needed;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

void RunRounds(benchmark::State& state, Clients& clients, const std::vector<uint8_t>& request,
               int kind) {
  if (!clients.ok()) {
    state.SkipWithError("peers did not connect");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!clients.Round(request)) {
      state.SkipWithError("a round failed");
      return;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double round_trips = static_cast<double>(state.iterations() * kPeers);
  state.SetItemsProcessed(static_cast<int64_t>(round_trips));
  if (seconds > 0) g_rate[kind] = round_trips / seconds;
}

void BM_PlainEpollEcho(benchmark::State& state) {
  if (!EnoughDescriptors()) return state.SkipWithError("descriptor limit too low");
  PlainEchoServer server;
  Clients clients(server.port(), kPayload);
  RunRounds(state, clients, std::vector<uint8_t>(kPayload, 0x5A), 0);
}

void BM_LibraryServer(benchmark::State& state) {
  if (!EnoughDescriptors()) return state.SkipWithError("descriptor limit too low");
  EchoServer server;
  server.Start("127.0.0.1", 0, plat::kNoWindow, 0, KSL_GREETING_TEXT, KSL_GREETING_LENGTH);
  Clients clients(server.GetPort(), 0);
  RunRounds(state, clients, ProtocolRequest(), 1);
}

BENCHMARK(BM_PlainEpollEcho)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_LibraryServer)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_rate[0] > 0 && g_rate[1] > 0) {
    std::printf(
        "\n%zu peers, round trips per second, library server / plain epoll echo: %.2f "
        "(%.0f / %.0f)\n",
        kPeers, g_rate[1] / g_rate[0], g_rate[1], g_rate[0]);
  }
  return 0;
}
