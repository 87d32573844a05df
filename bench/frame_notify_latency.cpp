// A notification's way from the server's send to its handler on the UI thread: the
// connection's worker, the communication thread and the main window (on the null backend),
// with the window idle and while its engine draws a frame every 5 ms; against a two-hop
// eventfd ping-pong across three threads. The counters give each one's p50 and p99 in
// microseconds and the ratios.
#include <benchmark/benchmark.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/paired_timing.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/notify/notify_handler.h"
#include "net/conn/ksl_server.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "platform/msg/message_core.h"
#include "platform/random/random.h"
#include "platform/window/display_info.h"

namespace {

// Each sample sends one timestamp through the client's whole receiving path and waits for it on
// the benchmark's own thread, which doubles as the UI thread. The client must say hello first,
// because PushServer learns from that message the token it pushes to. Push then sends the clock's
// reading, the benchmark dispatches messages until LatencyHandler has counted the notice, and the
// handler's own reading gives the latency. EventfdRelay supplies a baseline trip after each
// sample, and Percentile condenses both series at the end.
constexpr int kKeyBits = 128;
constexpr uint32_t kHello = 200001;
constexpr uint32_t kNotice = 229600;
constexpr int kSamples = 2000;

// Remembers the token of the client that said hello, and answers it.
class PushServer : public CKslServer {
 public:
  using CKslServer::CKslServer;
  // Stopped here, while the object is still a PushServer: by the base's destructor the
  // DeliverMessage override and client_ are gone.
  ~PushServer() override { Stop(); }
  uint32_t Client() const { return client_.load(); }
  // A notification carrying the time it was sent.
  bool Push() {
    MessageEnvelope envelope{};
    // No answer is asked for; reply and timed_out only fill the parameter list and are not read.
    envelope.response_expected = 0;
    const int64_t now = benchpair::NowNs();
    MessageRecord reply;
    int timed_out = 0;
    return SendRequest(Client(), envelope, KslMakeMessageRecord(kNotice, &now, sizeof now), &reply,
                       &timed_out, 0) != 0;
  }

 protected:
  int DeliverMessage(std::unique_ptr<KslMessage> message) override {
    if (!message || message->record.Code() != kHello) return 0;
    // Stored before the response is sent, so a client that has its answer knows Push already has a
    // token to send to.
    client_ = message->envelope.token;
    return SendResponse(message->envelope.token, message->envelope.message_id,
                        KslMakeMessageRecord(0));
  }

 private:
  std::atomic<uint32_t> client_{0};
};

class LatencyHandler : public CNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override {
    // The length check guards the copy below. Anything else leaves received unchanged, so the
    // benchmark's loop goes on waiting.
    if (code == kNotice && length == sizeof(int64_t)) {
      int64_t sent;
      std::memcpy(&sent, data, sizeof sent);
      // Sender and handler share one process and one clock, so the difference needs no correction.
      latency_ns = benchpair::NowNs() - sent;
      ++received;
    }
    return 0;
  }
  int64_t latency_ns = 0;
  int received = 0;
};

class BenchApp : public CPlatformApp {
 public:
  BenchApp() : CPlatformApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return 4; }
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  CGameConnection* GetConnection() override { return &connection; }

  LatencyHandler handler;
  CGameConnection connection;
};

std::vector<uint8_t> RandomKey() {
  // 16 bytes are the 128 bits of kKeyBits; the two must change together.
  std::vector<uint8_t> key(16);
  plat::RandomBytes(key.data(), key.size());
  return key;
}

// Takes the sample at the rounded-down rank and turns nanoseconds into microseconds. With 2000
// samples, 0.5 gives index 999 (from 999.5) and 0.99 gives 1979 (from 1979.01). The samples must
// not be empty, since size() - 1 would wrap; the sort works on a copy.
double Percentile(std::vector<int64_t> samples, double p) {
  std::sort(samples.begin(), samples.end());
  return static_cast<double>(samples[static_cast<size_t>(p * (samples.size() - 1))]) / 1000.0;
}

// Three threads: a write to the first eventfd wakes the second thread, whose write to the
// second wakes the third; the third hands back the time it woke.
class EventfdRelay {
 public:
  EventfdRelay() {
    for (int& fd : fds_) fd = eventfd(0, EFD_CLOEXEC);
    middle_ = std::thread([this] { Relay(fds_[0], fds_[1]); });
    last_ = std::thread([this] { Relay(fds_[1], fds_[2]); });
  }
  ~EventfdRelay() {
    stop_ = true;
    Signal(fds_[0]);
    Wait(fds_[2]);
    middle_.join();
    last_.join();
    for (int fd : fds_) close(fd);
  }
  // The trip ends at the time the last thread stamped, not when this thread wakes, so the signal
  // back to the caller is not counted.
  int64_t OneTrip() {
    const int64_t start = benchpair::NowNs();
    Signal(fds_[0]);
    Wait(fds_[2]);
    return woke_.load() - start;
  }

