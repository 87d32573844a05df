// The notifications of chat and texts: calls, chat lines, exit requests and answers, the
// records passed on to the side panel and the table view, the advert page, the hall's command
// and the server's message box.
#include "engine/core/entity/entity.h"
#include "engine/core/entity/object_message.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/notify/notify_body.h"
#include "frame/notify/notify_handler.h"
#include "frame/records/hall_records.h"
#include "frame/ui/modal_box.h"
#include "frame/ui_messages.h"
#include "frame/util/markup_escape.h"
#include "platform/msg/message_core.h"
#include "rules/table_data.h"

using notify::WordAt;

namespace {

constexpr int kCallColour = 32768;
constexpr int kExitAnswerColour = 2906200;
constexpr size_t kAdvertPage = 32;

}  // namespace

void CNotifyHandler::OnCallPlayer(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  const int32_t caller = WordAt(data, 0);
  const int32_t callee = WordAt(data, 16);
  // Temporary strings made in this call live until the statement ends, so their c_str() pointers
  // hold while Format builds the line.
  const std::string line =
      notify::Format(" %s呼叫 <c=%d>%s\n", EscapeMarkup(app.GetUserFullName(caller)).c_str(),
                     kCallColour, EscapeMarkup(app.GetUserFullName(callee)).c_str());
  app.AddChatNotice(line.c_str());
  // The chat line is added whoever was called, but only the called player hears the sound. The
  // test for 0 keeps an empty callee from matching an own id that is still 0.
  if (callee != 0 && callee == app.GetUserID()) {
    if (CGameFrame* frame = app.GetGameFrame()) frame->PlaySound("SndAhoo", 1, nullptr);
  }
}

void CNotifyHandler::OnChat(const void* data, size_t length) {
  notify::SendData(GetPlatformApp()->GetSubSystem(), UIMSG_SUBSYS_CHAT_FROM_USER, data, length);
}

void CNotifyHandler::OnExitRequest(const void* data, size_t length) {
  // The frame gets the body unread, so the route's minimum of 21 is all that has been checked
  // about it.
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) frame->ShowExitRequest(data, length);
}

void CNotifyHandler::OnExitAnswer(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  // The word at 0 names who answered, the one at 16 whose request it was, and any value but zero
  // at 20 means agreement.
  const bool agreed = WordAt(data, 20) != 0;
  const std::string line = notify::Format(" <c=%d>%s%s%s的退出请求 \r\n", kExitAnswerColour,
                                          EscapeMarkup(app.GetUserName(WordAt(data, 0))).c_str(),
                                          agreed ? "答应" : "拒绝",
                                          EscapeMarkup(app.GetUserName(WordAt(data, 16))).c_str());
  app.AddChatNotice(line.c_str());
  // Refused: the own request may be asked again at once.
  if (!agreed) {
    // Resetting the tick makes the last request look long past. After an agreement it is left as
    // it was, and without game data there is nothing to reset.
    if (CTableData* table = app.GetGameData()) table->lastExitRequestTick_ = 0;
  }
}

void CNotifyHandler::OnChatRecord(const void* data, size_t length) {
  notify::SendData(GetPlatformApp()->GetSubSystem(), UIMSG_SUBSYS_CHAT_RECORD, data, length);
}

void CNotifyHandler::OnAmuletNotice(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  // The side panel is told first and the table view second, both with the same body and message
  // code.
  notify::SendData(app.GetSubSystem(), UIMSG_SUBSYS_AMULET_NOTICE, data, length);
  notify::SendData(app.GetMainGameView(), UIMSG_SUBSYS_AMULET_NOTICE, data, length);
}

void CNotifyHandler::OnGameText(const void* data, size_t length) {
  notify::SendData(GetPlatformApp()->GetMainGameView(), UIMSG_VIEW_SHOW_TEXT, data, length);
}

void CNotifyHandler::OnAdvertUrl(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  // Stored before the panel is looked up, so the page is kept even when there is no side panel to
  // show it.
  app.SetAdvertPage(notify::TextAt(data, length, kAdvertPage));
  CEntity* panel = app.GetSubSystem();
  if (panel == nullptr) return;
  // The payload is made from the application's stored page and not from the string built above,
  // which is gone once SetAdvertPage has returned.
  panel->OnMessage(
      MakeObjectMessage(panel->GetId(), UIMSG_SUBSYS_ADVERT_URL, MakePayload(app.GetAdvertPage())));
}

void CNotifyHandler::OnHallCommand(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  CGameFrameWnd* window = app.GetMainWindow();
  // The window's handle goes along in the message, so without a window there is nothing to relay.
  if (window == nullptr) return;
  // Posted and not sent, so this handler does not wait for the hall to act on the command word.
  plat::PostMessage(static_cast<plat::HWND>(app.GetHallWnd()), WM_GAME_HALL_RELAY,
                    window->GetHwnd(), WordAt(data, 0));
}

void CNotifyHandler::OnMessageBox(const void* data, size_t length) {
  // Modal for the main window, captioned with the application's name; not without the window.
  if (GetPlatformApp()->GetMainWindow() == nullptr) return;
  // The whole body is the text, starting at 0. The call returns only when the user closes the box,
  // so OnNotify, and the recording that follows it, wait until then.
  AfxMessageBox(notify::TextAt(data, length, 0).c_str(), MB_OK);
}
