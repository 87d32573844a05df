/*
 * Runs the program's main window: a borderless popup, its four timers, the messages from the hall
 * and the server, and the decision whether a close may go ahead. WindowProc is the hub. Hall
 * records go to the application, which posts WM_GAME_START back once the table data is loaded, and
 * server messages go through OnNetNotify to the notify handler. OnClose either asks, refuses or
 * leaves the table and destroys the window, after which OnDestroy stops the timers and ends the
 * message loop.
 */
#include "frame/mainwnd/game_frame_wnd.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/entity/object_message.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/notify_download.h"
#include "frame/mainwnd/window_icon.h"
#include "frame/notify/notify_handler.h"
#include "frame/ui_messages.h"
#include "net/base/ksl_log.h"
#include "net/conn/ksl_record.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/time/clock.h"
#include "platform/window/display_info.h"
#include "rules/table_data.h"

namespace {

constexpr int kConnectionLostBoxSeconds = 30;
constexpr int kPlayerQuitTextSeconds = 3;
constexpr int kExitRequestNoticeColour = 2906200;

// What the hall may address to the main window.
plat::LinkAcceptFilter HallRecords() {
  // These are the types that CPlatformApp::OnHallCopyData has cases for; a new record type has to
  // be added in both places.
  return plat::LinkAcceptFilter{{},
                                {COPYDATA_ENTER_DATA, COPYDATA_LOOKON_JOINED, COPYDATA_PLAYER_LEFT,
                                 COPYDATA_SHOW_PLAYER_DETAIL, COPYDATA_IGNORED}};
}

int Width(const plat::RECT& rect) { return rect.right - rect.left; }
int Height(const plat::RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

CGameFrameWnd::CGameFrameWnd(plat::WindowBackend* backend)
    : CLumoraWnd(backend), downloads_(std::make_unique<CNotifyDownloads>()) {}

CGameFrameWnd::~CGameFrameWnd() {
  CPlatformApp* app = GetPlatformApp();
  // The application holds a bare pointer to this window, which must not outlive it. The comparison
  // leaves another window's registration alone.
  if (app != nullptr && app->GetHallWindowHooks() == this) app->SetHallWindowHooks(nullptr);
}

uint32_t CGameFrameWnd::GetClassStyle() const { return plat::CS_DBLCLKS; }

bool CGameFrameWnd::Create(std::string_view gbk_title, uint32_t style, uint32_t ex_style,
                           const plat::RECT& rect, plat::HWND parent) {
  CreateParams params{style, rect};
  // PreCreateWindow replaces the caller's style and rectangle with the frame's own style and the
  // work area; the title, extended style and parent pass through.
  PreCreateWindow(params);
  if (!CLumoraWnd::Create(gbk_title, params.style, ex_style, params.rect, parent)) return false;
  // Called by hand once the window exists. A result of -1 refuses the creation, and the window
  // must then be destroyed here.
  if (OnCreate() == -1) {
    plat::DestroyWindow(GetHwnd());
    return false;
  }
  return true;
}

void CGameFrameWnd::PreCreateWindow(CreateParams& params) {
  params.style = kGameFrameWndStyle;
  params.rect = plat::GetDisplayInfo().work_area;
}

void CGameFrameWnd::CompleteWindowOptions(plat::WindowOptions& options) {
  // A maximised popup: borderless, of the size the window's min-max answer gives.
  plat::MINMAXINFO info;
  // The defaults go in before the query because OnGetMinMaxInfo changes only the size; the
  // position stays at the work area's corner.
  const plat::RECT work = plat::GetDisplayInfo().work_area;
  info.ptMaxSize = {Width(work), Height(work)};
  info.ptMaxPosition = {work.left, work.top};
  // The message is sent, not posted, so the local info holds the answer when the call returns.
  plat::SendMessage(GetHwnd(), plat::WM_GETMINMAXINFO, 0, reinterpret_cast<plat::LPARAM>(&info));
  options.width = info.ptMaxSize.x;
  options.height = info.ptMaxSize.y;
  options.borderless = true;
  options.resizable = false;
  options.placement = plat::WindowOptions::Placement::kAt;
  options.x = info.ptMaxPosition.x;
  options.y = info.ptMaxPosition.y;
  options.icon = LoadMainWindowIcon();
}

plat::HWND CGameFrameWnd::MakeWindow(plat::WNDPROC proc) {
  return plat::CreatePublishedWindow(std::move(proc), HallRecords());
}

int CGameFrameWnd::OnCreate() {
  if (GetBackend() != nullptr)
    GetBackend()->SetCursor(plat::SystemCursor(plat::CursorShape::kArrow));
  StartTimer(TIMER_HALL_WATCH, kHallWatchMs);
  return 0;
}

CGameFrame* CGameFrameWnd::GetGameFrame() const {
  // Null until a CGameFrame is the root object, so callers have to test the result.
  return dynamic_cast<CGameFrame*>(GetRootObject());
}

// ---- Timers --------------------------------------------------------------------------------

void CGameFrameWnd::StartTimer(uintptr_t id, uint32_t ms) {
  // The id doubles as the index into timers_, so it must be one of the TIMER_ values below the
  // array's size. A non-zero slot marks the timer as running.
  timers_[id] = plat::SetTimer(GetHwnd(), id, ms);
}

void CGameFrameWnd::StopTimer(uintptr_t id) {
  // Stopping a timer that is not running does nothing, so callers need not check first.
  if (timers_[id] == 0) return;
  plat::KillTimer(GetHwnd(), id);
  timers_[id] = 0;
}

bool CGameFrameWnd::IsTimerRunning(uintptr_t id) const {
  // The bound is tested before the slot is read, so any id may be asked about.
  return id < std::size(timers_) && timers_[id] != 0;
}

void CGameFrameWnd::SetPulseTimer(int seconds) {
  // Stopping first restarts the period from now; 5 seconds become 5000 ms.
  StopTimer(TIMER_PULSE);
  StartTimer(TIMER_PULSE, static_cast<uint32_t>(seconds) * 1000);
}

void CGameFrameWnd::StartPulse() { SetPulseTimer(kDefaultPulseSeconds); }

void CGameFrameWnd::StartNotifyTimer(int seconds) {
  // The old timer stops before the interval is checked, so 0 or less also switches off a download
  // timer that is already running.
  StopTimer(TIMER_NOTIFY_DOWNLOAD);
  // No interval, no periodic download: a zero period would fire on every pass of the loop.
  if (seconds <= 0) return;
  StartTimer(TIMER_NOTIFY_DOWNLOAD, static_cast<uint32_t>(seconds) * 1000);
}

void CGameFrameWnd::OnTimer(uintptr_t id) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  switch (id) {
    case TIMER_HALL_WATCH:
      // Polls for the hall window and ends the program when it is gone, without going through
      // OnClose and its questions. Offline there is no hall to watch.
      if (app->GetRunMode() != RUN_MODE_OFFLINE &&
          !plat::IsWindow(static_cast<plat::HWND>(app->GetHallWnd()))) {
        plat::PostQuitMessage(0);
      }
      break;
    case TIMER_NOTIFY_DOWNLOAD:
      StartNotifyDownload();
      break;
    case TIMER_CLOSE_DELAY:
      // Timers repeat, so stopping it here makes the delay fire once. The flag is read only now,
      // so clearing it during the delay cancels the close.
      StopTimer(TIMER_CLOSE_DELAY);
      if (closeOnGameOver_ && plat::IsWindow(GetHwnd())) {
        plat::PostMessage(GetHwnd(), plat::WM_CLOSE, 0, 0);
      }
      break;
    case TIMER_PULSE:
      if (CGameConnection* connection = app->GetConnection()) connection->SendPulse();
      break;
    default:
      break;
  }
}

// ---- Window messages -----------------------------------------------------------------------

plat::LRESULT CGameFrameWnd::WindowProc(plat::MSG& msg) {
  using namespace plat;
  switch (msg.message) {
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(msg.lParam));
      return 0;
    case WM_COPYDATA:
      // The base class sees the record as well, and its result is what the sender gets.
      OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam));
      return CLumoraWnd::WindowProc(msg);
    case WM_TIMER:
      // Only ticks of this window's running timers are taken. One still queued when its timer was
      // stopped finds a zero slot and goes to the base class.
      if (msg.wParam < std::size(timers_) && timers_[msg.wParam] != 0) {
        OnTimer(msg.wParam);
        return 0;
      }
      return CLumoraWnd::WindowProc(msg);
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case plat::WM_GAME_START:
      OnHallDataAccepted();
      return 0;
    case WM_GAME_NOTIFY_FILE_READY:
      OnNotifyFileReady(reinterpret_cast<NotifyDownload*>(msg.lParam));
      return 0;
    case WM_GAME_URL_OPENED:
      msg.payload.reset();
      OnUrlThreadDone();
      return 0;
    case WM_GAME_NET_NOTIFY:
      // The payload moves out of the message, so OnNetNotify owns it and frees it on every return
      // path.
      OnNetNotify(TakePayload<KslMessage>(msg));
      return 0;
    case WM_GAME_CHAT_TEXT:
      // The string dies right after the call, so the pointer that OnChatNotice passes on is good
      // only while it runs.
      if (auto text = TakePayload<std::string>(msg)) OnChatNotice(text->c_str());
      return 0;
    default:
      return CLumoraWnd::WindowProc(msg);
  }
}

