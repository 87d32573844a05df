// The match list bar: its header, clock line, avatar, rank digits and the list it fills.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/gamecore/module_message.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/digit_display.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/gameframe/match_texts.h"
#include "frame/panels/match_list.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/ui_messages.h"

namespace {

// Builds the match side bar on a skin image and redraws its parts as messages arrive. OnCreate
// makes the parts and Layout places them from the body's edges; their link does not carry moves,
// so Layout has to run again after the bar moves or changes size. The ranking, names and seats are
// read from the platform app at the moment of drawing, and a message mostly just says that they
// changed. The clock is a repeating message whose handler adds one to elapsed_, so elapsed_ counts
// ticks received and is not read from a system clock. Parts can be null, and the drawing methods
// test for that.
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kListBack = 0xFF00FF;
constexpr uint32_t kViewFlags = 1033;
constexpr intptr_t kViewExtra = 512;
constexpr int kListMaxFontSize = 30, kListFontSize = 12;
constexpr uint32_t kNameColour = 0x95E273, kLineColour = 0x00FFFF;
constexpr uint32_t kDividerLight = 0x426E11, kDividerDark = 0x2C4D09;
constexpr int kDividerX = 74;
constexpr int kLargeNameSize = 32, kNameMargin = 30;
constexpr uint32_t kRankFlags = 4, kRestFlags = 1;
constexpr int kRollSteps = 5;
constexpr int kListBorder = 5;
constexpr size_t kSignUpCountOffset = 8;
// The clock line follows the header: moved, sized, shown and hidden with it, above it.
constexpr uint32_t kLineLink =
    LINK_ROTATE | LINK_REDRAW | LINK_SIZE | LINK_Z | LINK_MOVE | LINK_SHOW | LINK_HIDE;
// The bar's parts go with it and keep their depth above it; the bar places them.
constexpr uint32_t kPartLink = LINK_DELETE | LINK_Z | LINK_AUTOHIDE;

// Takes both a record and a positive width to count as an image, since the width also sizes the
// header.
bool Exists(const ImageInfo& info) { return info.record != nullptr && info.width > 0; }

void Reveal(CEntity* e) {
  e->Show();
  e->Redraw();
}

void Conceal(CEntity* e) {
  e->Hide();
  e->Redraw();
}

// Own status values that leave the player without a place among those still in.
bool IsOutStatus(int status) { return status == -1 || status == -2 || status == -4; }

}  // namespace

// ---- Creation ------------------------------------------------------------------------------

int CMatchListBar::OnCreate() {
  // Without its skin the bar has no size to lay out against, so creation stops after reporting the
  // failure. All part pointers then stay null, which turns later messages into no-ops.
  SetName("MatchListBar");
  const ImageInfo back = GetImageInfo(nullptr, "SystemMatchListBar", 0);
  if (!Exists(back)) {
    if (GameCore* core = GetCore()) {
      const int module = MODULE_ID_OBJECT;
      // The message carries the address of a local, so the receiver has to read it during the
      // call.
      core->SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_FAILED,
                        reinterpret_cast<intptr_t>(&module), 0);
    }
    return 0;
  }
  if (CImageSprite* body = CreateSprite(back)) SetBody(body, LINK_STANDARD);

  rankDigits_ = new CDigitDisplay;
  AddObject(rankDigits_);
  rankDigits_->CreateFromStrip("digitUserRank", kRankFlags);
  restDigits_ = new CDigitDisplay;
  AddObject(restDigits_);
  restDigits_->CreateFromStrip("digitUserRest", kRestFlags);
  divider_ = CreateSprite(GetImageInfo(nullptr, "bitDivision", 0));
  // The divider is null when its sprite could not be made, hence the test. All three start hidden;
  // UpdateRankDigits reveals them once there are ranking rows.
  for (CEntity* part : {static_cast<CEntity*>(rankDigits_), static_cast<CEntity*>(restDigits_),
                        static_cast<CEntity*>(divider_)}) {
    if (part == nullptr) continue;
    part->SetZ(GetZ() + 1);
    AddChild(part, kPartLink);
    part->Hide();
  }

  avatar_ = CreateCanvas(kAvatarSide, kAvatarSide, kTransparent);
  if (avatar_ != nullptr) {
    avatar_->SetZ(GetZ() + 1);
    AddChild(avatar_, kPartLink);
    avatar_->EnableInput(1);
    CPlatformApp* app = GetPlatformApp();
    // The own id is fixed into the bindings here; a user id that changed later would not reach
    // them.
    const int own = app != nullptr ? app->GetUserID() : 0;
    if (CEntity* panel = FindObjectByName("SubSystem")) {
      for (int code : {OBJMSG_PRESS, OBJMSG_RIGHT_PRESS, OBJMSG_HOVER_DWELL}) {
        avatar_->BindEvent(code, panel->GetId(), UIMSG_SUBSYS_QUERY_PLAYER, own, 0);
      }
    }
  }

  if (CObjectModule* objects = GetObjectModule()) {
    list_ = new CMatchListView;
    objects->AddObject(list_, this);
    // The size is provisional, as Layout sets the real one from the bar's width. The popup comes
    // after Create because it takes its depth and position from the list.
    list_->Create(100, 50, kViewFlags, kViewExtra);
    list_->CreatePopupMenu();
    list_->SetBackgroundColor(kListBack);
    AddChild(list_, kPartLink);
    list_->Show();
    list_->SetMaxFontSize(kListMaxFontSize);
    list_->SetFontSize(kListFontSize);
    list_->SetTextColor(0);
  }

  header_ = CreateCanvas(std::max(back.width, 1), kHeaderHeight, kTransparent);
  if (header_ != nullptr) {
    header_->SetZ(GetZ() + 1);
    AddChild(header_, kPartLink);
    header_->Show();
    line_ = CreateCanvas(kLineWidth, kLineHeight, kTransparent);
    if (line_ != nullptr) {
      line_->SetFont(12, 400, "宋体");
      line_->SetTextColor(kLineColour);
      // Just above the header, by far less than the whole step between the bar and its parts.
      line_->SetZ(header_->GetZ() + 0.0001);
      line_->Show();
      header_->AddChild(line_, kLineLink);
    }
  }
  // Last, because it positions the parts made above.
  Layout();
  return 0;
}

