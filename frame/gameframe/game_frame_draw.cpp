// The GameFrame's own drawing and layout: the title bar with its buttons and title text, the
// three borders, the table background, the splitter strip, and the rectangles of the two
// children.
#include <algorithm>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/box_messages.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/advert_bar.h"
#include "frame/panels/splitter_bar.h"
#include "frame/panels/sub_system.h"
#include "platform/window/display_info.h"

namespace {

constexpr uint32_t kMissingImageFill = 0x4CB122;  // a canvas whose image the skin lacks
// The frame's layers stack by these depths: side borders at 100000, bottom border at 100001, title
// bar at 100100, its text at 100100.01 and the window buttons at 100101.
constexpr double kBorderZ = 100000;
constexpr double kBottomBorderZ = 100001;
constexpr double kTitleZ = 100100;
constexpr double kTitleTextLift = 0.01;
constexpr double kButtonLift = 1;
constexpr int kButtonsRightMargin = 4;
constexpr int kTitleTextWidth = 200;
constexpr int kTitleTextSize = 12;
constexpr int kIconX = 10;
constexpr int kNameGap = 15;  // between the icon and the name
constexpr int kNarrowWorkArea = 800;
constexpr int kMargin = 4;  // of the children to the window's left, right and bottom edges
// Engine settings read by the side panel's bars and by the popup boxes.
constexpr int kSettingTabRowHeight = 50007;
constexpr int kSettingScoreHeaderHeight = 50008;
constexpr int kSettingScoreRowHeight = 50009;
constexpr int kSettingScoreColumnWidth = 50010;
constexpr int kSettingScrollBarHeight = 50011;
constexpr int kSettingHorzScrollBack = 27;  // the name of the horizontal scroll-bar track

// A zero or negative width or height counts as an image the skin lacks. Loops that tile by an
// image's size rely on this test, because a zero step would never end.
bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// The canvas takes width x height, keeping its surface when the size holds.
void Fit(CCanvas* canvas, int width, int height) {
  // Reallocation happens only when the surface size differs. Old pixels may therefore survive a
  // call, which is why the drawing methods call Clear straight after Fit.
  if (canvas->GetSurfaceWidth() != width || canvas->GetSurfaceHeight() != height) {
    canvas->Reallocate(width, height);
  }
  canvas->SetSize(width, height);
}

}  // namespace

// The local only gives the lookup somewhere to write. The result goes back by value, so a caller
// holds no reference to it.
ImageInfo CGameFrame::Image(const char* name, int frame) {
  ImageInfo info;
  return GetImageInfo(&info, name, frame);
}

// The skin's own title image decides the height, and titleHeight_ counts only when that image is
// missing. Ask here rather than reading the field, or the bar and its contents will disagree under
// a skin with another height.
int CGameFrame::TitleHeight() {
  const ImageInfo top = Image("Frame_Top");
  return Exists(top) ? top.height : titleHeight_;
}

// The order matters. The skin packages come first because the later steps look images up, and the
// frame canvases and buttons must exist before CreateTableBackground, which ends by laying them
// out and drawing them.
int CGameFrame::OnCreate() {
  SetName("GameFrame");
  LoadSkinPackages();
  InitFrameSettings();
  CreateFrameButtons();
  CreateTableBackground();
  CreateChildPanels();
  CreateMatchItems();
  return 0;
}

void CGameFrame::InitFrameSettings() {
  SetIntValue(kSettingTabRowHeight, 28);
  SetIntValue(kSettingScoreHeaderHeight, 22);
  SetIntValue(kSettingScoreRowHeight, 26);
  SetIntValue(kSettingScoreColumnWidth, 70);
  // The scroll bar's height is measured from its track image, and the image's name is itself a
  // setting. With no name set the height becomes 0.
  const char* track = GetStringValue(kSettingHorzScrollBack);
  SetIntValue(kSettingScrollBarHeight, track != nullptr ? Image(track).height : 0);
  SetIntValue(kSettingPopupCounter, 1);
}

// The image is tested here only to choose between no colour key and the plain fill; drawing it is
// left to the methods that lay out the title and borders. Returns null when the canvas cannot be
// created, and those methods check for it.
CCanvas* CGameFrame::MakeFrameCanvas(const char* image, int width, int height, double z) {
  CCanvas* canvas =
      CreateCanvas(width, height, Exists(Image(image)) ? kNoColorKey : kMissingImageFill);
  if (canvas == nullptr) return nullptr;
  canvas->SetZ(z);
  canvas->Show();
  return canvas;
}

