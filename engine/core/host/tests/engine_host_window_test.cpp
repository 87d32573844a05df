// The host window on the null backend: module loading and its failure flow, the frame
// timer, sizes, the message routing, minimised frames and what the window shows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/host/host_root.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/image/image_view.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/input/input_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/media/util/client_util.h"
#include "engine/tests/support/paint_fixture.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

// What the root saw; kept by the test, since the object module deletes the root.
struct RootLog {
  int layouts = 0;
  std::vector<std::string> copies;
};

// The root: an engine object showing one image, with the two host hooks.
class FakeRoot : public CEntity, public CHostRoot {
 public:
  // Keeps only the pointer, so the log has to outlive the root.
  explicit FakeRoot(RootLog* log) : log_(log) {}
  void RecalcLayout() override { ++log_->layouts; }
  void OnCopyData(const plat::COPYDATASTRUCT* data) override {
    // The length comes from cbData, so the payload needs no terminating zero.
    log_->copies.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
  }
  CDrawable* GetImage() override { return view.GetImageRecord() ? &view : nullptr; }

  CImageView view;

 private:
  RootLog* log_;
};

// Runs a host on a null backend and a fake clock, so time passes only when a test advances it and
// messages are handled only when a test pumps or sends them. Tests call StartHost themselves
// because some of them prepare resources or hooks first.
class HostWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 81;
  static constexpr int kHeight = 60;

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "none", 1);  // no sound device: the music module stays silent
    plat::SetMainWindow(&backend_);
  }

  // Creates the window and starts it with a fake root; resources may be given.
  void StartHost(CResourceModule* resources = nullptr) {
    // A failed assertion here returns from this helper only; the test body goes on with root_ null
    // and timer_ 0.
    ASSERT_TRUE(host_.Create("大厅", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
    root_ = new FakeRoot(&log_);
    timer_ = host_.Start(root_, resources);
  }
  // Dispatches every message there is now.
  void Pump() {
    plat::MSG msg;
    // Loops until the queue is empty, so messages that a handler posts are dispatched in the same
    // call.
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
      plat::DispatchMessage(msg);
  }
  // ms of fake time in 1 ms steps, pumping after each.
  void Run(uint32_t ms) {
    // Single steps give each millisecond its own pump, so successive timer ticks are handled at
    // their own times and not after one big jump.
    for (uint32_t i = 0; i < ms; ++i) {
      clock_.Advance(1);
      Pump();
    }
  }
  CPaintModule* Paint() {
    // The cast is unchecked: the id alone vouches for the type.
    return static_cast<CPaintModule*>(host_.GetCore().GetModule(MODULE_ID_PAINT));
  }
  CObjectModule* Objects() {
    return static_cast<CObjectModule*>(host_.GetCore().GetModule(MODULE_ID_OBJECT));
  }

  testsupport::TempProgramDir dir_;
  plat::FakeClock clock_{1000};
  plat::NullWindowBackend backend_;
  RootLog log_;
  // Declared after the backend, clock and log, so it is destroyed before them: it holds the
  // backend's address, and its root writes to the log.
  CLumoraWnd host_{&backend_};
  FakeRoot* root_ = nullptr;
  uintptr_t timer_ = 0;
};

// First in the file, so its windows are the process's first two.
TEST_F(HostWindowTest, TwoHostWindowsTakeConsecutiveTimerIds) {
  StartHost();
  plat::NullWindowBackend other_backend;
  CLumoraWnd other(&other_backend);
  ASSERT_TRUE(other.Create("", 0, 0, plat::RECT{0, 0, 10, 10}, plat::kNoWindow));
  EXPECT_EQ(timer_, 19840323u);
  // A null root and null resources still yield a timer id, one above that of the fixture's window.
  EXPECT_EQ(other.Start(nullptr, nullptr), 19840324u);
  EXPECT_EQ(other.GetTimerId(), 19840324u);
}

TEST_F(HostWindowTest, StartLoadsTheFiveModulesAndSizesTheView) {
  StartHost();
  const GameCore& core = host_.GetCore();
  ASSERT_EQ(core.GetModuleCount(), 5u);
  // Literal ids and names pin the numbering independently of the MODULE_ID constants.
  const std::pair<int, const char*> modules[] = {{1001, "ResourceModule"},
                                                 {1002, "ObjectModule"},
                                                 {1003, "PaintModule"},
                                                 {1004, "MusicModule"},
                                                 {1005, "InputModule"}};
  for (const auto& [id, name] : modules) {
    // ASSERT, because the next lines dereference the module.
    ASSERT_NE(core.GetModule(id), nullptr) << id;
    EXPECT_STREQ(core.GetModule(id)->GetName(), name);
    EXPECT_TRUE(core.GetModule(id)->IsEnabled());
  }
  EXPECT_EQ(core.GetModule(1001)->IsGuarded(), 1);
  EXPECT_EQ(core.GetModule(1002)->IsGuarded(), 0);
  EXPECT_EQ(core.GetModule(1003)->IsGuarded(), 1);
  EXPECT_EQ(core.GetModule(1004)->IsGuarded(), 0);
  EXPECT_EQ(core.GetModule(1005)->IsGuarded(), 1);
  EXPECT_EQ(core.GetIntValue(CORECFG_GDI_PAINT), 1);
  EXPECT_EQ(core.GetHostWnd(), host_.GetHwnd());
  EXPECT_TRUE(host_.CanDraw());
  EXPECT_TRUE(host_.GetFailedModules().empty());

  EXPECT_EQ(Paint()->GetWidth(), kWidth);
  EXPECT_EQ(Paint()->GetHeight(), kHeight);
  const RECT view = Objects()->GetViewRect();
  // The view keeps the full width, 80 - (-1) = 81, with the odd pixel falling on the left of the
  // origin.
  EXPECT_EQ(view.left, -1) << "odd width 81: centre 40";
  EXPECT_EQ(view.right, 80);
  EXPECT_EQ(host_.GetRootObject(), root_);
  // Starting lays the root out once; the later tests count on from this 1.
  EXPECT_EQ(log_.layouts, 1);
  EXPECT_NE(root_->GetId(), 0) << "registered with the object module";
}

TEST_F(HostWindowTest, TheTimerRunsAFrameEveryFiveMilliseconds) {
  StartHost();
  const uint32_t before = host_.GetCore().GetTime();
  Run(50);
  // Fifty milliseconds hold ten 5 ms intervals; the bound of 45 leaves room for one of them.
  EXPECT_GE(host_.GetCore().GetTime() - before, 45u);
  EXPECT_GT(Paint()->GetFps(), 0.0) << "the paint module updated";
}

TEST_F(HostWindowTest, TheWindowShowsTheComposedPicture) {
  auto* resources = new CResourceModule;
  const std::string png = SolidPng(20, 10, {0xFF20C040});
  resources->AddData("face.png", png.data(), static_cast<uint32_t>(png.size()));
  StartHost(resources);
  // Red is the low byte: 0x00332211 is red 0x11, green 0x22, blue 0x33, expected below as
  // 0xFF112233.
  Paint()->Clear(0x00332211);
  root_->view.SetImageInfo(Paint()->GetImageInfo("face", 0));
  root_->SetSize(20, 10);
  root_->SetPosition(30, 20);
  root_->Show();
  root_->Redraw();
  Objects()->InvalidateAll();
  Run(30);
  const plat::NullWindowBackend::Frame frame = backend_.GetFrame();
  const auto* composed = static_cast<CGdiPaintModule*>(Paint())->GetPresentationPixels();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The alpha byte is compared too, as neither side is masked.
      ASSERT_EQ(frame.At(x, y), composed[y * kWidth + x]) << x << "," << y;
    }
  }
  EXPECT_EQ(frame.At(30, 20), 0xFF20C040u) << "the root's image";
  EXPECT_EQ(frame.At(2, 2), 0xFF112233u) << "the background";
}

