/*
 * Keeps one chair's name plate as a board canvas plus separate sprites for its marks, digits,
 * state picture and pattern animation. CreateBoard must run first, as it makes the board and its
 * marks; ShowPlayer then ties the plate to a chair and ClearPlayer unties it. The turn, banker and
 * hover setters store a flag and call DrawInfo, which paints the whole board again from the stored
 * state. Positions are worked out by the functions of board_layout.h from a fresh Table each time.
 * One badge sprite serves the rank, auto-play and offline marks, so the last call decides which is
 * seen.
 */
#include "cardkit/board/player_board.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cardkit/board/board_messages.h"
#include "cardkit/layout_properties.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "platform/text/dbcs.h"

namespace {

// The colour key of the canvases; CreateCanvas and SetColorKey have to be given the same value.
constexpr uint32_t kKey = 0xFF00FF;
// What the marks on the board canvas take from it.
constexpr uint32_t kMarkLink = LINK_MOVE | LINK_Z | LINK_SIZE | LINK_REDRAW | LINK_ROTATE;

}  // namespace

CPlatformApp* CPlayerBoard::GetApp() { return GetPlatformApp(); }

// Nothing is cached, so a placement uses the view's size and published heights as they are at that
// moment. Until the view has published them, the positions built on them cannot be right.
BoardTable CPlayerBoard::Table() {
  BoardTable t;
  int right = 0, bottom = 0;
  GetMainGameRect(&t.left, &t.top, &right, &bottom);
  // The view reports its right and bottom edges, while the layout functions want a width and a
  // height.
  t.width = right - t.left;
  t.height = bottom - t.top;
  const ImageInfo board = GetImageInfo(nullptr, "PlayerBoardSmall", 0);
  t.boardWidth = board.width, t.boardHeight = board.height;
  CPlatformApp* app = GetApp();
  // Four chairs are assumed while there is no application object.
  t.chairs = app != nullptr ? app->GetChairCount() : 4;
  t.cardHeight = GetIntValue(PROP_CARD_HEIGHT);
  t.smallBoardHeight = GetIntValue(PROP_SMALL_BOARD_HEIGHT);
  t.smallCardHeight = GetIntValue(PROP_SMALL_CARD_HEIGHT);
  return t;
}

void CPlayerBoard::CreateBoard(int seat) {
  seat_ = seat;
  const ImageInfo frame = GetImageInfo(nullptr, "PlayerBoardSmall", 0);
  board_ = CreateCanvas(frame.width, frame.height, kKey);
  // Stopping here leaves the marks and digits null as well, which is why the other methods test
  // their pointers before use.
  if (board_ == nullptr) return;
  board_->SetColorKey(kKey);
  board_->SetTopMost();
  board_->SetZ(1000);
  board_->SetTextColor(0xFFFFFF, 1.0);
  const double z = board_->GetZ();
  portrait_ = CreateCanvas(kPortraitWidth, kPortraitHeight, kKey);
  if (portrait_ != nullptr) {
    // Gives each seat's portrait its own depth, 0.1 less per seat: the board's depth plus 0.8 for
    // seat 0 and plus 0.5 for seat 3.
    portrait_->SetZ(z + (8 - seat) * 0.1);
    portrait_->SetAngle(0);
  }
  const double markX = board_->GetLeft() + 40, markY = board_->GetY();
  for (auto [sprite, name] :
       {std::pair{&bankerMark_, "animation_Banker"}, std::pair{&badge_, "animation_AutoPlay"}}) {
    *sprite = CreateSprite(GetImageInfo(nullptr, name, 0));
    // A mark that cannot be made leaves its own member null, and the loop still goes on to the
    // other one.
    if (*sprite == nullptr) continue;
    (*sprite)->SetPosition(markX, markY);
    (*sprite)->SetZ(z + 0.1);
    (*sprite)->Hide();
    board_->AddChild(*sprite, kMarkLink);
  }
  restDigits_ = new CDigitDisplay;
  AddObject(restDigits_);
  {
    restDigits_->CreateFromStrip("digit_restcard", 0);
    // The digit strip has no such character, so its picture is added as a glyph before the suffix
    // asks for it.
    restDigits_->AddGlyph("张", GetImageInfo(nullptr, "word_zhang", 0));
    restDigits_->SetSuffix("张");
    // Its canvas answers for its depth; linked depths move by the same step.
    restDigits_->SetZ(restDigits_->CEntity::GetZ() + (z + 0.1 - restDigits_->GetZ()));
    restDigits_->Hide();
  }
  // PlaceBoard, ShowPlayer and ClearPlayer move, turn, show and hide this object, and the canvas
  // follows through this link.
  SetBody(board_, LINK_STANDARD);
  Hide();
  char name[32];
  std::snprintf(name, sizeof name, "玩家姓名板%d", seat);
  SetName(name);
}

