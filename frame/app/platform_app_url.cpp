// Opening addresses in the user's browser.
#include <cstdio>
#include <thread>

#include "frame/app/platform_app.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/dbcs.h"
#include "platform/web/url_opener.h"

// Signs the address on the calling thread and leaves the opening to a detached one, so the wait
// cursor covers only the signing and the thread's start. A null address is treated as an empty
// one.
void CPlatformApp::OpenUrl(const char* url, int sign) {
  const std::string text = url != nullptr ? url : "";
  plat::WindowBackend* backend = mainWnd_ != nullptr ? mainWnd_->GetBackend() : nullptr;
  if (backend != nullptr) backend->ShowWaitCursor(true);
  const std::string head = text.substr(0, plat::DbcsFitLength(text, 32));
  ShowStatusTextEx(("正在打开" + head + "...").c_str(), 15);

  auto record = std::make_unique<UrlOpenRecord>();
  *record = {};
  // The handle is taken here, so the worker does not touch mainWnd_; without a main window it is
  // kNoWindow.
  record->window = mainWnd_ != nullptr ? mainWnd_->GetHwnd() : plat::kNoWindow;
  plat::CopyField(record->url, sizeof record->url, MakeSignedUrl(text.c_str(), sign));
  std::thread(OpenUrlThreadProc, std::move(record)).detach();
  if (backend != nullptr) backend->ShowWaitCursor(false);
}

// The window backends belong to the UI thread, so this thread shows no cursor of its own.
void CPlatformApp::OpenUrlThreadProc(std::unique_ptr<UrlOpenRecord> record) {
  plat::OpenUrl(plat::FieldText(record->url, sizeof record->url));
  // Copied out before the record is handed over with the message.
  const plat::HWND window = record->window;
  plat::PostMessage(window, plat::WM_GAME_URL_OPENED, record);
}
