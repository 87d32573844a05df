// The user list bar: its columns, header, scroll bars, layout, filling and scrolling; and the
// side panel's making of it.
#include "frame/panels/user_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/gamecore/module_message.h"
#include "engine/core/ui/widget_messages.h"
#include "frame/app/platform_app.h"
#include "frame/panels/panel_scroll_bar.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/ui_messages.h"

namespace {

// Builds and runs a scrolling table of players. Columns are added first; Create then makes the
// list, the header, two scroll bars and two corner pieces, and Layout places and fills them. Rows
// are made from the application's seat and spectator tables, and each refill sets the list's size
// and the scroll ranges again. Wheel and step messages change only a scroll bar's position; the
// bar reports it back as a message, and that message moves the list and the header. list_ stays
// null when the header picture is missing, so code that may run in that state tests it first.
constexpr uint32_t kTransparent = 0xFF00FF;
// Depths above the bar: the corners at 0.001, the list and the header at 0.005, the scroll bars at
// twice that, 0.01. Where parts overlap, the scroll bars lie over the list and the corners under
// it.
constexpr double kPartLift = 0.005;
constexpr double kCornerLift = 0.001;
// The bar's parts go with it, hide and come back with it and keep their depth above it; the
// bar places them.
constexpr uint32_t kPartLink = LINK_DELETE | LINK_Z | LINK_AUTOHIDE;
// The scroll bars go, show and hide with the list but stay put while it scrolls.
constexpr uint32_t kScrollBarLink = LINK_DELETE | LINK_REDRAW | LINK_SHOW | LINK_HIDE;
constexpr int kFirstTitleLeft = 3, kTitleLeft = 4, kTitleTop = 3, kDividerTop = 2;

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// Sizes the entity and puts its top-left corner at (left, top).
void PlaceAt(CEntity* e, double left, double top, double width, double height) {
  // An entity's position is its centre, so half the size is added to the corner: 200 x 40 at
  // corner (10, 20) gets the position (110, 40).
  e->SetSize(width, height);
  e->SetPosition(left + width / 2, top + height / 2);
}

}  // namespace

// The columns must go in before Create, which sizes the list and the header canvas from their
// summed width. Without an application the columns are those of a room that is not a silver room.
void CSubSystem::CreateUserListBar() {
  auto* bar = new CUserListBar;
  AddBar(bar);
  CPlatformApp* app = GetPlatformApp();
  for (const UserListColumn& column : UserListColumns(app != nullptr && app->IsSilverRoom())) {
    bar->AddColumn(column);
  }
  bar->Create();
}

// ---- Columns -------------------------------------------------------------------------------

int CUserListBar::AddColumn(const UserListColumn& column) {
  return AddColumnFields(column.kind, column.width, column.title, 0, 0, 0);
}

// Columns are kept in the order they are added, which is their order from left to right. Widths
// add up in totalWidth_: 100 and then 60 give 160, and the second call returns 2, the new count. A
// null title is stored as empty text, as a std::string must not be assigned from null.
int CUserListBar::AddColumnFields(int kind, int width, const char* title, int reserved1,
                                  int reserved2, int reserved3) {
  UserListColumnRecord& column = columns_.emplace_back();
  column.kind = kind;
  column.width = width;
  column.title = title != nullptr ? title : "";
  column.reserved[0] = reserved1;
  column.reserved[1] = reserved2;
  column.reserved[2] = reserved3;
  totalWidth_ += width;
  return GetColumnCount();
}

// ---- Creation ------------------------------------------------------------------------------

int CUserListBar::OnCreate() {
  SetName("UserListBar");
  return 0;
}

int CUserListBar::HeaderHeight() {
  ImageInfo info;
  return GetImageInfo(&info, "SystemUserListBar", 0).height;
}

// At least 1 even without the row picture, so that the list keeps a height and a scroll step is
// never 0.
int CUserListBar::RowHeight() {
  ImageInfo info;
  return std::max(GetImageInfo(&info, "UserListBlock", 0).height, 1);
}

// 0 until the bar is made, which lets the layout sums run without a test of their own.
int CUserListBar::VerticalBarWidth() const {
  return vbar_ != nullptr ? static_cast<int>(vbar_->GetWidth()) : 0;
}

int CUserListBar::HorizontalBarHeight() const {
  return hbar_ != nullptr ? static_cast<int>(hbar_->GetHeight()) : 0;
}

