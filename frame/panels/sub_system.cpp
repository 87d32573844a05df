// The side panel's creation, layout and message routing, and the operate bar.
#include "frame/panels/sub_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/gamecore/module_message.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/popup_menu.h"
#include "engine/core/ui/tooltip.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/panels/advert_bar.h"
#include "frame/panels/chat_box.h"
#include "frame/panels/chat_lines.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/screenshot.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/ui_messages.h"

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr int kToolTipWidth = 120;
// Engine settings the game frame sets: the heights of the advert bar's parts.
constexpr int kSettingTabRowHeight = 50007;
constexpr int kSettingScoreHeaderHeight = 50008;
constexpr int kSettingScoreRowHeight = 50009;
constexpr int kSettingScrollBarHeight = 50011;
// A table with 2 or 3 chairs still gets room for 4 score rows, while one with 6 chairs gets 6.
constexpr int kMinAdvertRows = 4;
// What links a bar to the panel: it goes with the panel, shows and hides with it and keeps
// its depth relative to it; the panel places it.
constexpr uint32_t kBarLink = LINK_DELETE | LINK_Z | LINK_SHOW | LINK_HIDE | LINK_BROADCAST;

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// Sizes the bar and puts its centre at (x, y).
void Place(CEntity* bar, int width, int height, double x, double y) {
  bar->SetSize(width, height);
  bar->SetPosition(x, y);
}

}  // namespace

const char* const CSubSystem::kQuickPhrases[10] = {
    "快点吧，我等到花儿也谢了!",  "我是菜鸟，大侠手下留情!",
    "小意思，这些赏你的。",       "晕，打错牌啦!",
    "不要走，再战三百回合!",      "555~~~你们都欺负我!",
    "这牌打的也太给力了吧!",      "神马都是浮云，打好牌才是关键。",
    "真不好意思，我要离开一会。", "下次再玩，我要走了。",
};

// The first number of an entry stays with its title in both orders (2 is 银子, 1 is 积分), so it
// identifies the column whatever its place. Silver rooms move 银子 ahead of 积分 and add 财富等级, which
// raises the total width from 418 to 498.
std::vector<UserListColumn> CSubSystem::UserListColumns(bool silver_room) {
  if (silver_room) {
    return {{0, 138, "用户名"},  {2, 60, "银子"}, {1, 60, "积分"},
            {4, 80, "财富等级"}, {3, 80, "级别"}, {5, 80, "旁观对象"}};
  }
  return {
      {0, 138, "用户名"}, {1, 60, "积分"}, {3, 80, "级别"}, {2, 60, "银子"}, {5, 80, "旁观对象"}};
}

// ---- Creation ------------------------------------------------------------------------------

int CSubSystem::OnCreate() {
  // Match mode has a match list bar in place of the system bar, advert bar and user list, so later
  // code has to cope with those being absent. The system bar is a plain child that never enters
  // bars_, and its 100 x 100 size only lasts until RecalcLayout draws it.
  CPlatformApp* app = GetPlatformApp();
  if (app != nullptr && app->IsMatchMode()) {
    CreateMatchListBar();
  } else {
    systemBar_ = CreateCanvas(100, 100, kTransparent);
    if (systemBar_ != nullptr) AddChild(systemBar_, kBarLink);
    CreateAdvertBar();
    CreateUserListBar();
  }
  CreateChatBox();
  CreateInputBar();
  return 0;
}

// Ids are kept instead of pointers, so FindBar can notice that a bar has gone and does not follow
// a stale address. Tool buttons are registered here too, not just the bars.
void CSubSystem::AddBar(CEntity* bar) {
  AddObject(bar);
  AddChild(bar, kBarLink);
  bars_.push_back(bar->GetId());
}

