/*
 * Routes what happens in the frame to the code that handles it, and answers where its children are
 * and which image shows a character. Buttons, timers and message boxes send typed messages to
 * OnMessage, which picks one operation for each and passes unknown types to the base container.
 * The table view and the side panel are held as plain entities, so either may be missing or not be
 * a container. The free functions at the end reach the same frame through the application and its
 * main window, and give zeros or an empty string when that chain is broken.
 */
#include "frame/gameframe/game_frame.h"

#include <cstdio>

#include "engine/core/entity/input_state.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/box_messages.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/ui_messages.h"
#include "net/base/ksl_util.h"
#include "platform/msg/message_core.h"

void CGameFrame::OnEnterTable() {
  // The cast gives null both for a missing child and for one that is not a container, so either is
  // skipped and the other child still hears of the table.
  if (auto* view = dynamic_cast<CUIContainer*>(mainGame_)) view->OnEnterTable();
  if (auto* panel = dynamic_cast<CUIContainer*>(subSystem_)) panel->OnEnterTable();
  if (CPlatformApp* app = GetPlatformApp()) app->EnterGame();
}

void CGameFrame::AttachMainGame(CEntity* view) {
  // Stored before the null test, so attaching null resets the pointer and does no naming or
  // linking.
  mainGame_ = view;
  if (view == nullptr) return;
  view->SetName("MainGame");
  AddChild(view, LINK_STANDARD);
}

void CGameFrame::AttachSubSystem(CEntity* panel) {
  subSystem_ = panel;
  if (panel == nullptr) return;
  panel->SetName("SubSystem");
  AddChild(panel, LINK_STANDARD);
}

int CGameFrame::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_FRAME_SETTINGS:
      OpenGameSettings();
      return 1;
    case UIMSG_FRAME_HELP:
      OpenHelpPage();
      return 1;
    case UIMSG_FRAME_SHOP:
      OpenShop();
      return 1;
    case UIMSG_FRAME_CLOSE:
    case UIMSG_FRAME_BOX_CLOSE: {
      // The main window asks for confirmation.
      CPlatformApp* app = GetPlatformApp();
      if (app != nullptr && app->GetMainWindow() != nullptr) {
        // Posted, not sent: this handler returns before the window deals with the close.
        plat::PostMessage(app->GetMainWindow()->GetHwnd(), plat::WM_CLOSE, 0, 0);
      }
      return 1;
    }
    case UIMSG_FRAME_MAXIMIZE:
      ToggleMaximize();
      return 1;
    case UIMSG_FRAME_MINIMIZE:
      Minimize();
      return 1;
    case UIMSG_FRAME_DRAG_MOVE:
      DragMove();
      return 1;
    case UIMSG_FRAME_DRAG_BEGIN: {
      const InputState* input = InputStateOf(msg);
      // The press point comes only from the input state. Without one no drag begins, yet the
      // message counts as handled.
      if (input != nullptr) BeginDrag(input->x, input->y);
      return 1;
    }
    case UIMSG_FRAME_DRAG_END:
      EndDrag();
      return 1;
    case UIMSG_FRAME_SIGNUP:
      SignUp();
      return 1;
    case UIMSG_FRAME_GIVEUP:
      GiveUp();
      return 1;
    case UIMSG_FRAME_COUNTDOWN_TICK:
      UpdateCountdown();
      return 1;
    case UIMSG_FRAME_MATCH_BEGIN_DONE:
      OnMatchBeginDone();
      return 1;
    case UIMSG_FRAME_MATCH_END:
    case UIMSG_FRAME_MATCH_RESULT:
      OnRelayedMatchMessage(msg);
      return 1;
    case UIMSG_FRAME_AWARD:
      OpenAwardClaim();
      return 1;
    case UIMSG_FRAME_EXCHANGE:
      OpenAwardList();
      return 1;
    case UIMSG_FRAME_MATCH_TABLE_CHECK:
      OnMatchTableCheckTimer();
      return 1;
    case UIMSG_FRAME_BUY_CHARACTER:
    case UIMSG_FRAME_BOARD_CLICK:
    case UIMSG_FRAME_BOARD_RIGHT_PRESS:
    case UIMSG_FRAME_DETAIL_ENTER:
    case UIMSG_FRAME_DETAIL_LEAVE:
    case UIMSG_FRAME_DETAIL_CLOSE:
      OnDetailMessage(msg);
      return 1;
    case UIMSG_FRAME_CONFIRM_EXIT:
      ConfirmExit();
      return 1;
    case UIMSG_FRAME_EXIT_REQ_OK:
    case UIMSG_FRAME_EXIT_REQ_CANCEL:
      OnExitRequestAnswered(msg);
      return 1;
    case UIMSG_FRAME_EXIT_ANSWER:
      if (CPlatformApp* app = GetPlatformApp(); app != nullptr && app->GetConnection() != nullptr) {
        // p1 is the player who asked to leave and p2 the answer, as ShowExitRequest packed them; a
        // nonzero p2 becomes 1.
        app->GetConnection()->AnswerExitRequest(static_cast<int>(msg.p1), msg.p2 != 0 ? 1 : 0);
      }
      return 1;
    default:
      return CUIContainer::OnMessage(msg);
  }
}

