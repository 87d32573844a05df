/*
 * Runs a side panel that shows a running list of probe events above the frame's chat. OnCreate
 * builds the list box and two buttons, then registers Show as the listener of the shared
 * ProbeList, so the lines that list passes on land in the box. RecalcLayout stacks the controls
 * over the chat box. OnMessage lists what arrives and hands it to the base class, apart from the
 * two button messages and an advert without a page, which end here. The ProbeList is held by
 * reference and must outlive the panel, since even the destructor calls it.
 */
#include "tools/frame_probe/probe_sub_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/richtext/edit_box.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_bodies.h"
#include "frame/panels/input_bar.h"
#include "frame/ui_messages.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/dbcs.h"
#include "tools/frame_probe/probe_button.h"
#include "tools/frame_probe/probe_chat_box.h"
#include "tools/frame_probe/probe_list_box.h"

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 26;
constexpr int kListFontSize = 12;
constexpr int kButtonFontSize = 13;
constexpr uint32_t kListTextColour = 0x202020;
constexpr uint32_t kButtonColour = 0xF6F4F2;
constexpr uint32_t kButtonEdge = 0x8C857C;
constexpr size_t kRecordTextCap = 1024;  // a record's text is read up to its NUL, at most this
constexpr double kControlLift = 2;       // the probe's controls above the panel's background

constexpr int32_t kRecordTextOffset = 36;
constexpr int32_t kRecordKindOffset = 8;

