// The GameFrame's player detail panel: one canvas, made on first use and filled from a seat
// record or a match detail; its placement beside a point or the user list, the pointer rules
// that keep it open, the hall request behind a board click, and the auto-play animation.
#include <algorithm>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/gameframe/player_detail_lines.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/records/hall_records.h"
#include "frame/records/match_player_detail.h"
#include "frame/records/record_reader.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/text/dbcs.h"

namespace {

// Lies between the auto-play animation at 52000 and the message boxes, which start from 90000.
constexpr double kDetailZ = 70000;
constexpr double kDetailButtonLift = 0.1;
constexpr double kAutoPlayZ = 52000;
// Alpha changes by this much per step, so a fade from 1 to 0 takes about five steps.
constexpr double kFadeStep = 0.2;
constexpr uint32_t kNameColour = 3725542;
constexpr int kTierX = 205, kTierY = 65;
constexpr int kCloseRightMargin = 10;
constexpr int kCloseCentreY = 19;
constexpr int kBuyCentreY = 290;
constexpr int kMatchBuyCentreX = 75;
constexpr int kPictureX = 10, kPictureY = 10, kPictureWidth = 135, kPictureHeight = 270;
// The panel follows the frame: moved, shown, hidden, faded and deleted with it.
constexpr uint32_t kButtonLink = LINK_FOLLOW | LINK_ALPHA | LINK_DELETE;

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// Record fields are fixed-size character arrays. Copying the text into a string gives the drawing
// calls a terminated one.
std::string Field(const char* field, size_t size) {
  return std::string(plat::FieldText(field, size));
}

}  // namespace

// Once the panel exists this returns at once, so for_match shapes only the first call: it decides
// on the pointer bindings and on where the shop button sits.
bool CGameFrame::MakeDetailPanel(bool for_match) {
  if (detailPanel_ != nullptr) return true;
  const ImageInfo back = Image("bit_playerdetail");
  if (!Exists(back)) return false;
  detailPanel_ = CreateCanvas(back.width, back.height, kNoColorKey);
  if (detailPanel_ == nullptr) return false;
  const int self = GetId();
  detailPanel_->SetZ(kDetailZ);
  detailPanel_->EnableDrag(1);
  detailPanel_->BindEvent(OBJMSG_RIGHT_CLICK, self, UIMSG_FRAME_DETAIL_CLOSE, 0, 0);
  // Only a panel made for a match fades with the pointer; OnDetailMessage handles both events.
  if (for_match) {
    detailPanel_->BindEvent(OBJMSG_POINTER_ENTER, self, UIMSG_FRAME_DETAIL_ENTER, 0, 0);
    detailPanel_->BindEvent(OBJMSG_POINTER_LEAVE, self, UIMSG_FRAME_DETAIL_LEAVE, 0, 0);
  }
  const double left = detailPanel_->GetLeft(), top = detailPanel_->GetTop();
  // Makes one button centred at (cx, cy) measured from the panel's top-left corner, and links it
  // to the panel.
  const auto make = [&](const char* image, int32_t message, double cx, double cy) {
    auto* button = new CImageButton;
    AddObject(button);
    const ObjectMessage click = MakeObjectMessage(self, message);
    button->Create(Image(image), &click, 0, ENT_ALPHA_HITTEST);
    button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
    button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
    // The drawn picture's z, which a button keeps apart from its own.
    button->MoveZ(kDetailZ + kDetailButtonLift - button->GetZ());
    button->SetPosition(left + cx, top + cy);
    detailPanel_->AddChild(button, kButtonLink);
    return button;
  };
  // The button is placed by its centre. With a panel 400 wide and an image 20 wide, the centre is
  // at 400 - 10 - 10 = 380 and the right edge at 390.
  const double close_width = Image("btn_redcrossEx").width;
  detailCloseButton_ = make("btn_redcrossEx", UIMSG_FRAME_DETAIL_CLOSE,
                            back.width - kCloseRightMargin - close_width / 2, kCloseCentreY);
  buyCharacterButton_ = make("btn_buycharacter", UIMSG_FRAME_BUY_CHARACTER,
                             for_match ? kMatchBuyCentreX : back.width / 2.0, kBuyCentreY);
  // Left hidden, because filling and showing are separate steps; one of the placement methods
  // shows it.
  detailPanel_->Hide();
  return true;
}

void CGameFrame::DrawDetailLines(const std::vector<DetailLine>& lines) {
  detailPanel_->SetFont(12, 400, "宋体");
  for (const DetailLine& line : lines) {
    detailPanel_->SetTextColor(line.colour);
    detailPanel_->DrawText(line.x, line.y, line.text.c_str());
  }
}

