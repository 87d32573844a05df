// Post-to-dispatch latency of the message core between two threads (ping-pong: each ping is
// posted with its send time and timed where it is dispatched), against the same hand-over
// done with a bare mutex and condition variable. Reports p50 and p99 in microseconds, and the
// message core's p50/p99 as multiples of the baseline's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>  // std::chrono clocks
#include <mutex>
#include <thread>
#include <vector>

#include "platform/msg/message_core.h"

namespace {

constexpr plat::UINT kPing = plat::WM_USER + 1;
constexpr plat::UINT kPong = plat::WM_USER + 2;

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

struct Percentiles {
  double p50 = 0;
  double p99 = 0;
};

Percentiles Summarise(std::vector<int64_t>& ns) {
  if (ns.empty()) return {};
  std::sort(ns.begin(), ns.end());
  auto at = [&](double q) { return ns[static_cast<size_t>(q * (ns.size() - 1))] / 1000.0; };
  return {at(0.50), at(0.99)};
}

Percentiles g_baseline;

void Report(benchmark::State& state, std::vector<int64_t>& latencies, Percentiles* keep) {
  const Percentiles p = Summarise(latencies);
  state.counters["p50_us"] = p.p50;
  state.counters["p99_us"] = p.p99;
  if (keep) *keep = p;
  if (!keep && g_baseline.p50 > 0) {
    state.counters["p50_x_baseline"] = p.p50 / g_baseline.p50;
    state.counters["p99_x_baseline"] = p.p99 / g_baseline.p99;
  }
}

// Baseline: one flag handed over under a mutex with a condition variable each way.
void BM_ConditionVariablePingPong(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable cv;
  int64_t ping_stamp = 0;
  bool ping = false, pong = false, stop = false;
  std::vector<int64_t> latencies;
  std::thread peer([&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      cv.wait(lock, [&] { return ping || stop; });
      if (stop) return;
      latencies.push_back(NowNs() - ping_stamp);
      ping = false;
      pong = true;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(mutex);
    ping_stamp = NowNs();
    ping = true;
    cv.notify_all();
    cv.wait(lock, [&] { return pong; });
    pong = false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
    cv.notify_all();
  }
  peer.join();
  Report(state, latencies, &g_baseline);
}

// The message core: a posted ping to a window of the peer thread, answered by a thread
// message back to the poster's GetMessage loop.
void BM_MessageCorePingPong(benchmark::State& state) {
  const plat::ThreadId me = plat::GetCurrentThreadId();
  plat::MSG msg;
  plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);  // our queue exists
  std::vector<int64_t> latencies;
  std::mutex ready_mutex;
  std::condition_variable ready_cv;
  plat::HWND peer_window = plat::kNoWindow;
  plat::ThreadId peer_thread = 0;
  std::thread peer([&] {
    plat::HWND hwnd = plat::CreateWindow([&](plat::MSG& m) -> plat::LRESULT {
      if (m.message == kPing) {
        latencies.push_back(NowNs() - m.lParam);
        plat::PostThreadMessage(me, kPong, 0, 0);
      }
      return 0;
    });
    {
      std::lock_guard<std::mutex> lock(ready_mutex);
      peer_window = hwnd;
      peer_thread = plat::GetCurrentThreadId();
    }
    ready_cv.notify_all();
    plat::MSG m;
    while (plat::GetMessage(&m, plat::kNoWindow, 0, 0) > 0) plat::DispatchMessage(m);
  });
  {
    std::unique_lock<std::mutex> lock(ready_mutex);
    ready_cv.wait(lock, [&] { return peer_window != plat::kNoWindow; });
  }
  for (auto _ : state) {
    plat::PostMessage(peer_window, kPing, 0, static_cast<plat::LPARAM>(NowNs()));
    while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0 && msg.message != kPong) {
    }
  }
  plat::PostThreadMessage(peer_thread, plat::WM_QUIT, 0, 0);
  peer.join();
  Report(state, latencies, nullptr);
}

BENCHMARK(BM_ConditionVariablePingPong)->UseRealTime()->Iterations(20000);
BENCHMARK(BM_MessageCorePingPong)->UseRealTime()->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