// Copies the word out with memcpy, so the record needs no alignment and no matching struct type;
// the caller must make sure that offset + 4 bytes are readable.
int32_t WordOf(const void* record, size_t offset) {
  int32_t value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

// A std::string must not be built from a null pointer, so null becomes the empty text.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The listener captures this panel; left in place, the next line added to the list would call Show
// on a destroyed object.
CProbeSubSystem::~CProbeSubSystem() { list_.SetListener({}); }

void CProbeSubSystem::CreateChatBox() {
  chat_ = new CProbeChatBox(list_);
  AddBar(chat_);
}

int CProbeSubSystem::OnCreate() {
  CSubSystem::OnCreate();
  box_ = new CProbeListBox;
  start_ = new CProbeButton;
  leave_ = new CProbeButton;
  // The casts give the braces one element type; the members' own pointer types differ, and the
  // list could not be deduced from them.
  for (CEntity* part : {static_cast<CEntity*>(box_), static_cast<CEntity*>(start_),
                        static_cast<CEntity*>(leave_)}) {
    AddBar(part);
  }
  box_->Create(100, 100, RTB_SCROLLBARS | RTB_AUTOSCROLL | RTB_BACK_COLOR | RTB_SELECTABLE, 0);
  box_->SetMaxLines(CProbeListBox::kMaxLines);
  box_->SetFontSize(kListFontSize);
  box_->SetTextColor(kListTextColour);
  box_->SetLineSpacing(3);
  box_->SetBackgroundColor(0xFFFFFF);

  // Both messages are addressed to the panel's own id, so a click comes back to OnMessage under
  // these types.
  const ObjectMessage start{GetId(), UIMSG_PROBE_START, 0, 0};
  const ObjectMessage leave{GetId(), UIMSG_PROBE_LEAVE, 0, 0};
  start_->Create("开始", kButtonWidth, kButtonHeight, kButtonFontSize, kButtonColour, kButtonEdge,
                 &start);
  leave_->Create("离开", kButtonWidth, kButtonHeight, kButtonFontSize, kButtonColour, kButtonEdge,
                 &leave);
  for (CEntity* part : {static_cast<CEntity*>(box_), static_cast<CEntity*>(start_),
                        static_cast<CEntity*>(leave_)}) {
    part->Show();
  }
  // Registered last, when the box has its font, colours and line limit, so the first line shown
  // already has the right look.
  list_.SetListener([this](const ProbeList::Line& line) { Show(line); });
  return 0;
}

// Null while there is no input bar; callers have to check.
CEditBox* CProbeSubSystem::GetChatField() {
  CInputBar* bar = GetInputBar();
  return bar != nullptr ? bar->GetEditLine() : nullptr;
}

void CProbeSubSystem::RecalcLayout() {
  CSubSystem::RecalcLayout();
  RECT r;
  GetRect(&r);
  const int width = r.right - r.left;
  // Layout can be asked for before OnCreate has made the controls, and a panel of 16 pixels or
  // less has no room between its margins.
  if (box_ == nullptr || width <= 2 * kMargin) return;
  // Above the chat box: the list, and the buttons under it.
  const int bottom = chat_ != nullptr && chat_->IsShown() ? static_cast<int>(chat_->GetTop())
                                                          : r.bottom - GetInputBarHeight();
  // With the panel at 0,0, 200 wide, and the chat box's top at 400, the buttons start at 400 - 8 -
  // 26 = 366, and the list runs from 8 for 366 - 8 - 8 = 350 pixels, 184 wide.
  const int buttons_top = bottom - kMargin - kButtonHeight;
  const int list_top = r.top + kMargin;
  const int list_width = width - 2 * kMargin;
  // A panel too low for the buttons would give zero or less; the list keeps at least one pixel.
  const int list_height = std::max(buttons_top - kMargin - list_top, 1);
  const double z = GetZ() + kControlLift;
  box_->Resize(list_width, list_height);
  box_->SetBackgroundSize(list_width, list_height);
  box_->SetPosition(r.left + width / 2.0, list_top + list_height / 2.0);
  box_->SetZ(z);

  // Positions are centres, not corners: buttons starting at 366 are placed at y = 379, and one 72
  // wide at the left margin at x = 44.
  const double button_y = buttons_top + kButtonHeight / 2.0;
  const double half = start_->GetWidth() / 2.0;
  start_->SetPosition(r.left + kMargin + half, button_y);
  leave_->SetPosition(r.right - kMargin - half, button_y);
  for (CEntity* part : {static_cast<CEntity*>(box_), static_cast<CEntity*>(start_),
                        static_cast<CEntity*>(leave_)}) {
    part->SetZ(z);
    part->Redraw();
  }
  // Where a pointer finds the buttons, in the window's coordinates, each time they move.
  char line[96];
  std::snprintf(line, sizeof line, "buttons start=%d,%d leave=%d,%d",
                static_cast<int>(start_->GetX()), static_cast<int>(button_y),
                static_cast<int>(leave_->GetX()), static_cast<int>(button_y));
  // Layout runs often; the line is written only when the whole-pixel positions differ from those
  // last written.
  if (line != listedButtons_) {
    listedButtons_ = line;
    list_.AddToOutput(line);
  }
}

void CProbeSubSystem::Show(const ProbeList::Line& line) {
  if (box_ != nullptr) box_->AppendLine(line.text, line.markup.c_str());
}

// Only reads through p1 and frees nothing, because the same message goes on to the base class
// afterwards. Types without a case are not listed.
void CProbeSubSystem::ListMessage(const ObjectMessage& msg) {
  CPlatformApp* app = GetPlatformApp();
  switch (msg.type) {
    case UIMSG_SUBSYS_ADD_NOTICE:
      list_.Add("notice: ", TextOf(reinterpret_cast<const char*>(msg.p1)));
      return;
    case UIMSG_SUBSYS_CHAT_FROM_USER: {
      const auto* chat = reinterpret_cast<const ChatBody*>(msg.p1);
      if (chat == nullptr) return;
      const std::string name = app != nullptr ? app->GetUserFullName(chat->head.userId) : "";
      list_.Add("chat " + name + ": " + std::string(plat::FieldText(chat->text, kChatTextSize)));
      return;
    }
    case UIMSG_SUBSYS_CHAT_RECORD: {
      const auto* record = reinterpret_cast<const char*>(msg.p1);
      if (record == nullptr) return;
      const char* text = record + kRecordTextOffset;
      // The text is copied up to its NUL or 1024 bytes, whichever comes first, so a long record is
      // cut rather than read on.
      list_.Add("record kind=" + std::to_string(WordOf(record, kRecordKindOffset)) +
                    " user=" + std::to_string(WordOf(record, 0)) + ": ",
                std::string(text, strnlen(text, kRecordTextCap)));
      return;
    }
    case UIMSG_SUBSYS_NOTIFY_TEXT:
      list_.Add("notify text: ", TextOf(reinterpret_cast<const char*>(msg.p1)));
      return;
    default:
      return;
  }
}

int CProbeSubSystem::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_SUBSYS_ADVERT_URL: {
      // Listed, then handed on as a page of its own: the panel frees what it gets.
      const auto page = AdoptPayload(msg.p1);
      // From here the page belongs to this method, so msg.p1 must not be passed on; the base class
      // gets a fresh payload with the same bytes.
      if (page == nullptr) return 1;
      list_.Add("advert: " + page->bytes);
      return CSubSystem::OnMessage(
          MakeObjectMessage(msg.target, msg.type, MakePayload(page->bytes), msg.p2));
    }
    case UIMSG_PROBE_START:
      StartGame();
      return 1;
    case UIMSG_PROBE_LEAVE:
      list_.Add("leave: WM_CLOSE to the main window");
      // Posted, not called: the close is handled by the message loop after this click has been
      // dealt with, and CProbeWindow::OnClose may still decide to stay.
      if (GetCore() != nullptr) plat::PostMessage(GetCore()->GetHostWnd(), plat::WM_CLOSE, 0, 0);
      return 1;
    default:
      // Listing comes before the base class, which may release what p1 points to.
      ListMessage(msg);
      return CSubSystem::OnMessage(msg);
  }
}

// Only a text with content is listed, but the base class gets the call in either case, null and
// empty included.
void CProbeSubSystem::SendChat(const char* text) {
  if (text != nullptr && *text != 0) list_.Add(std::string("SendChat: ") + text);
  CSubSystem::SendChat(text);
}

void CProbeSubSystem::StartGame() {
  CPlatformApp* app = GetPlatformApp();
  CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
  std::string text;
  // Without an application or connection the result is 0 and the text stays empty, which gives the
  // bare line "StartGame 0".
  const int started = connection != nullptr ? connection->StartGame(text) : 0;
  list_.AddToOutput("StartGame " + std::to_string(started) + (text.empty() ? "" : ": " + text));
}
