/*
 * Draws one chair's name plate and runs the points counter, marks and effects around it.
 * CreateBoard hangs the counter and its unit on the board canvas, and later methods test those
 * pointers for null before use. The chair number picks the player's data, while the seat number
 * picks the screen place, which the layout functions work out from FourChairTable. AddPoints
 * starts a roll whose end message returns through OnMessage to PlacePointsDigits.
 * RestoreBoardState feeds the stored banker, flags and points of a running table through the
 * ordinary Show and Add methods.
 */
#include "game/board/vemo_player_board.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/object_message.h"
#include "engine/core/ui/digit_display.h"
#include "frame/gameframe/game_frame.h"
#include "game/app/vemo_app.h"
#include "platform/text/dbcs.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;
// Showing and hiding is not among these links, so the methods below hide the counter and the unit
// explicitly.
constexpr uint32_t kMarkLink = LINK_MOVE | LINK_Z | LINK_SIZE | LINK_REDRAW | LINK_ROTATE;
constexpr uint32_t kNameColour = 0x28DCFA;
// The chair's status bits in the stored table state.
constexpr int32_t kChairOffline = 0x20 | 0x08;
constexpr int32_t kChairAutoPlay = 0x10;

// Columns j and w - 1 - j swapped in every row, colour and alpha.
void MirrorColumns(CCanvas* canvas) {
  uint8_t* pixels = canvas->GetPixels();
  if (pixels == nullptr) return;
  const int w = canvas->GetSurfaceWidth(), h = canvas->GetSurfaceHeight();
  for (int y = 0; y < h; ++y) {
    // Rows are taken as packed 32-bit pixels, w to a row with no padding.
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels) + size_t(y) * w;
    // Stops at half the width, since a full pass would swap every pair back. With w = 5 it swaps 0
    // with 4 and 1 with 3, and column 2 stays.
    for (int j = 0; j < w / 2; ++j) std::swap(row[j], row[w - 1 - j]);
  }
}

}  // namespace

// Null when there is no app or it is of another type, so callers test the result.
CVemoApp* CVemoPlayerBoard::VemoApp() { return dynamic_cast<CVemoApp*>(GetApp()); }

BoardTable CVemoPlayerBoard::FourChairTable() {
  BoardTable t = Table();
  t.chairs = kVemoChairs;
  return t;
}

std::string CVemoPlayerBoard::GetCharacterPicture(int character_id, int size_type) {
  return GetCharacterImagePath(character_id, size_type);
}

// Gives -1 for no app, a negative chair or an empty seat. DrawPortrait then takes its no-picture
// path.
int CVemoPlayerBoard::CharacterOf(int chair) {
  CPlatformApp* app = GetApp();
  if (app == nullptr || chair < 0) return -1;
  const SeatRecord* seat = app->FindUser(app->GetSeatUserID(chair));
  return seat != nullptr ? seat->characterId : -1;
}

// The base call comes first because the canvas and sprites are fetched after it. Without a board
// canvas the counter and unit are not created.
void CVemoPlayerBoard::CreateBoard(int seat) {
  CPlayerBoard::CreateBoard(seat);
  CCanvas* board = GetBoardCanvas();
  if (board == nullptr) return;
  const double z = board->GetZ();
  // Gives the seats' portraits different offsets: with four chairs seat 0 adds 0.4 and seat 3 adds
  // 0.1.
  if (CCanvas* portrait = GetPortrait()) portrait->SetZ(z + (kVemoChairs - seat) * 0.1);
  if (CImageSprite* banker = GetBankerSprite()) {
    banker->SetPosition(board->GetLeft() + 60, board->GetY());
  }
  if (CImageSprite* badge = GetBadge()) badge->SetPosition(board->GetLeft() + 50, board->GetY());
  pointsUnit_ = CreateCanvas(kUnitWidth, kUnitHeight, kKey);
  if (pointsUnit_ != nullptr) {
    pointsUnit_->SetColorKey(kKey);
    pointsUnit_->SetZ(z + 0.1);
    pointsUnit_->Hide();
    board->AddChild(pointsUnit_, kMarkLink);
  }
  CPlatformApp* app = GetApp();
  // Read once here, so the digit strip and the unit glyph come from the same set for the life of
  // the counter.
  const bool match = app != nullptr && app->IsMatchMode() != 0;
  pointsDigits_ = new CDigitDisplay;
  AddObject(pointsDigits_);
  pointsDigits_->CreateFromStrip(match ? "ScoreDigitMatch" : "ScoreDigit", 0);
  pointsDigits_->AddGlyph("分", GetImageInfo(nullptr, match ? "ScoreUniteMatch" : "ScoreUnite", 0));
  pointsDigits_->SetSuffix("分");
  // Its canvas answers for its depth; linked depths move by the same step.
  pointsDigits_->SetZ(pointsDigits_->CEntity::GetZ() + (z + 0.1 - pointsDigits_->GetZ()));
  pointsDigits_->Hide();
  board->AddChild(pointsDigits_, kMarkLink);
}