// Sizes the list before it has rows. With 4 chairs, 4 used seats and 1 spectator the people make
// 5, but the floor is 4 + 3, so the answer is 7. Once the list is filled, PlaceList goes by the
// list's own count instead.
int CUserListBar::GetRowCount() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return kExtraRows;
  int rows = 0;
  for (int chair = 0; chair < kSeatCount; ++chair) rows += app->IsSeatUsed(chair) != 0;
  for (int i = 0; i < kLookOnCount; ++i) rows += app->LookOn(i).userId != 0;
  return std::max(rows, app->GetChairCount() + kExtraRows);
}

// Needs list_, as the new scroll bar becomes its child. GetId() names this bar as the owner, to
// which position changes are reported.
CPanelScrollBar* CUserListBar::MakeScrollBar(int vertical) {
  // The picture names come from the core settings. A setting that is null or empty leaves the
  // ImageInfo as constructed.
  auto image = [this](int setting) {
    ImageInfo info;
    const char* name = GetStringValue(setting);
    if (name != nullptr && *name != 0) GetImageInfo(&info, name, 0);
    return info;
  };
  auto* bar = new CPanelScrollBar;
  AddObject(bar);
  if (vertical) {
    const ImageInfo back = image(CORECFG_SCROLLBAR_VERT_BACK);
    // Only the thickness, taken from the background picture, is final here; the length of 100
    // holds until Layout stretches the bar to its edge.
    bar->Create(GetId(), std::max(back.width, 1), kScrollBarLength, 1, 0);
    bar->SetBackImage(back);
    bar->SetThumbImage(image(CORECFG_SCROLLBAR_VERT_BTN));
    bar->SetGripImage(image(CORECFG_SCROLLBAR_VERT_PATTERN));
    bar->CreateUpButton(image(CORECFG_SCROLLBAR_VERT_UP_BTN));
    bar->CreateDownButton(image(CORECFG_SCROLLBAR_VERT_DOWN_BTN));
  } else {
    const ImageInfo back = image(CORECFG_SCROLLBAR_HORZ_BACK);
    bar->Create(GetId(), kScrollBarLength, std::max(back.height, 1), 0, 0);
    bar->SetBackImage(back);
    bar->SetThumbImage(image(CORECFG_SCROLLBAR_HORZ_BTN));
    bar->SetGripImage(image(CORECFG_SCROLLBAR_HORZ_PATTERN));
    bar->CreateLeftButton(image(CORECFG_SCROLLBAR_HORZ_LEFT_BTN));
    bar->CreateRightButton(image(CORECFG_SCROLLBAR_HORZ_RIGHT_BTN));
  }
  bar->SetZ(GetZ() + 2 * kPartLift);
  list_->AddChild(bar, kScrollBarLink);
  return bar;
}

// Makes each part once and leaves placing and drawing to the Layout call at the end. The order
// matters: the scroll bars hang on the list, and the corners take their size from the scroll bars.
void CUserListBar::Create() {
  ImageInfo header;
  if (!Exists(GetImageInfo(&header, "SystemUserListBar", 0))) {
    // The engine's error address hears of the missing picture; the bar stays empty.
    if (GameCore* core = GetCore()) {
      const int module = MODULE_ID_OBJECT;
      core->SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_FAILED,
                        reinterpret_cast<intptr_t>(&module), 0);
    }
    return;
  }
  const int head = header.height;
  list_ = MakeListCtrl();
  AddObject(list_);
  list_->Create(totalWidth_, GetRowCount() * RowHeight());
  // The list gets a pointer to columns_, not a copy, so the vector has to live as long as the list
  // draws.
  list_->SetColumns(&columns_);
  list_->SetZ(GetZ() + kPartLift);
  list_->BuildPopupMenu();
  AddChild(list_, kPartLink);
  list_->Show();

  // The width is raised to 1 for a bar without columns, whose total is 0.
  header_ = CreateCanvas(std::max(totalWidth_, 1), head, kTransparent);
  if (header_ != nullptr) {
    header_->SetZ(GetZ() + kPartLift);
    AddChild(header_, kPartLink);
    header_->Show();
    header_->SetFocusable(1);
    // The wheel over the header scrolls the list too: the event comes to this bar as a scroll
    // message, as it does from the list below.
    header_->BindEvent(OBJMSG_WHEEL_UP, GetId(), OBJMSG_SCROLL_UP, 0, 0);
    header_->BindEvent(OBJMSG_WHEEL_DOWN, GetId(), OBJMSG_SCROLL_DOWN, 0, 0);
  }

  hbar_ = MakeScrollBar(0);
  vbar_ = MakeScrollBar(1);
  hbar_->Show();
  vbar_->Show();

  // Read only now, as both give 0 before the scroll bars exist.
  const int v = VerticalBarWidth(), h = HorizontalBarHeight();
  upperCorner_ = CreateCanvas(std::max(v, 1), head, kTransparent);
  lowerCorner_ = CreateCanvas(std::max(v, 1), std::max(h, 1), kTransparent);
  for (CCanvas* corner : {upperCorner_, lowerCorner_}) {
    if (corner == nullptr) continue;
    corner->SetZ(GetZ() + kCornerLift);
    AddChild(corner, kPartLink);
    corner->Show();
  }

  // On the control and its body, whichever holds the focus.
  list_->BindEvent(OBJMSG_WHEEL_UP, GetId(), OBJMSG_SCROLL_UP, 0, 0);
  list_->BindEvent(OBJMSG_WHEEL_DOWN, GetId(), OBJMSG_SCROLL_DOWN, 0, 0);
  Layout();
}