TEST_F(HostWindowTest, NothingIsDrawnWhileMinimisedAndRestoringDrawsWhatAccumulated) {
  StartHost();
  Paint()->Clear(0x00000000);
  // Lets the pending drawing finish, so that the count taken next is a steady baseline.
  Run(30);
  const int presents = backend_.GetPresentCount();
  backend_.SetMinimised(true);
  // The minimising is handled before the content changes, so the red fill below is made while the
  // window is already minimised.
  Run(10);
  Paint()->Clear(0x000000FF);
  Objects()->InvalidateAll();
  Run(50);
  EXPECT_EQ(backend_.GetPresentCount(), presents) << "no batch while minimised";
  EXPECT_EQ(Paint()->GetWidth(), kWidth) << "a zero size changes nothing";
  backend_.SetMinimised(false);
  Run(30);
  EXPECT_GT(backend_.GetPresentCount(), presents);
  // The fill 0x000000FF made while minimised is pure red, red being the low byte, so it appears as
  // 0xFFFF0000 after restoring.
  EXPECT_EQ(backend_.GetFrame().At(5, 5), 0xFFFF0000u);
  EXPECT_EQ(log_.layouts, 1) << "restoring to the same size lays nothing out";
}

TEST_F(HostWindowTest, ANewSizeResizesTheSurfaceAndLaysTheRootOut) {
  StartHost();
  backend_.Resize(100, 70);
  // The clock does not move here: the size message alone has to resize the surface and lay out the
  // root, without waiting for a frame.
  Pump();
  EXPECT_EQ(Paint()->GetWidth(), 100);
  EXPECT_EQ(Paint()->GetHeight(), 70);
  EXPECT_EQ(Objects()->GetViewCenterX(), 50);
  // One layout from the start and one from the new size.
  EXPECT_EQ(log_.layouts, 2);
}

