// The user list's rows: drawing them, the hover, the hit test and the player menu.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/media/util/client_util.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/game_frame.h"
#include "frame/notify/notify_codes.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/user_list.h"
#include "frame/util/markup_escape.h"
#include "frame/util/platform_util.h"
#include "platform/input/clipboard.h"
#include "platform/text/dbcs.h"

namespace {

// Keeps a list of player rows and draws them on one canvas, which the owner scrolls by moving it.
// Pointer events of the canvas come back as the control's own messages; a hit test turns the point
// into a row, which is then highlighted, selected or given a menu. Menu commands act on selected_,
// so a row has to be selected before the menu opens. Rows are added without drawing, and the owner
// calls Resize and RedrawRows afterwards. Columns are read through a pointer to the owner's
// vector.
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kMenuColorKey = 0xF0F0F0;
// High enough above the control for the menu to cover the rows and the bar's other parts, which
// differ by fractions of 1.
constexpr double kMenuLift = 100;
// Written as a decimal number into the colour mark of the chat line in ToggleLookOn.
constexpr int kLookOnColour = 2906200;
constexpr const char* kFace = "宋体";
constexpr int kFontSize = 12;
constexpr int kTextTop = 12;
constexpr int kTextLeft = 4;
// Just right of the image cell, which starts 1 pixel in and is 32 wide, so it ends at 33.
constexpr int kNameLeft = 34;
// The character image's cell in the name column.
constexpr int kAvatarWidth = 32, kAvatarHeight = 30;
// The menu beside the control's right edge when opened without a point.
constexpr int kMenuInset = 10;

// The record's texts are arrays of fixed size, so the size goes along with the pointer as the
// bound.
std::string Field(const char* text, size_t size) {
  return std::string(plat::FieldText(text, size));
}

// The text cut to n bytes with "..", never inside a character.
std::string Shortened(const std::string& text, size_t n) {
  // The buffer starts as n zero bytes; going through c_str() leaves off those behind the shortened
  // text.
  std::string out(n, '\0');
  TruncateDbcsText(text.c_str(), out.data(), n);
  return std::string(out.c_str());
}

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// Empty when there is no application or game frame; callers test for that before asking for the
// picture.
std::string CharacterImage(int character_id) {
  CPlatformApp* app = GetPlatformApp();
  CGameFrame* frame = app != nullptr ? app->GetGameFrame() : nullptr;
  return frame != nullptr ? frame->GetCharacterImage(character_id, 1) : "";
}

}  // namespace

// ---- Creation ------------------------------------------------------------------------------

void CUserListCtrl::Create(int width, int height) {
  // A surface of at least 1 x 1 is made even for a size of 0. If no canvas comes back, the method
  // stops before binding events, and drawing and hit testing do nothing later on.
  canvas_ = CreateCanvas(std::max(width, 1), std::max(height, 1), kTransparent);
  if (canvas_ == nullptr) return;
  canvas_->SetTextColor(0, 1.0);
  SetBody(canvas_, LINK_STANDARD);
  // Each binding names this control as the receiver and the message type it gets, which OnMessage
  // then handles.
  canvas_->BindEvent(OBJMSG_PRESS, GetId(), UIMSG_LIST_CLICK, 0, 0);
  canvas_->BindEvent(OBJMSG_RIGHT_PRESS, GetId(), UIMSG_LIST_RCLICK, 0, 0);
  canvas_->BindEvent(OBJMSG_POINTER_MOVE, GetId(), UIMSG_LIST_HOVER, 0, 0);
  canvas_->BindEvent(OBJMSG_POINTER_LEAVE, GetId(), UIMSG_LIST_LEAVE, 0, 0);
  SetFocusable(1);
}

