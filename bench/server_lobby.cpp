// 1000 clients entering a table, chatting and leaving on the stand-in game server (250 tables of
// four), against the same clients sending the same bytes to a plain epoll echo server over the
// same kind of loopback sockets, in the same run. One client thread drives every peer; a round
// is the three steps, each waited for in full (its replies and the notifications it causes);
// the run ends with the ratio of rounds per second.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/net_loopback_echo.h"
#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_socket.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "platform/time/chrono.h"
#include "standin/server/game_server.h"

namespace {

using bench_loopback::ConnectLoopback;
using bench_loopback::PlainEchoServer;

constexpr size_t kPeers = 1000;
constexpr int kChairs = 4;
constexpr size_t kTables = kPeers / kChairs;
const uint8_t kKey[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};

double g_rate[2] = {0, 0};  // rounds per second: plain echo, game server

bool EnoughDescriptors() {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const rlim_t needed = 4 * kPeers + 256;
  if (limit.rlim_cur >= needed) return true;
  if (limit.rlim_max < needed) return false;
  limit.rlim_cur = needed;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// ---- The clients' requests -----------------------------------------------------------------

std::vector<uint8_t> Encode(uint32_t code, const std::vector<int32_t>& words, size_t size,
                            bool wants_reply) {
  std::vector<uint8_t> body(size, 0);
  std::memcpy(body.data(), words.data(), std::min(size, words.size() * 4));
  CPacketCodec codec(kKey, 128, KSL_CODEC_AES, 0);
  MessageHead head{};
  head.code = code;
  CKslBuffer chunks, wire;
  KslPackMessage(head, body.data(), static_cast<uint32_t>(size), codec, KSL_MAX_FRAGMENT, chunks);
  CPeerFraming framing;
  framing.EncodeChunks(chunks, wants_reply, true, wire);
  return {wire.GetAt(0), wire.GetAt(0) + wire.GetSize()};
}

// One step of a round: the bytes each peer sends, and the whole messages the step brings back.
struct Step {
  std::vector<std::vector<uint8_t>> bytes;  // per peer
  size_t responses = 0;
  size_t notices = 0;
};

std::vector<Step> LobbySteps() {
  Step enter, chat, leave;
  for (size_t i = 0; i < kPeers; ++i) {
    const int32_t user = static_cast<int32_t>(1000 + i), room = 1;
    const int32_t table = static_cast<int32_t>(i / kChairs), chair = static_cast<int32_t>(i % 4);
    enter.bytes.push_back(Encode(200110, {user, 0, 0, room, table, chair}, 108, true));
    std::vector<int32_t> chat_words(32, 0);  // the head, then the text at +48
    chat_words[0] = user, chat_words[1] = room, chat_words[2] = table, chat_words[3] = chair;
    const char text[] = "a line of chat";
    std::memcpy(&chat_words[12], text, sizeof text);
    chat.bytes.push_back(Encode(201211, chat_words, 128, false));
    leave.bytes.push_back(
        Encode(201125, {user, room, table, chair, 0, table, chair, user}, 96, true));
  }
  // Per table of four: an enter is answered and seats the newcomer with each earlier player
  // both ways (2 x 6 notices); each chat line reaches all four; each leave is answered and
  // told to those still seated (3 + 2 + 1).
  enter.responses = kPeers, enter.notices = kTables * 12;
  chat.notices = kTables * 16;
  leave.responses = kPeers, leave.notices = kTables * 6;
  return {enter, chat, leave};
}

// The same bytes come back from the echo server: one message per peer and step.
std::vector<Step> EchoSteps() {
  std::vector<Step> steps = LobbySteps();
  for (Step& s : steps) {
    s.responses = 0;
    s.notices = kPeers;
  }
  return steps;
}

// ---- Client side: one thread, every peer ----------------------------------------------------

struct PeerState {
  int fd = -1;
  std::vector<uint8_t> pending;
};

class Clients {
 public:
  Clients(uint16_t port, bool greet) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    CKslBuffer greeting;
    KslBuildRaw(KSL_GREETING_TEXT, KSL_GREETING_LENGTH, greeting);
    peers_.resize(kPeers);
    for (PeerState& p : peers_) {
      p.fd = ConnectLoopback(port);
      if (p.fd < 0) return;
      if (greet) KslSendAll(p.fd, greeting.GetAt(0), greeting.GetSize(), -1, 1000);
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.ptr = &p;
      ::epoll_ctl(epoll_, EPOLL_CTL_ADD, p.fd, &ev);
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

  bool Run(const Step& step) {
    for (size_t i = 0; i < kPeers; ++i) {
      const std::vector<uint8_t>& b = step.bytes[i];
      if (KslSendAll(peers_[i].fd, b.data(), b.size(), -1, 1000) != b.size()) return false;
    }
    size_t responses = 0, notices = 0;
    epoll_event events[256];
    std::vector<uint8_t> buffer(1 << 16);
    while (responses < step.responses || notices < step.notices) {
      const int n = ::epoll_wait(epoll_, events, 256, 5000);
      if (n <= 0) return false;
      for (int i = 0; i < n; ++i) {
        PeerState& p = *static_cast<PeerState*>(events[i].data.ptr);
        long r;
        while ((r = KslReceive(p.fd, buffer.data(), buffer.size())) > 0) {
          p.pending.insert(p.pending.end(), buffer.data(), buffer.data() + r);
        }
        if (r == 0 || r == -2) return false;
        Count(p, &responses, &notices);
      }
    }
    return responses == step.responses && notices == step.notices;
  }

 private:
  // Whole messages in the peer's bytes: fragments up to one with the last-fragment flag.
  static void Count(PeerState& p, size_t* responses, size_t* notices) {
    size_t at = 0;
    while (p.pending.size() - at >= 4 + sizeof(FragmentHeader)) {
      uint32_t length;
      std::memcpy(&length, p.pending.data() + at, 4);
      if (p.pending.size() - at < size_t{length} + 4) break;
      FragmentHeader header;
      std::memcpy(&header, p.pending.data() + at + 4, sizeof header);
      if (header.last_fragment) ++(header.type == KSL_FRAG_RESPONSE ? *responses : *notices);
      at += size_t{length} + 4;
    }
    p.pending.erase(p.pending.begin(), p.pending.begin() + static_cast<long>(at));
  }

  int epoll_ = -1;
  std::vector<PeerState> peers_;
  bool ok_ = false;
};

void RunRounds(benchmark::State& state, Clients& clients, const std::vector<Step>& steps,
               int kind) {
  if (!clients.ok()) return state.SkipWithError("peers did not connect");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const Step& step : steps) {
      if (!clients.Run(step)) return state.SkipWithError("a step failed");
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPeers));
  if (seconds > 0) g_rate[kind] = static_cast<double>(state.iterations()) / seconds;
}

void BM_PlainEpollEcho(benchmark::State& state) {
  if (!EnoughDescriptors()) return state.SkipWithError("descriptor limit too low");
  PlainEchoServer server;
  Clients clients(server.port(), false);
  RunRounds(state, clients, EchoSteps(), 0);
}

void BM_GameServer(benchmark::State& state) {
  if (!EnoughDescriptors()) return state.SkipWithError("descriptor limit too low");
  vemo_server::ServerConfig config;
  config.key.assign(std::begin(kKey), std::end(kKey));
  config.roomIds = {1};
  config.tablesPerRoom = static_cast<int>(kTables);
  vemo_server::CGameServer server(config);
  if (!server.Start()) return state.SkipWithError("server did not start");
  Clients clients(server.GetPort(), true);
  RunRounds(state, clients, LobbySteps(), 1);
}

BENCHMARK(BM_PlainEpollEcho)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_GameServer)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_rate[0] > 0 && g_rate[1] > 0) {
    std::printf(
        "\n%zu clients entering, chatting and leaving: rounds per second, game server / plain "
        "epoll echo: %.2f (%.1f / %.1f)\n",
        kPeers, g_rate[1] / g_rate[0], g_rate[1], g_rate[0]);
  }
  return 0;
}
