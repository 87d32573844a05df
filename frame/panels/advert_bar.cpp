// The advert bar: its tabs, the advert view, the score table and the return to the advert page.
#include "frame/panels/advert_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/media/input/input_module.h"
#include "frame/app/platform_app.h"
#include "frame/panels/panel_scroll_bar.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/ui_messages.h"
#include "frame/util/platform_util.h"
#include "frame/web/advert_html_ctrl.h"
#include "platform/ini/ini.h"

namespace {

// The key colour handed to CreateCanvas when OnCreate makes the table canvas.
constexpr uint32_t kTransparent = 0xFF00FF;
// Engine settings the game frame sets.
constexpr int kSettingTabRowHeight = 50007;
constexpr int kSettingScoreHeaderHeight = 50008;
constexpr int kSettingScoreRowHeight = 50009;
constexpr int kSettingScoreColumnWidth = 50010;
constexpr int kSettingScrollBarHeight = 50011;
// Layout and DrawScoreHistory both raise the row count to this, so a table with 2 chairs still
// gets 4 rows.
constexpr int kMinRows = 4;
constexpr int kTextX = 9;
constexpr int kNameTop = 7;
// The bar's parts go with it, hide and come back with it and keep their depth above it; the
// bar places them.
constexpr uint32_t kPartLink = LINK_DELETE | LINK_Z | LINK_AUTOHIDE;
// The scroll bar shows and hides with the table but stays put while the table scrolls.
constexpr uint32_t kScrollBarLink = LINK_DELETE | LINK_REDRAW | LINK_SHOW | LINK_HIDE;
constexpr int kScrollBarLength = 100;

// A negative setting counts as 0, so the sizes and steps built from settings never turn negative.
int Setting(const CEngineObject& object, int key) { return std::max(object.GetIntValue(key), 0); }

}  // namespace

// ---- Creation ------------------------------------------------------------------------------

int CAdvertBar::OnCreate() {
  SetName("AdvertBar");
  view_ = new CAdvertHtmlCtrl;
  AddObject(view_);
  view_->SetZ(GetZ() + 1);
  AddChild(view_, kPartLink);
  view_->MoveWindow(0, 0, 10, 10);
  // The view starts hidden; the advert-only branch below or a later switch to the advert page
  // shows it.
  view_->Hide();
  view_->SetHostFilePath(GetAdvertDomainFile().c_str());
  view_->SetUrlFilter(1);

  advertTab_ = MakeTab("btnAdvertTab", UIMSG_ADVERT_TAB_ADVERT);
  // With adverts only, creation stops here: scoreTab_, scoreCanvas_ and scrollBar_ stay null, and
  // that is why the other methods test them before use.
  if (IsAdvertOnly()) {
    view_->Show();
    return 0;
  }
  // No null check is needed, since IsAdvertOnly has already returned true for a missing
  // application.
  CPlatformApp* app = GetPlatformApp();
  scoreTab_ =
      MakeTab(app->IsSilverRoom() ? "btnDepositTab" : "btnScoreTab", UIMSG_ADVERT_TAB_SCORE);

  // The scroll bar has to exist before the canvas code below, which links it as a child, and
  // before DrawScoreHistory, which ends by scrolling through it.
  MakeScrollBar();
  scoreCanvas_ = CreateCanvas(10, 10, kTransparent);
  if (scoreCanvas_ != nullptr) {
    scoreCanvas_->SetZ(GetZ() + 1);
    AddChild(scoreCanvas_, kPartLink);
    scoreCanvas_->BindEvent(OBJMSG_PRESS, GetId(), UIMSG_ADVERT_SCORE_PRESSED, 0, 0);
    scrollBar_->SetZ(GetZ() + 2);
    // As a child of the canvas the scroll bar follows the table when pages are switched. Without a
    // canvas it is linked to the advert bar itself, so that it is still deleted with it.
    scoreCanvas_->AddChild(scrollBar_, kScrollBarLink);
  } else {
    AddChild(scrollBar_, kPartLink);
  }
  DrawScoreHistory();

  const std::string ini = app->GetGameIniPath();
  // Both values must be read before ShowScorePage, which spends one return and starts the delay
  // with them. With the defaults, opening the bar starts a 10 second wait and leaves 2 of the 3
  // returns.
  returnSeconds_ = static_cast<int>(
      plat::GetPrivateProfileInt("GAMESET", "AdvertACSencond", kDefaultReturnSeconds, ini));
  returnCount_ = static_cast<int>(
      plat::GetPrivateProfileInt("GAMESET", "AdvertACMaxCount", kDefaultReturnCount, ini));
  ShowScorePage();
  return 0;
}