// Builds a button whose click sends the given message to this frame, at depth 100101, just above
// the title bar. It has no position yet: CreateTitleBar places it from its width.
CImageButton* CGameFrame::MakeFrameButton(const char* image, int32_t message) {
  auto* button = new CImageButton;
  AddObject(button);
  const ObjectMessage click = MakeObjectMessage(GetId(), message);
  button->Create(Image(image), &click, 0, ENT_ALPHA_HITTEST);
  button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
  button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
  button->SetZ(kTitleZ + kButtonLift);
  button->Show();
  return button;
}

// Items are created only where the pointer is still null, so a repeated call fills gaps without
// duplicating anything. Sizes here are provisional, since the title and border methods fit the
// canvases to the window later.
void CGameFrame::CreateFrameButtons() {
  const int width = GetScreenWidth(), height = GetScreenHeight(), title = TitleHeight();
  if (titleCanvas_ == nullptr) {
    // The window may still have no width, so the canvas gets at least one pixel.
    titleCanvas_ = MakeFrameCanvas("Frame_Top", std::max(width, 1), title, kTitleZ);
    if (titleCanvas_ != nullptr) {
      const int self = GetId();
      // These bindings make the canvas act as a window caption. A double click sends the same
      // message as the maximize button, and press, drag and release carry the window move.
      titleCanvas_->BindEvent(OBJMSG_DOUBLE_CLICK, self, UIMSG_FRAME_MAXIMIZE, 0, 0);
      titleCanvas_->BindEvent(OBJMSG_DRAG, self, UIMSG_FRAME_DRAG_MOVE, 0, 0);
      titleCanvas_->BindEvent(OBJMSG_PRESS, self, UIMSG_FRAME_DRAG_BEGIN, 0, 0);
      titleCanvas_->BindEvent(OBJMSG_RELEASE, self, UIMSG_FRAME_DRAG_END, 0, 0);
      // Losing focus ends the drag as a release does; otherwise a drag whose release never arrives
      // would stay open.
      titleCanvas_->BindEvent(OBJMSG_FOCUS_LOST, self, UIMSG_FRAME_DRAG_END, 0, 0);
    }
  }
  if (leftBorderCanvas_ == nullptr) {
    leftBorderCanvas_ =
        MakeFrameCanvas("Frame_Left", LeftBorderWidth(), std::max(height, 1), kBorderZ);
  }
  if (rightBorderCanvas_ == nullptr) {
    rightBorderCanvas_ =
        MakeFrameCanvas("Frame_Right", RightBorderWidth(), std::max(height, 1), kBorderZ);
  }
  if (bottomBorderCanvas_ == nullptr) {
    bottomBorderCanvas_ =
        MakeFrameCanvas("Frame_Bottom", std::max(width, 1), BottomBorderHeight(), kBottomBorderZ);
  }
  if (closeButton_ == nullptr) closeButton_ = MakeFrameButton("btnFrameClose", UIMSG_FRAME_CLOSE);
  if (fitButton_ == nullptr) {
    // The picture follows the present window state, but both pictures send the same message, so
    // the receiver has to decide between maximizing and restoring.
    fitButton_ = MakeFrameButton(maximized_ ? "btnFrameFit" : "btnFrameMax", UIMSG_FRAME_MAXIMIZE);
  }
  if (minimizeButton_ == nullptr) {
    minimizeButton_ = MakeFrameButton("btnFrameMin", UIMSG_FRAME_MINIMIZE);
  }
  // Settings, help and shop are optional: without the image the pointer stays null, and the layout
  // closes the gap.
  if (settingsButton_ == nullptr && Exists(Image("btnSet2"))) {
    settingsButton_ = MakeFrameButton("btnSet2", UIMSG_FRAME_SETTINGS);
  }
  if (helpButton_ == nullptr && Exists(Image("btnHelp2"))) {
    helpButton_ = MakeFrameButton("btnHelp2", UIMSG_FRAME_HELP);
  }
  if (shopButton_ == nullptr && Exists(Image("btnShop2"))) {
    shopButton_ = MakeFrameButton("btnShop2", UIMSG_FRAME_SHOP);
  }
  if (splitter_ == nullptr) {
    splitter_ = new CSplitterBar;
    AddObject(splitter_);
  }
  const plat::RECT work = plat::GetDisplayInfo().work_area;
  // A work area of 800 pixels or less starts with the side panel collapsed, while 801 leaves it
  // alone. This runs after the splitter has been created.
  if (work.right - work.left <= kNarrowWorkArea) CollapseSidePanel();
}