// ---- Layout and drawing --------------------------------------------------------------------

void CUserListBar::PlaceList() {
  if (list_ == nullptr) return;
  const int left = static_cast<int>(GetLeft()), top = static_cast<int>(GetTop());
  const int right = static_cast<int>(GetRight()), bottom = static_cast<int>(GetBottom());
  const int head = HeaderHeight();
  // Before the first fill the list has no rows, and the count expected from the tables stands in.
  const int rows = list_->GetRowCount() > 0 ? list_->GetRowCount() : GetRowCount();
  // The clip leaves out the header strip and both scroll bars, so rows scrolled up do not show
  // over the header.
  list_->SetClipRect(left, top + head, right - VerticalBarWidth(), bottom - HorizontalBarHeight());
  // This is the unscrolled place. SetRanges has to follow, as its notices bring the list back to
  // the scrolled position.
  PlaceAt(list_, left, top + head, totalWidth_, rows * RowHeight());
  if (header_ != nullptr) {
    header_->SetClipRect(left, top, right, top + head);
    PlaceAt(header_, left, top, totalWidth_, head);
  }
}

// A page is the part of the list that can be seen: the bar's height less the header and the
// horizontal scroll bar, or its width less the vertical one. The list must have its new size
// before this runs.
void CUserListBar::SetRanges() {
  if (list_ == nullptr || vbar_ == nullptr || hbar_ == nullptr) return;
  const double vpage = GetHeight() - HeaderHeight() - HorizontalBarHeight();
  const double hpage = GetWidth() - VerticalBarWidth();
  if (vpage <= 0 || hpage <= 0) return;  // not laid out yet
  const double height = list_->GetHeight(), width = list_->GetWidth();
  // The positions stay inside the new ranges: a shorter list is never scrolled past its end.
  const auto kept = [](const CPanelScrollBar& bar, double page, double total) {
    // With a list 400 high and a page of 300, a position of 150 comes back to 100. The inner max
    // keeps the upper bound at 0 when the list is shorter than the page, as std::clamp needs
    // bounds in order.
    return std::clamp<double>(bar.GetPos(), 0, std::max(total - page, 0.0));
  };
  vbar_->SetRange(kept(*vbar_, vpage, height), vpage, height, -1);
  hbar_->SetRange(kept(*hbar_, hpage, width), hpage, width, -1);
  // Told even when the position is unchanged, because PlaceList has just put the list at its
  // unscrolled place.
  vbar_->NotifyOwner();
  hbar_->NotifyOwner();
}

