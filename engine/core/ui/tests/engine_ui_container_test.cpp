/*
 * Checks that a UI container lays itself out whenever its rectangle is set, and that as the host's
 * root it also receives WM_COPYDATA records. A small subclass writes both kinds of call to a log
 * owned by the test, because the container may be gone before the log is read.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/core/host/lumora_wnd.h"
#include "engine/core/ui/ui_container.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

// What a container saw; kept by the test, since the object module deletes a root.
struct ContainerLog {
  std::vector<int> layouts;  // the rectangle's width at each layout
  std::vector<std::string> copies;
};

class CountingContainer : public CUIContainer {
 public:
  explicit CountingContainer(ContainerLog* log) : log_(log) {}
  // Reads the rectangle back inside the call, so the logged width also proves that SetRect stores
  // the new rectangle before it asks for a layout.
  void RecalcLayout() override {
    RECT r;
    GetRect(&r);
    log_->layouts.push_back(r.right - r.left);
  }
  void OnCopyData(const plat::COPYDATASTRUCT* data) override {
    // The length comes from cbData, so the record needs no terminating zero. The bytes are copied
    // because the sender's buffer need not outlive the message.
    log_->copies.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
  }

 private:
  ContainerLog* log_;
};

TEST(UIContainer, EverySetRectLaysOutAgain) {
  ContainerLog log;
  CountingContainer container(&log);
  RECT r;
  container.GetRect(&r);
  EXPECT_EQ(r.right - r.left, 0);
  container.SetRect({0, 0, 640, 480});
  // An unchanged rectangle still causes a layout, hence 640 twice; the last width is 810 - 10 =
  // 800.
  container.SetRect({0, 0, 640, 480});
  container.SetRect({10, 0, 810, 600});
  EXPECT_EQ(log.layouts, (std::vector<int>{640, 640, 800}));
  container.GetRect(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 600);
  EXPECT_EQ(container.GetKind(), CEntity::KIND_ENTITY);
}

TEST(UIContainer, AsTheHostRootItIsLaidOutAndGetsTheHallRecords) {
  setenv("SDL_AUDIODRIVER", "none", 1);  // no sound device: the music module stays silent
  testsupport::TempProgramDir dir;
  plat::FakeClock clock(1000);
  plat::NullWindowBackend backend;
  plat::SetMainWindow(&backend);
  ContainerLog log;
  {
    // The inner scope destroys the host while the window backend and the log, both declared
    // earlier, still exist. The main window is cleared after that.
    CLumoraWnd host(&backend);
    ASSERT_TRUE(host.Create("", 0, 0, plat::RECT{0, 0, 40, 30}, plat::kNoWindow));
    host.Start(new CountingContainer(&log), nullptr);
    EXPECT_EQ(log.layouts.size(), 1u);
    const std::string record = "hall record";
    plat::COPYDATASTRUCT data{7, static_cast<uint32_t>(record.size()), record.data()};
    // SendMessage returns after the handler has run, so the log can be checked on the next line
    // and the local record is still alive during the call.
    plat::SendMessage(host.GetHwnd(), plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&data));
    EXPECT_EQ(log.copies, std::vector<std::string>{record});
    plat::DestroyWindow(host.GetHwnd());
  }
  plat::SetMainWindow(nullptr);
}

}  // namespace
