/*
 * Decides what the close button does and carries out the leave. OnClose works through its cases in
 * order, and each either leaves at once, shows a notice or asks a question while the window stays
 * open. Leave asks the server first and tears down the client after that.
 */
#include "game/frame/main_frame.h"

#include <cstdio>
#include <string>

#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/ui_messages.h"
#include "frame/gameframe/game_frame.h"
#include "platform/msg/message_core.h"
#include "platform/time/clock.h"
#include "rules/table_data.h"

int CMainFrame::OnCreate() { return CGameFrameWnd::OnCreate() == -1 ? -1 : 0; }

// The tests run from the cheapest exit to the strictest question, and the first match ends the
// method.
void CMainFrame::OnClose() {
  CPlatformApp* app = GetPlatformApp();
  // With no app or a table already left, there is no one to ask, so the window goes without a
  // leave request.
  if (app == nullptr || app->HasLeftTable()) {
    plat::DestroyWindow(GetHwnd());
    return;
  }
  CGameFrame* frame = GetGameFrame();
  if (app->IsMatchMode()) {
    if (app->IsMatchStarted() && !app->IsMatchEnded()) {
      if (frame != nullptr) frame->ShowMatchQuitBoard();
      return;
    }
    Leave();
    return;
  }
  CGameConnection* connection = app->GetConnection();
  if (app->IsLookOn() || connection == nullptr || !connection->CheckLeave()) {
    Leave();
    return;
  }
  const CTableData* data = app->GetGameData();
  if (app->IsGameRunning() && data != nullptr && data->exitRequestCount_ > 0) {
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps past zero.
    const uint32_t elapsed = plat::GetTickCount() - data->lastExitRequestTick_;
    if (elapsed < kExitRequestWaitMs) {
      char notice[256];
      std::snprintf(notice, sizeof notice, kWaitNotice, kNoticeColour,
                    static_cast<int>(kExitRequestWaitMs / 1000 - elapsed / 1000));
      app->AddChatNotice(notice);
      return;
    }
  }
  if (app->NeedsExitRequest()) {
    if (frame != nullptr) frame->ShowForcedExitRequestBox();
  } else if (app->IsLeaveForbidden()) {
    app->ShowMessageBox(kForbiddenText, nullptr, nullptr, kBoxSeconds, kForbiddenStyle, "lmf打牌");
  } else {
    // Confirming sends this message to the game frame; nothing is left or closed here.
    const ObjectMessage ok =
        MakeObjectMessage(frame != nullptr ? frame->GetId() : 0, UIMSG_FRAME_CONFIRM_EXIT);
    app->ShowMessageBox(kPenaltyText, frame != nullptr ? &ok : nullptr, nullptr, kBoxSeconds,
                        kPenaltyStyle, "lmf疑问");
  }
}

// Needs a live app, which OnClose has tested.
void CMainFrame::Leave() {
  CPlatformApp* app = GetPlatformApp();
  std::string text;
  if (CGameConnection* connection = app->GetConnection()) {
    // A nonzero result means the server refused, and its text is shown while the window and
    // connection stay.
    if (connection->LeaveTable(text, app->GetUserID(), app->GetChairNO())) {
      app->ShowMessageBox(text.c_str(), nullptr, nullptr, kBoxSeconds, 0, "");
      return;
    }
  }
  // Runs while the window still exists, since the report takes its handle.
  app->ReportLeaveToHall(GetHwnd());
  app->StopCommThread();
  plat::DestroyWindow(GetHwnd());
}