// Gives the badge back to the rank after another mark has used it. Without an application or a
// chair the tier is -1, which hides the badge.
void CPlayerBoard::ShowRankBadge() {
  if (badge_ == nullptr) return;
  CPlatformApp* app = GetApp();
  const int tier = app != nullptr && chair_ >= 0 ? app->GetRankTier(chair_) : -1;
  if (tier < 0) {
    badge_->Hide();
  } else {
    badge_->SetImage(GetImageInfo(nullptr, "bit_Duan", tier), 1);
    // A pulse stopped halfway can leave the sprite at any alpha from 0.3 up, so full opacity is
    // set again.
    badge_->SetAlpha(1.0);
    badge_->Show();
  }
  badge_->Redraw();
}

// Can be called again for a seated chair: the drawing is repeated and the handlers are replaced.
// The user id is looked up here and stored in the bindings, so a change of user at the chair needs
// another call.
void CPlayerBoard::ShowPlayer(int chair) {
  if (chair == -1 || board_ == nullptr) return;
  chair_ = chair;
  DrawInfo();
  ShowRankBadge();
  CPlatformApp* app = GetApp();
  // RedrawInfo is virtual, so this gives a derived board its own drawing step in match mode; here
  // it just runs DrawInfo once more.
  if (app != nullptr && app->IsMatchMode()) RedrawInfo(0, 0);
  // Old handlers go first; otherwise each further call would add another set and one press would
  // be reported several times.
  board_->RemoveEventHandler(OBJMSG_POINTER_ENTER);
  board_->RemoveEventHandler(OBJMSG_POINTER_LEAVE);
  board_->RemoveEventHandler(OBJMSG_PRESS);
  board_->RemoveEventHandler(OBJMSG_RIGHT_PRESS);
  // Enter and leave come back to this object's own OnMessage, while presses go to the game frame
  // with the user id.
  board_->BindEvent(OBJMSG_POINTER_ENTER, GetId(), UIMSG_BOARD_HOVER, 0, 0);
  board_->BindEvent(OBJMSG_POINTER_LEAVE, GetId(), UIMSG_BOARD_LEAVE, 0, 0);
  const int user = app != nullptr ? app->GetSeatUserID(chair) : 0;
  if (CEntity* frame = FindObjectByName("GameFrame")) {
    board_->BindEvent(OBJMSG_PRESS, frame->GetId(), UIMSG_FRAME_BOARD_CLICK, user, 0);
    board_->BindEvent(OBJMSG_RIGHT_PRESS, frame->GetId(), UIMSG_FRAME_BOARD_RIGHT_PRESS, user, 0);
  }
  Show();
  Redraw();
  AfterShowPlayer();
}