int CGameFrame::LeftBorderWidth() {
  const ImageInfo image = Image("Frame_Left");
  return Exists(image) ? image.width : leftBorderWidth_;
}

int CGameFrame::RightBorderWidth() {
  const ImageInfo image = Image("Frame_Right");
  // Without a right image the fallback is leftBorderWidth_, the same value the left side falls
  // back to.
  return Exists(image) ? image.width : leftBorderWidth_;
}

int CGameFrame::BottomBorderHeight() {
  const ImageInfo image = Image("Frame_Bottom");
  return Exists(image) ? image.height : bottomBorderHeight_;
}

// Repaints the title canvas, then places the buttons and the title text. The buttons are laid out
// even when the canvas is missing or the window has no width.
void CGameFrame::CreateTitleBar() {
  const int width = GetScreenWidth(), height = TitleHeight();
  if (titleCanvas_ != nullptr && width > 0) {
    Fit(titleCanvas_, width, height);
    titleCanvas_->Clear();
    const ImageInfo top = Image("Frame_Top");
    if (Exists(top)) {
      // The tiles run past the right edge rather than stop short. With a 300-pixel image and a
      // width of 1000 they start at 0, 300, 600 and 900.
      for (int x = 0; x < width; x += top.width)
        titleCanvas_->DrawImage(top, x, 0, top.width, top.height, 0, 1);
    }
    const ImageInfo left = Image("FramePatternLeft");
    const ImageInfo right = Image("FramePatternRight");
    const ImageInfo middle = Image("FramePatternMiddle");
    // The ornaments go over the tiled strip, so they must be drawn after it: one at the left end,
    // one flush right and one centred.
    if (Exists(left)) titleCanvas_->DrawImage(left, 0, 0, -1, -1, 0, 1);
    if (Exists(right)) titleCanvas_->DrawImage(right, width - right.width, 0, -1, -1, 0, 1);
    if (Exists(middle)) {
      titleCanvas_->DrawImage(middle, width / 2 - middle.width / 2, 0, -1, -1, 0, 1);
    }
    // Positions are centres. The vertical one uses integer division and rounds a half up, so
    // heights 30 and 31 give 15 and 16; the buttons and the title text use the same formula and
    // stay on one line.
    titleCanvas_->SetPosition(width / 2.0, (height + 1) / 2);
    titleCanvas_->Redraw();
  }
  // The buttons, right to left, each touching the next.
  double right_edge = width - kButtonsRightMargin;
  // With a width of 1000 the first edge is 996. A 40-pixel close button is centred at 976 and
  // moves the edge to 956 for the next one. A null button is skipped without using any width.
  for (CImageButton* button :
       {closeButton_, fitButton_, minimizeButton_, helpButton_, settingsButton_, shopButton_}) {
    if (button == nullptr) continue;
    const double w = button->GetWidth();
    button->SetPosition(right_edge - w / 2, (height + 1) / 2);
    // The qualified name binds the call to CEntity's Redraw, so no override in CImageButton runs.
    button->CEntity::Redraw();
    right_edge -= w;
  }
  CreateTitleText(height);
}

// The icon and name are drawn once, on the first call that can create the canvas. Later calls only
// move it, so a changed name, colour or title height does not reach the text.
void CGameFrame::CreateTitleText(int height) {
  if (titleTextCanvas_ != nullptr) {
    titleTextCanvas_->SetPosition(kTitleTextWidth / 2.0, (height + 1) / 2);
    return;
  }
  titleTextCanvas_ = CreateCanvas(kTitleTextWidth, height, kNoColorKey);
  if (titleTextCanvas_ == nullptr) return;
  CPlatformApp* app = GetPlatformApp();
  titleTextCanvas_->SetFont(kTitleTextSize, 400, "宋体");
  if (app != nullptr) titleTextCanvas_->SetTextColor(app->GetTitleTextColor());
  const ImageInfo icon = Image("GameIcon");
  if (Exists(icon)) {
    titleTextCanvas_->DrawImage(icon, kIconX, (height - icon.height) / 2, -1, -1, 0, 1);
  }
  if (app != nullptr) {
    // The icon starts at x 10, so icon.width + 15 leaves 5 pixels of clear space: a 16-pixel icon
    // ends at 26 and the name begins at 31. The name starts 7 pixels above the middle line, about
    // half the 12-pixel text.
    titleTextCanvas_->DrawText(icon.width + kNameGap, (height + 1) / 2 - 7,
                               app->GetGameDisplayName());
  }
  titleTextCanvas_->SetZ(kTitleZ + kTitleTextLift);
  titleTextCanvas_->SetPosition(kTitleTextWidth / 2.0, (height + 1) / 2);
  titleTextCanvas_->Show();
  titleTextCanvas_->Redraw();
}

