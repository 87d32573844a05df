// CFrameProbeApp: the platform frame as a program. It starts as the game does (online, the
// platform's start-up, then the main window), owns the game-server connection, lists every
// notification before the platform's handler takes it, and gives the main window the probe's
// frame and window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/notify/notify_handler.h"
#include "tools/frame_probe/probe_list.h"

// Lists each notification's code and length, then hands it to the platform's handling.
class CProbeNotifyHandler : public CNotifyHandler {
 public:
  explicit CProbeNotifyHandler(ProbeList& list) : list_(list) {}
  int OnNotify(uint32_t code, const void* data, size_t length) override;

 private:
  ProbeList& list_;
};

class CFrameProbeApp : public CPlatformApp {
 public:
  static constexpr const char* kShortName = "vemo";
  static constexpr int kDefaultPort = 21406;
  static constexpr int kVersionMajor = 3;
  static constexpr int kVersionMinor = 1;

  CFrameProbeApp();

  int InitInstance() override;
  int CreateMainFrame() override;
  CGameFrame* CreateGameFrame() override;
  int GetChairCount() override { return 4; }
  // Lists each line; a line starting with '/' is a command, taken here and never sent.
  int FilterChatCommand(const char* text) override;
  CNotifyHandler* GetNotifyHandler() override { return &handler_; }
  CGameConnection* GetConnection() override { return &connection_; }
  void* GetStartInfo() override { return startInfo_.data(); }
  void* GetTableState() override { return tableState_.data(); }

  ProbeList& List() { return list_; }

 private:
  ProbeList list_;
  CProbeNotifyHandler handler_;
  CGameConnection connection_;
  // The blocks the connection copies the enter replies into, at the sizes it copies.
  std::array<uint8_t, kStartInfoSize> startInfo_{};
  std::array<uint8_t, kTableStateSize> tableState_{};
};