// Searches bars_ in the order of adding, skipping ids that are no longer children and bars without
// a name. The engine-wide search by name comes last, and its result counts only if it lies inside
// this panel and is not the panel itself. Callers must expect null.
CEntity* CSubSystem::FindBar(const char* name) {
  if (name == nullptr) return nullptr;
  // The panel's own first: another panel's bars may have the name too.
  for (const int id : bars_) {
    CEntity* bar = HasChild(id) ? FindObjectById(id) : nullptr;
    const char* own = bar != nullptr ? bar->GetName() : nullptr;
    if (own != nullptr && std::strcmp(own, name) == 0) return bar;
  }
  CEntity* bar = FindObjectByName(name);
  return bar != nullptr && bar != this && Contains(bar->GetId()) ? bar : nullptr;
}

CInputBar* CSubSystem::GetInputBar() { return dynamic_cast<CInputBar*>(FindBar("InputBar")); }

CChatLines* CSubSystem::GetChatBox() { return dynamic_cast<CChatLines*>(FindBar("ChatBox")); }

// With no bar of that name the message is dropped, along with whatever p1 points to. A caller that
// hands over a payload must therefore check for the bar first.
void CSubSystem::SendToBar(const char* name, int32_t type, intptr_t p1, intptr_t p2) {
  if (CEntity* bar = FindBar(name)) bar->SendMessage(MakeObjectMessage(bar->GetId(), type, p1, p2));
}

void CSubSystem::CreateAdvertBar() { AddBar(new CAdvertBar); }

void CSubSystem::CreateOperateBar() { AddBar(new COperateBar); }

void CSubSystem::CreateChatBox() { AddBar(new CChatBox); }

void CSubSystem::CreateInputBar() {
  // The bar must be registered before the tool buttons are made, because MakeToolButton and
  // AddQuickPhrases look it up through FindBar and skip their work when it is not found.
  auto* bar = new CInputBar(GetId());
  AddBar(bar);
  CreateToolButtons();
}

CImageButton* CSubSystem::MakeToolButton(const char* image, const char* name, int32_t type,
                                         const char* tip) {
  auto* button = new CImageButton;
  AddBar(button);
  // The click comes back to this panel as a message of the given type, so a new button also needs
  // a case in OnMessage.
  const ObjectMessage click = MakeObjectMessage(GetId(), type);
  button->Create(Image(image), &click, 0, ENT_ALPHA_HITTEST);
  if (name != nullptr) button->SetName(name);
  button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
  button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
  button->Show();
  auto* tooltip = new CToolTip;
  AddObject(tooltip);
  tooltip->AttachTo(button, tip, kToolTipWidth);
  // RecalcLayout places no tool buttons itself; they are handed to the input bar here.
  if (CInputBar* bar = GetInputBar()) bar->AddToolButton(button);
  return button;
}

void CSubSystem::CreateToolButtons() {
  MakeToolButton("btnFace", "系统栏表情按钮", UIMSG_SYSBAR_FACES, " 表情 ");
  MakeToolButton("vr清屏按钮", nullptr, UIMSG_SYSBAR_CLEAR_CHAT, "清除聊天");
  MakeToolButton("vr截屏按钮", nullptr, UIMSG_SYSBAR_SCREENSHOT, " 截图 ");
  MakeToolButton("vr投诉按钮", nullptr, UIMSG_SYSBAR_ADVICE, " 投诉 ");
  CPlatformApp* app = GetPlatformApp();
  // The safe-box button and its menu are made together under this one condition, so a player
  // without the right gets neither.
  if (app != nullptr && app->CanUseSafeBox()) {
    MakeToolButton("vr保险箱按钮", "系统栏划银按钮", UIMSG_SYSBAR_SAFEBOX, " 保险箱 ");
    CreateSafeBoxMenu();
  }
  AddQuickPhrases();
}

void CSubSystem::AddQuickPhrases() {
  CInputBar* bar = GetInputBar();
  if (bar == nullptr) return;
  for (const char* phrase : kQuickPhrases) bar->AddQuickPhrase(phrase);
}

void CSubSystem::ShowSafeBoxMenu() {
  if (CInputBar* bar = GetInputBar()) {
    bar->ShowSafeBoxMenu(1);
    // The presets are read again at every opening, so amounts saved by the preset editor since the
    // last time show up.
    bar->LoadDepositPresets();
    bar->UpdateSafeBoxMenu();
  }
}