// Run after creation and on each layout message. Edges are cut to whole pixels before any sums, so
// neighbouring parts meet without gaps.
void CUserListBar::Layout() {
  if (list_ == nullptr) return;
  const int left = static_cast<int>(GetLeft()), top = static_cast<int>(GetTop());
  const int right = static_cast<int>(GetRight()), bottom = static_cast<int>(GetBottom());
  const int width = right - left, height = bottom - top;
  const int head = HeaderHeight();
  const int v = VerticalBarWidth(), h = HorizontalBarHeight();

  // Columns narrower than the bar are widened as a whole so that the rows reach the vertical
  // scroll bar: width 300, corner 17 and columns of 250 make totalWidth_ 283. The columns keep
  // their own widths; the extra space lies to the right of the last one. The header canvas needs
  // the new width before it is drawn.
  if (upperCorner_ != nullptr && width - upperCorner_->GetWidth() > totalWidth_) {
    totalWidth_ = width - static_cast<int>(upperCorner_->GetWidth());
    if (header_ != nullptr) header_->Reallocate(totalWidth_, std::max(head, 1));
  }
  PlaceList();
  if (upperCorner_ != nullptr) PlaceAt(upperCorner_, right - v, top, v, head);
  PlaceAt(hbar_, left, bottom - h, width - v, h);
  PlaceAt(vbar_, right - v, top + head, v, height - head - h);
  // Comes after PlaceList, whose SetSize gives the list height and width read here.
  SetRanges();
  if (lowerCorner_ != nullptr) PlaceAt(lowerCorner_, right - v, bottom - h, v, h);
  DrawHeader();
  // Last, as it sizes the list's canvas from totalWidth_, then places it and sets the ranges again
  // for the real row count.
  FillRows();
}

void CUserListBar::DrawHeader() {
  CPlatformApp* app = GetPlatformApp();
  if (header_ == nullptr) return;
  ImageInfo image;
  GetImageInfo(&image, "SystemUserListBar", 0);
  CCanvas& c = *header_;
  c.Clear();
  if (app != nullptr) c.SetTextColor(app->GetPlayerViewHeaderColor(), 1.0);
  c.SetFont(12, 400, "宋体");
  // The band stretched over the header, which may be wider than the picture.
  if (Exists(image)) c.DrawImage(image, 0, 0, c.GetSurfaceWidth(), image.height, 0, 1.0);
  ImageInfo divider;
  GetImageInfo(&divider, "SystemDivide", 0);
  int x = 0;
  // x runs along the left edges of the columns. Widths 100 and 60 put the titles at 3 and 104,
  // with a divider at 100 and none before the first column.
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i == 0) {
      c.DrawText(x + kFirstTitleLeft, kTitleTop, columns_[i].title.c_str());
    } else {
      if (Exists(divider)) {
        c.DrawImage(divider, x, kDividerTop, divider.width, divider.height, 0, 1.0);
      }
      c.DrawText(x + kTitleLeft, kTitleTop, columns_[i].title.c_str());
    }
    x += columns_[i].width;
  }
  c.Redraw();
  if (upperCorner_ != nullptr) {
    // The header goes on above the vertical bar.
    upperCorner_->Clear();
    if (Exists(image)) {
      upperCorner_->DrawImage(image, 0, 0, upperCorner_->GetSurfaceWidth(), image.height, 0, 1.0);
    }
    upperCorner_->Redraw();
  }
  ImageInfo corner;
  if (lowerCorner_ != nullptr && Exists(GetImageInfo(&corner, "滚动角", 0))) {
    lowerCorner_->Clear();
    lowerCorner_->DrawImage(corner, 0, 0, corner.width, corner.height, 0, 1.0);
    lowerCorner_->Redraw();
  }
}

// Rebuilds the rows in a fixed order: used seats by chair, spectators, then empty rows up to the
// chairs + 3. Clearing the rows also drops the list's selection. Without an application the old
// rows stay.
void CUserListBar::FillRows() {
  CPlatformApp* app = GetPlatformApp();
  if (list_ == nullptr || app == nullptr) return;
  list_->ClearRows();
  auto add = [this](const SeatRecord& player) {
    UserListRow row{};
    row.player = player;
    // Taken from the count before the row is added, so rows 0, 1, 2 get the stripes 1, 2, 1.
    row.stripe = list_->GetRowCount() % 2 + 1;
    list_->AddRow(row);
  };
  // In an anonymous room a seated user gets only the own seat's row from the seat table; someone
  // looking on gets them all. The spectator rows do not depend on this.
  const bool own_only = app->IsAnonymousRoom() && !app->IsLookOn();
  for (int chair = 0; chair < kSeatCount; ++chair) {
    if (!app->IsSeatUsed(chair)) continue;
    if (own_only && app->Seat(chair).userId != app->GetUserID()) continue;
    add(app->Seat(chair));
  }
  for (int i = 0; i < kLookOnCount; ++i) {
    if (app->LookOn(i).userId != 0) add(app->LookOn(i));
  }
  while (list_->GetRowCount() < app->GetChairCount() + kExtraRows) add(SeatRecord{});

  // The canvas must have the height of the new rows before they are drawn, and the ranges need the
  // list's new size, so drawing comes last.
  list_->Resize(totalWidth_, list_->GetRowCount() * RowHeight());
  PlaceList();
  SetRanges();
  list_->RedrawRows();
}

