// Request round trip over loopback from a client connection to a server connection and to the
// event-loop server (greeting, fragments with CRC-32, AES layer, response matched by id),
// against two baselines: a raw TCP ping-pong of the same payload sizes, and raw TCP with the
// same AES, CRC and thread hand-offs. Each single benchmark reports the p50 and p99 of its round
// trips in microseconds; the paired one interleaves them and ends the run with the median
// ratios of the two connections to the baselines. Beside the sealed baseline, a second one that
// also receives in pieces sized as the connection sizes them and checks one crc32 per
// fragment's bytes, as the fragment protocol has the connection do, tells what of the gap that
// part fixes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench/net_loopback_echo.h"
#include "bench/net_raw_socket.h"
#include "bench/net_sealed_pingpong.h"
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

// Sorts the caller's vector in place and picks by index: 200 samples give elements 100 and 198. No
// samples give zeros.
Percentiles Measure(std::vector<double>& samples_us) {
  Percentiles p;
  if (samples_us.empty()) return p;
  std::sort(samples_us.begin(), samples_us.end());
  p.p50_us = samples_us[samples_us.size() / 2];
  p.p99_us = samples_us[std::min(samples_us.size() - 1, samples_us.size() * 99 / 100)];
  return p;
}

void Report(benchmark::State& state, size_t size, std::vector<double>& samples) {
  Percentiles p = Measure(samples);
  state.counters["p50_us"] = p.p50_us;
  state.counters["p99_us"] = p.p99_us;
  // The factor 2 counts the payload once on its way out and once on its way back.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * 2));
}

// ---- Raw TCP ping-pong -------------------------------------------------------------------

// An echo server on its own thread and a connected client socket.
class RawPair {
 public:
  RawPair() {
    listener_.Listen("127.0.0.1", 0);
    // Connecting before Accept on the same thread works because the kernel completes the handshake
    // through the listen backlog.
    client_ = bench_loopback::ConnectLoopback(listener_.GetPort());
    server_ = listener_.Accept(5000);
    // Both ends must block, since WriteAll and ReadAll take a would-block result for a failure and
    // the echo thread would end on it.
    MakeBlocking(client_);
    MakeBlocking(server_.get());
    echo_ = std::thread([fd = server_.get()] {
      std::vector<uint8_t> buffer(1 << 16);
      for (;;) {
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        // Sends back whatever piece arrived, without regard to message boundaries; the client's
        // ReadAll counts the bytes until its message is whole.
        if (n <= 0 || !WriteAll(fd, buffer.data(), static_cast<size_t>(n))) return;
      }
    });
  }
  // The shutdown makes the echo thread's recv return 0, which ends its loop. Joining first would
  // wait forever, as nothing else stops that thread.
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

// Built on the first call and kept until the program exits, so all sizes and the paired benchmark
// share one connection and one echo thread. The accessors for the other pairs work the same way.
RawPair& Raw() {
  static RawPair pair;
  return pair;
}

// Writes the whole message before reading any of it back, so the part echoed meanwhile has to fit
// in the socket buffers. With sizes far beyond them both sides could block in send.
bool RawRoundTrip(const uint8_t* out, uint8_t* in, size_t size) {
  return WriteAll(Raw().client(), out, size) && ReadAll(Raw().client(), in, size);
}

void BM_RawPingPong(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> out(size, 0x5A), in(size);
  std::vector<double> samples;
  // Room for 65536 samples up front keeps the vector from reallocating inside the benchmark loop
  // until that many are taken.
  samples.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!RawRoundTrip(out.data(), in.data(), size)) {
      state.SkipWithError("raw ping-pong failed");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Report(state, size, samples);
}

// ---- Raw TCP with the connection's AES, CRC and thread hand-offs ------------------------

SealedPingPong& Sealed() {
  static SealedPingPong sealed;
  return sealed;
}

void BM_SealedPingPong(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> out(size, 0x5A);
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!Sealed().RoundTrip(out.data(), size)) {
      state.SkipWithError("sealed ping-pong failed");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Report(state, size, samples);
}

// ---- Connection round trip ---------------------------------------------------------------

// Answers every request at once from its worker with a reply of the request's size.
class EchoServerConnection : public CKslConnection {
 public:
  using CKslConnection::CKslConnection;

 protected:
  // Returning the received record with only its code changed keeps the payload length, which the
  // client compares with its request. The message id must be the request's own, as the waiting
  // SendRequest is matched by it. Messages that expect no response are dropped with 0.
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (!message || message->envelope.response_expected == 0) return 0;
    message->record.head.code = 10;
    return SendResponse(message->envelope.message_id, message->record);
  }
};