// Resizes, clears and redraws the strip to the window's full height. A missing canvas or a window
// without height leaves everything as it was.
void CGameFrame::CreateLeftBorder() {
  const int width = LeftBorderWidth(), height = GetScreenHeight();
  if (leftBorderCanvas_ == nullptr || height < 1) return;
  Fit(leftBorderCanvas_, width, height);
  leftBorderCanvas_->Clear();
  const ImageInfo image = Image("Frame_Left");
  if (Exists(image)) leftBorderCanvas_->DrawImage(image, 0, 0, 0, 0, 0, 1);
  leftBorderCanvas_->SetPosition(width / 2.0, height / 2.0);
  leftBorderCanvas_->Redraw();
}

void CGameFrame::CreateRightBorder() {
  const int width = RightBorderWidth(), height = GetScreenHeight();
  if (rightBorderCanvas_ == nullptr || height < 1) return;
  Fit(rightBorderCanvas_, width, height);
  rightBorderCanvas_->Clear();
  const ImageInfo image = Image("Frame_Right");
  if (Exists(image)) rightBorderCanvas_->DrawImage(image, 0, 0, 0, 0, 0, 1);
  // The centre lies half a border inside the right edge: a 6-pixel border in a 1000-pixel window
  // is centred at 997.
  rightBorderCanvas_->SetPosition(GetScreenWidth() - width / 2.0, height / 2.0);
  rightBorderCanvas_->Redraw();
}

void CGameFrame::CreateBottomBorder() {
  const int width = GetScreenWidth(), height = BottomBorderHeight();
  if (bottomBorderCanvas_ == nullptr || width < 1) return;
  Fit(bottomBorderCanvas_, width, height);
  bottomBorderCanvas_->Clear();
  const ImageInfo image = Image("Frame_Bottom");
  if (Exists(image)) bottomBorderCanvas_->DrawImage(image, 0, 0, 0, 0, 0, 1);
  // The corners continue the side borders.
  const ImageInfo left = Image("Frame_Left");
  const ImageInfo right = Image("Frame_Right");
  // The side images are drawn over the bottom image but one row short, so its last row stays
  // visible under the corners. At a height of 6 they cover rows 0 to 4.
  if (Exists(left)) bottomBorderCanvas_->DrawImage(left, 0, 0, left.width, height - 1, 0, 1);
  if (Exists(right)) {
    bottomBorderCanvas_->DrawImage(right, width - right.width, 0, right.width, height - 1, 0, 1);
  }
  bottomBorderCanvas_->SetPosition(width / 2.0, GetScreenHeight() - height / 2.0);
  bottomBorderCanvas_->Redraw();
}

// Paints from back to front: the felt, the halo and corners of the table view, the splitter strip,
// then the title bar and borders. It reads the table view's present rectangle, so any move of that
// view must come first.
void CGameFrame::CreateTableBackground() {
  const int width = GetScreenWidth(), height = GetScreenHeight();
  const ImageInfo felt = Image("TablePatten");
  if (Exists(felt)) {
    for (int y = 0; y < height; y += felt.height) {
      for (int x = 0; x < width; x += felt.width) DrawImage(felt, x, y, felt.width, felt.height, 0);
    }
  } else {
    ClearScreen(0);
  }
  if (mainGame_ != nullptr) {
    const RECT r = GetChildRect(mainGame_);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const ImageInfo halo = Image("TableHalo");
    // The halo is the largest square that fits, centred. In a 700 by 500 view it is 500 wide and
    // starts 100 pixels from the left.
    const int side = std::min(w, h);
    if (Exists(halo) && side > 0) {
      DrawImage(halo, r.left + (w - side) / 2, r.top + (h - side) / 2, side, side, 0);
    }
    const struct {
      const char* name;
      bool right, bottom;
    } corners[] = {{"TableCornerLT", false, false},
                   {"TableCornerRT", true, false},
                   {"TableCornerLB", false, true},
                   {"TableCornerRB", true, true}};
    // The flags choose the edges an image is aligned to, and a corner missing from the skin is
    // skipped without affecting the others.
    for (const auto& c : corners) {
      const ImageInfo corner = Image(c.name);
      if (!Exists(corner)) continue;
      DrawImage(corner, c.right ? r.right - corner.width : r.left,
                c.bottom ? r.bottom - corner.height : r.top, corner.width, corner.height, 0);
    }
    CreateSplitterBackground();
  }
  CreateTitleBar();
  CreateLeftBorder();
  CreateRightBorder();
  CreateBottomBorder();
}