// The texts of the name, silver, score and level items stay blank until FillMenuItems writes them
// for the selected row.
void CUserListCtrl::BuildPopupMenu() {
  menu_ = new CPanelMenu;
  AddObject(menu_);
  menu_->Create(kMenuWidth, kMenuItemHeight, kMenuFontSize, kMenuColorKey);
  menu_->SetFocusable(1);
  menu_->SetZ(GetZ() + kMenuLift);
  // Linked for deletion only, unlike the bar's parts: showing the list does not bring up the menu,
  // which is shown and hidden by its own calls.
  AddChild(menu_, LINK_DELETE);
  struct Item {
    const char* caption;
    int32_t type;
    int bold;
    bool separator;
  };
  // The order must be that of the kItem values, as FillMenuItems fetches the items by those
  // numbers. An item that only informs sends UIMSG_LIST_SEPARATOR, which just closes the menu.
  static constexpr Item kItems[] = {
      {"", UIMSG_LIST_SEPARATOR, 0, true},
      {"查看详细", UIMSG_LIST_DETAILS, 1, true},
      {"", UIMSG_LIST_SEPARATOR, 0, false},
      {"", UIMSG_LIST_SEPARATOR, 0, false},
      {"", UIMSG_LIST_SEPARATOR, 0, true},
      {"允许旁观看牌", UIMSG_LIST_TOGGLE_LOOKON, 1, false},
      {"呼叫玩家", UIMSG_LIST_CALL_PLAYER, 1, false},
      {"复制玩家名", UIMSG_LIST_COPY_NAME, 1, false},
  };
  for (const Item& item : kItems) {
    menu_->AddItem(item.caption, MakeObjectMessage(GetId(), item.type), 0, 0, item.bold);
    if (item.separator) menu_->AddSeparator();
  }
  menu_->Hide();
}

// ---- Rows ----------------------------------------------------------------------------------

int CUserListCtrl::GetRowHeight() {
  ImageInfo info;
  // HitTestRow divides by this, so it must not be 0 when the picture is missing.
  return std::max(GetImageInfo(&info, "UserListBlock", 0).height, 1);
}

// The one range check for reading a row: callers may pass -1 or an index past the end and get
// null.
const UserListRow* CUserListCtrl::GetRow(int index) const {
  return ValidRow(index) ? &rows_[static_cast<size_t>(index)] : nullptr;
}

// The index is stored unchecked; later reads go through GetRow or ValidRow.
void CUserListCtrl::SelectRow(int index) {
  selected_ = index;
  PlaySound("SndSelectBlock", 1, nullptr);
}

// Without a selection, a menu command that comes after a refill finds no row and does nothing,
// rather than acting on whoever took the old place.
void CUserListCtrl::ClearRows() {
  rows_.clear();
  selected_ = -1;
}

// Returns the new row count, not the index of the row. Nothing is drawn until RedrawRows.
int CUserListCtrl::AddRow(const UserListRow& row) {
  rows_.push_back(row);
  return GetRowCount();
}

void CUserListCtrl::Resize(int width, int height) {
  if (canvas_ == nullptr) return;
  // The surface is at least 1 x 1, while the entity takes the size as asked. The rows have to be
  // drawn again after this.
  canvas_->Reallocate(std::max(width, 1), std::max(height, 1));
  canvas_->SetSize(width, height);
}

void CUserListCtrl::RedrawRows() {
  if (canvas_ == nullptr) return;
  canvas_->Clear();
  for (int i = 0; i < GetRowCount(); ++i) DrawRow(i);
  canvas_->Redraw();
}

