// The GameFrame's guarded exit: the questions before a player leaves a running game, the
// forced-exit reason box and its answer, the leave itself, and the tournament's quit board.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/canvas/canvas.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/box_messages.h"
#include "frame/boxes/input_message_box.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/ui_messages.h"
#include "platform/msg/message_core.h"
#include "platform/time/clock.h"
#include "rules/table_data.h"

namespace {

constexpr int kNoticeColour = 2906200;
constexpr int kBoxSeconds = 5;
constexpr int kReasonLines = 3;
// The prompt allows 30 Chinese characters, which is 60 bytes at two bytes each. Change the limit
// and the text together.
constexpr int kReasonBytes = 60;
constexpr double kBoxZ = 90000;
constexpr int kSureQuitX = 23, kSureQuitY = 67;
constexpr int kQuitOkX = 145, kQuitCancelX = 200, kQuitButtonY = 163;
constexpr double kQuitButtonLift = 0.1;

constexpr const char* kForbiddenText =
    "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
constexpr const char* kPenaltyText = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";

}  // namespace

// Without a table view GetChildRect returns the frame's own rectangle, so the object is centred on
// the whole frame.
void CGameFrame::CentreOnMainGame(CEntity* object) {
  const RECT area = GetChildRect(mainGame_);
  object->SetPosition((area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
}

// Decides how an exit is handled. Onlookers, players without a connection and those whose
// CheckLeave returns false go straight to ConfirmExit. For the others a recent request is checked
// first, then one of three boxes is opened.
void CGameFrame::RequestExit() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  CGameConnection* connection = app->GetConnection();
  if (app->IsLookOn() || connection == nullptr || !connection->CheckLeave()) {
    ConfirmExit();
    return;
  }
  CTableData* data = app->GetGameData();
  // A tick of 0 means that no request has been sent yet, so there is nothing to wait for.
  if (app->IsGameRunning() && data != nullptr && data->lastExitRequestTick_ != 0) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 gives
    // 0x200, or 512 ms.
    const uint32_t elapsed = plat::GetTickCount() - data->lastExitRequestTick_;
    if (elapsed < kExitRequestWaitMs) {
      char notice[256];
      // Elapsed time is cut to whole seconds, so the remainder is rounded up. If the wait were
      // 60000 ms, 12500 ms elapsed would show 48.
      std::snprintf(notice, sizeof notice,
                    " <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n", kNoticeColour,
                    static_cast<int>(kExitRequestWaitMs / 1000 - elapsed / 1000));
      app->AddChatNotice(notice);
      return;
    }
  }
  // The request is tested first, so it wins when leaving is also forbidden. The penalty question
  // is what remains when neither applies.
  if (app->NeedsExitRequest()) {
    ShowForcedExitRequestBox();
  } else if (app->IsLeaveForbidden()) {
    ShowMessageBox(kForbiddenText, nullptr, nullptr, kBoxSeconds, 49, "lmf打牌");
  } else {
    // Only the OK answer carries a message, and it comes back to this frame; the cancel side is
    // given none.
    const ObjectMessage ok = MakeObjectMessage(GetId(), UIMSG_FRAME_CONFIRM_EXIT);
    ShowMessageBox(kPenaltyText, &ok, nullptr, kBoxSeconds, 53, "lmf疑问");
  }
}

void CGameFrame::ConfirmExit() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  std::string text;
  CGameConnection* connection = app->GetConnection();
  // A true result stops the exit: the text filled in by the call is shown, and the player stays at
  // the table.
  if (connection != nullptr && connection->LeaveTable(text, app->GetUserID(), app->GetChairNO())) {
    ShowMessageBox(text.c_str(), nullptr, nullptr, kBoxSeconds, 0, "");
    return;
  }
  CGameFrameWnd* window = app->GetMainWindow();
  const plat::HWND hwnd = window != nullptr ? window->GetHwnd() : plat::kNoWindow;
  // The hall is told and the communication thread stopped before the window is asked to close. The
  // close is posted, not sent, so this method finishes first.
  app->ReportLeaveToHall(hwnd);
  app->StopCommThread();
  app->SetTableLeft(1);
  if (window != nullptr) plat::PostMessage(hwnd, plat::WM_CLOSE, 0, 0);
}

