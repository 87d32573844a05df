/*
 * Adds a score bar to the inherited side panel and keeps it in step with the table. The bar is
 * looked up by name at each use, so the code tolerates its absence. Layout lets the base class
 * stack its bars first and then overrides the places below the advert bar. Table events reach the
 * base class or the other bars before the score bar's hooks.
 */
#include "cardkit/panel/card_sub_system.h"

#include <string>

#include "engine/core/canvas/canvas.h"
#include "frame/app/platform_app.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/notify/notify_body.h"
#include "frame/panels/chat_lines.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/ui_messages.h"
#include "frame/util/markup_escape.h"

namespace {

constexpr int kScrollBarHeightSetting = 50011;
constexpr int kScoreRowHeightSetting = 50009;
constexpr int32_t kConsumedEvent = 19840408;

// The point is the bar's centre, so callers pass a row's top plus half its height.
void Place(CEntity* bar, int width, int height, double x, double y) {
  bar->SetSize(width, height);
  bar->SetPosition(x, y);
}

}  // namespace

int CScoreBar::OnCreate() {
  SetName(kName);
  return CUIObject::OnCreate();
}

int CCardSubSystem::OnCreate() {
  // The bars are found by name, so the score bar may follow the others in creation.
  CSubSystem::OnCreate();
  CPlatformApp* app = GetPlatformApp();
  // A missing application counts as no match, so the bar is created then too.
  if (app == nullptr || app->IsMatchMode() == 0) CreateScoreBar();
  return 0;
}

int CCardSubSystem::OnMessage(const ObjectMessage& msg) {
  // Returning 1 ends the handling here; the base class does not see this event.
  if (msg.type == kConsumedEvent) return 1;
  return CSubSystem::OnMessage(msg);
}

void CCardSubSystem::CreateScoreBar() { AddBar(new CScoreBar); }

CScoreBar* CCardSubSystem::GetScoreBar() {
  // Gives null both when no such bar exists and when the named bar has another type.
  return dynamic_cast<CScoreBar*>(FindBar(CScoreBar::kName));
}

int CCardSubSystem::GetScoreBarHeight() {
  return GetIntValue(kScrollBarHeightSetting) + kScoreRows * GetIntValue(kScoreRowHeightSetting) +
         1;
}

void CCardSubSystem::RecalcLayout() {
  // The panel's stack, then the score bar under the advert bar and the user list and the
  // system bar behind them moved down by its height.
  CSubSystem::RecalcLayout();
  RECT r;
  GetRect(&r);
  const int w = r.right - r.left;
  const double middle = r.left + w / 2.0;
  const int operate = GetOperateBarHeight();
  const int advert = GetAdvertBarHeight();
  const int score = GetScoreBarHeight();
  const int users = GetUserListBarHeight();
  if (CScoreBar* bar = GetScoreBar()) {
    Place(bar, w - 2, score, middle, r.top + advert + score / 2.0);
    bar->Redraw();
    bar->Refresh();
  }
  if (CEntity* bar = FindBar("UserListBar")) {
    // With top 0, operate 30, advert 100, score 80 and users 200 the centre is 310, so the list
    // covers 210 to 410.
    Place(bar, w - 2, users, middle, r.top + operate + advert + score + users / 2.0);
    bar->Redraw();
    SendToBar("UserListBar", UIMSG_BAR_LAYOUT);
  }
  if (CCanvas* system = GetSystemBarCanvas()) {
    // The same numbers give a height of 382 and a centre at 221: the canvas runs from 30, just
    // below the operate bar, to 412.
    const int height = advert + score + users + 2;
    DrawSystemBar(w, height);
    system->SetPosition(middle, r.top + operate + height / 2.0);
    system->SetZ(GetZ());
    system->Show();
    system->Redraw();
  }
}

void CCardSubSystem::OnEnterTable() {
  SendToBar("MatchListBar", UIMSG_MATCHLIST_DRAW_AVATAR);
  SendToBar("UserListBar", UIMSG_USERLIST_REFRESH);
  SendToBar("MatchListBar", UIMSG_MATCHLIST_DRAW_ROOM_NAME);
  SendToBar("AdvertBar", UIMSG_ADVERT_DRAW_SCORE_HISTORY);
  if (CScoreBar* bar = GetScoreBar()) bar->OnTableEntered();
  CPlatformApp* app = GetPlatformApp();
  // This return also skips the notify download at the end, not just the greeting.
  if (app == nullptr || GetChatBox() == nullptr) return;
  // The names come from outside: they show as text.
  const std::string server = EscapeMarkup(app->GetServerName());
  const std::string room = EscapeMarkup(app->GetRoomName());
  // Table numbers count from 0, so table 0 is shown as 第1桌.
  Notice(notify::Format(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n",
                        kWelcomeColour, server.c_str(), room.c_str(), app->GetTableNO() + 1));
  if (CGameFrameWnd* window = app->GetMainWindow()) window->StartNotifyDownload();
}

void CCardSubSystem::ArrangeTable() {
  CSubSystem::ArrangeTable();
  if (CScoreBar* bar = GetScoreBar()) bar->OnTableState();
}

void CCardSubSystem::StartMatchCountdown() {
  CSubSystem::StartMatchCountdown();
  if (CScoreBar* bar = GetScoreBar()) bar->OnMatchTableState();
}

void CCardSubSystem::RefreshScoreBar() {
  if (CScoreBar* bar = GetScoreBar()) bar->Update();
}