// ---- Scrolling -----------------------------------------------------------------------------

void CUserListBar::OnScrollBarMoved(const double* record, int vertical) {
  if (list_ == nullptr || record == nullptr) return;
  const double position = record[0];
  if (vertical) {
    // Worked back from the centre: with the bar's top at 100, a header of 20, position 50 and a
    // list 400 high, the centre is 270 and the list's top 70, which is 50 above its unscrolled
    // place of 120.
    list_->SetPosition(list_->GetX(),
                       GetTop() + HeaderHeight() - position + list_->GetHeight() / 2);
  } else {
    list_->SetPosition(GetLeft() - position + list_->GetWidth() / 2, list_->GetY());
    // The header follows sideways only, which keeps the titles over their columns.
    if (header_ != nullptr) {
      header_->SetPosition(GetLeft() - position + header_->GetWidth() / 2, header_->GetY());
      header_->Redraw();
    }
  }
  list_->Redraw();
}

// Moves the scroll bar, not the list; the list follows when the bar's notice arrives. For up and
// left an unchanged position ends the call, while for down and right the range is set and told
// again even at the end.
void CUserListBar::ScrollBy(CPanelScrollBar* bar, int delta, double total, bool up) {
  if (bar == nullptr) return;
  const int position = bar->GetPos();
  // A step past an end stops at it: position 10 with a delta of -32 gives 0.
  const int next = std::clamp(position + delta, 0, std::max(bar->GetRangeSize(), 0));
  if (up && next == position) return;
  bar->SetRange(next, bar->GetTrackLength(), total, -1);
  bar->NotifyOwner();
}

// One wheel step is one row, so the row height is the delta; up is negative because positions grow
// downwards.
void CUserListBar::ScrollUp() {
  if (list_ != nullptr) ScrollBy(vbar_, -RowHeight(), list_->GetHeight(), true);
}

void CUserListBar::ScrollDown() {
  if (list_ != nullptr) ScrollBy(vbar_, RowHeight(), list_->GetHeight(), false);
}

void CUserListBar::ScrollLeft() {
  if (list_ != nullptr) ScrollBy(hbar_, -kHorizontalStep, list_->GetWidth(), true);
}

void CUserListBar::ScrollRight() {
  if (list_ != nullptr) ScrollBy(hbar_, kHorizontalStep, list_->GetWidth(), false);
}

// ---- Messages ------------------------------------------------------------------------------

int CUserListBar::OnMessage(const ObjectMessage& msg) {
  // Handled messages return 1 and stop here, except the clearing of the look-on permissions, which
  // also goes on to the base class like the types not listed.
  switch (msg.type) {
    case OBJMSG_SCROLL_POS:
      // p1 carries the address of the position record and p2 tells which scroll bar moved, 1 for
      // the vertical one.
      OnScrollBarMoved(reinterpret_cast<const double*>(msg.p1), static_cast<int>(msg.p2));
      return 1;
    case OBJMSG_SCROLL_RIGHT:
      ScrollRight();
      return 1;
    case OBJMSG_SCROLL_LEFT:
      ScrollLeft();
      return 1;
    case OBJMSG_SCROLL_UP:
      ScrollUp();
      return 1;
    case OBJMSG_SCROLL_DOWN:
      ScrollDown();
      return 1;
    case UIMSG_USERLIST_REFRESH:
      FillRows();
      return 1;
    case UIMSG_USERLIST_CLEAR_LOOKON:
      if (list_ != nullptr) list_->ClearLookOnPermissions();
      break;
    case UIMSG_USERLIST_DROP_LOOKON:
      if (list_ != nullptr) list_->DropLookOnPermission(static_cast<int>(msg.p1));
      return 1;
    case UIMSG_BAR_LAYOUT:
      Layout();
      return 1;
    default:
      break;
  }
  return CUIObject::OnMessage(msg);
}