 private:
  static void Signal(int fd) {
    // An eventfd takes and returns 8-byte integers; a read blocks while the counter is 0 and
    // otherwise resets it.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
  }
  static void Wait(int fd) {
    uint64_t value;
    [[maybe_unused]] ssize_t n = read(fd, &value, sizeof value);
  }
  void Relay(int in, int out) {
    for (;;) {
      Wait(in);
      // Only the last thread writes to fds_[2]. It stamps the time before signalling, so OneTrip
      // reads the stamp of its own trip.
      if (out == fds_[2]) woke_ = benchpair::NowNs();
      Signal(out);
      if (stop_) return;
    }
  }

  int fds_[3] = {-1, -1, -1};
  std::atomic<int64_t> woke_{0};
  std::atomic<bool> stop_{false};
  std::thread middle_, last_;
};

void BM_NotificationLatency(benchmark::State& state) {
  const bool drawing = state.range(0) != 0;
  // The process id keeps runs at the same time from sharing a link folder.
  const std::filesystem::path links =
      std::filesystem::temp_directory_path() / ("vemo-bench-links-" + std::to_string(getpid()));
  setenv("VEMO_WINDOW", "null", 1);
  setenv("VEMO_LINK_DIR", links.c_str(), 1);
  plat::SetDisplayInfoForTesting(plat::kFixedDisplay);
  const std::vector<uint8_t> key = RandomKey();
  PushServer server(key, kKeyBits, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT);
  // Port 0 lets the system choose a free one; the client asks for it with GetPort() below.
  bool ok =
      server.Start("127.0.0.1", 0, plat::kNoWindow, 0, KSL_GREETING_TEXT, KSL_GREETING_LENGTH) != 0;
  {
    // This block ends the application's life before the server is stopped and the link folder
    // removed.
    BenchApp app;
    app.SetRunMode(RUN_MODE_OFFLINE);  // no launch record: the connection is made here
    int error = 0;
    ok = ok && app.StartCommThread() && app.CreateMainFrame() &&
         app.connection.SetCodecParams(key, kKeyBits, KSL_CODEC_AES, 0);
    if (ok) {
      // Set before Connect, so the connection knows where to send notifications from its start;
      // the id is there only after StartCommThread.
      app.connection.SetNotifyThread(app.GetCommThreadId());
      ok = app.connection.Connect("", "127.0.0.1", server.GetPort(), &error);
    }
    std::string text;
    int32_t length = 0;
    uint32_t reply_code = 0;
    ReplyData reply;
    // The hello carries no data. Its answer shows that the server has handled it, and the token
    // check confirms that Push has a target.
    ok = ok && app.connection.SendRequest(text, kHello, length, nullptr, reply_code, reply, 1) &&
         server.Client() != 0;
    if (!ok) {
      state.SkipWithError("the client did not connect");
    } else {
      CGameFrameWnd* window = app.GetMainWindow();
      // The idle case stops the window's frame timer; the drawing case leaves it running, so its
      // messages compete with the notice.
      if (!drawing) plat::KillTimer(window->GetHwnd(), window->GetTimerId());
      EventfdRelay relay;
      std::vector<int64_t> subject, baseline;
      for (auto _ : state) {
        subject.clear();
        baseline.clear();
        for (int i = 0; i < kSamples && ok; ++i) {
          const int before = app.handler.received;
          ok = server.Push();
          plat::MSG msg;
          // One notice is under way at a time. Other messages, such as the frame timer's, are
          // dispatched too, and the loop ends only when the handler's count moves.
          while (ok && app.handler.received == before &&
                 plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) {
            plat::DispatchMessage(msg);
          }
          subject.push_back(app.handler.latency_ns);
          // Taken in turn with the notifications, so a change in the machine's load falls on both
          // series.
          baseline.push_back(relay.OneTrip());
        }
      }
      if (!ok) state.SkipWithError("a notification was not sent");
      if (!subject.empty()) {
        const double p50 = Percentile(subject, 0.5), p99 = Percentile(subject, 0.99);
        const double b50 = Percentile(baseline, 0.5), b99 = Percentile(baseline, 0.99);
        state.counters["notify_p50_us"] = p50;
        state.counters["notify_p99_us"] = p99;
        state.counters["eventfd_p50_us"] = b50;
        state.counters["eventfd_p99_us"] = b99;
        // A baseline of zero reports a ratio of 0 instead of dividing by it.
        state.counters["ratio_p50"] = b50 > 0 ? p50 / b50 : 0;
        state.counters["ratio_p99"] = b99 > 0 ? p99 / b99 : 0;
      }
    }
    app.connection.Close();
    app.ExitInstance();
    app.DestroyMainFrame();
  }
  server.Stop();
  std::filesystem::remove_all(links);
}

// Argument 0 is the idle window, 1 the drawing one. One iteration is enough because it takes
// kSamples samples itself, which leaves 20 above the p99 index.
BENCHMARK(BM_NotificationLatency)->ArgName("drawing")->Arg(0)->Arg(1)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
