/*
 * Computes the heights of the panel's bars and stacks them downwards by running sums, while the
 * input bar hangs from the bottom edge and the chat box gets the height left over. RecalcLayout
 * reads the heights first and then places the bars it finds, so a missing bar does not move the
 * others. The heights depend on settings, the window's width and the frame's maximized state, so a
 * change of these needs a new RecalcLayout.
 */
#include "game/side/vemo_sub_system.h"

#include <algorithm>

#include "cardkit/layout_properties.h"
#include "engine/core/canvas/canvas.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/sub_system_messages.h"
#include "game/app/vemo_app.h"
#include "game/side/vemo_chat_box.h"
#include "game/side/vemo_score_bar.h"
#include "game/skin_names.h"
#include "platform/window/main_window.h"
#include "platform/window/window_backend.h"

namespace {

constexpr int kSettingScoreHeaderHeight = 50008;
constexpr int kSettingScoreRowHeight = 50009;
constexpr int kSettingScrollBarHeight = 50011;

// x and y are the bar's centre, which is why callers add half a height.
void Place(CEntity* bar, int width, int height, double x, double y) {
  bar->SetSize(width, height);
  bar->SetPosition(x, y);
  bar->Redraw();
}

}  // namespace

void CVemoSubSystem::CreateChatBox() { AddBar(new CVemoChatBox); }

void CVemoSubSystem::CreateScoreBar() { AddBar(new CVemoScoreBar); }

CVemoScoreBar* CVemoSubSystem::GetVemoScoreBar() {
  // Null without a score bar and also when it is of another class, so callers test for it.
  return dynamic_cast<CVemoScoreBar*>(GetScoreBar());
}

int CVemoSubSystem::GetMainWindowWidth() {
  if (const plat::WindowBackend* window = plat::GetMainWindow()) {
    const plat::RECT rect = window->GetWindowRect();
    return rect.right - rect.left;
  }
  return GetScreenWidth();
}

int CVemoSubSystem::IsFrameMaximized() {
  CPlatformApp* app = GetPlatformApp();
  CGameFrame* frame = app != nullptr ? app->GetGameFrame() : nullptr;
  return frame != nullptr ? frame->IsMaximized() : 0;
}

int CVemoSubSystem::IsSmallWindow() { return GetMainWindowWidth() <= kSmallWindowWidth ? 1 : 0; }

int CVemoSubSystem::GetScoreBarHeight() {
  // A header of 22 and four rows of 50 give 22 + 4 * 50 + 1 = 223.
  int height =
      GetIntValue(kSettingScoreHeaderHeight) + kScoreRows * GetIntValue(kSettingScoreRowHeight) + 1;
  if (IsFrameMaximized()) height += GetIntValue(kSettingScrollBarHeight);
  RECT r;
  GetRect(&r);
  if (GetMainWindowWidth() - (r.right - r.left) > kWideTable) height += kWideTableExtra;
  return height;
}

int CVemoSubSystem::GetUserListBarHeight() {
  CPlatformApp* app = GetPlatformApp();
  // Four chairs make 5 rows: a restored window cuts them to 2, a maximized small window takes 2,
  // and a larger one cuts them to 4.
  int rows = (app != nullptr ? app->GetChairCount() : 0) + 1;
  if (!IsFrameMaximized()) {
    rows = std::min(rows, kNarrowRows);
  } else {
    rows = IsSmallWindow() ? kNarrowRows : std::min(rows, kMaxRows);
  }
  return rows * GetUserRowHeight() + ImageHeight(kSkinUserListBar) +
         GetIntValue(kSettingScrollBarHeight);
}

int CVemoSubSystem::GetChatBoxHeight() {
  RECT r;
  GetRect(&r);
  const int height = r.bottom - r.top;
  CPlatformApp* app = GetPlatformApp();
  // In match mode the match list takes the place of the advert bar, the score bar and the user
  // list.
  if (app != nullptr && app->IsMatchMode()) {
    return height - GetOperateBarHeight() - GetMatchListBarHeight() - GetInputBarHeight();
  }
  // The result can fall below 1 in a low panel; RecalcLayout then hides the box.
  return height - GetOperateBarHeight() - GetAdvertBarHeight() - GetScoreBarHeight() -
         GetUserListBarHeight() - GetInputBarHeight() - 1;
}