// ---- Layout and digits ---------------------------------------------------------------------

void CMatchListBar::Layout() {
  // A missing header stands for a bar that was not built, so nothing is placed. Positions are
  // centres: the list, 168 high and centred 90 above the bottom, spans from 174 to 6 above it, and
  // its width less 12 leaves 6 on either side.
  if (header_ == nullptr) return;
  const double left = GetLeft(), top = GetTop(), bottom = GetBottom();
  const int width = static_cast<int>(GetWidth());
  const double xc = GetX();
  Redraw();
  header_->SetPosition(xc, top + 30);
  header_->Redraw();
  if (line_ != nullptr) {
    line_->SetPosition(xc, top + 67);
    line_->Redraw();
  }
  if (avatar_ != nullptr) {
    avatar_->SetPosition(left + 36, top + 120);
    Reveal(avatar_);
  }
  UpdateRankDigits();
  // Below a width of 12 the list's size would turn negative, so the list keeps its last place and
  // size.
  if (list_ != nullptr && width >= 12) {
    list_->SetPosition(xc, bottom - 90);
    // The box's own rectangle is the text area's, so that its right edge is the list's.
    list_->SetBackgroundSize(width - 12, kListHeight);
    list_->Resize(width - 12, kListHeight);
    // MoveZ takes a difference, so repeated layouts end at the same depth, 10 above the bar, and
    // do not climb.
    list_->MoveZ(GetZ() + 10 - list_->GetZ());
    list_->SetLineSpacing(0);
    list_->RequestRedraw();
  }
}

// Chooses among three pictures. Without rows everything is hidden; with the own player out, his
// rank stands alone; otherwise rank, divider and players left step down to the right like a
// fraction. Row 0 is the own row, as in FillBlocks.
void CMatchListBar::UpdateRankDigits() {
  if (rankDigits_ == nullptr || restDigits_ == nullptr) return;
  CPlatformApp* app = GetPlatformApp();
  const int rows = app != nullptr ? app->RankHead().rowCount : 0;
  const double left = GetLeft(), top = GetTop();
  const auto place = [](CDigitDisplay* digits, double x, double y) {
    digits->SetPosition(x, y);
    // Realign follows SetPosition so that the digits line up on the new spot before they are
    // shown.
    digits->Realign();
    Reveal(digits);
  };
  if (rows <= 0) {
    Conceal(rankDigits_);
    Conceal(restDigits_);
    if (divider_ != nullptr) Conceal(divider_);
    return;
  }
  if (IsOutStatus(app->RankRow(0).status)) {
    place(rankDigits_, left + 180, top + 125);
    Conceal(restDigits_);
    if (divider_ != nullptr) Conceal(divider_);
    return;
  }
  place(rankDigits_, left + 170, top + 115);
  if (divider_ != nullptr) {
    divider_->SetPosition(left + 178, top + 125);
    Reveal(divider_);
  }
  place(restDigits_, left + 185, top + 127);
}