void CGameFrameWnd::OnGetMinMaxInfo(plat::MINMAXINFO* info) {
  if (info == nullptr) return;
  CGameFrame* frame = GetGameFrame();
  // During creation there may be no frame yet; it then counts as maximised and the window gets the
  // whole work area.
  if (frame == nullptr || frame->IsMaximized()) {
    const plat::RECT work = plat::GetDisplayInfo().work_area;
    info->ptMaxSize = {Width(work), Height(work)};
  } else {
    info->ptMaxSize = {frame->GetMinWidth(), frame->GetMinHeight()};
  }
}

void CGameFrameWnd::OnHallDataAccepted() {
  if (CGameFrame* frame = GetGameFrame()) frame->OnEnterTable();
  // The side panel's "AdvertBar" navigates to its default page once it exists.
}

void CGameFrameWnd::OnCopyData(const plat::COPYDATASTRUCT* record) {
  if (CPlatformApp* app = GetPlatformApp()) app->OnHallCopyData(record);
}

void CGameFrameWnd::OnDestroy() {
  for (uintptr_t id : {TIMER_HALL_WATCH, TIMER_NOTIFY_DOWNLOAD, TIMER_CLOSE_DELAY, TIMER_PULSE}) {
    StopTimer(id);
  }
  // The base class expects a message, so one is built for it. The timers are stopped beforehand,
  // while the window handle is still at hand.
  plat::MSG destroy;
  destroy.hwnd = GetHwnd();
  destroy.message = plat::WM_DESTROY;
  CLumoraWnd::WindowProc(destroy);
  // The main window: the program ends with it.
  plat::PostQuitMessage(0);
}