// Paints a single row with its background, so Hover can change one row without redrawing the list.
void CUserListCtrl::DrawRow(int index) {
  const UserListRow* row = GetRow(index);
  CPlatformApp* app = GetPlatformApp();
  if (canvas_ == nullptr || row == nullptr) return;
  const int height = GetRowHeight();
  const int top = index * height;
  const int width = canvas_->GetSurfaceWidth();
  const uint32_t fill = canvas_->GetFillColor();
  // The row's strip is wiped with the transparent colour first, or the new text would lie over the
  // old. Row 3 at height 32 covers 96 up to 128. The canvas gets its former fill colour back.
  canvas_->SetFillColor(kTransparent);
  canvas_->FillRect(0, top, width, top + height);
  canvas_->SetFillColor(fill);
  ImageInfo block;
  // Frame 0 is the highlight. Stripe 1 gives frame 2 and stripe 2 gives frame 1, so neighbouring
  // rows alternate.
  const int frame = row->hovered ? 0 : row->stripe % 2 + 1;
  if (Exists(GetImageInfo(&block, "UserListBlock", frame))) {
    canvas_->DrawImage(block, 0, top, width, height, 0, 1.0);
  }
  if (app != nullptr) canvas_->SetTextColor(app->GetPlayerViewTextColor(), 1.0);
  // A user id of 0 marks a filler row, which gets its background only.
  if (row->player.userId != 0) {
    const bool own = app != nullptr && row->player.userId == app->GetUserID();
    // The user's own row stands out in bold, weight 700.
    canvas_->SetFont(kFontSize, own ? 700 : 400, kFace);
    DrawCells(row->player, top);
  }
  canvas_->Redraw();
}

// Walks the columns from left to right. Kind 0 draws its image and name itself and leaves text
// empty; the others set text, drawn once after the switch. Kinds without a case stay blank but
// still take up their width.
void CUserListCtrl::DrawCells(const SeatRecord& player, int top) {
  CPlatformApp* app = GetPlatformApp();
  if (columns_ == nullptr || app == nullptr) return;
  const bool look_on = app->IsLookOnUser(player.userId) != 0;
  int x = 0;
  for (const UserListColumnRecord& column : *columns_) {
    std::string text;
    switch (column.kind) {
      case 0: {
        ImageInfo icon;
        if (look_on) {
          if (Exists(GetImageInfo(&icon, "bit_LookOn", 0))) {
            // The look-on sign keeps its size and is centred in the 32 x 30 cell: a 16 x 16 sign
            // lands at x + 9, top + 10. A character image is instead stretched to fill the cell.
            canvas_->DrawImage(icon, x + 1 + (kAvatarWidth - icon.width) / 2,
                               top + 3 + (kAvatarHeight - icon.height) / 2, icon.width, icon.height,
                               0, 1.0);
          }
        } else if (const std::string name = CharacterImage(player.characterId);
                   !name.empty() && Exists(GetImageInfo(&icon, name.c_str(), 0))) {
          canvas_->DrawImage(icon, x + 1, top + 1, kAvatarWidth, kAvatarHeight, 0, 1.0);
        }
        canvas_->DrawText(x + kNameLeft, top + kTextTop,
                          Field(player.name, sizeof player.name).c_str());
        break;
      }
      case 1:
        text = std::to_string(player.score);
        break;
      case 2:
        text = std::to_string(player.silver);
        break;
      case 3:
        text = Shortened(Field(player.levelName, sizeof player.levelName), 10);
        break;
      case 4:
        text = Shortened(GetWealthTitle(player.silver), 10);
        break;
      case 5:
        // Only spectators have text here: the name of the seat that their record's chair points
        // to. For seated players the cell stays blank.
        if (look_on) text = Shortened(app->GetSeatName(player.chair), 10);
        break;
      case 7:
        text = Shortened(Field(player.secondName, sizeof player.secondName), 12);
        break;
      case 8:
        // Values other than 0 and 1 give an empty cell.
        text = player.sex == 0 ? "帅哥" : player.sex == 1 ? "美女" : "";
        break;
      default:
        break;
    }
    if (!text.empty()) canvas_->DrawText(x + kTextLeft, top + kTextTop, text.c_str());
    x += column.width;
  }
}

int CUserListCtrl::HitTestRow(int x, int y) {
  if (canvas_ == nullptr) return -1;
  const RECT clip = GetClipRect();
  // An empty clip rectangle counts as no clipping. A real one keeps out rows that have scrolled
  // under the header or the scroll bars.
  const bool clipped = clip.right > clip.left && clip.bottom > clip.top;
  if (clipped && (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)) return -1;
  if (x < canvas_->GetLeft() || x >= canvas_->GetRight() || y < canvas_->GetTop() ||
      y >= canvas_->GetBottom()) {
    return -1;
  }
  // The canvas moves when scrolled, so its top already holds the scroll position. With the top at
  // 70 and rows of 32, y = 140 gives 70 / 32, cut to row 2.
  return static_cast<int>((y - canvas_->GetTop()) / GetRowHeight());
}