// Rebuilds the list from the app's ranking: old blocks go first, then the digits roll, then one
// block per row is appended. The row count is clamped to the ranking's capacity, so a bad count
// cannot index past it.
void CMatchListBar::FillBlocks() {
  CPlatformApp* app = GetPlatformApp();
  if (list_ == nullptr || app == nullptr) return;
  list_->Clear();
  const int block_height = GetImageInfo(nullptr, "MatchListBlock", 0).height;
  const MatchRankHead& head = app->RankHead();
  const int rows = std::clamp(head.rowCount, 0, kRankRowCount);
  if (head.playersLeft < 1) {
    for (CEntity* part : {static_cast<CEntity*>(rankDigits_), static_cast<CEntity*>(restDigits_),
                          static_cast<CEntity*>(divider_)}) {
      if (part != nullptr) Conceal(part);
    }
  } else {
    // Rolls from the value now shown, after stopping a roll still under way. The step argument is
    // a fifth of the distance: from 3 to 26 it is 23 / 5 = 4, and for a distance under 5 it is 0.
    // The 64-bit subtraction keeps extreme values from overflowing.
    const auto roll = [](CDigitDisplay* digits, int target) {
      if (digits == nullptr) return;
      digits->StopRolling();
      const int64_t distance = std::llabs(int64_t{target} - digits->GetValue());
      digits->RollTo(target, static_cast<int>(distance / kRollSteps), 0, nullptr);
    };
    roll(rankDigits_, rows > 0 ? app->RankRow(0).sortKey : 0);
    roll(restDigits_, head.playersLeft);
    UpdateRankDigits();
  }
  CObjectModule* objects = GetObjectModule();
  for (int i = 0; i < rows && objects != nullptr; ++i) {
    const bool leading = head.leadingFlag != 0 && i < head.leadingRows;
    // Row 0 is the own row; the others alternate by index. With leadingRows 3, rows 1 and 2 get
    // states 2 and 1, and rows 3 and 4 get 4 and 3. Row 0 uses up one of the leading indexes.
    const int state = i == 0 ? CMatchListBlock::kOwnRow : leading ? 1 + i % 2 : 3 + i % 2;
    auto* block = new CMatchListBlock;
    // The block joins the object module before Create, which writes the block's id into its event
    // bindings.
    objects->AddObject(block, list_);
    block->Create(list_->GetId(), list_->GetViewWidth(), block_height, app->RankRow(i), state);
    list_->AppendObject(block);
  }
  list_->ScrollToTop();
  list_->UpdateScrollBars();
  if (CCanvas* text = list_->GetTextCanvas()) {
    text->DrawBorder(0, kListBorder);
    text->Redraw();
  }
}

// ---- Header --------------------------------------------------------------------------------

int CMatchListBar::NameFontSize(size_t name_bytes, int header_width) {
  const int room = header_width - kNameMargin;
  if (name_bytes == 0 || 16 * static_cast<int64_t>(name_bytes) <= room) return kLargeNameSize;
  return 2 * static_cast<int>(room / static_cast<int64_t>(name_bytes));
}

void CMatchListBar::DrawRoomName() {
  CPlatformApp* app = GetPlatformApp();
  if (header_ == nullptr || app == nullptr) return;
  const int width = header_->GetSurfaceWidth();
  header_->Clear();
  header_->SetTextColor(kNameColour);
  const std::string name = app->GetMatchName();
  header_->SetFont(NameFontSize(name.size(), width), 700, "宋体");
  header_->DrawTextCentered(width / 2, 15, name.c_str());
  header_->Redraw();
}

void CMatchListBar::DrawMyAvatar() {
  CPlatformApp* app = GetPlatformApp();
  if (avatar_ == nullptr || app == nullptr) return;
  avatar_->Clear();
  const int chair = app->GetChairNO();
  // Without a valid chair, character 0 is used, so the seat table is not indexed out of range.
  const int character =
      chair >= 0 && chair < app->GetChairCount() ? app->Seat(chair).characterId : 0;
  const std::string picture = GetCharacterImagePath(character, 2);
  // With no picture the canvas stays cleared, so an earlier avatar does not linger.
  if (!picture.empty()) {
    const ImageInfo info = GetImageInfo(nullptr, picture.c_str(), 0);
    if (Exists(info)) avatar_->DrawImage(info, 0, 0, kAvatarSide, kAvatarSide, 0, 1.0);
  }
  avatar_->Redraw();
}

std::string CMatchListBar::HeaderLine(int games, int seconds) {
  // For example, 3725 seconds give 01, 02 and 05. The game number is shown from one, so 0 games
  // reads as 01.
  const int hours = seconds / 3600, minutes = seconds % 3600 / 60, rest = seconds % 60;
  char line[256];
  if (games >= 0) {
    std::snprintf(line, sizeof line,
                  " <rgb=115,226,149>总第<rgb=198,255,10> %02d <rgb=115,226,149>局   "
                  "比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒",
                  games + 1, hours, minutes, rest);
  } else {
    std::snprintf(line, sizeof line,
                  "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒",
                  hours, minutes, rest);
  }
  return line;
}