// Creates a tab whose click and pointer-enter event carry the same message type, so OnMessage
// handles hovering and clicking alike. The image name also becomes the object's name.
CImageButton* CAdvertBar::MakeTab(const char* image, int32_t type) {
  auto* tab = new CImageButton;
  AddObject(tab);
  const ObjectMessage click = MakeObjectMessage(GetId(), type);
  ImageInfo info;
  tab->Create(GetImageInfo(&info, image, 0), &click, 0, ENT_ALPHA_HITTEST);
  tab->SetName(image);
  // The hover event is bound to the tab's picture; a tab without one reacts to clicks only.
  if (CEntity* picture = tab->GetPicture()) {
    picture->BindEvent(OBJMSG_POINTER_ENTER, GetId(), type, 0, 0);
  }
  AddChild(tab, kPartLink);
  tab->SetChecked(0);
  tab->Show();
  return tab;
}

void CAdvertBar::MakeScrollBar() {
  // Looks up an image by the name held in a string setting; a missing or empty name gives a
  // default ImageInfo without a lookup.
  auto image = [this](int setting) {
    ImageInfo info;
    const char* name = GetStringValue(setting);
    if (name != nullptr && *name != 0) GetImageInfo(&info, name, 0);
    return info;
  };
  // Fetched first because its height becomes the scroll bar's height in Create. The length given
  // there is provisional: Layout sets it to the bar's width.
  const ImageInfo back = image(CORECFG_SCROLLBAR_HORZ_BACK);
  scrollBar_ = new CPanelScrollBar;
  AddObject(scrollBar_);
  scrollBar_->Create(GetId(), kScrollBarLength, back.height, 0, 0);
  scrollBar_->SetBackImage(back);
  scrollBar_->SetThumbImage(image(CORECFG_SCROLLBAR_HORZ_BTN));
  scrollBar_->SetGripImage(image(CORECFG_SCROLLBAR_HORZ_PATTERN));
  scrollBar_->CreateLeftButton(image(CORECFG_SCROLLBAR_HORZ_LEFT_BTN));
  scrollBar_->CreateRightButton(image(CORECFG_SCROLLBAR_HORZ_RIGHT_BTN));
}

bool CAdvertBar::IsAdvertOnly() {
  CPlatformApp* app = GetPlatformApp();
  // A missing application counts as advert-only, which lets callers that get false use the
  // application pointer. Onlookers in an anonymous room still get both pages.
  return app == nullptr || (app->IsAnonymousRoom() && !app->IsLookOn());
}

// ---- The advert view -----------------------------------------------------------------------

void CAdvertBar::NavigateDefault() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  if (app->GetRunMode() != RUN_MODE_OFFLINE) {
    Navigate(app->GetAdvertUrl().c_str());
    return;
  }
  // The shop page of the game's settings, as the frame's shop button opens it.
  const std::string shop =
      plat::GetPrivateProfileString("ADVERT", "Shop", "", app->GetGameIniPath());
  // The address built from the host is a temporary string that lives until the end of this full
  // expression, so its pointer stays valid during the call. Keeping that pointer in a variable for
  // later use would leave it dangling.
  Navigate(shop.empty() ? ("http://" + app->GetRoomWebHost() + "/shop").c_str() : shop.c_str());
}

