/*
 * Builds the panel from a backing canvas and four controls, lays them out, and turns messages into
 * lines and game requests. OnCreate makes the controls and then registers a listener; RecalcLayout
 * gives them their real sizes and places. The controls report by messages to the panel's own id,
 * which OnMessage handles beside those of the application. What is to be shown goes into list_,
 * whose listener calls Show, so the handlers never write to the list box directly.
 */
#include "tools/frame_probe/probe_side_panel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/richtext/edit_box.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_bodies.h"
#include "frame/ui_messages.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/dbcs.h"
#include "tools/frame_probe/probe_button.h"
#include "tools/frame_probe/probe_list_box.h"

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 26;
constexpr int kFieldHeight = 26;  // the chat field's frame
constexpr int kChatHeight = 16;   // the chat text inside it
constexpr int kChatPadding = 6;
constexpr int kListFontSize = 12;
constexpr int kListPadding = 4;  // around the list's text
constexpr int kButtonFontSize = 13;
constexpr uint32_t kPanelColour = 0xE8E4DE;  // 0x00BBGGRR
constexpr uint32_t kEdgeColour = 0xA8A29A;
constexpr uint32_t kListTextColour = 0x202020;
constexpr uint32_t kButtonColour = 0xF6F4F2;
constexpr uint32_t kButtonEdge = 0x8C857C;
constexpr uint32_t kPlaceholderColour = 0x9A9A9A;
constexpr size_t kRecordTextCap = 1024;  // a record's text is read up to its NUL, at most this

// In a chat record the user id is the word at 0, the kind the word at 8, and the text starts at
// 36.
constexpr int32_t kRecordTextOffset = 36;
constexpr int32_t kRecordKindOffset = 8;

