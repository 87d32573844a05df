// Whole deals on the stand-in game server. Over loopback: 200 tables of four automatic clients
// (each plays its chair from the table state, as the tests' deal player does) served by the
// game server's one thread, driven by one client thread; it reports deals per second and the
// p50/p99 round trip of the clients' requests, against the same request sizes sent as sealed
// frames to a plain echo (the network's unavoidable cost). Without the network: whole deals of
// the server's table deal with four automatic chairs against the rules library's own deal
// driver, run in turn (counter "ratio").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/net_sealed_pingpong.h"
#include "bench/paired_timing.h"
#include "rules/vemo/deal_driver.h"
#include "standin/server/game_server.h"
#include "standin/server/table_deal.h"
#include "standin/server/tests/support/deal_player.h"

namespace {

constexpr int kTables = 200;
const uint8_t kKey[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

struct Percentiles {
  double p50 = 0, p99 = 0;
};
Percentiles g_server, g_echo;
double g_deals_per_second = 0;

Percentiles Of(std::vector<int64_t>& ns) {
  if (ns.empty()) return {};
  std::sort(ns.begin(), ns.end());
  return {ns[ns.size() / 2] / 1000.0, ns[ns.size() * 99 / 100] / 1000.0};
}

// Every client's move (its table-state ask and its request) timed, round after round, until
// each table has its result.
void BM_DealsOverLoopback(benchmark::State& state) {
  vemo_server::ServerConfig config;
  config.key.assign(std::begin(kKey), std::end(kKey));
  config.roomIds = {1};
  config.tablesPerRoom = kTables;
  config.seed = 1;
  vemo_server::CGameServer server(config);
  if (!server.Start()) return state.SkipWithError("server did not start");
  std::vector<std::unique_ptr<server_test::TestClient>> clients;
  for (int i = 0; i < kTables * 4; ++i) {
    clients.push_back(std::make_unique<server_test::TestClient>(
        server.GetPort(), kKey, server_test::Who{1000 + i, 1, i / 4, i % 4}));
    if (!clients.back()->connected() || clients.back()->Enter().code != 210200) {
      return state.SkipWithError("a client did not enter");
    }
  }
  std::vector<int64_t> trips;
  int64_t deals = 0, ns = 0;
  for (auto _ : state) {
    const int64_t start = benchpair::NowNs();
    for (auto& c : clients) c->Tell(201160, c->Head(16));
    std::vector<bool> over(clients.size(), false);
    size_t done = 0;
    for (int round = 0; round < 5000 && done < clients.size(); ++round) {
      for (size_t i = 0; i < clients.size(); ++i) {
        if (over[i]) continue;
        server_test::DealPlayer player(*clients[i]);
        const int64_t t0 = benchpair::NowNs();
        if (player.Act() != 0) trips.push_back(benchpair::NowNs() - t0);
        if (clients[i]->WaitFor(211080, 0)) over[i] = true, ++done;
      }
    }
    if (done < clients.size()) return state.SkipWithError("a deal did not end");
    ns += benchpair::NowNs() - start;
    deals += kTables;
  }
  g_server = Of(trips);
  g_deals_per_second = ns > 0 ? deals * 1e9 / ns : 0;
  state.counters["deals_per_s"] = g_deals_per_second;
  state.counters["p50_us"] = g_server.p50;
  state.counters["p99_us"] = g_server.p99;
}
BENCHMARK(BM_DealsOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The baseline of one move: what a client's move sends and receives (the table-state ask of 32
// bytes, its 8108-byte answer, a play of 116 bytes) as sealed frames to an echo.
void BM_SealedEcho(benchmark::State& state) {
  SealedPingPong link;
  std::vector<uint8_t> ask(32), stateBytes(8108), play(116);
  std::vector<int64_t> trips;
  for (auto _ : state) {
    const int64_t t0 = benchpair::NowNs();
    for (const auto* bytes : {&ask, &stateBytes, &play}) {
      if (!link.RoundTrip(bytes->data(), bytes->size())) return state.SkipWithError("echo");
    }
    trips.push_back(benchpair::NowNs() - t0);
  }
  g_echo = Of(trips);
  state.counters["p50_us"] = g_echo.p50;
  state.counters["p99_us"] = g_echo.p99;
}
BENCHMARK(BM_SealedEcho)->Unit(benchmark::kMicrosecond)->Iterations(20000)->UseRealTime();

class NullSink : public vemo_server::IDealSink {
 public:
  void Send(uint32_t /*code*/, const BodyFor& build) override {
    for (int chair = 0; chair < 4; ++chair) benchmark::DoNotOptimize(build(chair, false).size());
  }
};

// The server's deal with every chair automatic, against the deal driver on the same seed.
void BM_TableDealVsDealDriver(benchmark::State& state) {
  CVemoRules rules(kServerRuleOptions);
  rules.SetShuffleSeed(1);
  SeatPlayers(rules, 1, 1000);
  NullSink sink;
  vemo_server::CTableDeal deal(rules, sink);
  CVemoDealDriver driver(1);
  bool ok = true;
  benchpair::RunPaired(
      state,
      [&] {
        ok &= deal.Start();
        for (int moves = 0; ok && moves < 1000 && !deal.Over(); ++moves) {
          const uint32_t actors = deal.Actors();
          int chair = 0;
          while (chair < 4 && !(actors & (1u << chair))) ++chair;
          ok &= deal.ActFor(chair);
        }
        ok &= deal.Over();
      },
      [&] {
        DealSummary summary;
        ok &= driver.PlayDeal(&summary);
      },
      "table_deal", "deal_driver");
  if (!ok) state.SkipWithError("a deal failed");
}
BENCHMARK(BM_TableDealVsDealDriver)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_server.p50 > 0 && g_echo.p50 > 0) {
    std::printf(
        "\n%d tables of four clients: %.1f deals per second; a move p50 %.0f us, p99 %.0f us "
        "per move, against a sealed echo's p50 %.0f us, p99 %.0f us (p50 ratio %.2f)\n",
        kTables, g_deals_per_second, g_server.p50, g_server.p99, g_echo.p50, g_echo.p99,
        g_server.p50 / g_echo.p50);
  }
  return 0;
}