void CAdvertBar::Navigate(const char* url) {
  if (view_ != nullptr && url != nullptr) view_->Navigate(url);
}

void CAdvertBar::ClickPageItem(const char* text) {
  if (view_ != nullptr && text != nullptr) view_->ClickElementByText(text);
}

void CAdvertBar::RefreshPage() {
  // Every reload here is a complete one.
  if (view_ != nullptr) view_->Refresh();
}

// Needs the advert tab to exist and be shown, and the score page not to be the current one.
int CAdvertBar::CanShowHtml() {
  return advertTab_ != nullptr && advertTab_->IsShown() && !scoreMode_ ? 1 : 0;
}

// Leaves scoreMode_ alone, so hiding the view does not count as a page switch and ShowHtmlWindow
// can bring it back later.
void CAdvertBar::HideHtmlWindow() {
  if (view_ == nullptr) return;
  view_->Hide();
  view_->Redraw();
}

void CAdvertBar::ShowHtmlWindow() {
  // While the score page is up this does nothing, so a request to show the view cannot cover the
  // table.
  if (view_ == nullptr || !CanShowHtml()) return;
  view_->Show();
  view_->Redraw();
}

// ---- Layout --------------------------------------------------------------------------------

void CAdvertBar::Layout() {
  CPlatformApp* app = GetPlatformApp();
  // The row count and the page height below must follow the same formula as DrawScoreHistory, or
  // the canvas, the view and the scroll bar no longer line up.
  const int rows = std::max(app != nullptr ? app->GetChairCount() : 0, kMinRows);
  const int tab_row = Setting(*this, kSettingTabRowHeight);
  const int page =
      Setting(*this, kSettingScoreHeaderHeight) + Setting(*this, kSettingScoreRowHeight) * rows;
  const int left = static_cast<int>(GetLeft());
  const int top = static_cast<int>(GetTop());
  const int width = static_cast<int>(GetWidth());
  const int page_top = top + tab_row;

  if (advertTab_ != nullptr) {
    const double w = advertTab_->GetWidth(), h = advertTab_->GetHeight();
    // Positions are centres, so half the height is taken off to rest the tab's bottom edge on the
    // page top. With page_top 100 and a tab 20 high, y is 90; an odd page height moves it down one
    // pixel to 91.
    const double y = page_top - h / 2 + (page % 2 != 0 ? 1 : 0);
    advertTab_->SetPosition(left + w / 2, y);
    advertTab_->Redraw();
    if (scoreTab_ != nullptr) {
      // The second tab starts one pixel to the right of the first one's right edge.
      scoreTab_->SetPosition(left + w + 1 + scoreTab_->GetWidth() / 2, y);
      scoreTab_->Redraw();
    }
  }
  if (view_ != nullptr) {
    // The view takes the table's height plus the scroll bar's, so it fills the same area as both
    // together.
    view_->MoveWindow(left, page_top, width, page + Setting(*this, kSettingScrollBarHeight));
    view_->Redraw();
  }
  if (scoreCanvas_ != nullptr) {
    // The table can be wider than the bar, so it is clipped to the bar's width and to the area
    // below the tab row.
    scoreCanvas_->SetClipRect(left, page_top, left + width,
                              static_cast<int>(GetTop() + GetHeight()));
    // The vertical centre set here lasts: OnScrollBarMoved changes only the horizontal one and
    // passes the current y back.
    scoreCanvas_->SetPosition(left + scoreCanvas_->GetWidth() / 2, page_top + page / 2.0);
    if (scrollBar_ != nullptr) {
      const double height = scrollBar_->GetHeight();
      scrollBar_->SetSize(width, height);
      scrollBar_->SetPosition(left + width / 2.0, page_top + page + height / 2);
    }
    // The canvas is at least as wide as the bar, so a new bar width needs a new drawing. It comes
    // last because it also sets the scroll range, using the sizes set above.
    DrawScoreHistory();
  }
}