// Chair -1 returns before the base call and leaves the board as it was.
void CVemoPlayerBoard::ShowPlayer(int chair) {
  if (chair == -1) return;
  CPlayerBoard::ShowPlayer(chair);
  if (pointsDigits_ != nullptr) {
    // The roll is stopped before the value is zeroed, or it could go on counting over the zero.
    // AddPoints later builds on this value.
    pointsDigits_->StopRolling();
    pointsDigits_->SetValue(0);
    pointsDigits_->Hide();
    pointsDigits_->Redraw();
  }
  if (pointsUnit_ != nullptr) pointsUnit_->Hide();
}

// The counter is hidden here but not zeroed; ShowPlayer and ClearTurnMark do that.
void CVemoPlayerBoard::ClearPlayer() {
  CPlayerBoard::ClearPlayer();
  if (pointsDigits_ != nullptr) {
    pointsDigits_->Hide();
    pointsDigits_->Redraw();
  }
  if (pointsUnit_ != nullptr) pointsUnit_->Hide();
}

void CVemoPlayerBoard::ClearTurnMark() {
  CPlayerBoard::ClearTurnMark();
  if (pointsDigits_ != nullptr) {
    pointsDigits_->StopRolling();
    pointsDigits_->SetValue(0);
    pointsDigits_->Hide();
    pointsDigits_->Redraw();
  }
  HideReady();
  // Must precede ShowOffline(0), whose RestoreBankerMark would show the mark again while IsBanker
  // is still set. It also precedes SetBankerSide, whose redraw picks the frame from both flags.
  ShowBanker(0);
  SetBankerSide(0);
  ShowOffline(0);
}

void CVemoPlayerBoard::DrawInfo() {
  CCanvas* board = GetBoardCanvas();
  if (GetChair() < 0 || board == nullptr) return;
  board->Clear();
  // The banker and the banker's partner share a frame: either flag gives 2, or 3 when hovered.
  const int frame = VemoBoardFrame(IsBanker() != 0 || bankerSide_ != 0, IsHovered() != 0);
  board->DrawImage(GetImageInfo(nullptr, "PlayerBoardSmall", frame), 0, 0, -1, -1, 0, 1.0);
  CPlatformApp* app = GetApp();
  const SeatRecord* seat = app != nullptr ? app->FindUser(app->GetSeatUserID(GetChair())) : nullptr;
  const int h = board->GetSurfaceHeight(), w = board->GetSurfaceWidth();
  if (seat != nullptr) {
    const std::string avatar = GetCharacterPicture(seat->characterId, 1);
    if (!avatar.empty()) {
      // A 32-pixel avatar placed 33 above the lower edge leaves one pixel under it: with h = 40 it
      // covers rows 7 to 38.
      board->DrawImage(GetImageInfo(nullptr, avatar.c_str(), 0), 95, h - 33, -1, -1, 0, 1.0);
    }
  }
  board->SetTextColor(kNameColour, 1.0);
  board->SetFont(14, 400, "宋体");
  const std::string name =
      seat != nullptr ? std::string(plat::FieldText(seat->name, sizeof seat->name)) : "";
  board->DrawTextCentered(w / 2, h / 2, name.c_str());
  // PlacePointsDigits measures from this anchor. With w = 240 it is 176, and the counter's centre
  // goes 45 further, at 221 from the left edge.
  SetTextAnchor(w / 2 + 56);
  board->Redraw();
}