// Wipes the previous player's drawing and puts the background back. It must run before any text or
// picture is drawn, and needs an existing panel.
void CGameFrame::ClearDetailPanel() {
  detailPanel_->Clear();
  detailPanel_->DrawImage(Image("bit_playerdetail"), 0, 0, -1, -1, 0, 1);
}

void CGameFrame::ShowPlayerDetail(const SeatRecord& record) {
  // The selection is stored before the panel is made, so it is set even when the skin lacks the
  // panel's image.
  selectedUserId_ = record.userId;
  selectedCharacterId_ = record.characterId;
  if (!MakeDetailPanel(false)) return;
  CCanvas* panel = detailPanel_;
  ClearDetailPanel();
  panel->SetFont(14, 700, "宋体");
  panel->SetTextColor(kNameColour);
  panel->DrawTextSpaced(195, 46, Field(record.name, sizeof record.name).c_str());
  CPlatformApp* app = GetPlatformApp();
  DrawDetailLines(SeatDetailLines(record, app != nullptr && app->IsSilverRoom()));
  // Type 3 picks the 135 x 270 picture, the size of the area it is drawn into. An empty name means
  // not even character 0 has one, and the area stays bare.
  const std::string picture = GetCharacterImage(record.characterId, 3);
  if (!picture.empty()) {
    panel->DrawImage(Image(picture.c_str()), kPictureX, kPictureY, kPictureWidth, kPictureHeight, 0,
                     1);
  }
  panel->Redraw();
}

void CGameFrame::ShowMatchPlayerDetail(const void* data, size_t length) {
  // The result is empty when the data is shorter than the record; the method then stops before it
  // touches the selection or the panel.
  const std::optional<MatchPlayerDetail> read = ReadRecord<MatchPlayerDetail>(data, length);
  if (!read) {
    KslLogPrintf("match player detail: %zu bytes are too short for its %zu; dropped", length,
                 sizeof(MatchPlayerDetail));
    return;
  }
  const MatchPlayerDetail& d = *read;
  selectedUserId_ = d.userId;
  selectedCharacterId_ = d.characterId;
  if (!MakeDetailPanel(true)) return;
  CCanvas* panel = detailPanel_;
  ClearDetailPanel();
  const std::string picture = GetCharacterImage(d.characterId, 3);
  if (!picture.empty()) {
    panel->DrawImage(Image(picture.c_str()), kPictureX, kPictureY, kPictureWidth, kPictureHeight, 0,
                     1);
  }
  panel->SetFont(14, 700, "宋体");
  panel->SetTextColor(kNameColour);
  panel->DrawTextSpaced(190, 45, Field(d.name, sizeof d.name).c_str());
  const ImageInfo tiers = Image("bit_Duan");
  // A missing image record counts as zero frames, which the test below needs to keep the modulo
  // from dividing by zero.
  const int count = tiers.record != nullptr ? tiers.record->frame_count : 0;
  if (Exists(tiers) && count > 0) {
    // Wraps any tier into the frames the image has, negative ones too. With 10 frames, tier 12
    // gives frame 2 and tier -1 gives (-1 + 10) % 10 = 9.
    panel->DrawImage(Image("bit_Duan", (d.rankTier % count + count) % count), kTierX, kTierY, -1,
                     -1, 0, 1);
  }
  DrawDetailLines(MatchDetailLines(d));
  panel->Redraw();
}

int CGameFrame::IsPlayerDetailShownFor(int user_id) {
  // The visibility test is needed because the selected id stays set after the panel is hidden.
  return detailPanel_ != nullptr && detailPanel_->IsShown() && selectedUserId_ == user_id;
}

void CGameFrame::HideDetailNow() {
  if (detailPanel_ == nullptr) return;
  // Stops a running fade first, so that it cannot go on changing the panel after the hide.
  StopObjectEvents(detailPanel_->GetId());
  detailPanel_->Hide();
  detailPanel_->Redraw();
}