// ---- The score table -----------------------------------------------------------------------

void CAdvertBar::DrawScoreHistory() {
  CPlatformApp* app = GetPlatformApp();
  if (scoreCanvas_ == nullptr || app == nullptr) return;
  const int col = Setting(*this, kSettingScoreColumnWidth);
  const int row = Setting(*this, kSettingScoreRowHeight);
  const int head = Setting(*this, kSettingScoreHeaderHeight);
  const int chairs = std::max(app->GetChairCount(), 0);
  const int rows = std::max(chairs, kMinRows);
  const int games = std::max(app->GetScoreHistoryCount(), 0);
  const int shown = std::min(games, kMaxGameColumns);
  // One column holds the total and the others one game each; before the first game an empty game
  // column is kept. With 35 games, 30 are shown in 31 columns, so a column width of 60 gives 31 *
  // 60 + 110 = 1970 pixels.
  const int columns = games < 1 ? 2 : shown + 1;
  const int width = std::max(columns * col + kNameColumnWidth, static_cast<int>(GetWidth()));
  const int height = head + row * rows;

  CCanvas& c = *scoreCanvas_;
  // Settings of 0 can make the computed size 0, so the surface is allocated with at least 1 by 1
  // pixel.
  c.Reallocate(std::max(width, 1), std::max(height, 1));
  c.SetSize(width, height);
  c.SetFillColor(app->GetAdvBkColor());
  c.Clear();
  ImageInfo title;
  if (GetImageInfo(&title, "bitHistoryTitle", 0).width > 0)
    c.DrawImage(title, 0, 0, width, head, 0, 1.0);

  // DrawLine takes no colour argument; the grid colour is set beforehand and replaced by the
  // header colour once the lines are done.
  c.SetTextColor(app->GetAdvGridColor());
  for (int k = 0; k < columns; ++k) {
    const int x = kNameColumnWidth + k * col;
    c.DrawLine(x, 0, x, height);
  }
  c.DrawLine(0, head, width, head);
  for (int k = 1; k <= rows; ++k) c.DrawLine(0, head + k * row, width, head + k * row);

  c.SetTextColor(app->GetAdvHeaderColor());
  c.SetFont(12, 400, "宋体");
  c.DrawText(kTextX, 5, "用户名");
  ImageInfo divider;
  if (GetImageInfo(&divider, "jf_line", 0).width > 0) {
    for (int k = 0; k < columns; ++k) {
      c.DrawImage(divider, kNameColumnWidth + k * col, (head - divider.height) / 2 + 1,
                  divider.width, divider.height, 0, 1.0);
    }
  }
  // The centre of the total column. With a column width of 60 it is 110 + 30 = 140, and the newest
  // game's column is centred at 200.
  const int first = kNameColumnWidth + col / 2;
  c.DrawTextCentered(first, row / 2 - 1, app->IsSilverRoom() ? "总银子" : "总积分");
  // Large enough for the texts below: a 64-bit number needs at most 20 characters and the
  // terminator.
  char text[32];
  for (int i = 0; i < shown; ++i) {
    // The newest game comes first: of 35 games the headings run from 35 down to 6.
    std::snprintf(text, sizeof text, "第%d局", games - i);
    c.DrawTextCentered(first + (i + 1) * col, row / 2 - 1, text);
  }

  c.SetTextColor(app->GetAdvTextColor());
  // Counts the rows written, not the chairs, so unused seats leave no gap between players.
  int k = 0;
  for (int chair = 0; chair < std::min(chairs, kSeatCount); ++chair) {
    if (!app->IsSeatUsed(chair)) continue;
    const int y = head + row / 2 + k * row;
    c.DrawText(kTextX, head + kNameTop + k * row, app->GetSeatName(chair).c_str());
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(app->GetScoreTotal(chair)));
    c.DrawTextCentered(first, y, text);
    for (int i = 0; i < shown; ++i) {
      // Scores sit in a ring of kMaxGameColumns slots, game 1 in slot 0. Game 35 is read from 34 %
      // 30 = 4 and game 6 from slot 5, so the 30 games shown use 30 different slots.
      const int game = games - i;  // at least 1
      std::snprintf(text, sizeof text, "%d",
                    app->GetScoreHistory(chair, (game - 1) % kMaxGameColumns));
      c.DrawTextCentered(first + (i + 1) * col, y, text);
    }
    ++k;
  }
  c.Redraw();
  // The canvas width may have changed, so the scroll range has to be set again; any earlier scroll
  // position is dropped.
  ScrollTo(0);
}

