// Request round trip over loopback from a client connection to a server connection and to the
// event-loop server (greeting, fragments with CRC-32, AES layer, response matched by id),
// against a raw TCP ping-pong of the same payload sizes in the same run. Each benchmark reports
// the p50 and p99 of its round trips in microseconds; the run ends with the ratios of both to
// the raw baseline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "net/conn/ksl_connection.h"
#include "net/conn/ksl_listener.h"
#include "net/conn/ksl_server.h"
#include "net/conn/ksl_socket.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "platform/random/random.h"
#include "platform/time/chrono.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Percentiles {
  double p50_us = 0;
  double p99_us = 0;
};

// Last measured percentiles per benchmark kind and payload size.
std::map<std::pair<int, size_t>, Percentiles>& Results() {
  static std::map<std::pair<int, size_t>, Percentiles> results;
  return results;
}
enum Kind { kRaw = 0, kConnection = 1, kServer = 2 };

Percentiles Measure(std::vector<double>& samples_us) {
  Percentiles p;
  if (samples_us.empty()) return p;
  std::sort(samples_us.begin(), samples_us.end());
  p.p50_us = samples_us[samples_us.size() / 2];
  p.p99_us = samples_us[std::min(samples_us.size() - 1, samples_us.size() * 99 / 100)];
  return p;
}

void Report(benchmark::State& state, Kind kind, size_t size, std::vector<double>& samples) {
  Percentiles p = Measure(samples);
  state.counters["p50_us"] = p.p50_us;
  state.counters["p99_us"] = p.p99_us;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * 2));
  Results()[{kind, size}] = p;
}

