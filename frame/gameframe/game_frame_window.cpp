// The GameFrame's window placement: maximising, restoring, minimising and dragging the main
// window, its minimum size and the side-panel widths that go with it, and the settings and
// shop buttons.
#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/app/platform_app.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/splitter_bar.h"
#include "engine/core/ui/image_button.h"
#include "frame/util/platform_util.h"
#include "platform/ini/ini.h"
#include "platform/web/url_opener.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"

namespace {

constexpr int kWideWorkArea = 1280;   // from this width on the window may be wider
constexpr int kNarrowWorkArea = 800;  // up to this width the side panel starts collapsed
constexpr int kSidePanelWidth = 250;
constexpr int kWideSidePanelWidth = 282;

plat::RECT WorkArea() { return plat::GetDisplayInfo().work_area; }
int WidthOf(const plat::RECT& r) { return r.right - r.left; }
int HeightOf(const plat::RECT& r) { return r.bottom - r.top; }

}  // namespace

CGameFrame::CGameFrame() {
  maximized_ = 1;
  defaultSidePanelWidth_ = GetDefaultSidePanelWidth();
  sidePanelWidth_ = defaultSidePanelWidth_;
}

int CGameFrame::IsMaximized() {
  plat::WindowBackend* window = plat::GetMainWindow();
  if (window == nullptr) return maximized_;
  // The place counts too: on a work area no wider than the minimum width the restored window
  // has the work area's size.
  maximizedCache_ = window->GetWindowRect() == WorkArea();
  return maximizedCache_;
}

int CGameFrame::GetMinWidth() { return WidthOf(WorkArea()) >= kWideWorkArea ? 1050 : 800; }

int CGameFrame::GetDefaultSidePanelWidth() {
  if (!maximized_) return kSidePanelWidth;
  const int width = WidthOf(WorkArea());
  if (width >= kWideWorkArea) return kWideSidePanelWidth;
  return std::max(kSidePanelWidth, width * 2 / 9);
}

void CGameFrame::CollapseSidePanel() {
  if (splitter_ == nullptr || !splitter_->IsExpanded()) return;
  splitter_->SetCollapsed(1);
  sidePanelWidth_ = 0;
}

void CGameFrame::ToggleMaximize() {
  plat::WindowBackend* window = plat::GetMainWindow();
  const plat::RECT work = WorkArea();
  plat::RECT placed;
  const char* button_image = nullptr;
  if (IsMaximized()) {
    maximized_ = 0;
    defaultSidePanelWidth_ = sidePanelWidth_ = kSidePanelWidth;
    if (GetMinWidth() <= kNarrowWorkArea) CollapseSidePanel();
    placed = {lastWindowX_, lastWindowY_, lastWindowX_ + GetMinWidth(),
              lastWindowY_ + GetMinHeight()};
    button_image = "btnFrameMax";
  } else {
    maximized_ = 1;
    defaultSidePanelWidth_ = sidePanelWidth_ = GetDefaultSidePanelWidth();
    if (WidthOf(work) <= kNarrowWorkArea) CollapseSidePanel();
    placed = work;  // the work area's top-left, which is (0, 0) but for a panel above it
    button_image = "btnFrameFit";
  }
  if (window != nullptr) window->SetWindowRect(placed);
  if (fitButton_ != nullptr) {
    ImageInfo info;
    fitButton_->SetImage(GetImageInfo(&info, button_image, 0), 1);
  }
}

void CGameFrame::Minimize() {
  if (plat::WindowBackend* window = plat::GetMainWindow()) window->Minimise();
}

void CGameFrame::BeginDrag(int x, int y) {
  plat::WindowBackend* window = plat::GetMainWindow();
  if (window == nullptr) return;
  const plat::RECT rect = window->GetWindowRect();
  dragAnchorX_ = rect.left + x;
  dragAnchorY_ = rect.top + y;
}

void CGameFrame::DragMove() {
  if (dragAnchorX_ == -1 && dragAnchorY_ == -1) return;
  plat::WindowBackend* window = plat::GetMainWindow();
  int cursor_x = 0, cursor_y = 0;
  if (window == nullptr || !window->GetGlobalCursorPos(&cursor_x, &cursor_y)) return;
  const plat::RECT rect = window->GetWindowRect();
  const int width = WidthOf(rect), height = HeightOf(rect);
  if (IsMaximized()) {
    // The restored window keeps the cursor at the same share of its width; its top stays.
    if (width > 0 && height > 0) {
      lastWindowX_ = (width - GetMinWidth()) * cursor_x / width;
      lastWindowY_ = (height - GetScreenHeight()) * cursor_y / height;
    }
    ToggleMaximize();
    return;
  }
  lastWindowX_ += cursor_x - dragAnchorX_;
  lastWindowY_ += cursor_y - dragAnchorY_;
  window->SetWindowRect({lastWindowX_, lastWindowY_, lastWindowX_ + width, lastWindowY_ + height});
  dragAnchorX_ = cursor_x;
  dragAnchorY_ = cursor_y;
}

void CGameFrame::EndDrag() { dragAnchorX_ = dragAnchorY_ = -1; }

void CGameFrame::OpenGameSettings() {
  if (mainGame_ == nullptr) return;
  SendMessage(MakeObjectMessage(mainGame_->GetId(), UIMSG_VIEW_SETTINGS_PANEL));
}

std::string CGameFrame::GetShopUrl() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return "";
  const std::string url =
      plat::GetPrivateProfileString("ADVERT", "Shop", "", app->GetGameIniPath());
  if (!url.empty()) return url;
  return "http://" + app->GetRoomWebHost() + "/shop";
}

void CGameFrame::OpenShop() {
  if (CPlatformApp* app = GetPlatformApp()) app->OpenHallPage(GetShopUrl().c_str(), 1);
}

void CGameFrame::OpenShopForClothes(int character_id) {
  CPlatformApp* app = GetPlatformApp();
  if (character_id < 0 || app == nullptr) return;
  char query[32];
  std::snprintf(query, sizeof query, "/?clothesid=%d", character_id);
  const std::string url = GetShopUrl() + query;
  if (app->GetRunMode() == RUN_MODE_OFFLINE) {
    plat::OpenUrl(url);
  } else {
    app->OpenHallPage(url.c_str(), 1);
  }
}