void CSubSystem::CreateSafeBoxMenu() {
  if (CInputBar* bar = GetInputBar()) {
    bar->LoadDepositPresets();
    bar->CreateSafeBoxMenu(100, 20);
  }
}

// ---- Heights and layout --------------------------------------------------------------------

ImageInfo CSubSystem::Image(const char* name) {
  ImageInfo info;
  return GetImageInfo(&info, name, 0);
}

int CSubSystem::ImageHeight(const char* name) { return Image(name).height; }

// The operate bar is not among the bars OnCreate makes. While it is absent its height counts as 0,
// and the bars stacked below it move up.
int CSubSystem::GetOperateBarHeight() {
  return FindBar("OpereateBar") != nullptr ? ImageHeight("SystemOperateBar") : 0;
}

// Adds up the parts from the engine settings plus one pixel. With, say, a scroll bar of 15, rows
// of 20, a header of 22, tabs of 25 and 3 chairs, it gives 15 + 20 * 4 + 22 + 25 + 1 = 143.
int CSubSystem::GetAdvertBarHeight() {
  CPlatformApp* app = GetPlatformApp();
  const int chairs = app != nullptr ? app->GetChairCount() : 0;
  return GetIntValue(kSettingScrollBarHeight) +
         GetIntValue(kSettingScoreRowHeight) * std::max(chairs, kMinAdvertRows) +
         GetIntValue(kSettingScoreHeaderHeight) + GetIntValue(kSettingTabRowHeight) + 1;
}

int CSubSystem::GetMatchListBarHeight() { return ImageHeight("SystemMatchListBar"); }

int CSubSystem::GetUserRowHeight() { return ImageHeight("UserListBlock"); }

int CSubSystem::GetUserListBarHeight() {
  CPlatformApp* app = GetPlatformApp();
  const int chairs = app != nullptr ? app->GetChairCount() : 0;
  // A seated player in an anonymous room gets 2 rows; otherwise there is one row more than there
  // are chairs, so 3 chairs give 4 rows.
  const int rows = IsAnonymousSeat() ? 2 : chairs + 1;
  return ImageHeight("SystemUserListBar") + GetIntValue(kSettingScrollBarHeight) +
         GetUserRowHeight() * rows;
}

int CSubSystem::GetInputBarHeight() { return ImageHeight("SystemInputBar"); }

// The chat box gets what the other bars leave over. A panel 700 high with an advert bar of 143, a
// user list of 130, an input bar of 60 and no operate bar leaves 700 - 143 - 130 - 60 - 1 = 366.
// In a short panel the result can be zero or negative, and the caller has to handle that.
int CSubSystem::GetChatBoxHeight() {
  RECT r;
  GetRect(&r);
  const int height = r.bottom - r.top;
  CPlatformApp* app = GetPlatformApp();
  if (app != nullptr && app->IsMatchMode()) {
    return height - GetOperateBarHeight() - GetMatchListBarHeight() - GetInputBarHeight();
  }
  return height - GetAdvertBarHeight() - GetOperateBarHeight() - GetUserListBarHeight() -
         GetInputBarHeight() - 1;
}

// Onlookers in an anonymous room do not count as anonymous seats, so their user list keeps its
// full height.
bool CSubSystem::IsAnonymousSeat() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr && app->IsAnonymousRoom() && !app->IsLookOn();
}

void CSubSystem::DrawSystemBar(int width, int height) {
  // The surface is kept at 1 pixel or more in both directions even when the panel has no size yet.
  systemBar_->Reallocate(std::max(width, 1), std::max(height, 1));
  systemBar_->SetSize(width, height);
  systemBar_->SetFillColor(kTransparent);
  systemBar_->Clear();
  ImageInfo left, middle, right;
  GetImageInfo(&left, "bit_SystemBar", 0);
  GetImageInfo(&middle, "bit_SystemBar", 1);
  GetImageInfo(&right, "bit_SystemBar", 2);
  if (Exists(left)) systemBar_->DrawImage(left, 0, 0, left.width, height, 0, 1.0);
  if (Exists(middle)) {
    // The end pieces keep their own width and the middle is drawn across the rest: in a bar 200
    // wide with ends of 10, it starts at 10 and is 180 wide.
    systemBar_->DrawImage(middle, left.width, 0, width - left.width - right.width, height, 0, 1.0);
  }
  if (Exists(right)) {
    systemBar_->DrawImage(right, width - right.width, 0, right.width, height, 0, 1.0);
  }
}

