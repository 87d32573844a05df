// Launch to the first presented frame: an offline application that makes its main window
// (InitInstance with the communication thread, CreateMainFrame) and runs its message loop until
// the window's first frame is presented, against a minimal program that opens a window of the
// same size on the same backend and presents one frame it filled. Both run on the null backend
// (argument 0) and on SDL's dummy video driver (argument 1), with SDL's silent sound output.
// Tearing down stays out of the figures; the counters give each one's mean and their ratio.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/paired_timing.h"
#include "frame/app/platform_app.h"
#include "frame/mainwnd/main_window_backend.h"
#include "platform/link/hall_link.h"
#include "platform/fs/path.h"
#include "platform/msg/message_core.h"
#include "platform/text/gbk.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"
#include "platform/window/sdl_video.h"
#include "platform/window/sdl_window_backend.h"

namespace {

// Allocations from this size on are mapped afresh (glibc's default threshold, kept fixed).
constexpr int kFreshAllocationBytes = 128 * 1024;
// A launch that has presented nothing by then is given up (the engine's frame timer keeps
// messages coming meanwhile).
constexpr int64_t kPresentWaitNs = int64_t{10} * 1000000000;

// A backend of either kind that counts what it presented and keeps the options it opened with.
class WatchedBackend final : public plat::WindowBackend {
 public:
  explicit WatchedBackend(bool sdl) {
    if (sdl) {
      inner_ = std::make_unique<plat::SdlWindowBackend>();
    } else {
      inner_ = std::make_unique<plat::NullWindowBackend>();
    }
  }

  int presents() const { return presents_; }
  const plat::WindowOptions& options() const { return options_; }

  // The window's registered backend is this one, so the paint module presents through it.
  bool Open(plat::HWND hwnd, const plat::WindowOptions& options) override {
    options_ = options;
    if (!inner_->Open(hwnd, options)) return false;
    plat::RegisterWindowBackend(hwnd, this);
    return true;
  }
  void Close() override {
    plat::UnregisterWindowBackend(this);
    inner_->Close();
  }
  bool IsOpen() const override { return inner_->IsOpen(); }
  plat::HWND GetWindow() const override { return inner_->GetWindow(); }
  void SetTitle(std::string_view title) override { inner_->SetTitle(title); }
  void GetClientSize(int* width, int* height) const override {
    inner_->GetClientSize(width, height);
  }
  int GetScreenDepth() const override { return inner_->GetScreenDepth(); }
  void Present(const plat::FrameView& frame, const plat::RECT* dirty, size_t count) override {
    inner_->Present(frame, dirty, count);
    ++presents_;
  }
  bool IsMinimised() const override { return inner_->IsMinimised(); }
  bool HasFocus() const override { return inner_->HasFocus(); }
  void TakeFocus() override { inner_->TakeFocus(); }
  void Flash() override { inner_->Flash(); }
  void Raise() override { inner_->Raise(); }
  bool GetCursorPos(int* x, int* y) const override { return inner_->GetCursorPos(x, y); }
  bool GetGlobalCursorPos(int* x, int* y) const override {
    return inner_->GetGlobalCursorPos(x, y);
  }
  plat::RECT GetWindowRect() const override { return inner_->GetWindowRect(); }
  void SetWindowRect(const plat::RECT& rect) override { inner_->SetWindowRect(rect); }
  void Minimise() override { inner_->Minimise(); }
  void SetMouseCapture(bool capture) override { inner_->SetMouseCapture(capture); }
  void SetCursor(plat::HCURSOR cursor) override { inner_->SetCursor(cursor); }
  plat::HCURSOR GetCursor() const override { return inner_->GetCursor(); }
  int ShowCursor(bool show) override { return inner_->ShowCursor(show); }
  void StartTextInput(const plat::RECT& caret) override { inner_->StartTextInput(caret); }
  void StopTextInput() override { inner_->StopTextInput(); }
  bool PollInput(plat::MSG* out) override { return inner_->PollInput(out); }
  void WaitInput(uint32_t timeout_ms) override { inner_->WaitInput(timeout_ms); }
  void Wake() override { inner_->Wake(); }
  void ShowWaitCursor(bool wait) override { inner_->ShowWaitCursor(wait); }

 private:
  std::unique_ptr<plat::WindowBackend> inner_;
  int presents_ = 0;
  plat::WindowOptions options_;
};

// The application as a game's would be, offline: no hall, no server.
class LaunchedApp : public CPlatformApp {
 public:
  LaunchedApp() : CPlatformApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return 4; }
  int InitInstance() override {
    SetRunMode(RUN_MODE_OFFLINE);
    return CPlatformApp::InitInstance() && CreateMainFrame();
  }
};

void DrainMessages() {
  plat::MSG msg;
  while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
    plat::DispatchMessage(msg);
  }
}

