/*
 * Plugs the game's own objects and sizes into the base frame through overridden hooks. The
 * creation hooks make an object only while the matching getter still returns null, and then hand
 * it to the base. Side-panel widths come from two methods, one for the work area and one that also
 * looks at whether the frame is maximized, and panel creation, maximising and the placing of
 * player details all draw on them. The exit reason box is remembered by object id rather than by
 * pointer, so it is looked up again at each use.
 */
#include "game/frame/vemo_game_frame.h"

#include <algorithm>
#include <cstdio>

#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/core/ui/glyph_text.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/input_message_box.h"
#include "frame/boxes/box_messages.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/match_texts.h"
#include "frame/panels/splitter_bar.h"
#include "game/side/vemo_splitter_bar.h"
#include "game/side/vemo_sub_system.h"
#include "game/skin_names.h"
#include "game/view/vemo_table_view.h"
#include "net/base/ksl_log.h"
#include "platform/ini/ini.h"
#include "platform/window/display_info.h"

namespace {

constexpr int kSettingTabRowHeight = 50007;
constexpr double kDetailZ = 70000;
constexpr int kFixedWashoutRound = 1;
// The splitter goes with the frame: shown, hidden and deleted with it; the frame places it.
constexpr uint32_t kSplitterLink = LINK_DELETE | LINK_SHOW | LINK_HIDE;

struct SkinPackage {
  const char* name;
  int (CPlatformApp::*when)();  // loaded only when this answers nonzero; null: always
};

constexpr SkinPackage kPackages[] = {
    {"default.lmr", nullptr},      {"frame.lmr", nullptr},
    {"common.lmr", nullptr},       {"cardmaster.lmr", &CPlatformApp::IsCardCounterEnabled},
    {"聊天框资源包.lmr", nullptr}, {"lmface_ruru.lmr", nullptr},
    {"lmfaces_ruru.lmr", nullptr}, {"replay.lmr", &CPlatformApp::IsReplayMode},
    {"大分辨率对应.lmr", nullptr}, {"Sound.lmr", nullptr},
};

// The difference of the edges rather than the right edge alone, since a work area need not start
// at x 0.
int WorkAreaWidth() {
  const plat::RECT work = plat::GetDisplayInfo().work_area;
  return work.right - work.left;
}

}  // namespace

void CVemoGameFrame::InitFrameSettings() {
  // The base goes first, so its own settings cannot overwrite the height stored below.
  CGameFrame::InitFrameSettings();
  ImageInfo tab;
  int height = GetImageInfo(&tab, kSkinAdvertTab, 0).height;
  // An odd height loses one pixel, so 25 becomes 24, while 24 stays as it is.
  if (height % 2 != 0) height -= 1;
  SetIntValue(kSettingTabRowHeight, height);
}

void CVemoGameFrame::LoadSkinPackages() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  for (const SkinPackage& package : kPackages) {
    // The null test has to come first, because calling through a null member pointer is undefined.
    if (package.when != nullptr && (app->*package.when)() == 0) continue;
    // Nothing is put between the directory and "skins", so GetExeDir has to end with a separator.
    const std::string path = app->GetExeDir() + "skins\\" + package.name;
    // Zero and negative results count as failure. The loop goes on, so one missing package costs
    // only its own images or sounds.
    if (LoadResourcePackage(path.c_str()) <= 0) KslLogPrintf("skin %s: not loaded", package.name);
  }
}

void CVemoGameFrame::CreateFrameButtons() {
  if (GetSplitterBar() == nullptr) {
    auto* splitter = new CVemoSplitterBar;
    AddObject(splitter);
    AddChild(splitter, kSplitterLink);
    SetSplitterBar(splitter);
  }
  // Runs last, so the base can already find the splitter through GetSplitterBar, and runs even
  // when the splitter was there before.
  CGameFrame::CreateFrameButtons();
}

void CVemoGameFrame::CreateChildPanels() {
  if (GetSubSystem() == nullptr) {
    auto* panel = new CVemoSubSystem;
    AddObject(panel);
    AttachSubSystem(panel);
  }
  // These widths are set on each call, even when both objects exist, and before a new table view
  // is attached, so the view joins a frame whose side panel already has its size.
  const int width = GetDefaultSidePanelWidth();
  SetSidePanelWidth(width);
  SetDefaultSidePanelWidth(width);
  if (GetMainGame() == nullptr) {
    auto* view = new CVemoTableView;
    AddObject(view);
    AttachMainGame(view);
  }
}

int CVemoGameFrame::GetWorkAreaSidePanelWidth() {
  const int width = WorkAreaWidth();
  if (width >= kWideWorkArea) return kWideSidePanelWidth;
  // Multiplying before dividing matters, as 2 / 9 alone is 0 in integers. A width of 1200 gives
  // 266, while 1024 gives 227 and is raised to 250.
  return std::max(width * 2 / 9, kSidePanelWidth);
}

int CVemoGameFrame::GetDefaultSidePanelWidth() {
  return IsMaximized() ? GetWorkAreaSidePanelWidth() : kSidePanelWidth;
}