// Reads the panel's current rectangle and stacks the bars in it, the upper ones from the top edge
// and the chat and input bars from the bottom. Positions are centres, hence the halves, taken as
// doubles so that odd sizes lose no half pixel. Bars that are not found are skipped, which lets
// one routine serve both match mode and normal rooms.
void CSubSystem::RecalcLayout() {
  RECT r;
  GetRect(&r);
  const int w = r.right - r.left;
  const double middle = r.left + w / 2.0;
  const int operate = GetOperateBarHeight();
  const int advert = GetAdvertBarHeight();

  if (CEntity* bar = FindBar("OpereateBar")) {
    Place(bar, w, operate, middle, r.top + operate / 2.0);
    // Sent after Place, because the bar arranges its inner parts from its new size and position,
    // as COperateBar::Layout does.
    SendToBar("OpereateBar", UIMSG_BAR_LAYOUT);
  }
  if (CEntity* bar = FindBar("AdvertBar")) {
    Place(bar, w - 2, advert, middle, r.top + advert / 2.0);
    SendToBar("AdvertBar", UIMSG_BAR_LAYOUT);
  }
  if (CEntity* bar = FindBar("MatchListBar")) {
    const int height = GetMatchListBarHeight();
    Place(bar, w, height, middle, r.top + operate + height / 2.0);
    bar->Show();
    SendToBar("MatchListBar", UIMSG_BAR_LAYOUT);
  }
  const int users = GetUserListBarHeight();
  if (CEntity* bar = FindBar("UserListBar")) {
    Place(bar, w - 2, users, middle, r.top + operate + advert + users / 2.0);
    bar->Show();
    SendToBar("UserListBar", UIMSG_BAR_LAYOUT);
  }
  if (systemBar_ != nullptr) {
    const int height = users + advert + 2;
    DrawSystemBar(w, height);
    systemBar_->SetPosition(middle, r.top + operate + height / 2.0);
    // The system bar takes the panel's own depth, as it is the backdrop behind the advert bar and
    // user list.
    systemBar_->SetZ(GetZ());
    systemBar_->Show();
    systemBar_->Redraw();
  }
  const int input = GetInputBarHeight();
  if (CEntity* bar = FindBar("ChatBox")) {
    const int height = GetChatBoxHeight();
    // When the other bars use up the height, the chat box is hidden rather than given a size below
    // 1; a later layout with enough room shows it again.
    if (height < 1) {
      bar->Hide();
    } else {
      Place(bar, w, height, middle, r.bottom - input - height / 2.0);
      bar->Show();
      SendToBar("ChatBox", UIMSG_BAR_LAYOUT);
    }
    bar->Redraw();
  }
  if (CEntity* bar = FindBar("InputBar")) {
    Place(bar, w, input, middle, r.bottom - input / 2.0);
    SendToBar("InputBar", UIMSG_BAR_LAYOUT);
  }
}

// ---- Messages ------------------------------------------------------------------------------

void CSubSystem::StartMatchCountdown() {
  SendToBar("MatchListBar", UIMSG_MATCHLIST_START_COUNTDOWN);
}

void CSubSystem::ClearChat() {
  if (CChatLines* chat = GetChatBox()) chat->ClearText();
}

void CSubSystem::SaveScreenShot() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  // The notice is added on failure too, since ScreenShotNotice words both outcomes.
  app->AddChatNotice(ScreenShotNotice(SaveGameScreenShot(*app)).c_str());
}

void CSubSystem::ToggleFacePicker() {
  if (CChatLines* chat = GetChatBox()) chat->ToggleFacePicker();
}

void CSubSystem::AppendNotifyText(const char* markup) {
  if (CChatLines* chat = GetChatBox()) chat->AppendLongText(markup);
}

