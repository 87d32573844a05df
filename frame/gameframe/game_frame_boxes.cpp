// The GameFrame's system message boxes: the plain boxes centred on the screen, the request
// boxes that slide into the bottom-right corner, and another player's exit request. Every
// box lies above the ones before it: the popup counter only grows.
#include <cstdlib>
#include <string>

#include "engine/media/util/client_util.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/box_messages.h"
#include "frame/boxes/request_boxes.h"
#include "frame/boxes/system_message_box.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/notify/notify_body.h"
#include "frame/ui_messages.h"
#include "platform/text/dbcs.h"

namespace {

constexpr double kBoxZ = 90000;
// A plain box with counter value 3 gets z 90000 + 2 * 3 = 90006.
constexpr int kPlainZStep = 2;
// A popup box with counter value 3 gets z 90000 + 10 * 3 = 90030.
constexpr int kPopupZStep = 10;
constexpr int kPopupEdge = 4;  // between a popup box and the screen's right and bottom edges
constexpr double kPopupSpeed = 15;
constexpr int kExitRequestSeconds = 30;
constexpr size_t kExitReasonOffset = 20;
constexpr size_t kExitReasonSize = 64;

}  // namespace

// The counter is kept as a setting of the frame and is shared by plain and popup boxes. With 4
// stored, this stores and returns 5.
int CGameFrame::NextPopupIndex() {
  const int n = GetIntValue(kSettingPopupCounter) + 1;
  SetIntValue(kSettingPopupCounter, n);
  return n;
}

// Expects a box that was already added as an object and given its text, since only position,
// depth, display and sound are handled here.
void CGameFrame::PlaceBox(CSystemMessageBox* box) {
  const int n = NextPopupIndex();
  box->EnableDrag(1);
  box->SetPosition(GetScreenWidth() / 2.0, GetScreenHeight() / 2.0);
  SetShownZ(box, kBoxZ + kPlainZStep * n);
  box->Show();
  box->Redraw();
  PlaySound("Snd_msg", 1, nullptr);
}

void CGameFrame::ShowMessageBox(const char* text, const ObjectMessage* ok,
                                const ObjectMessage* cancel, int seconds, int style,
                                const char* face) {
  auto* box = new CSystemMessageBox;
  AddObject(box);
  box->Show(text, ok, cancel, seconds, style, face, nullptr, nullptr);
  PlaceBox(box);
}

void CGameFrame::ShowSessionEndBox(const char* text, int seconds, int style, const char* face) {
  const ObjectMessage ok = MakeObjectMessage(GetId(), UIMSG_FRAME_CONFIRM_EXIT);
  // Cancel arrives in OnMessage as a box close, which posts WM_CLOSE to the main window instead of
  // leaving the table directly.
  const ObjectMessage cancel = MakeObjectMessage(GetId(), UIMSG_FRAME_BOX_CLOSE);
  ShowMessageBox(text, &ok, &cancel, seconds, style, face);
}

void CGameFrame::ShowSessionEndLinkBox(const char* text, const char* link_text,
                                       const char* link_value, int seconds, int style,
                                       const char* face, const char* ok_image,
                                       const char* cancel_image) {
  const ObjectMessage ok = MakeObjectMessage(GetId(), UIMSG_FRAME_CONFIRM_EXIT);
  const ObjectMessage cancel = MakeObjectMessage(GetId(), UIMSG_FRAME_BOX_CLOSE);
  auto* box = new CSystemMessageBox;
  AddObject(box);
  // A null link value or one that does not start with a number gives 0.
  box->SetLink(link_text, link_value != nullptr ? std::atoi(link_value) : 0);
  box->Show(text, &ok, &cancel, seconds, style, face, ok_image, cancel_image);
  PlaceBox(box);
}

void CGameFrame::ShowPopupBox(CSystemMessageBox* box) {
  if (box == nullptr) return;
  const int n = NextPopupIndex();
  SetShownZ(box, kBoxZ + kPopupZStep * n);
  const double w = box->GetWidth(), h = box->GetHeight();
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  // Positions are box centres. On a 1920 x 1080 screen a 300 x 200 box gets x = 1920 - 150 - 4 =
  // 1766, so its right edge stops 4 pixels short of the screen's.
  const double x = sw - w / 2 - kPopupEdge;
  // Starts just below the screen: in the same example the centre is at 1180, which puts the top
  // edge at 1080.
  box->SetPosition(x, sh + h / 2);
  box->Show();
  box->Redraw();
  // Slides up to the centre 1080 - 100 - 4 = 976, where the bottom edge is at 1076.
  StartMove(box, static_cast<int>(x), static_cast<int>(sh - h / 2 - kPopupEdge), kPopupSpeed, 0, 0,
            nullptr);
  FlashMainWndIfInactive();
}

void CGameFrame::ShowExitRequest(const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  // Four bytes are enough for the user id. The reason is read later with the length passed along,
  // so a body without one still gets this far.
  if (app == nullptr || data == nullptr || length < 4) return;
  const int requester = notify::WordAt(data, 0);
  const SeatRecord* seat = app->FindUser(requester);
  if (seat == nullptr) return;
  const std::string reason = notify::TextAt(data, length, kExitReasonOffset, kExitReasonSize);
  const std::string name(plat::FieldText(seat->name, sizeof seat->name));
  const std::string face = GetCharacterImage(seat->characterId, 1);
  // Both answers carry the requester in p1 and differ only in p2, 1 to agree and 0 to refuse;
  // OnMessage hands them to the connection.
  const ObjectMessage agree = MakeObjectMessage(GetId(), UIMSG_FRAME_EXIT_ANSWER, requester, 1);
  const ObjectMessage refuse = MakeObjectMessage(GetId(), UIMSG_FRAME_EXIT_ANSWER, requester, 0);
  auto* box = new CExitRequestBox;
  AddObject(box);
  box->Show(name.c_str(), reason.c_str(), face.c_str(), agree, refuse, kExitRequestSeconds);
  box->EnableDrag(1);
  // Only a starting depth: ShowPopupBox replaces it with one taken from the counter.
  SetShownZ(box, kBoxZ);
  PlaySound("SndHi", 1, nullptr);
  ShowPopupBox(box);
}