void CPlayerBoard::ClearPlayer() {
  if (board_ != nullptr) board_->RemoveEventHandler(OBJMSG_POINTER_ENTER);
  HideReady();
  HideStateAnimation();
  if (restDigits_ != nullptr) restDigits_->Hide();
  // Must come before ShowAutoPlay(0): that call ends in ShowRankBadge, which hides the badge only
  // because the chair is already -1.
  chair_ = -1;
  turn_ = 0;
  ShowAutoPlay(0);
  Hide();
  Redraw();
  HidePortrait();
}

// Paints in layers, frame first, then avatar, then name, so the order of the calls matters. The
// canvas is cleared each time and nothing drawn earlier is kept.
void CPlayerBoard::DrawInfo() {
  if (chair_ < 0 || board_ == nullptr) return;
  board_->Clear();
  board_->DrawImage(GetImageInfo(nullptr, "PlayerBoardSmall",
                                 BoardFrame(banker_ != 0, turn_ != 0, hovered_ != 0)),
                    0, 0, -1, -1, 0, 1.0);
  CPlatformApp* app = GetApp();
  // A chair without a user record still gets its frame, with no avatar and an empty name.
  const SeatRecord* seat = app != nullptr ? app->FindUser(app->GetSeatUserID(chair_)) : nullptr;
  const int h = board_->GetSurfaceHeight(), w = board_->GetSurfaceWidth();
  if (seat != nullptr) {
    const std::string avatar = GetCharacterImagePath(seat->characterId, 1);
    if (!avatar.empty()) {
      board_->DrawImage(GetImageInfo(nullptr, avatar.c_str(), 0), 80, h - 33, -1, -1, 0, 1.0);
    }
  }
  board_->SetTextColor(0x00FAE5, 1.0);
  board_->SetFont(14, 400, "宋体");
  const std::string name =
      seat != nullptr ? std::string(plat::FieldText(seat->name, sizeof seat->name)) : "";
  const int cx = w / 2;
  // Stored for callers that put text beside the name; on a board 240 wide it is 120 + 56 = 176.
  textAnchor_ = cx + 56;
  if (app != nullptr && app->IsMatchMode()) {
    board_->DrawTextCentered(cx, 11, name.c_str());
    // The turn flag serves directly as the picture's frame number here, while BoardFrame only
    // tests it for non-zero. Values other than 0 and 1 would therefore ask for further frames.
    const ImageInfo badge = GetImageInfo(nullptr, "Player_MatchScore", turn_);
    board_->DrawImage(badge, cx - badge.width / 2, h - badge.height - 3, -1, -1, 0, 1.0);
  } else {
    board_->DrawTextCentered(cx, h / 2, name.c_str());
  }
  board_->Redraw();
}

void CPlayerBoard::RedrawInfo(int, int) { DrawInfo(); }

// The flag is kept even when no chair is set and DrawInfo draws nothing; the next ShowPlayer then
// paints it.
void CPlayerBoard::SetTurnMark(int flag) {
  turn_ = flag;
  DrawInfo();
}

void CPlayerBoard::ClearTurnMark() {
  turn_ = 0;
  if (restDigits_ != nullptr) restDigits_->Hide();
  DrawInfo();
}

// The pulse runs as an event on the target, so callers stop the target's events before starting a
// new one.
void CPlayerBoard::Blink(CEntity* target) {
  StartBlink(target, 0.1, 0, kBlinkInterval, 1.0, 0.3, nullptr);
}

void CPlayerBoard::ShowBanker(int flag) {
  banker_ = flag;
  DrawInfo();
  if (bankerMark_ == nullptr) return;
  // Ends a pulse still running from an earlier call, both before hiding and before a new pulse, so
  // two never work on one sprite.
  StopObjectEvents(bankerMark_->GetId());
  if (flag != 0) {
    bankerMark_->SetImage(GetImageInfo(nullptr, "animation_Banker", 0), 1);
    bankerMark_->Show();
    Blink(bankerMark_);
  } else {
    bankerMark_->Hide();
  }
  bankerMark_->Redraw();
}