void CVemoPlayerBoard::SetBankerSide(int flag) {
  bankerSide_ = flag;
  DrawInfo();
}

// Callers first stop the target's running events and restore full alpha, so a new pulse does not
// start on a half-faded mark or compete with an old one.
void CVemoPlayerBoard::Pulse(CEntity* target) {
  StartBlink(target, 0.1, kPulses, kBlinkInterval, 1.0, 0.3, nullptr);
}

void CVemoPlayerBoard::ShowBanker(int flag) {
  CPlayerBoard::ShowBanker(flag);
  CImageSprite* mark = GetBankerSprite();
  if (mark == nullptr || flag == 0) return;
  StopObjectEvents(mark->GetId());
  mark->SetAngle(0);
  mark->SetAlpha(1.0);
  Pulse(mark);
  mark->Redraw();
}

void CVemoPlayerBoard::RestoreBankerMark() {
  CImageSprite* mark = GetBankerSprite();
  if (mark == nullptr || IsBanker() == 0) return;
  // Cuts off a pulse that may have left the mark faded, hence the full alpha set below.
  StopObjectEvents(mark->GetId());
  mark->SetImage(GetImageInfo(nullptr, "animation_Banker", 0), 1);
  mark->SetAlpha(1.0);
  mark->Show();
  mark->Redraw();
}

// A set flag returns before the base call too, so the kit does not draw its own mark.
void CVemoPlayerBoard::ShowAutoPlay(int flag) {
  if (flag != 0) return;
  RestoreBankerMark();
  CPlayerBoard::ShowAutoPlay(0);
}

void CVemoPlayerBoard::ShowOffline(int flag) {
  CPlayerBoard::ShowOffline(flag);
  if (flag == 0) {
    RestoreBankerMark();
    return;
  }
  CImageSprite* badge = GetBadge();
  CCanvas* board = GetBoardCanvas();
  if (badge == nullptr || board == nullptr) return;
  StopObjectEvents(badge->GetId());
  const double x = board->GetX(), y = board->GetY(), left = board->GetLeft();
  const double half = board->GetWidth() / 2;
  CImageSprite* banker = GetBankerSprite();
  // Beside the banker mark when it shows, else 50 further in.
  const double in = banker != nullptr && banker->IsShown() && IsBanker() != 0 ? 0 : 50;
  const int seat = GetSeat();
  // Seats 1 and 3 run along y, from opposite ends. With y = 300, half = 100 and in = 50, seat 1
  // puts the badge at 250 and seat 3 at 350.
  if (seat == 1) {
    badge->SetPosition(x, y - half + in);
  } else if (seat == 3) {
    badge->SetPosition(x, y + half - in);
  } else {
    badge->SetPosition(left + in, y);
  }
  badge->SetAlpha(1.0);
  badge->Show();
  Pulse(badge);
  badge->Redraw();
}

// The chair record must already hold the new points, because PlacePointsDigits hides the counter
// again while the record says 0.
void CVemoPlayerBoard::AddPoints(int delta) {
  if (delta == 0 || pointsDigits_ == nullptr) return;
  pointsDigits_->Show();
  pointsDigits_->StopRolling();
  // Read after the stop, so delta is added to what the counter holds at that moment.
  const int target = pointsDigits_->GetValue() + delta;
  CPlatformApp* app = GetApp();
  if (app != nullptr && app->IsReplayMode() != 0) {
    pointsDigits_->SetValue(target);
  } else {
    const ObjectMessage done = MakeObjectMessage(GetId(), UIMSG_BOARD_POINTS_ROLLED);
    // The added 1 keeps the step above zero for small gains: 3 points roll by 1, while 20 roll by
    // 5 in four steps of 100 ms.
    pointsDigits_->RollTo(target, delta / 5 + 1, kPointsStepInterval, &done);
  }
  // Needed in both cases: replay mode gets no end message, and a roll needs a place before it
  // ends.
  PlacePointsDigits();
}