const char* CUserListCtrl::GetRowName(int index) const {
  const UserListRow* row = GetRow(index);
  // Points into rows_, so it holds only until rows are added or cleared; callers here copy it
  // through Field at once.
  return row != nullptr ? row->player.name : "";
}

int CUserListCtrl::GetRowUserID(int index) const {
  const UserListRow* row = GetRow(index);
  // 0 stands for an empty row as well as for an index out of range, so a test for a positive id
  // covers both.
  return row != nullptr ? row->player.userId : 0;
}

int CUserListCtrl::GetRowAvatar(int index) const {
  const UserListRow* row = GetRow(index);
  return row != nullptr ? row->player.characterId : 0;
}

int CUserListCtrl::GetRowSilver(int index) const {
  const UserListRow* row = GetRow(index);
  return row != nullptr ? row->player.silver : 0;
}

int CUserListCtrl::GetRowScore(int index) const {
  const UserListRow* row = GetRow(index);
  return row != nullptr ? row->player.score : 0;
}

const char* CUserListCtrl::GetRowLevelName(int index) const {
  const UserListRow* row = GetRow(index);
  return row != nullptr ? row->player.levelName : "";
}

// ---- The player menu -----------------------------------------------------------------------

void CUserListCtrl::HideMenu() { ShowPopupMenu(0, -1, -1); }

// Hiding ignores the point. Showing places the menu, fills it for the selected row and only then
// shows it, so the texts of an earlier row are not seen.
void CUserListCtrl::ShowPopupMenu(int show, int x, int y) {
  if (menu_ == nullptr) return;
  if (!show) {
    menu_->Hide();
    menu_->Redraw();
    return;
  }
  SetFocus(menu_->GetId());
  const double w = menu_->GetWidth(), h = menu_->GetHeight();
  double left = 0, top = 0;
  if (x < 0 || y < 0) {
    // Half the menu's width is taken off here and added again below, so the menu's centre lies 10
    // left of the control's right edge: for an edge at 300 and a width of 162, left is 209 and the
    // centre 290.
    left = GetRight() - kMenuInset - w / 2;
    top = GetTop();
  } else {
    left = x + 1;
    top = y + 1;
    CPlatformApp* app = GetPlatformApp();
    if (CEntity* panel = app != nullptr ? app->GetSubSystem() : nullptr) {
      // Opens 1 pixel right of and below the point, pulled back at the panel's right and bottom
      // edges. With the edge at 800 and a width of 162, a click at x = 750 gives left 638 instead
      // of 751.
      left = std::min(left, panel->GetRight() - w);
      top = std::min(top, panel->GetBottom() - h);
    }
  }
  menu_->SetPosition(left + w / 2, top + h / 2);
  FillMenuItems();
  menu_->Show();
  menu_->Redraw();
}