// Switching the mark off does not leave the badge empty: the rank tier returns if the chair has
// one.
void CPlayerBoard::ShowAutoPlay(int flag) {
  if (badge_ == nullptr) return;
  StopObjectEvents(badge_->GetId());
  if (flag == 0) {
    ShowRankBadge();
    return;
  }
  badge_->SetImage(GetImageInfo(nullptr, "animation_AutoPlay", 0), 1);
  badge_->Show();
  Blink(badge_);
  badge_->Redraw();
}

void CPlayerBoard::ShowOffline(int flag) {
  // Stored ahead of the null test so that IsOffline answers correctly even without a badge sprite.
  offline_ = flag;
  if (badge_ == nullptr) return;
  StopObjectEvents(badge_->GetId());
  if (flag == 0) {
    ShowRankBadge();
    return;
  }
  badge_->SetImage(GetImageInfo(nullptr, "animation_Offline", 0), 1);
  badge_->Show();
  Blink(badge_);
  badge_->Redraw();
}

void CPlayerBoard::HideBadge() {
  if (badge_ == nullptr) return;
  badge_->Hide();
  badge_->Redraw();
}

// A positive count only sets the number. PlaceRestDigits is what shows it, so a caller sets the
// count, reads the width and height if it needs them, and then places the digits.
void CPlayerBoard::ShowRestDigits(int count) {
  if (restDigits_ == nullptr) return;
  if (count > 0) {
    restDigits_->SetValue(count);
  } else {
    restDigits_->Hide();
  }
}

void CPlayerBoard::PlaceRestDigits(int x, int y) {
  if (restDigits_ == nullptr) return;
  restDigits_->SetPosition(x, y);
  restDigits_->Show();
  restDigits_->Redraw();
}

// Gives 0 while there are no digits, so callers can use it in sums without a test.
int CPlayerBoard::GetRestDigitsWidth() const {
  return restDigits_ != nullptr ? static_cast<int>(restDigits_->GetWidth()) : 0;
}

int CPlayerBoard::GetRestDigitsHeight() const {
  return restDigits_ != nullptr ? static_cast<int>(restDigits_->GetHeight()) : 0;
}

// The ready mark is an ordinary state animation in the shared state sprite: it replaces another
// state's picture, and HideReady hides whichever state is there.
void CPlayerBoard::ShowReady() { ShowStateAnimation("animation_Ready"); }

void CPlayerBoard::HideReady() { HideStateAnimation(); }

// Takes the address of the member so that a new sprite is stored in it. The depth counts only at
// creation; later calls just change the picture. Showing the sprite is left to the caller.
CImageSprite* CPlayerBoard::ShowSprite(CImageSprite** sprite, const char* name, double z) {
  const ImageInfo info = GetImageInfo(nullptr, name, 0);
  if (*sprite == nullptr) {
    *sprite = CreateSprite(info);
    if (*sprite == nullptr) return nullptr;
    (*sprite)->SetTopMost();
    (*sprite)->SetZ(z);
  } else {
    (*sprite)->SetImage(info, 1);
  }
  return *sprite;
}

void CPlayerBoard::ShowStateAnimation(const char* name) {
  if (ShowSprite(&stateMark_, name, 10000) == nullptr) return;
  // Placed before it is shown, so the mark does not appear at its previous position first.
  PlaceStateAnimation();
  stateMark_->Show();
  stateMark_->Redraw();
}

void CPlayerBoard::HideStateAnimation() {
  if (stateMark_ == nullptr) return;
  stateMark_->Hide();
  stateMark_->Redraw();
}

void CPlayerBoard::PlaceBoard() {
  const BoardPlace place = BoardPlaceFor(Table(), seat_);
  SetAngle(place.angle);
  SetPosition(place.centre.x, place.centre.y);
  Redraw();
  // The state sprite is not a child of the board and does not move with it, so it is placed
  // separately.
  PlaceStateAnimation();
}