// The program folder, the link folder and the backend's environment, for one benchmark run.
class LaunchPlace {
 public:
  explicit LaunchPlace(bool sdl) : sdl_(sdl) {
    // Frames and surfaces come fresh from the system at each launch, as in a program just
    // started: a fixed threshold keeps the allocator from serving them from memory an earlier
    // run freed, which would make the figures depend on what ran before.
    mallopt(M_MMAP_THRESHOLD, kFreshAllocationBytes);
    std::string pattern = (std::filesystem::temp_directory_path() / "vemo_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    plat::SetProgramDirForTesting(plat::Utf8ToGbk(root_.string()) + "/");
    setenv("VEMO_LINK_DIR", (root_ / "link").c_str(), 1);
    setenv("VEMO_WINDOW", sdl ? "sdl" : "null", 1);
    // The engine's music module opens the sound output at each launch: a silent one, so that
    // the probing of sound devices the machine may lack stays out of the figures.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (sdl) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      video_ = plat::StartSdlVideo();
      if (!video_) return;
    }
    SetMainWindowBackendFactory([this]() -> std::unique_ptr<plat::WindowBackend> {
      auto backend = std::make_unique<WatchedBackend>(sdl_);
      main_ = backend.get();
      return backend;
    });
    ready_ = true;
  }
  ~LaunchPlace() {
    SetMainWindowBackendFactory(nullptr);
    plat::ShutdownHallLink();
    if (video_) plat::StopSdlVideo();
    unsetenv("VEMO_LINK_DIR");
    unsetenv("VEMO_WINDOW");
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  LaunchPlace(const LaunchPlace&) = delete;
  LaunchPlace& operator=(const LaunchPlace&) = delete;

  bool ready() const { return ready_; }
  bool sdl() const { return sdl_; }

  // Nanoseconds from the application's making to its main window's first present, or -1 when
  // it did not start or presented nothing. The size the window opened with goes to *width and
  // *height.
  int64_t Launch(int* width, int* height) {
    main_ = nullptr;
    const int64_t t0 = benchpair::NowNs();
    auto app = std::make_unique<LaunchedApp>();
    bool presented = false;
    if (app->InitInstance() && main_ != nullptr) {
      plat::MSG msg;
      while (main_->presents() == 0 && benchpair::NowNs() - t0 < kPresentWaitNs) {
        if (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) <= 0) break;
        plat::DispatchMessage(msg);
      }
      presented = main_->presents() > 0;
    }
    const int64_t t1 = benchpair::NowNs();
    if (presented) {
      *width = main_->options().width;
      *height = main_->options().height;
    }
    app->ExitInstance();
    app->DestroyMainFrame();
    app.reset();
    DrainMessages();
    return presented ? t1 - t0 : -1;
  }

  // Nanoseconds of a window of the size opened on the same backend and one filled frame
  // presented.
  int64_t OpenAndPresent(int width, int height) {
    const int64_t t0 = benchpair::NowNs();
    WatchedBackend backend(sdl_);
    const plat::HWND hwnd = plat::CreateWindow(plat::DefWindowProc);
    plat::WindowOptions options;
    options.title = "vemo";
    options.width = width;
    options.height = height;
    options.borderless = true;
    options.resizable = false;
    bool presented = false;
    if (backend.Open(hwnd, options)) {
      plat::FrameView view;
      view.width = width;
      view.height = height;
      view.bytes_per_pixel = backend.GetScreenDepth() / 8;
      view.stride = static_cast<size_t>(width) * view.bytes_per_pixel;
      const std::vector<uint8_t> pixels(view.stride * height, 0x5A);
      view.pixels = pixels.data();
      backend.Present(view, nullptr, 0);
      presented = backend.presents() == 1;
    }
    const int64_t t1 = benchpair::NowNs();
    backend.Close();
    plat::DestroyWindow(hwnd);
    DrainMessages();
    return presented ? t1 - t0 : -1;
  }

 private:
  bool sdl_;
  bool ready_ = false;
  bool video_ = false;
  std::filesystem::path root_;
  WatchedBackend* main_ = nullptr;  // the main window's backend of the launch under way
};

void BM_LaunchToFirstFrame(benchmark::State& state) {
  LaunchPlace place(state.range(0) == 1);
  if (!place.ready()) {
    state.SkipWithError("the backend could not start");
    return;
  }
  int width = 0, height = 0;
  if (place.Launch(&width, &height) < 0) {  // also warms what the first launch loads
    state.SkipWithError("the application presented no frame");
    return;
  }
  state.SetLabel(std::string(place.sdl() ? "sdl-dummy " : "null ") + std::to_string(width) + "x" +
                 std::to_string(height));
  bool failed = false;
  benchpair::RunPairedMeasured(
      state,
      [&] {
        int w = 0, h = 0;
        const int64_t ns = place.Launch(&w, &h);
        failed |= ns < 0 || w != width || h != height;
        return ns < 0 ? 0 : ns;
      },
      [&] {
        const int64_t ns = place.OpenAndPresent(width, height);
        failed |= ns < 0;
        return ns < 0 ? 0 : ns;
      },
      "launch", "open_present");
  if (failed) state.SkipWithError("a launch or a present failed");
}

BENCHMARK(BM_LaunchToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    // A fixed count: the untimed tear-down (the sound output's close alone waits some 60 ms)
    // would make a time-based count run long.
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
