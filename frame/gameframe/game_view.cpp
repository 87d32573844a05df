/*
 * Gives the table view its replay board, its idle kick and its request for another table. The idle
 * path runs in order: ReadIdleTimeout copies the seconds out of the start block, StartIdleTimer
 * turns them into one delayed UIMSG_VIEW_IDLE_KICK, and OnMessage receives it and shows the
 * notice. idleTimer_ ties these steps together, being non-zero while a delay is pending. Steps
 * that need the application look it up afresh and do nothing without one.
 */
#include "frame/gameframe/game_view.h"

#include <cstring>
#include <string>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/replay/replay_board.h"

namespace {

constexpr double kReplayBoardZ = 10000;
constexpr int kReplayBoardMaxDelay = 5000;  // ms
constexpr int kReplayBoardBottom = 60;      // the board's centre above the screen's bottom

constexpr uint32_t kIdleKickSeconds = 10;
constexpr const char* kIdleKickText = "由于您长时间没有开始游戏，系统请您离开游戏";

bool IsIdleKickRoom(const CPlatformApp& app) { return app.IsRandomRoom() && app.IsAutoStartRoom(); }

}  // namespace

void CGameView::CreateReplayBoard() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || (!app->IsReplayRecordingEnabled() && !app->IsReplayMode())) return;
  // A repeated call keeps the first board, so the view never adds a second one.
  if (replayBoard_ != nullptr) return;
  replayBoard_ = app->IsMatchMode() ? static_cast<CReplayPlayer*>(new CMatchReplayBoard)
                                    : static_cast<CReplayPlayer*>(new CReplayBoard);
  AddObject(replayBoard_);
  AddChild(replayBoard_, LINK_DELETE);
  replayBoard_->SetTopMost();
  replayBoard_->SetZ(kReplayBoardZ);
  replayBoard_->SetMaxDelay(kReplayBoardMaxDelay);
  // On a 1024 by 768 screen this gives (512, 708).
  replayBoard_->SetPosition(GetScreenWidth() / 2.0, GetScreenHeight() - kReplayBoardBottom);
  // Only shown while a replay is watched; a recording board stays hidden.
  if (app->IsReplayMode()) {
    replayBoard_->Show();
    replayBoard_->Redraw();
  } else {
    replayBoard_->Hide();
  }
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
  // idleSeconds_ is -1 until ReadIdleTimeout has run, so an earlier call starts nothing. The test
  // also keeps a negative value from becoming a huge unsigned delay below.
  if (app == nullptr || !IsIdleKickRoom(*app) || idleTimer_ != 0 || idleSeconds_ <= 0) return;
  const ObjectMessage kick = MakeObjectMessage(GetId(), UIMSG_VIEW_IDLE_KICK);
  // The delay is in milliseconds: 30 idle seconds become 30000.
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
      // A null record or an empty text shows nothing, yet the message still counts as handled.
      if (record != nullptr && record[kGameTextOffset] != '\0') ShowGameText(record);
      return 1;
    }
    case UIMSG_VIEW_IDLE_KICK:
      // The delay has fired, so its id is spent; clearing it keeps StopIdleTimer from stopping an
      // event that is over.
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