void CAdvertBar::RefreshScorePage() { DrawScoreHistory(); }

int CAdvertBar::GetScrollOffset() const {
  // A bar starting at 500 with the canvas starting at 380 gives an offset of 120.
  return scoreCanvas_ != nullptr ? static_cast<int>(GetLeft() - scoreCanvas_->GetLeft()) : 0;
}

void CAdvertBar::OnScrollBarMoved(const double* record) {
  if (scoreCanvas_ == nullptr || record == nullptr) return;
  // Turns the scroll position into the canvas centre. With the bar at 500, position 120 and a
  // total of 1970, x is 500 - 120 + 985 = 1365, which puts the canvas's left edge at 380.
  scoreCanvas_->SetPosition(GetLeft() - record[0] + record[2] / 2, scoreCanvas_->GetY());
  scoreCanvas_->Redraw();
}

void CAdvertBar::ScrollTo(double position) {
  if (scoreCanvas_ == nullptr) return;
  if (scrollBar_ == nullptr) {
    // Without a scroll bar the record it would send is built here, so both ways end in
    // OnScrollBarMoved.
    const double record[3] = {position, GetWidth(), scoreCanvas_->GetWidth()};
    OnScrollBarMoved(record);
    return;
  }
  // The bar tells the table where to go.
  scrollBar_->SetRange(position, GetWidth(), scoreCanvas_->GetWidth(), -1.0);
  scrollBar_->NotifyOwner();
}

void CAdvertBar::ScrollLeft() {
  if (scoreCanvas_ == nullptr) return;
  int position = GetScrollOffset() - Setting(*this, kSettingScoreColumnWidth);
  // Moves one column back, but a rest below 100 goes straight to the start: with columns of 60,
  // offset 180 goes to 120 and then to 0.
  if (position < kMinScrollStep) position = 0;
  ScrollTo(position);
}

void CAdvertBar::ScrollRight() {
  if (scoreCanvas_ == nullptr) return;
  int position = GetScrollOffset() + Setting(*this, kSettingScoreColumnWidth);
  // With columns of 60, the first step from 0 goes to 100 instead of 60, and the next to 160.
  if (position > 0 && position < kMinScrollStep) position = kMinScrollStep;
  // The furthest offset that still fills the bar: a table of 1970 in a bar of 300 stops at 1670. A
  // table no wider than the bar gives 0, so it does not move.
  const int last = static_cast<int>(scoreCanvas_->GetWidth() - GetWidth());
  ScrollTo(std::max(std::min(position, last), 0));
}

// ---- Page switching ------------------------------------------------------------------------

void CAdvertBar::ShowAdvertPage() {
  // In advert-only mode OnCreate has already shown the view and there is no other page to leave.
  if (IsAdvertOnly()) return;
  if (advertTab_ != nullptr) {
    advertTab_->SetChecked(1);
    advertTab_->Show();
  }
  if (scoreTab_ != nullptr) {
    scoreTab_->SetChecked(0);
    scoreTab_->Show();
  }
  // Clearing the mode also makes a return delay that is still running come to nothing, since
  // OnAutoReturnTimer checks it.
  scoreMode_ = 0;
  if (view_ != nullptr) {
    view_->Show();
    view_->Redraw();
  }
  if (scoreCanvas_ != nullptr) {
    scoreCanvas_->Hide();
    scoreCanvas_->Redraw();
  }
}