// Only places and shows the panel, with whatever it was last filled with; the caller must fill it
// first.
void CGameFrame::ShowPlayerDetailAt(int /*user_id*/, int x, int y) {
  if (detailPanel_ == nullptr) return;
  const RECT r = GetChildRect(mainGame_);
  const double w = detailPanel_->GetWidth(), h = detailPanel_->GetHeight();
  const double m = Image("PlayerBoardSmall").height;
  // A point right of the middle gets the panel on its left, any other on its right. In a view from
  // 0 to 1000, a panel 400 wide goes to centre 600 for x = 800.
  double cx = x > (r.left + r.right) / 2.0 ? x - w / 2 : x + w / 2;
  cx = std::max(cx, r.left + m + w / 2);
  double cy = y > (r.top + r.bottom) / 2.0 ? y - h / 2 : y + h / 2;
  // Keeps a margin of one small board at top and bottom. With a view 700 high, a panel 300 high
  // and a margin of 60, y = 350 first gives 500 and is held to 700 - 150 - 60 = 490. The top limit
  // is applied last, so it wins when the panel is too tall for both.
  cy = std::max(std::min(cy, r.bottom - h / 2 - m), r.top + m + h / 2);
  // A fade still running would hide the panel shown anew.
  StopObjectEvents(detailPanel_->GetId());
  detailPanel_->SetZ(kDetailZ);
  detailPanel_->SetPosition(cx, cy);
  detailPanel_->Show();
  // An interrupted fade may have left the panel partly transparent.
  detailPanel_->SetAlpha(1.0);
  detailPanel_->Redraw();
}

void CGameFrame::ShowPlayerDetailBesideList(int /*user_id*/, int pinned) {
  // Set even while there is no panel yet. It stays in force until the next call here or until the
  // panel is closed.
  detailPinned_ = pinned;
  if (detailPanel_ == nullptr) return;
  const RECT r = GetChildRect(mainGame_);
  const double w = detailPanel_->GetWidth(), h = detailPanel_->GetHeight();
  // Without a user list the panel's centre goes a third of the way down the view.
  double cy = r.top + (r.bottom - r.top) / 3.0;
  if (CEntity* list = FindObjectByName("UserListBar")) {
    // Lines up the panel's top with the list's, but keeps its bottom inside the view. With the
    // list at 500, a panel 300 high and the view's bottom at 700, 650 becomes 550.
    cy = std::min(list->GetTop() + h / 2, r.bottom - h / 2);
  }
  StopObjectEvents(detailPanel_->GetId());
  detailPanel_->SetZ(kDetailZ);
  detailPanel_->SetPosition(r.right - w / 2, cy);
  detailPanel_->Show();
  detailPanel_->SetAlpha(1.0);
  detailPanel_->Redraw();
}

void CGameFrame::HidePlayerDetail(int user_id) {
  if (detailPanel_ == nullptr || user_id != selectedUserId_) return;
  StopObjectEvents(detailPanel_->GetId());
  // Sent to the panel itself when the fade is over, so it ends up hidden and not merely
  // transparent.
  const ObjectMessage hide = MakeObjectMessage(detailPanel_->GetId(), OBJMSG_HIDE);
  // A result of 0 means no fade was started, so the panel is hidden at once.
  if (StartFade(detailPanel_, -kFadeStep, 0, GetMinInterval(), &hide) == 0) HideDetailNow();
}

void CGameFrame::OnPlayerBoardClick(int user_id, int x, int y) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  // Spectators are let through here, as are clicks on one's own board.
  if (app->IsAnonymousRoom() && !app->IsLookOn() && user_id != app->GetUserID()) return;
  if (!app->IsMatchMode()) {
    RequestPlayerDetail(user_id, 1);
    return;
  }
  const MatchSeatRecord* seat = app->FindMatchPlayer(user_id);
  if (seat == nullptr) {
    // Forgetting the user keeps later refreshes and hide requests from matching the player shown
    // before.
    selectedUserId_ = selectedCharacterId_ = -1;
    HideDetailNow();
    return;
  }
  const MatchPlayerDetail detail = MakeMatchPlayerDetail(*seat);
  // Passed as raw bytes so that seat data takes the same path as details that arrive through
  // OnMatchPlayerInfo.
  ShowMatchPlayerDetail(&detail, sizeof detail);
  ShowPlayerDetailAt(user_id, x, y);
}

void CGameFrame::RequestPlayerDetail(int user_id, int hide) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  HallWindowHooks* window = app->GetHallWindowHooks();
  if (app->GetRunMode() == RUN_MODE_OFFLINE) {
    const SeatRecord* record = app->FindUser(user_id);
    if (record == nullptr) return;
    // The panel is filled from a copy, so drawing does not depend on the application's own record
    // staying unchanged.
    const SeatRecord copy = *record;
    ShowPlayerDetail(copy);
    int x = 0, y = 0;
    if (window != nullptr) window->GetCursorClientPos(&x, &y);
    ShowPlayerDetailAt(user_id, x, y);
    return;
  }
  // RefreshPlayerDetail passes 0 here, which leaves the old details visible until the answer
  // comes.
  if (hide) HideDetailNow();
  const plat::HWND main = window != nullptr ? window->GetHallTarget() : plat::kNoWindow;
  // Posted without waiting: the call returns before the hall has answered, and the window passed
  // along is the hall's target for the reply.
  plat::PostMessage(static_cast<plat::HWND>(app->GetHallWnd()), WM_GAME_HALL_PLAYER_DETAIL, main,
                    user_id);
}