// ---- Raw TCP ping-pong -------------------------------------------------------------------

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool ReadAll(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t r = ::recv(fd, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

void MakeBlocking(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// An echo server on its own thread and a connected client socket.
class RawPair {
 public:
  RawPair() {
    listener_.Listen("127.0.0.1", 0);
    client_ = KslCreateSocket();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(listener_.GetPort());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    KslConnectWithin(client_, addr, 5000, -1);
    server_ = listener_.Accept(5000);
    MakeBlocking(client_);
    MakeBlocking(server_.get());
    echo_ = std::thread([fd = server_.get()] {
      std::vector<uint8_t> buffer(1 << 16);
      for (;;) {
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0 || !WriteAll(fd, buffer.data(), static_cast<size_t>(n))) return;
      }
    });
  }
  ~RawPair() {
    ::shutdown(client_, SHUT_RDWR);
    echo_.join();
    ::close(client_);
  }
  int client() const { return client_; }

 private:
  CKslListener listener_;
  SocketHandle server_;
  int client_ = -1;
  std::thread echo_;
};

void BM_RawPingPong(benchmark::State& state) {
  static RawPair pair;
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> out(size, 0x5A), in(size);
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!WriteAll(pair.client(), out.data(), size) || !ReadAll(pair.client(), in.data(), size)) {
      state.SkipWithError("raw ping-pong failed");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Report(state, kRaw, size, samples);
}

// ---- Connection round trip ---------------------------------------------------------------

// Answers every request at once from its worker with a reply of the request's size.
class EchoServerConnection : public CKslConnection {
 public:
  using CKslConnection::CKslConnection;

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (!message || message->envelope.response_expected == 0) return 0;
    message->record.head.code = 10;
    return SendResponse(message->envelope.message_id, message->record);
  }
};

class ConnectionPair {
 public:
  ConnectionPair()
      : key_(MakeKey()),
        client_(key_, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT),
        server_(key_, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {
    listener_.Listen("127.0.0.1", 0);
    ok_ = client_.Connect("127.0.0.1", listener_.GetPort(), 5, plat::kNoWindow, 0,
                          KSL_FIRST_DATA_GREETING, KSL_GREETING_TEXT, KSL_GREETING_LENGTH, 0) &&
          server_.Attach(listener_.Accept(5000), plat::kNoWindow, 0, KSL_FIRST_DATA_EXPECT_GREETING,
                         KSL_GREETING_TEXT, KSL_GREETING_LENGTH, 5000);
  }
  bool ok() const { return ok_; }
  CKslConnection& client() { return client_; }

 private:
  static std::vector<uint8_t> MakeKey() {
    std::vector<uint8_t> key(16);
    plat::RandomBytes(key.data(), key.size());
    return key;
  }

  std::vector<uint8_t> key_;
  CKslListener listener_;
  CKslConnection client_;
  EchoServerConnection server_;
  bool ok_ = false;
};

void BM_ConnectionRoundTrip(benchmark::State& state) {
  static ConnectionPair pair;
  if (!pair.ok()) {
    state.SkipWithError("connection pair did not open");
    return;
  }
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> payload(size, 0x5A);
  MessageRecord request = KslMakeMessageRecord(200001, payload.data(), payload.size());
  MessageEnvelope envelope{};
  envelope.response_expected = 1;
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    MessageRecord reply;
    int timed_out = 0;
    const auto start = Clock::now();
    if (!pair.client().SendRequest(envelope, request, &reply, &timed_out, 5000) ||
        reply.length != static_cast<int32_t>(size)) {
      state.SkipWithError("round trip failed");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Report(state, kConnection, size, samples);
}

// ---- Round trip through the event-loop server --------------------------------------------

class EchoServer : public CKslServer {
 public:
  using CKslServer::CKslServer;
  ~EchoServer() override { Stop(); }  // before the override it calls is gone

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (!message || message->envelope.response_expected == 0) return 0;
    message->record.head.code = 10;
    return SendResponse(message->envelope.token, message->envelope.message_id, message->record);
  }
};

class ServerPair {
 public:
  ServerPair()
      : key_(16, 7),
        client_(key_, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT),
        server_(key_, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {
    ok_ =
        server_.Start("127.0.0.1", 0, plat::kNoWindow, 0, KSL_GREETING_TEXT, KSL_GREETING_LENGTH) &&
        client_.Connect("127.0.0.1", server_.GetPort(), 5, plat::kNoWindow, 0,
                        KSL_FIRST_DATA_GREETING, KSL_GREETING_TEXT, KSL_GREETING_LENGTH, 0);
  }
  bool ok() const { return ok_; }
  CKslConnection& client() { return client_; }

 private:
  std::vector<uint8_t> key_;
  CKslConnection client_;
  EchoServer server_;
  bool ok_ = false;
};

void BM_ServerRoundTrip(benchmark::State& state) {
  static ServerPair pair;
  if (!pair.ok()) {
    state.SkipWithError("server pair did not open");
    return;
  }
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> payload(size, 0x5A);
  MessageRecord request = KslMakeMessageRecord(200001, payload.data(), payload.size());
  MessageEnvelope envelope{};
  envelope.response_expected = 1;
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    MessageRecord reply;
    int timed_out = 0;
    const auto start = Clock::now();
    if (!pair.client().SendRequest(envelope, request, &reply, &timed_out, 5000) ||
        reply.length != static_cast<int32_t>(size)) {
      state.SkipWithError("round trip failed");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Report(state, kServer, size, samples);
}

constexpr int64_t kSizes[] = {64, 1024, 8 * 1024, 64 * 1024};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t size : kSizes) b->Arg(size);
}

BENCHMARK(BM_RawPingPong)->Apply(Sizes)->MinTime(0.5);
BENCHMARK(BM_ConnectionRoundTrip)->Apply(Sizes)->MinTime(0.5);
BENCHMARK(BM_ServerRoundTrip)->Apply(Sizes)->MinTime(0.5);

void PrintRatios(Kind kind, const char* title) {
  std::printf("\nround trip, %s / raw ping-pong:\n", title);
  for (int64_t s : kSizes) {
    const size_t size = static_cast<size_t>(s);
    auto raw = Results().find({kRaw, size});
    auto conn = Results().find({kind, size});
    if (raw == Results().end() || conn == Results().end() || raw->second.p50_us <= 0 ||
        raw->second.p99_us <= 0) {
      continue;
    }
    std::printf("  %6zu bytes: p50 %.2fx (%.1f / %.1f us), p99 %.2fx (%.1f / %.1f us)\n", size,
                conn->second.p50_us / raw->second.p50_us, conn->second.p50_us, raw->second.p50_us,
                conn->second.p99_us / raw->second.p99_us, conn->second.p99_us, raw->second.p99_us);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios(kConnection, "connection to a server connection");
  PrintRatios(kServer, "connection to the event-loop server");
  return 0;
}
