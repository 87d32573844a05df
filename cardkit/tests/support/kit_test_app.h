// The card game's application for the kit's tests: the frame's fixtures (a small table-data
// holder, a recording GameFrame when given one) around a CCardGameApp with the kit's
// connection, a notification handler and its start and table-state blocks.
#pragma once

#include <array>
#include <cstdint>

#include "cardkit/app/card_game_app.h"
#include "cardkit/net/card_game_connection.h"
#include "frame/notify/notify_handler.h"
#include "frame/tests/support/frame_test_app.h"

namespace kittest {

class KitTestApp : private FixedTestDisplay, public CCardGameApp {
 public:
  KitTestApp() : CCardGameApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return 4; }
  CTableData* GetGameData() override { return &data; }
  CGameFrame* GetGameFrame() override { return frame; }
  CGameConnection* GetConnection() override { return &connection; }
  CNotifyHandler* GetNotifyHandler() override { return &notify; }
  void* GetStartInfo() override { return startInfo.data(); }
  void* GetTableState() override { return tableState.data(); }

  TestTableData data;
  CGameFrame* frame = nullptr;
  CNotifyHandler notify;
  std::array<uint8_t, kStartInfoSize> startInfo{};
  std::array<uint8_t, kTableStateSize> tableState{};
  CCardGameConnection connection;  // last: closed before the rest goes
};

}  // namespace kittest