void CAdvertBar::ShowScorePage() {
  if (IsAdvertOnly()) return;
  if (advertTab_ != nullptr) advertTab_->SetChecked(0);
  if (scoreTab_ != nullptr) scoreTab_->SetChecked(1);
  HideHtmlWindow();
  if (scoreCanvas_ != nullptr) {
    scoreCanvas_->Show();
    scoreCanvas_->Redraw();
  }
  scoreMode_ = 1;
  // Each call spends one return while any are left. At 0 no delay is started, so the score page
  // stays until something else switches it.
  if (returnCount_ >= 1) {
    --returnCount_;
    StartReturnDelay();
  }
}

void CAdvertBar::StartReturnDelay() {
  const ObjectMessage due = MakeObjectMessage(GetId(), UIMSG_ADVERT_RETURN_DUE);
  // Negative seconds count as 0 before the conversion to unsigned; 10 seconds are passed as 10000.
  // The message comes back through OnMessage to OnAutoReturnTimer.
  StartDelay(static_cast<uint32_t>(std::max(returnSeconds_, 0)) * 1000u, &due);
}

// The left and top edges count as inside, the right and bottom ones as outside. Without an input
// module the pointer counts as elsewhere, so the return is not held back.
bool CAdvertBar::IsPointerOver() {
  CInputModule* input = GetInputModule();
  if (input == nullptr) return false;
  const InputState state = input->GetInputState();
  return state.x >= GetLeft() && state.x < GetLeft() + GetWidth() && state.y >= GetTop() &&
         state.y < GetTop() + GetHeight();
}

void CAdvertBar::OnAutoReturnTimer() {
  // The user may have gone to the advert page before the delay ran out.
  if (!scoreMode_) return;
  if (IsPointerOver()) {
    // Waits another full delay without spending a return, and repeats this as long as the pointer
    // stays over the bar.
    StartReturnDelay();
  } else {
    ShowAdvertPage();
  }
}

// ---- Messages ------------------------------------------------------------------------------

int CAdvertBar::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case OBJMSG_SCROLL_POS:
      // p1 carries the address of the three doubles that OnScrollBarMoved reads.
      OnScrollBarMoved(reinterpret_cast<const double*>(msg.p1));
      break;
    case OBJMSG_SCROLL_RIGHT:
      ScrollRight();
      break;
    case OBJMSG_SCROLL_LEFT:
      ScrollLeft();
      break;
    case UIMSG_ADVERT_TAB_ADVERT:
      ShowAdvertPage();
      break;
    case UIMSG_ADVERT_TAB_SCORE:
      ShowScorePage();
      break;
    case UIMSG_ADVERT_RETURN_DUE:
      OnAutoReturnTimer();
      break;
    case UIMSG_ADVERT_SCORE_PRESSED:
      // ShowScorePage starts a delay only while this is at least 1, so later openings of the score
      // page start none.
      returnCount_ = 0;
      break;
    case UIMSG_ADVERT_REFRESH_SCORES:
    case UIMSG_ADVERT_DRAW_SCORE_HISTORY:
      RefreshScorePage();
      break;
    case UIMSG_BAR_LAYOUT:
      Layout();
      return 1;
    case UIMSG_SUBSYS_ADVERT_URL:
      // The bar's own copy of the page.
      if (const auto page = AdoptPayload(msg.p1); page != nullptr && !page->bytes.empty()) {
        // The payload is held until the end of the if statement, so the text outlives the call. An
        // empty text leaves the current page up.
        Navigate(page->bytes.c_str());
      }
      return 1;
    default:
      break;
  }
  return CUIObject::OnMessage(msg);
}