std::string CGameFrame::GetCharacterImage(int character_id, int size_type) {
  if (character_id < 0) character_id = 0;
  char name[48];
  // The longest result is 9 + 10 + 4 + 11 characters and the terminator, 35 bytes, so 48 hold it.
  std::snprintf(name, sizeof name, "Character%dType%d", character_id, size_type);
  ImageInfo known;
  GetImageInfo(&known, name, 0);
  // A size above zero means the name is already registered, so the file is not looked for again.
  if (known.width > 0 && known.height > 0) return name;
  CPlatformApp* app = GetPlatformApp();
  const char* file = size_type == 1 ? "32x32.png" : size_type == 2 ? "48x48.png" : "135x270.png";
  if (app != nullptr) {
    const std::string path = app->GetCharacterDir(character_id) + file;
    // The name is returned only once the file exists and its registration succeeded; otherwise the
    // fallback below runs.
    if (KslPathExists(path, 0) && AddResourceFile(path.c_str(), name) != 0) return name;
  }
  // The recursion goes one level deep at most. If character 7 has no type 2 picture,
  // Character0Type2 is tried, and if that fails the id is 0 and the result is empty.
  return character_id == 0 ? "" : GetCharacterImage(0, size_type);
}

namespace {

CGameFrame* MainWindowFrame() {
  CPlatformApp* app = GetPlatformApp();
  CGameFrameWnd* window = app != nullptr ? app->GetMainWindow() : nullptr;
  return window != nullptr ? window->GetGameFrame() : nullptr;
}

// Takes the getter as a member pointer so that both public functions share the lookup; the
// rectangle starts zeroed, which is what callers get without a frame.
void ChildRectOf(CEntity* (CGameFrame::*child)() const, int* left, int* top, int* right,
                 int* bottom) {
  RECT r{};
  if (CGameFrame* frame = MainWindowFrame()) r = frame->GetChildRect((frame->*child)());
  *left = r.left;
  *top = r.top;
  *right = r.right;
  *bottom = r.bottom;
}

}  // namespace

void GetMainGameRect(int* left, int* top, int* right, int* bottom) {
  ChildRectOf(&CGameFrame::GetMainGame, left, top, right, bottom);
}

void GetSubSystemRect(int* left, int* top, int* right, int* bottom) {
  ChildRectOf(&CGameFrame::GetSubSystem, left, top, right, bottom);
}

std::string GetCharacterImagePath(int character_id, int size_type) {
  CGameFrame* frame = MainWindowFrame();
  return frame != nullptr ? frame->GetCharacterImage(character_id, size_type) : "";
}