// Relies on ShowPopupMenu having tested menu_. Without a selected row the items keep what they
// had.
void CUserListCtrl::FillMenuItems() {
  CPlatformApp* app = GetPlatformApp();
  const UserListRow* row = GetRow(selected_);
  if (app == nullptr || row == nullptr) return;
  const SeatRecord& player = row->player;
  char text[64];
  if (CPanelMenuItem* item = menu_->GetItem(kItemName)) {
    ImageInfo icon;
    const std::string image = CharacterImage(player.characterId);
    if (!image.empty() && Exists(GetImageInfo(&icon, image.c_str(), 0))) {
      // Rows 1-30 of the picture: the head without its top line.
      icon.source_y += 1;
      // A picture 32 high gives min(31, 30) = 30 rows, starting from the second one; a lower
      // picture loses just its first row.
      icon.height = std::min(icon.height - 1, kAvatarHeight);
    } else {
      icon = ImageInfo{};
    }
    item->SetIcon(icon);
    item->SetText(Field(player.name, sizeof player.name).c_str());
  }
  // One buffer serves three items in turn; snprintf cuts a text that would pass its 64 bytes.
  std::snprintf(text, sizeof text, "银子：%d两", player.silver);
  if (CPanelMenuItem* item = menu_->GetItem(kItemSilver)) item->SetText(text);
  std::snprintf(text, sizeof text, "积分：%d分", player.score);
  if (CPanelMenuItem* item = menu_->GetItem(kItemScore)) item->SetText(text);
  std::snprintf(text, sizeof text, "级别：%s",
                Field(player.levelName, sizeof player.levelName).c_str());
  if (CPanelMenuItem* item = menu_->GetItem(kItemLevel)) item->SetText(text);

  const int target = player.userId;
  const int own_chair = app->GetChairNO();
  const int target_chair = app->GetUserChair(target);
  const bool target_looks_on = app->IsLookOnUser(target) != 0;
  const bool own_looks_on = app->IsLookOn() != 0;
  if (CPanelMenuItem* item = menu_->GetItem(kItemCall)) {
    // A spectator can have the same chair number as the user, so the chair alone does not mark the
    // own row; the target must also not be looking on.
    const bool own_row = target_chair == own_chair && !target_looks_on;
    // A user who is looking on cannot call, nor can a target without a chair (-1) be called.
    item->Enable(!own_looks_on && target_chair != -1 && !own_row);
  }
  if (CPanelMenuItem* item = menu_->GetItem(kItemLookOn)) {
    // The permission concerns the own cards, so a game must be running, the user must be seated,
    // and the target must be a spectator at the user's chair. With the user at chair 2, a
    // spectator at chair 3 leaves the item disabled.
    const bool can =
        app->IsGameRunning() && target_looks_on && !own_looks_on && target_chair == own_chair;
    // The caption names what a click would do: forbid when permission stands, otherwise allow.
    item->SetText(can && IsLookOnAllowed(target) ? "禁止旁观看牌" : "允许旁观看牌");
    item->Enable(can);
  }
}

// ---- Commands ------------------------------------------------------------------------------

void CUserListCtrl::ShowDetails(int index) {
  const int user = GetRowUserID(index);
  CPlatformApp* app = GetPlatformApp();
  CGameFrame* frame = app != nullptr ? app->GetGameFrame() : nullptr;
  // An empty row or one out of range has id 0 and asks for nothing.
  if (user > 0 && frame != nullptr) frame->RequestPlayerDetail(user, 1);
}

// The target's chair is looked up again, as the target may have left since the menu was filled. In
// an anonymous room the call ends before the sound and the sending.
void CUserListCtrl::CallPlayer() {
  HideMenu();
  CPlatformApp* app = GetPlatformApp();
  const int target = GetRowUserID(selected_);
  if (app == nullptr || target < 1) return;
  const int target_chair = app->GetUserChair(target);
  if (target_chair == -1 || app->IsAnonymousRoom()) return;
  PlaySound("SndFa", 1, nullptr);
  // Without a connection nothing is sent, but the local notice below still follows.
  if (CGameConnection* connection = app->GetConnection()) connection->CallPlayer(target);
  // The call shows here as the server would relay it.
  const int32_t record[10] = {app->GetUserID(),  app->GetRoomID(), app->GetTableNO(),
                              app->GetChairNO(), target,           target_chair};
  if (CNotifyHandler* handler = app->GetNotifyHandler()) {
    handler->OnNotify(NTF_CALL_PLAYER, record, sizeof record);
  }
}