void CGameFrameWnd::OnChatNotice(const char* text) {
  if (CPlatformApp* app = GetPlatformApp()) {
    app->SendToSubSystemChild(nullptr, UIMSG_SUBSYS_ADD_NOTICE, reinterpret_cast<intptr_t>(text),
                              0);
  }
}

void CGameFrameWnd::OnUrlThreadDone() {
  if (CPlatformApp* app = GetPlatformApp()) app->ShowStatusText(nullptr, 0);
}

void CGameFrameWnd::GetCursorClientPos(int* x, int* y) {
  *x = 0;
  *y = 0;
  if (GetBackend() != nullptr) GetBackend()->GetCursorPos(x, y);
}

// ---- The server's messages -----------------------------------------------------------------

void CGameFrameWnd::OnNetNotify(std::unique_ptr<KslMessage> message) {
  CPlatformApp* app = GetPlatformApp();
  if (message == nullptr || app == nullptr) return;
  CGameConnection* connection = app->GetConnection();
  // A message left in the queue by an earlier connection carries another token and is dropped;
  // otherwise its late close notice would tear down the current connection.
  if (connection == nullptr || message->envelope.token != connection->GetToken()) return;
  const uint32_t code = message->record.Code();
  // The two codes that report a lost connection are dealt with here and never reach the notify
  // handler.
  if (code == KSL_REQ_PEER_CLOSED || code == KSL_REQ_SOCKET_ERROR) {
    OnConnectionLost();
    return;
  }
  CNotifyHandler* handler = app->GetNotifyHandler();
  if (handler == nullptr) return;
  const void* data = message->record.data.get();
  const size_t length = static_cast<size_t>(message->record.length);
  CGameFrame* frame = GetGameFrame();
  // The core stays locked while the handler works. Both catch blocks run on to the unlock below,
  // so an exception cannot leave it locked.
  if (frame != nullptr) frame->LockCore();
  bool failed = false;
  try {
    handler->OnNotify(code, data, length);
  } catch (const std::exception& error) {
    KslLogPrintf("notification %u failed: %s", code, error.what());
    failed = true;
  } catch (...) {
    KslLogPrintf("notification %u failed", code);
    failed = true;
  }
  if (frame != nullptr) frame->UnlockCore();
  // After a failure the notification's code and data go back over the connection, once the core is
  // unlocked. The notification is recorded below whether it failed or not.
  if (failed) connection->SendClientState(code, data, length);
  handler->RecordLastNotification(code, data, length);
}