// Copied with memcpy, so the record needs no particular alignment.
int32_t WordOf(const void* record, size_t offset) {
  int32_t value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

// Building a std::string from a null pointer is undefined, so null becomes empty text.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The listener captures this, and the list is only referenced here, so it must be dropped before
// the panel goes.
CProbeSidePanel::~CProbeSidePanel() { list_.SetListener({}); }

int CProbeSidePanel::OnCreate() {
  const int inner = kWidth - 2 * kMargin;
  back_ = CreateCanvas(kWidth, 100, kPanelColour);
  // The other controls stay null and no listener is set; RecalcLayout then returns early on the
  // null back_.
  if (back_ == nullptr) return 0;  // not attached: nothing can be made
  box_ = new CProbeListBox;
  chat_ = new CEditBox;
  start_ = new CProbeButton;
  leave_ = new CProbeButton;
  for (CEntity* part : {static_cast<CEntity*>(box_), static_cast<CEntity*>(chat_),
                        static_cast<CEntity*>(start_), static_cast<CEntity*>(leave_)}) {
    AddObject(part);
  }

  // The height of 100 is provisional, as is the canvas's; RecalcLayout replaces both.
  box_->Create(inner, 100, RTB_SCROLLBARS | RTB_AUTOSCROLL | RTB_BACK_COLOR | RTB_SELECTABLE, 0);
  // The limit equals ProbeList::kKeptLines, both 400; change them together.
  box_->SetMaxLines(CProbeListBox::kMaxLines);
  box_->SetFontSize(kListFontSize);
  box_->SetTextColor(kListTextColour);
  box_->SetLineSpacing(3);
  box_->SetBackgroundColor(0xFFFFFF);

  chat_->Create(inner - 2 * kChatPadding, kChatHeight, RTB_HORIZONTAL | RTB_HISTORY);
  // One less than the field's size leaves room for the closing NUL.
  chat_->SetMaxTextLength(static_cast<int>(kChatTextSize) - 1);
  chat_->SetBackgroundColor(0xFFFFFF);
  chat_->SetTextColor(kListTextColour);
  chat_->SetPlaceholder("输入聊天内容，回车发送", kPlaceholderColour);
  chat_->SetSubmitMessage(GetId(), UIMSG_PROBE_CHAT_SUBMIT, 0);

  const int button_width = kButtonWidth;
  const ObjectMessage start{GetId(), UIMSG_PROBE_START, 0, 0};
  const ObjectMessage leave{GetId(), UIMSG_PROBE_LEAVE, 0, 0};
  start_->Create("开始", button_width, kButtonHeight, kButtonFontSize, kButtonColour, kButtonEdge,
                 &start);
  leave_->Create("离开", button_width, kButtonHeight, kButtonFontSize, kButtonColour, kButtonEdge,
                 &leave);
  for (CEntity* part :
       {static_cast<CEntity*>(back_), static_cast<CEntity*>(box_), static_cast<CEntity*>(chat_),
        static_cast<CEntity*>(start_), static_cast<CEntity*>(leave_)}) {
    part->Show();
  }

  // Set last, because SetListener replays the kept lines through Show at once and the box must be
  // ready for them.
  list_.SetListener([this](const ProbeList::Line& line) { Show(line); });
  return 0;
}

void CProbeSidePanel::RecalcLayout() {
  RECT r;
  GetRect(&r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (back_ == nullptr || width <= 0 || height <= 0) return;
  const int inner = width - 2 * kMargin;
  // The rows are worked out from the bottom up and the list takes what is left. At a height of 600
  // the buttons start at 566, the chat field at 532, and the list runs from 8 for 516.
  const int buttons_top = height - kMargin - kButtonHeight;  // in the panel
  const int field_top = buttons_top - kMargin - kFieldHeight;
  const int list_top = kMargin;
  // In a very low panel the list keeps 9 pixels, so that one remains after the padding and the
  // sizes below stay positive.
  const int list_height = std::max(2 * kListPadding + 1, field_top - kMargin - list_top);

  // The panel: its edge toward the table and the white frames of the list and the chat field.
  back_->Reallocate(width, height);
  back_->SetSize(width, height);
  back_->SetFillColor(kPanelColour);
  back_->Clear();
  back_->SetTextColor(kEdgeColour);
  back_->DrawLine(0, 0, 0, height - 1);
  back_->SetFillColor(0xFFFFFF);
  for (const auto& [top, frame_height] :
       {std::pair{list_top, list_height}, std::pair{field_top, kFieldHeight}}) {
    back_->FillRect(kMargin, top, kMargin + inner, top + frame_height);
    back_->DrawRect(kMargin, top, kMargin + inner - 1, top + frame_height - 1, 0);
  }
  back_->SetFillColor(kPanelColour);
  // SetPosition takes the centre, hence the halves here and below. Canvas drawing above counts
  // from the panel's corner, while positions add r.left and r.top.
  back_->SetPosition(r.left + width / 2.0, r.top + height / 2.0);
  back_->SetZ(1);

  const double middle = r.left + kMargin + inner / 2.0;
  const int list_width = inner - 2 * kListPadding;
  const int list_inner_height = list_height - 2 * kListPadding;
  box_->Resize(list_width, list_inner_height);
  box_->SetBackgroundSize(list_width, list_inner_height);
  box_->SetPosition(middle, r.top + list_top + list_height / 2.0);
  box_->SetZ(2);

  const int chat_width = inner - 2 * kChatPadding;
  chat_->Resize(chat_width, kChatHeight);
  chat_->SetBackgroundSize(chat_width, kChatHeight);
  chat_->SetPosition(middle, r.top + field_top + kFieldHeight / 2.0);
  chat_->SetZ(2);

  const double button_y = r.top + buttons_top + kButtonHeight / 2.0;
  // Both buttons are created with the same width, so one half serves for both. At a panel width of
  // 240 and a button width of 72 they span 8 to 80 and 160 to 232.
  const double half = start_->GetWidth() / 2.0;
  start_->SetPosition(r.left + kMargin + half, button_y);
  leave_->SetPosition(r.right - kMargin - half, button_y);
  // Moves and depths reach the object module with a redraw.
  for (CEntity* part :
       {static_cast<CEntity*>(back_), static_cast<CEntity*>(box_), static_cast<CEntity*>(chat_),
        static_cast<CEntity*>(start_), static_cast<CEntity*>(leave_)}) {
    part->Redraw();
  }
}

void CProbeSidePanel::Show(const ProbeList::Line& line) {
  if (box_ != nullptr) box_->AppendLine(line.text, line.markup.c_str());
}

// Returns 1 for each message handled here, also when its pointer is null and nothing is listed;
// other types go to the base class.
int CProbeSidePanel::OnMessage(const ObjectMessage& msg) {
  CPlatformApp* app = GetPlatformApp();
  switch (msg.type) {
    case UIMSG_SUBSYS_ADD_NOTICE:
      // The notice is passed as markup, so its formatting is applied, while the label before it is
      // plain text.
      list_.Add("notice: ", TextOf(reinterpret_cast<const char*>(msg.p1)));
      return 1;
    case UIMSG_SUBSYS_CHAT_FROM_USER: {
      const auto* chat = reinterpret_cast<const ChatBody*>(msg.p1);
      if (chat == nullptr) return 1;
      const std::string name = app != nullptr ? app->GetUserFullName(chat->head.userId) : "";
      // A user's chat goes in as text, not markup, so tags typed by a player appear as characters.
      // FieldText is given the field's size as its bound.
      list_.Add("chat " + name + ": " + std::string(plat::FieldText(chat->text, kChatTextSize)));
      return 1;
    }
    case UIMSG_SUBSYS_CHAT_RECORD: {
      const auto* record = reinterpret_cast<const char*>(msg.p1);
      if (record == nullptr) return 1;
      const char* text = record + kRecordTextOffset;
      list_.Add("record kind=" + std::to_string(WordOf(record, kRecordKindOffset)) +
                    " user=" + std::to_string(WordOf(record, 0)) + ": ",
                std::string(text, strnlen(text, kRecordTextCap)));
      return 1;
    }
    case UIMSG_SUBSYS_ADVERT_URL:
      if (auto page = AdoptPayload(msg.p1)) list_.Add("advert: " + page->bytes);
      return 1;
    case UIMSG_SUBSYS_NOTIFY_TEXT:
      list_.Add("notify text: ", TextOf(reinterpret_cast<const char*>(msg.p1)));
      return 1;
    case UIMSG_PROBE_CHAT_SUBMIT:
      // The adopted payload lives until the end of this if statement, which keeps the pointer
      // valid throughout SendChat.
      if (auto text = AdoptPayload(msg.p1)) SendChat(text->bytes.c_str());
      return 1;
    case UIMSG_PROBE_START:
      StartGame();
      return 1;
    case UIMSG_PROBE_LEAVE:
      list_.Add("leave: WM_CLOSE to the main window");
      // Posted rather than sent, so the close is handled from the queue after this handler has
      // returned.
      if (GetCore() != nullptr) plat::PostMessage(GetCore()->GetHostWnd(), plat::WM_CLOSE, 0, 0);
      return 1;
    default:
      return CUIContainer::OnMessage(msg);
  }
}

void CProbeSidePanel::SendChat(const char* text) {
  if (text == nullptr || *text == 0) return;
  CPlatformApp* app = GetPlatformApp();
  CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
  // Without a connection the result listed is 0. The field is cleared whatever the result, and the
  // text can still be read in the listed line.
  const int sent = connection != nullptr ? connection->SendChat(text) : 0;
  list_.Add("SendChat " + std::to_string(sent) + ": " + text);
  if (chat_ != nullptr) chat_->Clear();
}

void CProbeSidePanel::StartGame() {
  CPlatformApp* app = GetPlatformApp();
  CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
  std::string text;
  const int started = connection != nullptr ? connection->StartGame(text) : 0;
  // The text filled in by the call is added only if there is one; otherwise the line ends after
  // the number, as in "StartGame 0".
  list_.Add("StartGame " + std::to_string(started) + (text.empty() ? "" : ": " + text));
}