// Advances the clock before drawing, so the first tick after StartTimer shows one second. The
// count goes on even when the line cannot be drawn, and it stops at the largest int.
void CMatchListBar::DrawHeader() {
  if (elapsed_ < INT32_MAX) ++elapsed_;
  CPlatformApp* app = GetPlatformApp();
  if (line_ == nullptr || app == nullptr) return;
  const MatchSeatRecord* own = app->FindMatchPlayer(app->GetUserID());
  // A negative game count is raised to 0, because -1 tells HeaderLine that there is no seat
  // record.
  const std::string text = HeaderLine(own != nullptr ? std::max(own->games, 0) : -1, elapsed_);
  line_->Clear();
  line_->DrawText(0, 4, text.c_str());
  // Two lines side by side, at x 74 and 75, light then dark, form the divider. DrawLine uses the
  // text colour, so the line's own colour is put back afterwards.
  for (int dx = 0; dx < 2; ++dx) {
    line_->SetTextColor(dx == 0 ? kDividerLight : kDividerDark);
    line_->DrawLine(kDividerX + dx, 0, kDividerX + dx, kLineHeight);
  }
  line_->SetTextColor(kLineColour);
  line_->Redraw();
}

// Shares its canvas with the clock, hence the refusal once the match has started: a late count
// would overwrite the time.
void CMatchListBar::DrawSignUpCount(int count) {
  CPlatformApp* app = GetPlatformApp();
  if (line_ == nullptr || app == nullptr || app->IsMatchStarted()) return;
  char text[160];
  std::snprintf(text, sizeof text,
                "    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> %d <rgb=115,226,149>人报名。",
                count);
  line_->Clear();
  line_->DrawText(0, 4, text);
  line_->Redraw();
}

int CMatchListBar::SignUpCountOf(const ObjectMessage& msg) {
  // A forwarded notice brings its data and length; the frame sends the number alone.
  if (msg.p2 >= static_cast<intptr_t>(kSignUpCountOffset + 4) && msg.p1 != 0) {
    int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const char*>(msg.p1) + kSignUpCountOffset, sizeof count);
    return count;
  }
  return static_cast<int>(msg.p1);
}

// ---- Clock ---------------------------------------------------------------------------------

void CMatchListBar::StartTicks() {
  // Any earlier repeat is stopped first; two running at once would advance the clock twice a
  // second.
  StopTimedEvent(tick_);
  const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_MATCHBAR_TICK);
  tick_ = StartRepeatMessage(kTickMs, 0, &tick);
}

void CMatchListBar::StartTimer() {
  elapsed_ = 0;
  StartTicks();
}

// The elapsed time is kept, and only the ticks end. Clearing the id keeps a later stop from naming
// a finished event.
void CMatchListBar::StopTimer() {
  StopTimedEvent(tick_);
  tick_ = 0;
}

void CMatchListBar::StartCountdown() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  const int seconds = match::SecondsToStart(*app);
  // A match yet to start leaves the clock and any running ticks untouched.
  if (seconds >= 0) return;
  // With -95 seconds to the start the clock takes 95, and the first tick draws 96. The smallest
  // int has no positive counterpart, so it becomes the largest.
  elapsed_ = seconds == INT32_MIN ? INT32_MAX : -seconds;
  StartTicks();
}

// ---- Messages ------------------------------------------------------------------------------

int CMatchListBar::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_MATCHBAR_TICK:
      DrawHeader();
      return 1;
    case UIMSG_BAR_LAYOUT:
      Layout();
      return 1;
    case UIMSG_TABLE_MATCH_LIST:
      FillBlocks();
      return 1;
    case UIMSG_SUBSYS_MATCH_TIMER_ON:
      StartTimer();
      return 1;
    case UIMSG_SUBSYS_MATCH_TIMER_OFF:
      StopTimer();
      return 1;
    case UIMSG_SUBSYS_SIGNUP_COUNT:
      DrawSignUpCount(SignUpCountOf(msg));
      return 1;
    case UIMSG_MATCHLIST_DRAW_AVATAR:
      DrawMyAvatar();
      return 1;
    case UIMSG_MATCHLIST_DRAW_ROOM_NAME:
      DrawRoomName();
      return 1;
    case UIMSG_MATCHLIST_START_COUNTDOWN:
      StartCountdown();
      return 1;
    default:
      return CUIObject::OnMessage(msg);
  }
}

// ---- The side panel's bar ------------------------------------------------------------------

void CSubSystem::CreateMatchListBar() { AddBar(new CMatchListBar); }