// The format must contain exactly one %s, which becomes the word for silver or for points, and the
// result is cut to 255 bytes. Both answers come back to this frame.
CInputMessageBox* CGameFrame::OpenExitReasonBox(const char* format, const char* title) {
  CPlatformApp* app = GetPlatformApp();
  char text[256];
  std::snprintf(text, sizeof text, format, app != nullptr && app->IsSilverRoom() ? "银两" : "积分");
  const ObjectMessage ok = MakeObjectMessage(GetId(), UIMSG_FRAME_EXIT_REQ_OK);
  const ObjectMessage cancel = MakeObjectMessage(GetId(), UIMSG_FRAME_EXIT_REQ_CANCEL);
  auto* box = new CInputMessageBox;
  AddObject(box);
  box->Show(text, &ok, &cancel, kReasonLines);
  box->EnableDrag(1);
  // At 90000 the box lies below the borders and title bar, which start at 100000, so dragging it
  // cannot cover them.
  SetShownZ(box, kBoxZ);
  box->SetMaxInputLength(kReasonBytes);
  box->SetTitle(title);
  PlaySound("SndHi", 1, nullptr);
  CentreOnMainGame(box);
  box->Show();
  box->Redraw();
  if (CEditBox* edit = box->GetEditBox()) edit->SetFocus();
  return box;
}

void CGameFrame::ShowForcedExitRequestBox() {
  CEntity* shown = GetExitRequestBox();
  // While a box is showing, another request is ignored, so two reasons cannot be open at once.
  if (shown != nullptr && shown->IsShown()) return;
  exitRequestBoxId_ =
      OpenExitReasonBox(
          "游戏还没结束，强退操作将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，"
          "最多请求2次）",
          "请求强退")
          ->GetId();
}

void CGameFrame::OnExitRequestAnswered(const ObjectMessage& msg) {
  // Either answer ends the box, so its id is forgotten before the answer is examined.
  exitRequestBoxId_ = 0;
  if (msg.type != UIMSG_FRAME_EXIT_REQ_OK) return;
  // The frame takes ownership of the typed reason here, ahead of the app check, so it is freed on
  // every path that follows.
  const std::unique_ptr<ObjectPayload> reason = AdoptPayload(msg.p1);
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  if (CGameConnection* connection = app->GetConnection()) {
    connection->RequestForcedExit(reason != nullptr ? reason->bytes.c_str() : "");
  }
  if (CTableData* data = app->GetGameData()) {
    ++data->exitRequestCount_;
    // This tick starts the waiting period that RequestExit checks.
    data->lastExitRequestTick_ = plat::GetTickCount();
  }
}

// The board is built on first use and then reused. It is centred on every call, because the table
// view may have moved since.
void CGameFrame::ShowMatchQuitBoard() {
  if (quitBoard_ == nullptr) {
    const ImageInfo board = Image("bit_systemboard");
    // A missing image would give a size of 0, so the canvas is kept at one pixel or more.
    quitBoard_ = CreateCanvas(std::max(board.width, 1), std::max(board.height, 1), kNoColorKey);
    if (quitBoard_ == nullptr) return;
    quitBoard_->DrawImage(board, 0, 0, board.width, board.height, 0, 1.0);
    const ImageInfo sure = Image("bit_SureQuit");
    quitBoard_->DrawImage(sure, kSureQuitX, kSureQuitY, sure.width, sure.height, 0, 1.0);
    quitBoard_->SetTopMost();
    quitBoard_->EnableDrag(1);
    quitBoard_->Redraw();
    // OK sends its message to the frame, while cancel tells the board to hide itself and needs no
    // handler here.
    const struct {
      const char* image;
      int x;
      ObjectMessage click;
    } buttons[] = {
        {"btn_gameset_ok", kQuitOkX, MakeObjectMessage(GetId(), UIMSG_FRAME_BOX_CLOSE)},
        {"btn_gameset_cancel", kQuitCancelX, MakeObjectMessage(quitBoard_->GetId(), OBJMSG_HIDE)},
    };
    for (const auto& b : buttons) {
      auto* button = new CImageButton;
      AddObject(button);
      button->Create(Image(b.image), &b.click, 0, ENT_ALPHA_HITTEST);
      // The offsets are measured from the board's top left corner, but positions are centres,
      // hence the added half sizes. The buttons are placed before they are linked and before the
      // board is centred.
      button->SetPosition(quitBoard_->GetLeft() + b.x + button->GetWidth() / 2,
                          quitBoard_->GetTop() + kQuitButtonY + button->GetHeight() / 2);
      SetShownZ(button, quitBoard_->GetZ() + kQuitButtonLift);
      button->SetTopMost();
      quitBoard_->AddChild(button, LINK_STANDARD_NO_SCALE);
    }
  }
  CentreOnMainGame(quitBoard_);
  quitBoard_->Show();
  quitBoard_->Redraw();
}
