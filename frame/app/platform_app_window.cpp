// The application's main window: its making, the online enter steps that run in it, and the
// end of the instance.
#include "frame/app/platform_app.h"
#include "frame/comm/comm_wait_box.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/mainwnd/main_window_backend.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"

namespace {

constexpr uint32_t kCreateStyle = 0x23080000;
constexpr int kCaptionHeight = 23;
constexpr uint32_t kEnterFailedTextMs = 2000;

}  // namespace

CGameFrame* CPlatformApp::GetGameFrame() {
  return mainWnd_ != nullptr ? mainWnd_->GetGameFrame() : nullptr;
}

int CPlatformApp::CreateMainFrame() {
  return CreateMainFrameOf(
      [](plat::WindowBackend* backend) { return std::make_unique<CGameFrameWnd>(backend); });
}

// Answers 1 only when the window was created and can draw. An existing window gives 0 and stays as
// it is. A failed Create is undone through DestroyMainFrame, whereas a window that cannot draw
// stays in place until DestroyMainFrame is called.
int CPlatformApp::CreateMainFrameOf(const MainWindowMaker& make) {
  if (mainWnd_ != nullptr) return 0;
  std::unique_ptr<plat::WindowBackend> backend = MakeMainWindowBackend();
  std::unique_ptr<CGameFrameWnd> window = backend != nullptr ? make(backend.get()) : nullptr;
  if (window == nullptr) return 0;
  const plat::DisplayInfo display = plat::GetDisplayInfo();
  // Two caption heights are taken off the display's height: 1920 by 1080 gives 1920 by 1034, from
  // 1080 - 2 * 23.
  const plat::RECT rect{0, 0, display.screen_width, display.screen_height - 2 * kCaptionHeight};
  // The members are set before Create, because DestroyMainFrame cleans up through them when it
  // fails.
  mainBackend_ = std::move(backend);
  mainWnd_ = std::move(window);
  SetHallWindowHooks(mainWnd_.get());
  if (!mainWnd_->Create(GetGameDisplayName(), kCreateStyle, 0, rect, plat::kNoWindow)) {
    KslLogPrintf("main window: cannot be made");
    DestroyMainFrame();
    return 0;
  }
  plat::SetMainWindow(mainBackend_.get());
  mainWnd_->Start(CreateGameFrame(), nullptr);
  if (!mainWnd_->CanDraw()) {
    KslLogPrintf("main window: the engine cannot draw");
    return 0;
  }
  // Shown by its backend; brought to the front once, not kept on top.
  mainBackend_->Raise();
  plat::InvalidateRect(mainWnd_->GetHwnd(), nullptr);
  AnnounceGameWindow(mainWnd_->GetHwnd());
  return 1;
}

// Works without a window too, so a second call does no harm. The window goes before its backend,
// since it was made with a raw pointer to it.
void CPlatformApp::DestroyMainFrame() {
  if (hallWindow_ == mainWnd_.get()) hallWindow_ = nullptr;
  mainWnd_.reset();
  if (plat::GetMainWindow() == mainBackend_.get()) plat::SetMainWindow(nullptr);
  mainBackend_.reset();
}

int CPlatformApp::ExitInstance() {
  StopCommThread();
  return 0;
}

// Offline there is nothing to enter, so it answers 1 at once. On failure the connection's text is
// shown for two seconds and the close is posted, not handled inside this call; without a
// connection the text is empty.
int CPlatformApp::EnterTable() {
  if (runMode_ == RUN_MODE_OFFLINE) return 1;
  CGameConnection* connection = GetConnection();
  std::string text;
  if (connection == nullptr || !connection->EnterGame(text)) {
    ShowStatusTextFor(text.c_str(), kEnterFailedTextMs);
    if (mainWnd_ != nullptr) plat::PostMessage(mainWnd_->GetHwnd(), plat::WM_CLOSE, 0, 0);
    return 0;
  }
  ShowStatusText(nullptr, 0);
  if (mainWnd_ != nullptr) mainWnd_->StartPulse();
  return 1;
}

// Follows the steps of EnterTable but starts no pulse on success.
int CPlatformApp::EnterMatch() {
  if (runMode_ == RUN_MODE_OFFLINE) return 1;
  CGameConnection* connection = GetConnection();
  std::string text;
  if (connection == nullptr || !connection->EnterMatch(text)) {
    ShowStatusTextFor(text.c_str(), kEnterFailedTextMs);
    if (mainWnd_ != nullptr) plat::PostMessage(mainWnd_->GetHwnd(), plat::WM_CLOSE, 0, 0);
    return 0;
  }
  ShowStatusText(nullptr, 0);
  return 1;
}