class ConnectionPair {
 public:
  // key_ is declared before the two connections because both are initialized from it. Connect has
  // to finish before Attach accepts, all on this thread, so the client cannot wait there for an
  // answer from the server. If Connect fails, the && skips Accept and its wait.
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
  // Static because it runs in the initializer list, before the members exist. 16 bytes are the 128
  // bits passed to both connections.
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

ConnectionPair& Connections() {
  static ConnectionPair pair;
  return pair;
}

// Request/reply round trips of state.range(0) bytes on a connected client, with their
// percentiles.
void TimeRoundTrips(benchmark::State& state, bool ok, const char* failed_open,
                    CKslConnection& client) {
  if (!ok) {
    state.SkipWithError(failed_open);
    return;
  }
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> payload(size, 0x5A);
  // Built once outside the loop, so filling the record is not part of any sample.
  MessageRecord request = KslMakeMessageRecord(200001, payload.data(), payload.size());
  MessageEnvelope envelope{};
  envelope.response_expected = 1;
  std::vector<double> samples;
  samples.reserve(1 << 16);
  // The client outlives this run and its count goes on across sizes, so only the difference
  // belongs to this one. The division below uses at least 1 iteration to avoid dividing by zero.
  const uint64_t reads_before = client.GetReadEvents();
  for (auto _ : state) {
    // Declared before the clock starts and destroyed after the sample is taken, so neither end of
    // its life is timed.
    MessageRecord reply;
    int timed_out = 0;
    const auto start = Clock::now();
    // A reply of another length fails the run as well, since its time would not stand for this
    // payload size.
    if (!client.SendRequest(envelope, request, &reply, &timed_out, 5000) ||
        reply.length != static_cast<int32_t>(size)) {
      state.SkipWithError("round trip failed");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Report(state, size, samples);
  // How often the client's worker woke to read, per reply.
  state.counters["wakes"] = static_cast<double>(client.GetReadEvents() - reads_before) /
                            static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_ConnectionRoundTrip(benchmark::State& state) {
  ConnectionPair& pair = Connections();
  TimeRoundTrips(state, pair.ok(), "connection pair did not open", pair.client());
}

// ---- Round trip through the event-loop server --------------------------------------------

class EchoServer : public CKslServer {
 public:
  using CKslServer::CKslServer;
  ~EchoServer() override { Stop(); }  // before the override it calls is gone

 protected:
  // Same reply as EchoServerConnection gives, but the server also needs the envelope's token
  // beside the message id, so both must come from the request being answered.
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (!message || message->envelope.response_expected == 0) return 0;
    message->record.head.code = 10;
    return SendResponse(message->envelope.token, message->envelope.message_id, message->record);
  }
};

class ServerPair {
 public:
  // The server starts first: it is given port 0, so the system picks the port and GetPort can tell
  // the client only afterwards. The parentheses in key_(16, 7) make 16 bytes of value 7; braces
  // would make a vector of the two values.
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

ServerPair& Servers() {
  static ServerPair pair;
  return pair;
}

void BM_ServerRoundTrip(benchmark::State& state) {
  ServerPair& pair = Servers();
  TimeRoundTrips(state, pair.ok(), "server pair did not open", pair.client());
}

constexpr int64_t kSizes[] = {64, 1024, 8 * 1024, 64 * 1024};

// Gives each benchmark the same sizes, so that their results can be compared size by size.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t size : kSizes) b->Arg(size);
}

BENCHMARK(BM_RawPingPong)->Apply(Sizes)->MinTime(0.5);
BENCHMARK(BM_SealedPingPong)->Apply(Sizes)->MinTime(0.5);
BENCHMARK(BM_ConnectionRoundTrip)->Apply(Sizes)->MinTime(0.5);
BENCHMARK(BM_ServerRoundTrip)->Apply(Sizes)->MinTime(0.5);

// ---- Paired repetitions -------------------------------------------------------------------

// Each repetition times a block of round trips of every subject in turn, the order rotated, and
// yields one ratio per subject and baseline; the medians over the repetitions are reported.
constexpr int kRepetitions = 41;
// With 41 repetitions and 5 subjects this makes 41 * 40 * 5 = 8200 round trips per size. Timing a
// block rather than one trip evens out single slow ones.
constexpr int kBlock = 40;

// Each value is the subject's time over the baseline's, so 1.5 means half as much time again. The
// order of the fields matters: BM_PairedRoundTrip fills them by position.
struct PairedRatios {
  double conn_sealed = 0, conn_raw = 0, server_sealed = 0, server_raw = 0;
  double conn_framed = 0, server_framed = 0;
};
// Filled while the benchmarks run and read by PrintPaired after them. The map's ordering prints
// the sizes from small to large.
std::map<size_t, PairedRatios>& Paired() {
  static std::map<size_t, PairedRatios> paired;
  return paired;
}

// Takes a copy, so the caller's order survives the sort. For 41 values it returns element 20, with
// 20 on either side; an empty vector gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PairedRoundTrip(benchmark::State& state) {
  SealedPingPong& sealed = Sealed();
  // Static, so the sizes share one instance, and built here, ahead of the timed blocks.
  static SealedPingPong framed({KSL_READ_SIZE, KSL_MAX_FRAGMENT + KSL_FRAG_OVERHEAD});
  // These calls also open both pairs on first use, which keeps the greeting and thread start out
  // of the timings.
  if (!Connections().ok() || !Servers().ok()) {
    state.SkipWithError("pairs did not open");
    return;
  }
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> out(size, 0x5A), in(size);
  const MessageRecord request = KslMakeMessageRecord(200001, out.data(), out.size());
  MessageEnvelope envelope{};
  envelope.response_expected = 1;
  auto request_through = [&](CKslConnection& client) {
    MessageRecord reply;
    int timed_out = 0;
    return client.SendRequest(envelope, request, &reply, &timed_out, 5000) &&
           reply.length == static_cast<int32_t>(size);
  };
  // The positions are the indexes used in seconds[] below: 0 raw, 1 sealed, 2 connection, 3
  // server, 4 framed. Adding or moving a subject means changing kSubjects and the ratio lines too.
  const std::function<bool()> subjects[] = {
      [&] { return RawRoundTrip(out.data(), in.data(), size); },
      [&] { return sealed.RoundTrip(out.data(), size); },
      [&] { return request_through(Connections().client()); },
      [&] { return request_through(Servers().client()); },
      [&] { return framed.RoundTrip(out.data(), size); },
  };
  constexpr int kSubjects = 5;
  std::vector<double> ratios[6];
  for (auto _ : state) {
    for (int rep = 0; rep < kRepetitions; ++rep) {
      double seconds[kSubjects] = {};
      for (int k = 0; k < kSubjects; ++k) {
        // Repetition 0 runs 0 1 2 3 4, repetition 1 runs 1 2 3 4 0, and so on, so over five
        // repetitions each subject takes each place once. The time is stored under the subject,
        // not the place.
        const int which = (rep + k) % kSubjects;
        const auto start = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
          if (!subjects[which]()) {
            state.SkipWithError("round trip failed");
            // Leaves before Paired() gets an entry, so a failed size adds no row to the final
            // table from partial data.
            return;
          }
        }
        seconds[which] = std::chrono::duration<double>(Clock::now() - start).count();
      }
      // Dividing times from the same repetition cancels slowdowns that hit both subjects: 2.4 ms
      // against 1.6 ms gives 1.5, and still does if both double.
      ratios[0].push_back(seconds[2] / seconds[1]);
      ratios[1].push_back(seconds[2] / seconds[0]);
      ratios[2].push_back(seconds[3] / seconds[1]);
      ratios[3].push_back(seconds[3] / seconds[0]);
      ratios[4].push_back(seconds[2] / seconds[4]);
      ratios[5].push_back(seconds[3] / seconds[4]);
    }
  }
  PairedRatios& p = Paired()[size];
  // Positional: ratios[0] to ratios[5] must stay in the order of the fields of PairedRatios.
  p = {Median(ratios[0]), Median(ratios[1]), Median(ratios[2]),
       Median(ratios[3]), Median(ratios[4]), Median(ratios[5])};
  state.counters["conn/sealed"] = p.conn_sealed;
  state.counters["conn/raw"] = p.conn_raw;
  state.counters["server/sealed"] = p.server_sealed;
  state.counters["server/raw"] = p.server_raw;
  state.counters["conn/framed"] = p.conn_framed;
  state.counters["server/framed"] = p.server_framed;
}

// One iteration, because the benchmark does its own repetitions inside the loop.
BENCHMARK(BM_PairedRoundTrip)->Apply(Sizes)->Iterations(1);

void PrintPaired() {
  std::printf(
      "\nround trip, median ratio over %d paired repetitions of %d round trips\n"
      "(sealed: raw TCP with the same AES, CRC and thread hand-offs; framed: the same in\n"
      "receives of %u bytes plus the rest of a fragment begun, with a crc32 per fragment's\n"
      "bytes):\n",
      kRepetitions, kBlock, KSL_READ_SIZE);
  // Holds only the sizes that completed; if a filter leaves the paired benchmark out, no rows
  // follow the heading.
  for (const auto& [size, p] : Paired()) {
    std::printf(
        "  %6zu bytes: connection %.2fx sealed, %.2fx framed, %.2fx raw; event-loop server "
        "%.2fx sealed, %.2fx framed, %.2fx raw\n",
        size, p.conn_sealed, p.conn_framed, p.conn_raw, p.server_sealed, p.server_framed,
        p.server_raw);
  }
}

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the paired table can be printed after the
// library's own report. Initialize removes the flags it knows, and whatever is left over ends the
// program with 1.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintPaired();
  return 0;
}