void CSubSystem::OpenAdvicePage() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  char path[64];
  std::snprintf(path, sizeof path, "/advice.aspx?gameid=%d", app->GetGameID());
  app->OpenHallPage(("http://" + app->GetRoomWebHost() + path).c_str(), 1);
}

// With insert_only set, or with text already typed, the face code goes into the input line.
// Otherwise a picked face is sent at once as a chat line of its own, provided there is a chat box.
void CSubSystem::InsertFace(const char* code, intptr_t /*unused*/, int insert_only) {
  CInputBar* bar = GetInputBar();
  if (code == nullptr || bar == nullptr) return;
  if (insert_only || bar->HasText()) {
    bar->InsertText(code);
  } else if (GetChatBox() != nullptr) {
    SendChat(code);
  }
}

int CSubSystem::OnMessage(const ObjectMessage& msg) {
  const auto* p1 = reinterpret_cast<const char*>(msg.p1);
  // A negative p2 is raised to 0 before the cast; -1 would otherwise become a huge unsigned
  // length.
  const auto length = static_cast<size_t>(std::max<intptr_t>(msg.p2, 0));
  switch (msg.type) {
    case UIMSG_SYSBAR_CLEAR_CHAT:
      ClearChat();
      return 1;
    case UIMSG_SYSBAR_FACES:
      ToggleFacePicker();
      return 1;
    case UIMSG_SYSBAR_SCREENSHOT:
      SaveScreenShot();
      return 1;
    case UIMSG_SYSBAR_ADVICE:
      OpenAdvicePage();
      return 1;
    case UIMSG_SYSBAR_SAFEBOX:
      ShowSafeBoxMenu();
      return 1;
    case UIMSG_SUBSYS_QUERY_PLAYER:
      if (CPlatformApp* app = GetPlatformApp()) {
        if (CGameConnection* connection = app->GetConnection()) {
          // Here p1 carries a number, not an address. The meaning of p1 depends on the message
          // type, so it must not be read as text before the type is known.
          connection->QueryPlayer(static_cast<int>(msg.p1));
        }
      }
      return 1;
    case UIMSG_TABLE_PLAYER_ENTER:
      OnPlayerEnter(p1);
      return 1;
    case UIMSG_TABLE_LOOKON_ENTER:
      OnLookOnEnter(p1);
      return 1;
    case UIMSG_TABLE_PLAYER_LEAVE:
      OnPlayerLeave(reinterpret_cast<void*>(msg.p1));
      return 1;
    case UIMSG_TABLE_LOOKON_LEAVE:
      OnLookOnLeave(p1);
      return 1;
    case UIMSG_TABLE_RANDOM_SEATED:
      OnRandomTable();
      return 1;
    case UIMSG_SUBSYS_REFRESH_USERS:
      SendToBar("UserListBar", UIMSG_USERLIST_REFRESH);
      return 1;
    case UIMSG_TABLE_CHANGED:
      OnTableChanged();
      return 1;
    case UIMSG_SUBSYS_SAFEBOX_NOTICE:
      OnSafeBoxNotice(p1, length);
      return 1;
    case UIMSG_TABLE_MATCH_LIST:
    case UIMSG_SUBSYS_MATCH_TIMER_ON:
    case UIMSG_SUBSYS_MATCH_TIMER_OFF:
    case UIMSG_SUBSYS_SIGNUP_COUNT:
      SendToBar("MatchListBar", msg.type, msg.p1, msg.p2);
      return 1;
    case UIMSG_TABLE_MATCH_STATUS:
      OnMatchStatusChanged();
      return 1;
    case UIMSG_SUBSYS_ADD_NOTICE:
      if (CChatLines* chat = GetChatBox(); chat != nullptr && p1 != nullptr) chat->AppendText(p1);
      return 1;
    case UIMSG_SUBSYS_CHAT_FROM_USER:
      OnChatFromUser(p1, length);
      return 1;
    case UIMSG_SUBSYS_CHAT_RECORD:
      OnChatRecord(p1, length);
      return 1;
    case UIMSG_SUBSYS_ADVERT_URL: {
      // The page is freed here; the bar gets a copy of its own.
      const auto page = AdoptPayload(msg.p1);
      // The bar is checked before the copy is made, because SendToBar would drop the message and
      // leave the new payload without an owner.
      if (page != nullptr && FindBar("AdvertBar") != nullptr) {
        SendToBar("AdvertBar", UIMSG_SUBSYS_ADVERT_URL, MakePayload(page->bytes));
      }
      return 1;
    }
    case UIMSG_SUBSYS_AMULET_NOTICE:
      OnAmuletNotice(p1, length);
      return 1;
    case UIMSG_SUBSYS_RESERVED:
      OnPlayerNamesChanged(msg.p1);
      return 1;
    case UIMSG_SUBSYS_NOTIFY_TEXT:
      if (p1 != nullptr) AppendNotifyText(p1);
      return 1;
    case UIMSG_SUBSYS_FACE_PICKED:
      InsertFace(p1, msg.p2, 0);
      return 1;
    case UIMSG_SUBSYS_FACE_INSERT:
      InsertFace(p1, msg.p2, 1);
      return 1;
    case UIMSG_SUBSYS_SEND_BUTTON:
      if (CInputBar* bar = GetInputBar()) bar->SubmitInput();
      return 1;
    case UIMSG_SUBSYS_SEND_CHAT:
      // This text arrives as a payload that the handler takes over and releases, unlike the quick
      // phrase below, whose p1 is only read.
      if (const auto text = AdoptPayload(msg.p1)) SendChat(text->bytes.c_str());
      return 1;
    case UIMSG_SUBSYS_QUICK_MENU:
      if (CInputBar* bar = GetInputBar()) bar->ToggleQuickMenu();
      return 1;
    case UIMSG_SUBSYS_QUICK_PHRASE:
      if (p1 != nullptr) SendChat(p1);
      // p2 is the id of the menu the phrase came from. It is closed even when there was no phrase
      // to send, and nothing happens if the id finds no object.
      if (CEntity* menu = FindObjectById(static_cast<int>(msg.p2))) {
        menu->Hide();
        menu->Redraw();
      }
      return 1;
    case UIMSG_SUBSYS_CLEAR_CHAT:
      if (CChatLines* chat = GetChatBox()) chat->ClearText();
      return 1;
    default:
      return CUIContainer::OnMessage(msg);
  }
}