void CGameFrameWnd::OnConnectionLost() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  // The playing state is taken before the connection is closed. It is stored because
  // ReportLeaveToHall later chooses its record type by it.
  const int playing = app->IsGameRunning();
  app->SetWasPlayingAtDisconnect(playing);
  app->CloseConnection();
  std::string text = "与服务器连接断开。";
  // Only a seated player in a running game is told to return, with the server and room named;
  // spectators and idle players get the short text.
  if (playing && !app->IsLookOn()) {
    char lost[512];
    std::snprintf(lost, sizeof lost, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。",
                  app->GetServerName().c_str(), app->GetRoomName().c_str());
    text = lost;
  }
  if (plat::IsWindow(GetHwnd())) {
    app->ShowSystemMessage(text.c_str(), kConnectionLostBoxSeconds, 49, "lmf大哭");
  }
}

void CGameFrameWnd::OnPlayerQuit(const HallPlayerLeft& record) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  // The chair comes from the hall's record and must lie within the seats before it is used for a
  // name. Anything else becomes -1 and leaves the name empty.
  const int chair = record.chair >= 0 && record.chair < kSeatCount ? record.chair : -1;
  char text[256];
  std::snprintf(text, sizeof text, "%s已经退出,游戏结束。",
                chair >= 0 ? app->GetSeatFullName(chair).c_str() : "");
  app->ShowStatusTextEx(text, kPlayerQuitTextSeconds);
  // A second player leaving during the delay starts it anew.
  StopTimer(TIMER_CLOSE_DELAY);
  StartTimer(TIMER_CLOSE_DELAY, kCloseDelayMs);
}

// ---- Closing -------------------------------------------------------------------------------