void CPlayerBoard::PlaceStateAnimation() {
  if (stateMark_ == nullptr) return;
  const BoardPoint p = StateAnimationPos(Table(), seat_);
  stateMark_->SetPosition(p.x, p.y);
  stateMark_->Redraw();
}

void CPlayerBoard::PlacePortrait() {
  if (portrait_ == nullptr) return;
  const BoardPoint p =
      PortraitPos(Table(), seat_, portrait_->GetSurfaceWidth(), portrait_->GetSurfaceHeight());
  portrait_->SetPosition(p.x, p.y);
  portrait_->Redraw();
}

BoardPoint CPlayerBoard::GetSeatPos(int kind) {
  CPlatformApp* app = GetApp();
  return SeatPos(Table(), seat_, kind, app != nullptr && app->IsLookOn() != 0);
}

std::string CPlayerBoard::AbbreviateName(const char* name) {
  // The leading :: picks the free function; without it the member would call itself. A null name
  // is treated as empty.
  return ::AbbreviateName(name != nullptr ? name : "");
}

void CPlayerBoard::HidePortrait() {
  if (portrait_ == nullptr) return;
  portrait_->Hide();
  portrait_->Redraw();
}

int CPlayerBoard::IsPortraitShown() const {
  return portrait_ != nullptr && portrait_->IsShown() ? 1 : 0;
}

CImageSprite* CPlayerBoard::PreparePatternSprite(const char* name) {
  // A trip still under way would go on moving the sprite and hide it in the middle of the new
  // animation.
  if (pattern_ != nullptr) StopObjectEvents(pattern_->GetId());
  return ShowSprite(&pattern_, name, 50000);
}

void CPlayerBoard::PlayBoardAnimation(const char* name, int x0, int y0, int x1, int y1) {
  if (PreparePatternSprite(name) == nullptr) return;
  pattern_->SetPosition(x0, y0);
  pattern_->Show();
  pattern_->Redraw();
  // Started outside the group below, so the frames run during the move and not before it.
  StartFrameAnimation(pattern_, 0, -1, 0, 0, nullptr);
  // Speed is distance per timer step. With a shortest interval of 20 ms, 800 ms are 40 steps, so a
  // trip of 400 pixels moves 10 per step. The cast to double keeps the fraction when the interval
  // does not divide 800.
  const double speed = std::hypot(x1 - x0, y1 - y0) / (double(kTripTime) / GetMinInterval());
  BeginGroup();
  StartMove(pattern_, x1, y1, speed, 0, 0, nullptr);
  // Separates the two steps: the hiding waits for the move to finish.
  NextGroup();
  StartShow(pattern_, 0, nullptr);
  EndGroup();
}

void CPlayerBoard::PlayPatternAnimation(const char* name) {
  BoardTrip trip;
  if (std::strcmp(name, "ani_tractor") == 0) {
    // The trips come from virtual methods, so a derived board can change the path and keep this
    // choice by name.
    trip = GetTractorAnimRect();
  } else if (std::strcmp(name, "ani_510K") == 0) {
    trip = Get510KAnimRect();
  } else {
    return;
  }
  PlayBoardAnimation(name, trip.from.x, trip.from.y, trip.to.x, trip.to.y);
}

BoardTrip CPlayerBoard::GetTractorAnimRect() { return TractorTrip(Table(), seat_); }

BoardTrip CPlayerBoard::Get510KAnimRect() { return Trip510K(Table(), seat_); }

int CPlayerBoard::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_BOARD_HOVER || msg.type == UIMSG_BOARD_LEAVE) {
    // Any hover message repaints the frame; with no chair set DrawInfo returns at once and only
    // the flag changes. The message still goes on to the base class.
    hovered_ = msg.type == UIMSG_BOARD_HOVER ? 1 : 0;
    DrawInfo();
  }
  return CUIObject::OnMessage(msg);
}