void CVemoGameFrame::ToggleMaximize() {
  // Asked before the base toggles, so this branch is the way back from maximized to restored.
  if (IsMaximized()) {
    CGameFrame::ToggleMaximize();
    return;
  }
  // The frame fills the work area, folds the panel of a narrow one and shows "btnFrameFit";
  // the widths are the work area's.
  CGameFrame::ToggleMaximize();
  const int width = GetWorkAreaSidePanelWidth();
  SetDefaultSidePanelWidth(width);
  // The splitter is asked only after the base call, which may have folded it. A missing splitter
  // counts as unfolded.
  const CSplitterBar* splitter = GetSplitterBar();
  const bool folded = splitter != nullptr && !splitter->IsExpanded();
  // Only the current width can become 0; the default set above keeps its size. A folded panel gets
  // 0 on a work area 800 wide but 250 on one 1024 wide, and an unfolded one gets 250 on both.
  SetSidePanelWidth(folded && WorkAreaWidth() <= kNarrowWorkArea ? 0 : width);
}

std::string CVemoGameFrame::GetHelpUrl() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return "";
  std::string host =
      plat::GetPrivateProfileString(kServiceSection, kServiceHostKey, "", app->GetGameIniPath());
  // An entry that is present but blank is treated like a missing one.
  if (host.empty()) host = app->GetRoomWebHost();
  return "http://" + host + kHelpPath;
}

void CVemoGameFrame::OpenHelpPage() {
  if (CPlatformApp* app = GetPlatformApp()) app->OpenUrl(GetHelpUrl().c_str(), 0);
}

void CVemoGameFrame::ShowPlayerDetailAt(int user_id, int x, int y) {
  CCanvas* panel = GetPlayerDetailPanel();
  if (panel == nullptr) return;
  const RECT r = GetChildRect(GetMainGame());
  const int half_w = static_cast<int>(panel->GetWidth()) / 2;
  const int half_h = static_cast<int>(panel->GetHeight()) / 2;
  ImageInfo board;
  const int m = GetImageInfo(&board, kSkinSmallBoard, 0).width;
  const int side = GetDefaultSidePanelWidth();
  // px and py are the panel's centre. Right of the table's middle the centre lies half a width to
  // the left of x, so the right edge touches x; otherwise, and exactly on the middle, the left
  // edge does.
  int px = x > r.left + (r.right - r.left) / 2 ? x - half_w : x + half_w;
  int py = y + half_h;
  const int x_min = r.left + m + half_w;
  // With the table's right edge at 1000, m 10, half_w 100 and side 250, a click at 900 gives px
  // 800 and a limit of 890. A click at 1060 gives px 960, whose right edge passes 1000, so the
  // limit becomes 1015 and px stays 960.
  const int x_max = px + half_w > r.right ? r.right + side / 2 - m - half_w : r.right - m - half_w;
  const int y_min = r.top + m + half_h;
  const int y_max = r.bottom - m - half_h;
  // The later clamp wins when the limits cross. On a table too low for the panel, y_min exceeds
  // y_max and py ends at y_min, which keeps the panel's top edge in view.
  if (py > y_max) py = y_max;
  if (py < y_min) py = y_min;
  if (px < x_min) px = x_min;
  if (px > x_max) px = x_max;
  // A fade still running would hide the panel shown anew.
  StopObjectEvents(panel->GetId());
  panel->SetZ(kDetailZ);
  panel->Show();
  // A fade stopped midway can leave the panel partly transparent.
  panel->SetAlpha(1.0);
  panel->SetPosition(px, py);
  panel->Redraw();
  if (CImageButton* shop = GetBuyCharacterButton()) {
    CPlatformApp* app = GetPlatformApp();
    if (app != nullptr && user_id == app->GetUserID()) {
      shop->Hide();
    } else {
      shop->Show();
    }
    shop->Redraw();
  }
}

void CVemoGameFrame::ShowAutoPlayAnimation(int on) {
  // Read before the base call, which may make the sprite. The click is then bound on that call
  // only, and later calls do not bind it again.
  const bool first = GetAutoPlaySprite() == nullptr;
  CGameFrame::ShowAutoPlayAnimation(on);
  CImageSprite* sprite = GetAutoPlaySprite();
  if (!first || sprite == nullptr) return;
  if (CEntity* view = GetMainGame()) {
    sprite->BindEvent(OBJMSG_CLICK, view->GetId(), UIMSG_VIEW_AUTO_PLAY, 0, 0);
  }
}

CEntity* CVemoGameFrame::GetReasonBox() {
  // Id 0 means that no box has been opened yet.
  return reasonBoxId_ != 0 ? FindObjectById(reasonBoxId_) : nullptr;
}

void CVemoGameFrame::ShowExitRequestBox() {
  CEntity* shown = GetReasonBox();
  // A box that still exists but is hidden does not block a new one, whose id then replaces the
  // old.
  if (shown != nullptr && shown->IsShown()) return;
  reasonBoxId_ = OpenExitReasonBox(
                     "游戏还没结束，强退将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，"
                     "最多请求2次）",
                     "请求退出")
                     ->GetId();
}

void CVemoGameFrame::ShowFixedRoundWashout() {
  CGlyphText* stage = GetRoundText();
  if (stage == nullptr) return;
  stage->SetText(match::WashoutRoundText(kFixedWashoutRound).c_str());
  stage->Show();
  stage->Redraw();
}