int CGameFrame::QuerySelectedPlayer() {
  // -1 stands for a missing or hidden panel as well as for a missing connection.
  if (detailPanel_ == nullptr || !detailPanel_->IsShown()) return -1;
  CPlatformApp* app = GetPlatformApp();
  CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
  return connection != nullptr ? connection->QueryPlayer(selectedUserId_) : -1;
}

void CGameFrame::RefreshPlayerDetail() {
  if (detailPanel_ == nullptr || !detailPanel_->IsShown() || selectedUserId_ == -1) return;
  RequestPlayerDetail(selectedUserId_, 0);
}

void CGameFrame::OnMatchPlayerInfo(const void* data, size_t length) {
  // Read here only for the user id and to decide on placement. Short data is still passed on, so
  // that ShowMatchPlayerDetail logs it, but the panel is then neither moved nor shown.
  const std::optional<MatchPlayerDetail> detail = ReadRecord<MatchPlayerDetail>(data, length);
  ShowMatchPlayerDetail(data, length);
  if (detail) ShowPlayerDetailBesideList(detail->userId, 1);
}

void CGameFrame::OnDetailMessage(const ObjectMessage& msg) {
  // May be null; the cases below then use (0, 0) or treat the pointer as being off the panel.
  const InputState* input = InputStateOf(msg);
  switch (msg.type) {
    case UIMSG_FRAME_BUY_CHARACTER:
      OpenShopForClothes(selectedCharacterId_);
      break;
    case UIMSG_FRAME_BOARD_CLICK:
      OnPlayerBoardClick(static_cast<int>(msg.p1), input != nullptr ? input->x : 0,
                         input != nullptr ? input->y : 0);
      break;
    case UIMSG_FRAME_BOARD_RIGHT_PRESS: {
      // A right press on the panel or one of its parts is not taken as a press on the board behind
      // it. A hovered id of 0 counts as off the panel.
      const bool on_panel = input != nullptr && detailPanel_ != nullptr && input->hovered_id != 0 &&
                            detailPanel_->Contains(input->hovered_id);
      if (!on_panel) HidePlayerDetail(static_cast<int>(msg.p1));
      break;
    }
    case UIMSG_FRAME_DETAIL_ENTER:
      if (detailPinned_ || detailPanel_ == nullptr) break;
      // Cancels a fade-out that HidePlayerDetail may have begun, then brings the panel back up to
      // full alpha.
      StopObjectEvents(detailPanel_->GetId());
      StartFade(detailPanel_, kFadeStep, 1.0, GetMinInterval(), nullptr);
      break;
    case UIMSG_FRAME_DETAIL_LEAVE: {
      if (detailPinned_ || detailPanel_ == nullptr) break;
      // Moving onto one of the panel's buttons can raise a leave while the pointer is still within
      // the rectangle, so the position decides. Right and bottom are exclusive: with edges at 100
      // and 500, x = 499 is inside and 500 is not.
      const bool inside = input != nullptr && input->x >= detailPanel_->GetLeft() &&
                          input->x < detailPanel_->GetRight() &&
                          input->y >= detailPanel_->GetTop() &&
                          input->y < detailPanel_->GetBottom();
      if (!inside) HidePlayerDetail(selectedUserId_);
      break;
    }
    case UIMSG_FRAME_DETAIL_CLOSE:
      // Unpins as well, so the pointer rules apply again the next time the panel is shown.
      detailPinned_ = 0;
      HideDetailNow();
      break;
    default:
      break;
  }
}

void CGameFrame::CentreAutoPlay() {
  if (autoPlay_ == nullptr) return;
  const RECT r = GetChildRect(mainGame_);
  autoPlay_->SetPosition((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  autoPlay_->Redraw();
}

void CGameFrame::ShowAutoPlayAnimation(int on) {
  // The sprite is made on the first call even when that call turns the animation off. If it cannot
  // be made, the next call tries again.
  if (autoPlay_ == nullptr) {
    autoPlay_ = CreateSprite(Image("animation_autoplaying"));
    if (autoPlay_ == nullptr) return;
    autoPlay_->SetZ(kAutoPlayZ);
    CentreAutoPlay();
  }
  // Ends the running animation before a new one starts, so turning it on twice does not leave two
  // running.
  StopObjectEvents(autoPlay_->GetId());
  if (on) {
    StartFrameAnimation(autoPlay_, 0, -1, 0, GetMinInterval(), nullptr);
    autoPlay_->Show();
  } else {
    autoPlay_->Hide();
  }
  autoPlay_->Redraw();
}