TEST_F(HostWindowTest, MessagesAreRoutedAsTheWindowDefines) {
  StartHost();
  const plat::HWND hwnd = host_.GetHwnd();
  // As in Win32, a nonzero answer says the background has been dealt with, so no separate erase
  // wipes the composed picture.
  EXPECT_EQ(plat::SendMessage(hwnd, plat::WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(plat::SendMessage(hwnd, plat::WM_SETCURSOR, hwnd, 0), 0);

  // Focus is dropped first; otherwise the checks could not tell which press takes it.
  backend_.SetFocus(false);
  backend_.QueueMouse(plat::WM_RBUTTONDOWN, 5, 6, plat::MK_RBUTTON);
  Pump();
  EXPECT_TRUE(backend_.HasMouseCapture()) << "a right press captures too";
  EXPECT_FALSE(backend_.HasFocus()) << "but takes no focus";
  // The release ends the first capture, so the capture seen after the left press must come from
  // that press.
  backend_.QueueMouse(plat::WM_RBUTTONUP, 5, 6);
  Pump();
  EXPECT_FALSE(backend_.HasMouseCapture());
  backend_.QueueMouse(plat::WM_LBUTTONDOWN, 7, 8, plat::MK_LBUTTON);
  Pump();
  EXPECT_TRUE(backend_.HasMouseCapture());
  EXPECT_TRUE(backend_.HasFocus()) << "a left press takes the focus";
  auto* input = static_cast<CInputModule*>(host_.GetCore().GetModule(MODULE_ID_INPUT));
  // Input positions are relative to the view's left edge. With width 81 that edge is -1, so window
  // x 7 becomes 7 - (-1) = 8.
  EXPECT_EQ(input->GetInputState().x, 7 - Objects()->GetViewRect().left);

  const std::string record = "hall record";
  // The size is 11, the characters of the text without a terminator, and the root must receive
  // exactly those. SendMessage delivers synchronously, so the local buffer is still alive when it
  // is read.
  plat::COPYDATASTRUCT data{7, static_cast<uint32_t>(record.size()), record.data()};
  plat::SendMessage(hwnd, plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&data));
  EXPECT_EQ(log_.copies, std::vector<std::string>{record});
}

TEST_F(HostWindowTest, DestroyingTheWindowUnloadsTheModulesAndStopsTheTimer) {
  StartHost();
  // The root is deleted with the object module, so root_ must not be used after this line.
  plat::DestroyWindow(host_.GetHwnd());
  EXPECT_EQ(host_.GetCore().GetModuleCount(), 0u);
  EXPECT_EQ(host_.GetRootObject(), nullptr);
  backend_.QueueMouse(plat::WM_LBUTTONDOWN, 1, 1, plat::MK_LBUTTON);
  Pump();
  EXPECT_FALSE(backend_.HasMouseCapture()) << "input without the input module is dropped";
}

// A resource module that cannot start.
class BrokenResources : public CResourceModule {
 public:
  // Answering 0 makes the load of this module fail, which sets off the chain of failures tested
  // below.
  int Init() override { return 0; }
};

TEST_F(HostWindowTest, AFailedModuleIsReportedAndTheStepsNeedingItAreSkipped) {
  std::vector<std::string> reports;
  // Installed before the start, since the reports are made while the modules load.
  host_.GetCore().SetErrorReportHook([&](const std::string& text) { reports.push_back(text); });
  StartHost(new BrokenResources);
  EXPECT_NE(timer_, 0u) << "the timer starts all the same";
  // Module 1001 fails by itself, and 1003 and 1004 fail in turn; 1002 and 1005 are not in the
  // list. The order is that of the ids.
  EXPECT_EQ(host_.GetFailedModules(), (std::vector<int>{1001, 1003, 1004}))
      << "paint and music need the resources";
  EXPECT_EQ(reports, (std::vector<std::string>{"模块:<ResourceModule>加载失败!",
                                               "模块:<PaintModule>加载失败!",
                                               "模块:<MusicModule>加载失败!"}));
  EXPECT_FALSE(host_.CanDraw());
  EXPECT_EQ(host_.GetRootObject(), nullptr) << "no view without a paint module";
  EXPECT_EQ(log_.layouts, 0);
  delete root_;  // never registered, so still ours
  Run(20);       // frames run without the failed modules
}

TEST_F(HostWindowTest, TheMainWindowFlashesOnlyWithoutTheFocus) {
  StartHost();
  FlashMainWndIfInactive();
  EXPECT_EQ(backend_.GetFlashCount(), 0);
  backend_.SetFocus(false);
  // Lets the host handle the loss of focus before the next attempt to flash.
  Pump();
  FlashMainWndIfInactive();
  EXPECT_EQ(backend_.GetFlashCount(), 1);
  // The focus is still away, so only the missing main window can keep the count at 1.
  plat::SetMainWindow(nullptr);
  FlashMainWndIfInactive();
  EXPECT_EQ(backend_.GetFlashCount(), 1);
}

}  // namespace
