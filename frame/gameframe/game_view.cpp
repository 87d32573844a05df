#include "frame/gameframe/game_view.h"

#include <cstring>
#include <string>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/game_frame.h"

namespace {

constexpr uint32_t kIdleKickSeconds = 10;
constexpr const char* kIdleKickText = "由于您长时间没有开始游戏，系统请您离开游戏";

bool IsIdleKickRoom(const CPlatformApp& app) { return app.IsRandomRoom() && app.IsAutoStartRoom(); }

}  // namespace

void CGameView::CreateReplayBoard() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || (!app->IsReplayRecordingEnabled() && !app->IsReplayMode())) return;
  // The replay player's board is made here, once, when it exists.
}

void CGameView::ReadIdleTimeout() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !IsIdleKickRoom(*app)) return;
  const auto* start = static_cast<const uint8_t*>(app->GetStartInfo());
  if (start == nullptr) return;
  int32_t seconds = 0;
  std::memcpy(&seconds, start + kIdleSecondsOffset, sizeof seconds);
  idleSeconds_ = seconds;
}

void CGameView::StartIdleTimer() {
  StopIdleTimer();
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !IsIdleKickRoom(*app) || idleTimer_ != 0 || idleSeconds_ <= 0) return;
  const ObjectMessage kick = MakeObjectMessage(GetId(), UIMSG_VIEW_IDLE_KICK);
  idleTimer_ = StartDelay(static_cast<uint32_t>(idleSeconds_) * 1000, &kick);
}

void CGameView::StopIdleTimer() {
  if (idleTimer_ == 0) return;
  StopTimedEvent(idleTimer_);
  idleTimer_ = 0;
}

void CGameView::RequestNextTable() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !app->IsRoomOptionNoExitRequest()) return;
  if (CGameConnection* connection = app->GetConnection()) {
    std::string reply;
    connection->RequestNextTable(reply);
  }
}

int CGameView::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_VIEW_SHOW_TEXT: {
      const auto* record = reinterpret_cast<const char*>(msg.p1);
      if (record != nullptr && record[kGameTextOffset] != '\0') ShowGameText(record);
      return 1;
    }
    case UIMSG_VIEW_IDLE_KICK:
      idleTimer_ = 0;
      if (CPlatformApp* app = GetPlatformApp()) {
        app->ShowSystemMessage(kIdleKickText, kIdleKickSeconds, 48, "lmf抱歉");
      }
      return 1;
    default:
      return CUIContainer::OnMessage(msg);
  }
}

CGameFrame* GetGameFrame() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetGameFrame() : nullptr;
}

CMessageRelay* GetFrameMessageRelay() {
  CGameFrame* frame = GetGameFrame();
  return frame != nullptr ? frame->GetMessageRelay() : nullptr;
}