void CGameFrameWnd::OnClose() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) {
    plat::DestroyWindow(GetHwnd());
    return;
  }
  // The table has been left already, so there is nothing to ask or report.
  if (app->HasLeftTable()) {
    plat::DestroyWindow(GetHwnd());
    return;
  }
  CGameFrame* frame = GetGameFrame();
  if (app->IsMatchMode()) {
    // A match in progress cannot be closed from here: the quit board opens and the window stays.
    // Before the start or after the end, control falls through to the leave below.
    if (app->IsMatchStarted() && !app->IsMatchEnded()) {
      if (frame != nullptr) frame->ShowMatchQuitBoard();
      return;
    }
  } else if (!app->IsLookOn()) {
    CGameConnection* connection = app->GetConnection();
    // When CheckLeave is true, one of the four answers below is given and the window stays open.
    // When it is false, or without a connection, the leave goes ahead.
    if (connection != nullptr && connection->CheckLeave()) {
      CTableData* data = app->GetGameData();
      // Without table data the elapsed time is set to the full wait, so no request counts as
      // pending. The unsigned difference stays right when the tick count wraps.
      const uint32_t elapsed =
          data != nullptr ? plat::GetTickCount() - data->lastExitRequestTick_ : kExitRequestWaitMs;
      if (app->IsGameRunning() && data != nullptr && data->exitRequestCount_ > 0 &&
          elapsed < kExitRequestWaitMs) {
        char notice[256];
        // The remaining time is rounded down to whole seconds: 4999 ms left shows as 4.
        std::snprintf(
            notice, sizeof notice, " <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n",
            kExitRequestNoticeColour, static_cast<int>((kExitRequestWaitMs - elapsed) / 1000));
        app->AddChatNotice(notice);
      } else if (app->NeedsExitRequest()) {
        if (frame != nullptr) frame->ShowForcedExitRequestBox();
      } else if (app->IsLeaveForbidden()) {
        app->ShowMessageBox(
            "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)",
            nullptr, nullptr, 5, 49, "lmf打牌");
      } else {
        // Confirming sends UIMSG_FRAME_CONFIRM_EXIT to the frame, which carries on from there.
        // Without a frame the box still appears, but with no message attached.
        const ObjectMessage ok =
            MakeObjectMessage(frame != nullptr ? frame->GetId() : 0, UIMSG_FRAME_CONFIRM_EXIT);
        app->ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？",
                            frame != nullptr ? &ok : nullptr, nullptr, 5, 53, "lmf疑问");
      }
      return;
    }
  }
  std::string text;
  if (CGameConnection* connection = app->GetConnection()) {
    // A true result means the leave was not accepted: text holds the reason to show, and the
    // window stays open.
    if (connection->LeaveTable(text, app->GetUserID(), app->GetChairNO())) {
      app->ShowMessageBox(text.c_str(), nullptr, nullptr, 5, 0, "");
      return;
    }
  }
  // The hall is told while the window handle is still valid, and the communication thread stops
  // before its target window goes away.
  app->ReportLeaveToHall(GetHwnd());
  app->StopCommThread();
  plat::DestroyWindow(GetHwnd());
}

// ---- Notify texts --------------------------------------------------------------------------

void CGameFrameWnd::StartNotifyDownload() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  char path[260];
  std::snprintf(path, sizeof path, "/notify/game/%d.txt", app->GetGameID());
  char local[520];
  // Area 3 and game 21 give 3_21.txt. The format puts no separator after the directory, so
  // GetTempDir has to end in one.
  std::snprintf(local, sizeof local, "%s%d_%d.txt", app->GetTempDir().c_str(), app->GetRoomAreaID(),
                app->GetGameID());
  downloads_->Start(GetHwnd(), app->GetNotifyHost(), path, local);
}

void CGameFrameWnd::OnNotifyFileReady(NotifyDownload* record) {
  // The pointer came in with a message, so it is checked against the known downloads before
  // anything reads through it.
  if (!downloads_->Owns(record)) return;
  std::optional<std::string> text = CNotifyDownloads::TakeText(record);
  CPlatformApp* app = GetPlatformApp();
  if (!text || app == nullptr) return;
  // text lives until this method returns, so the pointer passed here is valid only during the
  // call.
  app->SendToSubSystemChild(nullptr, UIMSG_SUBSYS_NOTIFY_TEXT,
                            reinterpret_cast<intptr_t>(text->c_str()), 0);
}