// Flips the selected spectator's permission. allowed_ changes only after the answer was sent, so a
// failed sending leaves the set, and with it the menu caption, as before.
void CUserListCtrl::ToggleLookOn() {
  HideMenu();
  CPlatformApp* app = GetPlatformApp();
  const int target = GetRowUserID(selected_);
  if (app == nullptr || target < 1 || !app->IsLookOnUser(target)) return;
  const bool allow = !IsLookOnAllowed(target);
  CGameConnection* connection = app->GetConnection();
  if (connection == nullptr || !connection->SendViewCardsAnswer(target, allow ? 1 : 0)) return;
  if (allow) {
    allowed_.insert(target);
  } else {
    allowed_.erase(target);
  }
  char line[160];
  // The line carries markup, so both names are escaped to show as plain text. snprintf cuts a line
  // longer than the buffer.
  std::snprintf(line, sizeof line, " <c=%d>%s%s%s看牌 \r\n", kLookOnColour,
                EscapeMarkup(app->GetUserName(app->GetUserID())).c_str(), allow ? "允许" : "禁止",
                EscapeMarkup(Field(GetRowName(selected_), sizeof(SeatRecord::name))).c_str());
  app->AddChatNotice(line);
}

void CUserListCtrl::CopyName() {
  if (ValidRow(selected_)) {
    plat::SetClipboardText(Field(GetRowName(selected_), sizeof(SeatRecord::name)));
  }
  HideMenu();
}

// Keeps a single row highlighted: the old one is cleared and redrawn before the new one is set.
// Pointer moves within the same row end at the first test and draw nothing.
void CUserListCtrl::Hover(int index) {
  if (index == hovered_) return;
  // hovered_ may be -1, or past the end after a refill with fewer rows; neither has a row to
  // clear.
  if (UserListRow* old = ValidRow(hovered_) ? &rows_[static_cast<size_t>(hovered_)] : nullptr) {
    old->hovered = 0;
    DrawRow(hovered_);
  }
  hovered_ = index;
  if (ValidRow(index)) {
    rows_[static_cast<size_t>(index)].hovered = 1;
    DrawRow(index);
  }
}

// Turns a pointer message into a row with a player in it. A missing input record, a point off the
// list, a filler row and a place below the last row all give -1.
int CUserListCtrl::UserRowAt(const InputState* state) {
  if (state == nullptr) return -1;
  const int row = HitTestRow(state->x, state->y);
  return GetRowUserID(row) > 0 ? row : -1;
}

int CUserListCtrl::OnMessage(const ObjectMessage& msg) {
  const InputState* state = InputStateOf(msg);
  switch (msg.type) {
    case UIMSG_LIST_CLICK:
      if (const int row = UserRowAt(state); row >= 0) {
        // Selecting comes before the menu or the details, as both paths concern the row just
        // clicked. A click on an empty row changes nothing, not even an open menu.
        SelectRow(row);
        HideMenu();
        ShowDetails(row);
      }
      return 1;
    case UIMSG_LIST_RCLICK:
      if (const int row = UserRowAt(state); row >= 0) {
        SelectRow(row);
        ShowPopupMenu(1, state->x, state->y);
      }
      return 1;
    case UIMSG_LIST_COPY_NAME:
      CopyName();
      return 1;
    case UIMSG_LIST_CLOSE_MENU:
      HideMenu();
      return 1;
    case UIMSG_LIST_DETAILS:
      HideMenu();
      // Comes from the menu, so the row is the selected one and not one under the pointer.
      ShowDetails(selected_);
      return 1;
    case UIMSG_LIST_CALL_PLAYER:
      CallPlayer();
      return 1;
    case UIMSG_LIST_ENTER:
      return 1;
    case UIMSG_LIST_LEAVE:
      Hover(-1);
      return 1;
    case UIMSG_LIST_SEPARATOR:
      // Sent by the menu's purely informing items, so a click on one of them closes the menu.
      if (menu_ != nullptr && menu_->IsShown()) HideMenu();
      return 1;
    case UIMSG_LIST_HOVER:
      // Over a filler row the last highlight stays; it goes when another player's row is reached
      // or the pointer leaves the canvas.
      if (const int row = UserRowAt(state); row >= 0) Hover(row);
      return 1;
    case UIMSG_LIST_TOGGLE_LOOKON:
      ToggleLookOn();
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}
