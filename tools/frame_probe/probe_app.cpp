/*
 * Runs the platform application and lists what passes through it: the start-up steps, the chat
 * lines and the notifications. The platform's own start-up must succeed before the main window is
 * made. The application owns the list and hands a reference to it to the handler, the window and
 * the game frame, so they all write to the same one.
 */
#include "tools/frame_probe/probe_app.h"

#include <memory>
#include <string>

#include "platform/window/display_info.h"
#include "tools/frame_probe/probe_game_frame.h"
#include "tools/frame_probe/probe_window.h"

int CProbeNotifyHandler::OnNotify(uint32_t code, const void* data, size_t length) {
  list_.Printf("notify code=%u length=%zu", code, length);
  return CNotifyHandler::OnNotify(code, data, length);
}

CFrameProbeApp::CFrameProbeApp()
    : CPlatformApp(kShortName, kDefaultPort, kVersionMajor, kVersionMinor),
      list_(plat::IsNullWindowRequested()),
      handler_(list_) {}

int CFrameProbeApp::InitInstance() {
  SetRunMode(RUN_MODE_ONLINE);
  list_.Add("InitInstance");
  if (!CPlatformApp::InitInstance()) {
    list_.Add("InitInstance failed");
    return 0;
  }
  const int made = CreateMainFrame();
  list_.Printf("CreateMainFrame %d", made);
  return made;
}

int CFrameProbeApp::CreateMainFrame() {
  return CreateMainFrameOf([this](plat::WindowBackend* backend) {
    return std::make_unique<CProbeWindow>(backend, list_);
  });
}

int CFrameProbeApp::FilterChatCommand(const char* text) {
  // Null text becomes an empty line, which is listed but is no command.
  const std::string line = text != nullptr ? text : "";
  list_.Add("FilterChatCommand: " + line);
  return !line.empty() && line[0] == '/';
}

CGameFrame* CFrameProbeApp::CreateGameFrame() { return new CProbeGameFrame(list_); }