void CVemoPlayerBoard::PlacePointsDigits() {
  CCanvas* board = GetBoardCanvas();
  if (pointsDigits_ == nullptr || board == nullptr) return;
  CVemoApp* app = VemoApp();
  const int chair = GetChair();
  // Visibility follows the stored points, not the digits, so a counter still rolling up from 0
  // shows. The chair test matters because GetChairRecord answers a negative chair with chair 0's
  // record.
  const bool shown =
      app != nullptr && chair >= 0 && app->TableData().GetChairRecord(chair).points != 0;
  if (shown) {
    pointsDigits_->Show();
  } else {
    pointsDigits_->Hide();
  }
  // Placed on the unturned board; turning it back takes both along.
  const double angle = GetAngle();
  SetAngle(0);
  const double x = board->GetLeft() + GetTextAnchor() + 45, y = board->GetY();
  pointsDigits_->SetPosition(x, y);
  if (pointsUnit_ != nullptr) {
    const double unit_half = pointsUnit_->GetWidth() / 2;
    // Positions are centres, so two half widths make the unit touch the digits. With x = 300,
    // digits 60 wide and a unit of 80 it lands at 370; with the digits hidden it starts at x
    // itself, centred on 340.
    pointsUnit_->SetPosition(shown ? x + pointsDigits_->GetWidth() / 2 + unit_half : x + unit_half,
                             y);
  }
  SetAngle(angle);
  pointsDigits_->Redraw();
  if (pointsUnit_ != nullptr) pointsUnit_->Redraw();
  Redraw();
}

int CVemoPlayerBoard::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_BOARD_POINTS_ROLLED) {
    PlacePointsDigits();
    return 1;
  }
  return CPlayerBoard::OnMessage(msg);
}

void CVemoPlayerBoard::DrawPortrait() {
  CCanvas* portrait = GetPortrait();
  if (portrait == nullptr) return;
  const int character = CharacterOf(GetChair());
  const std::string picture = character > 1 ? GetCharacterPicture(character, 3) : "";
  if (picture.empty()) {
    HidePortrait();  // not the last player's
    return;
  }
  portrait->Clear();
  portrait->DrawImage(GetImageInfo(nullptr, picture.c_str(), 0), 0, 0, -1, -1, 0, 1.0);
  // Works on the fresh drawing above; mirroring an already mirrored canvas would turn it back.
  if (GetSeat() == 2 || GetSeat() == 3) MirrorColumns(portrait);
  portrait->Show();
  portrait->Redraw();
}

void CVemoPlayerBoard::RestoreBoardState() {
  CVemoApp* app = VemoApp();
  const int chair = GetChair();
  if (app == nullptr || chair < 0) return;
  CVemoTableData& data = app->TableData();
  const int banker = data.GetBanker();
  // The banker mark is settled before the offline badge, because ShowOffline chooses the badge's
  // place by whether that mark shows.
  ShowBanker(banker == chair ? 1 : 0);
  // The partner sits two chairs on: banker 3 gives (3 + 2) % 4 = 1.
  SetBankerSide((banker + 2) % kVemoChairs == chair ? 1 : 0);
  // The player's own chair gets no offline mark unless the client is looking on.
  if (chair != app->GetChairNO() || app->IsLookOn() != 0) {
    const int32_t status = chair < 8 ? data.GetTableState().deal.chairFlags[chair] : 0;
    if ((status & kChairOffline) != 0) {
      ShowOffline(1);
    } else if ((status & kChairAutoPlay) != 0) {
      ShowAutoPlay(1);
    }
  }
  if (pointsDigits_ != nullptr) {
    pointsDigits_->StopRolling();
    // AddPoints adds to the current value, so without this zero a second restore would count the
    // points twice.
    pointsDigits_->SetValue(0);
  }
  AddPoints(data.GetChairRecord(chair).points);
}