void CVemoSubSystem::RecalcLayout() {
  RECT r;
  GetRect(&r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int top = r.top < kMinTop ? kRaisedTop : r.top;
  const double middle = r.left + w / 2.0;
  const int advert = GetAdvertBarHeight(), operate = GetOperateBarHeight();
  const int score = GetScoreBarHeight(), users = GetUserListBarHeight();
  const int input = GetInputBarHeight();

  if (CEntity* bar = FindBar("OpereateBar")) {
    Place(bar, w, operate, middle, top + operate / 2.0);
    SendToBar("OpereateBar", UIMSG_BAR_LAYOUT);
  }
  if (CEntity* bar = FindBar("AdvertBar")) {
    Place(bar, w - 2, advert, middle, top + operate + advert / 2.0);
    SendToBar("AdvertBar", UIMSG_BAR_LAYOUT);
  }
  if (CScoreBar* bar = GetScoreBar()) {
    Place(bar, w - 2, score, middle, top + operate + advert + score / 2.0);
    // Refresh derives the background and the slot corners from the bar's size, so it follows
    // Place.
    bar->Refresh();
  }
  if (CEntity* bar = FindBar("MatchListBar")) {
    const double before = bar->GetHeight();
    bar->SetPosition(middle, top + operate + before / 2.0);
    bar->SetSize(w, GetMatchListBarHeight());
    bar->Show();
    bar->Redraw();
    SendToBar("MatchListBar", UIMSG_BAR_LAYOUT);
  }
  if (CEntity* bar = FindBar("UserListBar")) {
    bar->SetSize(w - 2, users);
    bar->SetPosition(middle, top + operate + advert + score + users / 2.0);
    bar->Show();
    bar->Redraw();
    SendToBar("UserListBar", UIMSG_BAR_LAYOUT);
  }
  if (CCanvas* system = GetSystemBarCanvas()) {
    // Its top stays on the panel's own top below the operate bar.
    const int height = advert + score + users + (top - r.top) + 2;
    DrawSystemBar(w, height);
    system->SetZ(GetZ());
    system->SetPosition(middle, r.top + operate + height / 2.0);
    system->Show();
    system->Redraw();
  }
  if (CEntity* bar = FindBar("ChatBox")) {
    const int height = GetChatBoxHeight();
    if (height < 1) {
      bar->Hide();
    } else {
      // Rounds half the width up to a whole pixel: 241 gives 121, where middle uses 120.5.
      bar->SetPosition(r.left + (w + 1) / 2, top + h - height / 2.0 - input);
      bar->SetSize(w, height);
      bar->Show();
      bar->Redraw();
      SendToBar("ChatBox", UIMSG_BAR_LAYOUT);
    }
  }
  if (CInputBar* bar = GetInputBar()) {
    bar->SetSize(w, input);
    // The body can be the bar itself, which already has its size.
    if (CEntity* body = bar->GetBody(); body != nullptr && body != bar) body->SetSize(w, input);
    bar->SetPosition(middle, r.bottom - input / 2.0);
    bar->Redraw();
    SendToBar("InputBar", UIMSG_BAR_LAYOUT);
  }
}

int CVemoSubSystem::AddScoreCardSlot(int card, int* x, int* y) {
  CVemoScoreBar* bar = GetVemoScoreBar();
  if (bar == nullptr) return 0;
  int slot_x = 0, slot_y = 0;
  // AddCard gives the slot's corner relative to the bar. With the bar's left edge at 1000, a card
  // width of 82 and a slot x of 43, the caller gets 1000 + 41 + 43 = 1084; y stays the slot's top
  // edge. The card remains undrawn until ShowScoreCard.
  if (!bar->AddCard(card, &slot_x, &slot_y)) return 0;
  *x = static_cast<int>(bar->GetLeft() + GetIntValue(PROP_CARD_WIDTH) / 2 + slot_x);
  *y = static_cast<int>(bar->GetTop() + slot_y);
  return 1;
}

void CVemoSubSystem::ShowScoreCard(int card) {
  if (CVemoScoreBar* bar = GetVemoScoreBar()) bar->ShowCard(card);
}