// ---- COperateBar ---------------------------------------------------------------------------

int COperateBar::OnCreate() {
  // The spelling must stay the same as in GetOperateBarHeight and RecalcLayout, which find the bar
  // by this exact name.
  SetName("OpereateBar");
  ImageInfo info;
  GetImageInfo(&info, "SystemOperateBar", 0);
  if (!Exists(info)) {
    // The engine's error address hears of the missing picture; the bar stays empty.
    if (GameCore* core = GetCore()) {
      const int module = MODULE_ID_OBJECT;
      core->SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_FAILED,
                        reinterpret_cast<intptr_t>(&module), 0);
    }
    return 0;
  }
  if (CImageSprite* picture = CreateSprite(info)) SetBody(picture, LINK_STANDARD);
  Show();
  return 0;
}

// Spreads three buttons with equal gaps before, between and after them, taking the first button's
// width for all; without that button nothing is placed. For a bar 200 wide and buttons of 50 the
// gap is (200 - 150) / 4 = 12, which puts the centres 37, 99 and 161 from the left edge. The
// division drops the remainder, so the spare pixels end up on the right.
void COperateBar::Layout() {
  if (slots_[0] == nullptr) return;
  const int width = static_cast<int>(GetWidth());
  const int button = static_cast<int>(slots_[0]->GetWidth());
  const int gap = (width - 3 * button) / 4;
  const double left = GetLeft();
  const double y = GetY() - 2;
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i] == nullptr) continue;
    slots_[i]->SetPosition(left + (i + 1) * gap + (i + 0.5) * button, y);
    slots_[i]->Redraw();
  }
}

int COperateBar::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_BAR_LAYOUT) {
    Layout();
    return 1;
  }
  return CUIObject::OnMessage(msg);
}