// RecalcLayout reserves this width and CreateSplitterBackground fills it, so both must take it
// from here. Without a splitter it is 0 and no gap is left.
int CGameFrame::SplitterWidth() {
  if (splitter_ == nullptr) return 0;
  const ImageInfo image = Image("左右分隔条_bg");
  return Exists(image) ? image.width : CSplitterBar::kDefaultArrowWidth;
}

void CGameFrame::CreateSplitterBackground() {
  if (splitter_ == nullptr || mainGame_ == nullptr) return;
  const RECT r = GetChildRect(mainGame_);
  const int width = SplitterWidth(), height = r.bottom - r.top;
  if (height < 1) return;
  splitter_->Show();
  // The strip starts exactly at the table view's right edge, in the gap RecalcLayout leaves there.
  splitter_->Layout(width, height, r.right + width / 2.0, r.top + (height + 1) / 2);
}

// A container reports its own rectangle, and any other entity has its edges cut to whole pixels,
// so 10.7 becomes 10. A null child yields the frame's own rectangle, which lets callers centre on
// the table view before it exists.
RECT CGameFrame::GetChildRect(CEntity* child) {
  RECT r{};
  if (auto* container = dynamic_cast<CUIContainer*>(child)) {
    container->GetRect(&r);
  } else if (child != nullptr) {
    r = {static_cast<int32_t>(child->GetLeft()), static_cast<int32_t>(child->GetTop()),
         static_cast<int32_t>(child->GetRight()), static_cast<int32_t>(child->GetBottom())};
  } else {
    GetRect(&r);
  }
  return r;
}

// Places both children from the window size, then repaints and repositions whatever depends on
// them. A window without width or height keeps its old layout.
void CGameFrame::RecalcLayout() {
  const int width = GetScreenWidth(), height = GetScreenHeight();
  if (width < 1 || height < 1) return;
  // The side panel's advert view is hidden while the panels move.
  CAdvertBar* advert = nullptr;
  if (auto* panel = dynamic_cast<CSubSystem*>(subSystem_)) {
    advert = dynamic_cast<CAdvertBar*>(panel->FindBar("AdvertBar"));
  }
  if (advert != nullptr && advert->CanShowHtml()) advert->HideHtmlWindow();
  const bool expanded = splitter_ == nullptr || splitter_->IsExpanded();
  // With a width of 1000 and a sidePanelWidth_ of 250 the panel starts at 746. When collapsed it
  // starts at the window's right edge and so lies outside the view.
  const int x0 = expanded ? width - sidePanelWidth_ - kMargin : width;
  const int top = kDefaultTitleHeight;
  if (auto* panel = dynamic_cast<CUIContainer*>(subSystem_)) {
    panel->SetRect({x0, top, x0 + defaultSidePanelWidth_, height - kMargin});
  }
  // Continuing the example with an 8-pixel splitter, the table view spans 4 to 738 and the strip
  // 738 to 746. When collapsed the view ends at 988, and the strip stays visible up to 996.
  const int right = expanded ? x0 : width - kMargin;
  if (auto* view = dynamic_cast<CUIContainer*>(mainGame_)) {
    view->SetRect({kMargin, top, right - SplitterWidth(), height - kMargin});
  }
  // This must follow both SetRect calls, because the halo, corners and splitter are placed from
  // the table view's new rectangle.
  CreateTableBackground();
  CentreAutoPlay();
  // The tournament items follow the table view here in tournament mode.
  PlaceMatchItems();
  if (advert != nullptr && advert->CanShowHtml()) advert->ShowHtmlWindow();
}