void CVemoPlayerBoard::PlaceBoard() {
  const BoardPlace place = VemoBoardPlace(FourChairTable(), GetSeat());
  SetAngle(place.angle);
  SetPosition(place.centre.x, place.centre.y);
  Redraw();
  PlaceStateAnimation();
  PlacePortrait();
}

void CVemoPlayerBoard::PlaceStateAnimation() {
  CImageSprite* mark = GetStateSprite();
  if (mark == nullptr) return;
  const BoardPoint p = VemoStateAnimationPos(FourChairTable(), GetSeat(), IsPortraitShown() != 0);
  mark->SetPosition(p.x, p.y);
  mark->Redraw();
}

void CVemoPlayerBoard::PlacePortrait() {
  CCanvas* portrait = GetPortrait();
  if (portrait == nullptr) return;
  const BoardPoint p = VemoPortraitPos(FourChairTable(), GetSeat());
  portrait->SetPosition(p.x, p.y);
  portrait->Redraw();
}

BoardPoint CVemoPlayerBoard::GetSeatPos(int kind) {
  VemoSeatContext c;
  if (CVemoApp* app = VemoApp()) {
    c.lookOn = app->IsLookOn() != 0;
    c.status = app->TableData().GetStatus();
    c.remindButton = app->GetHaveRemindBtn() != 0;
  } else if (CPlatformApp* platform = GetApp()) {
    // Without this game's app the status and hint button keep their defaults of 0 and false.
    c.lookOn = platform->IsLookOn() != 0;
  }
  return VemoSeatPos(FourChairTable(), GetSeat(), kind, c);
}

void CVemoPlayerBoard::PlayBoardAnimation(const char* name, int x0, int y0, int x1, int y1) {
  CImageSprite* sprite = PreparePatternSprite(name);
  if (sprite == nullptr) return;
  sprite->SetPosition(x0, y0);
  sprite->Show();
  sprite->Redraw();
  const bool once = std::strcmp(name, "ani_510K") == 0;
  // Started outside the group below, so a looping animation does not hold back the hide that
  // follows the move.
  StartFrameAnimation(sprite, 0, once ? 1 : -1, 0, 0, nullptr);
  const double steps = double(VemoTripTime(name)) / GetMinInterval();
  // Distance per timer step. A 1200 ms trip at a 20 ms interval has 60 steps, so 300 pixels need a
  // speed of 5.
  const double speed = std::hypot(x1 - x0, y1 - y0) / steps;
  BeginGroup();
  StartMove(sprite, x1, y1, speed, 0, 0, nullptr);
  NextGroup();
  StartShow(sprite, 0, nullptr);
  EndGroup();
}

BoardTrip CVemoPlayerBoard::GetTractorAnimRect() {
  return TractorTrip(FourChairTable(), GetSeat());
}

BoardTrip CVemoPlayerBoard::Get510KAnimRect() { return Trip510K(FourChairTable(), GetSeat()); }

BoardPoint CVemoPlayerBoard::GetCallEffectAnchor() {
  return VemoCallEffectAnchor(FourChairTable(), GetSeat());
}

// The point (0, 0) stands for the seat's own place; a point with one zero, such as (0, 120), is
// used as given.
void CVemoPlayerBoard::PlaceCallEffect(int x, int y) {
  CImageSprite* sprite = GetPatternSprite();
  if (sprite == nullptr) return;
  const BoardPoint p =
      x != 0 || y != 0 ? BoardPoint{x, y} : VemoCallEffectPos(FourChairTable(), GetSeat());
  sprite->SetPosition(p.x, p.y);
  sprite->Redraw();
}

void CVemoPlayerBoard::PlayCallEffect(const char* name, int x, int y) {
  CImageSprite* sprite = PreparePatternSprite(name);
  if (sprite == nullptr) return;
  // Placed before it is shown, so the sprite does not appear at its last position.
  PlaceCallEffect(x, y);
  sprite->Show();
  sprite->Redraw();
  BeginGroup();
  // Here the frames are inside the group and run once, so the hide in the next group waits for the
  // last frame.
  StartFrameAnimation(sprite, 0, 1, 0, 0, nullptr);
  NextGroup();
  StartShow(sprite, 0, nullptr);
  EndGroup();
}
