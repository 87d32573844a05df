// The bidding box: a canvas with the box image, the arrows, confirm and pass buttons and the
// value digits, every chair's latest bid in row 0 and the own countdown.
#include <cstdio>
#include <cstring>

#include "cardkit/app/card_game_app.h"
#include "cardkit/net/card_game_connection.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/object_message.h"
#include "engine/core/entity/render_state.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/media/util/client_util.h"
#include "frame/conn/request_codes.h"
#include "rules/table_data.h"

namespace {

constexpr const char* kBidBoxImage = "游戏叫分框";
constexpr uint32_t kBidBoxKey = 0xFF00FF;
constexpr uint32_t kBidTextColor = 0x38C0C8;
constexpr uint32_t kBidCountdownColor = 0x55FA96;
constexpr int kBidTextX = 114, kBidTextY = 245;

// The position is in the box's own coordinates, which match the view's while CreateBidBox has the
// box's corner at the origin.
struct BidButtonSpec {
  const char* image;
  int32_t message;
  int x, y;
};
// The order fixes the slots in bidButtons_: kConfirm and kPass index them here, and the auto-play
// code tests slot 2. Reordering the table means changing those as well.
constexpr BidButtonSpec kBidButtons[] = {
    {"叫分框左箭头", UIMSG_VIEW_BID_DOWN, 40, 200},
    {"叫分框右箭头", UIMSG_VIEW_BID_UP, 155, 200},
    {"叫分框叫分", UIMSG_VIEW_BID_CONFIRM, 248, 200},
    {"叫分框不叫", UIMSG_VIEW_BID_PASS, 338, 200},
};
constexpr int kConfirm = 2, kPass = 3;
constexpr int kDigitsX = 100, kDigitsY = 197;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Copies the bytes, so the offset need not be aligned. The block must hold at least offset + 4
// bytes, since no length is passed in.
int32_t WordAt(const void* data, int offset) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const char*>(data) + offset, sizeof v);
  return v;
}

// Input and picture are switched together so that a disabled button also looks disabled. A null
// button is accepted because CreateBidBox skips one that could not be made.
void EnableButton(CImageButton* button, bool on) {
  if (button == nullptr) return;
  button->EnableInput(on ? 1 : 0);
  button->SetFrame(on ? CImageButton::kFrameNormal : CImageButton::kFrameDisabled);
}

}  // namespace

// ---- Areas ----

RECT CCardTableView::GetBidHeaderRect(int column) {
  // Columns are 110 wide and start at x = 15, so column 1 runs from 125 to 235, directly above the
  // cells of GetBidCellRect.
  return {15 + 110 * column, 50, 125 + 110 * column, 75};
}
RECT CCardTableView::GetBidListRect() { return {15, 75, 460, 175}; }
// Rows are 20 high, so rows 0 to 4 fill the list area from y = 75 to 175.
RECT CCardTableView::GetBidRowRect(int row) { return {15, 75 + 20 * row, 460, 95 + 20 * row}; }
// Row 0, column 2 gives left 235, top 75, right 345, bottom 95. OnBid uses the chair number as the
// column.
RECT CCardTableView::GetBidCellRect(int row, int column) {
  return {15 + 110 * column, 75 + 20 * row, 125 + 110 * column, 95 + 20 * row};
}
RECT CCardTableView::GetBidMiddleRect() { return {60, 175, 140, 215}; }
RECT CCardTableView::GetBidCountdownRect() { return {400, 182, 460, 212}; }
RECT CCardTableView::GetBidValueRect() { return {15, 224, 200, 270}; }
RECT CCardTableView::GetBidButtonsRect() { return {370, 220, 460, 270}; }

// ---- The box ----

void CCardTableView::CreateBidBox() {
  // The canvas and its children are built on the first call; later calls go on to the repaint at
  // the end. If the canvas cannot be made, bidBox_ stays null and the next call tries again.
  const ImageInfo image = GetImageInfo(nullptr, kBidBoxImage, 0);
  if (bidBox_ == nullptr) {
    bidBox_ = CreateCanvas(image.width, image.height, kBidBoxKey);
    if (bidBox_ == nullptr) return;
    Keep(bidBox_);
    // The same colour was given to CreateCanvas, so canvas areas the picture leaves uncovered
    // count as transparent.
    bidBox_->SetColorKey(kBidBoxKey);
    // The children are placed from the box's top-left corner at the origin.
    bidBox_->SetPosition(image.width / 2.0, image.height / 2.0);
    bidBox_->SetZ(kBidBoxZ);
    bidBox_->Hide();
    bidBox_->EnableDrag(1);
    // A drag comes back to this view as a message, which OnMessage passes to MoveBox.
    bidBox_->BindEvent(OBJMSG_DRAG, GetId(), UIMSG_VIEW_DRAG_BID_BOX, 0, 0);
    for (int i = 0; i < 4; ++i) {
      const BidButtonSpec& b = kBidButtons[i];
      CImageButton* button = CreateButton(b.image, b.message, nullptr, 1, 0, ENT_ALPHA_HITTEST);
      // A missing button leaves the rest of the box usable.
      if (button == nullptr) continue;
      button->SetZ(kBidBoxZ);
      button->SetPosition(b.x, b.y);
      bidBox_->AddChild(button, LINK_STANDARD);
      button->Show();
      bidButtons_[i] = button;
    }
    bidDigits_ = new CDigitDisplay;
    AddObject(bidDigits_);
    Keep(bidDigits_);
    bidDigits_->CreateFromStrip("digit_auction", 0);
    bidDigits_->SetZ(kBidBoxZ);
    bidDigits_->SetPosition(kDigitsX, kDigitsY);
    // bidValue_ may have changed before the box existed, so the new digits take it over here.
    bidDigits_->SetValue(bidValue_);
    bidBox_->AddChild(bidDigits_, LINK_STANDARD);
    bidDigits_->Show();
  }
  // Runs on every call that has a box and wipes the texts drawn on it, such as earlier bids, the
  // countdown and refusals.
  bidBox_->Clear();
  bidBox_->DrawImage(image, 0, 0, -1, -1, 0, 1.0);
  bidBox_->Redraw();
}

// Erases one area by restoring the matching piece of the box picture. The text drawing calls it
// first, because a new text would otherwise be laid over the old one.
void CCardTableView::DrawBidBox(const RECT& area) {
  if (bidBox_ == nullptr) return;
  ImageInfo part = GetImageInfo(nullptr, kBidBoxImage, 0);
  // The area is clipped to the picture: if the picture were 450 wide, an area from 400 to 460
  // would copy 50 columns.
  const int right = area.right < part.width ? area.right : part.width;
  const int bottom = area.bottom < part.height ? area.bottom : part.height;
  const int left = area.left > 0 ? area.left : 0, top = area.top > 0 ? area.top : 0;
  bidBox_->FillRect(area.left, area.top, area.right, area.bottom);
  // Nothing to copy also means no Redraw here; the callers that draw text redraw the box
  // themselves.
  if (right <= left || bottom <= top || part.record == nullptr) return;
  // Added rather than assigned, because the picture may itself begin at an offset within its
  // source.
  part.source_x += left, part.source_y += top;
  part.width = right - left, part.height = bottom - top;
  bidBox_->DrawImage(part, left, top, part.width, part.height, 0, 1.0);
  bidBox_->Redraw();
}

void CCardTableView::DrawBidValue(const char* text) {
  if (bidBox_ == nullptr) return;
  DrawBidBox(GetBidValueRect());
  TextStyle saved;
  // Other texts share this canvas, so its font settings are saved here and put back after drawing.
  bidBox_->GetFontBlock(&saved);
  bidBox_->SetFont(12, 400, "宋体");
  bidBox_->SetTextColor(kBidTextColor);
  bidBox_->DrawText(kBidTextX, kBidTextY, text);
  bidBox_->SetFontBlock(saved);
  bidBox_->Redraw();
}

// Repaints the box through CreateBidBox, so bids of an earlier round disappear, then moves it from
// its building position to the centre of the view. OnBid calls this too when a bid arrives before
// the box exists.
void CCardTableView::OnBidPhase() {
  CreateBidBox();
  if (bidBox_ == nullptr) return;
  const RECT view = ViewRect();
  bidBox_->SetPosition((view.left + view.right) / 2.0, (view.top + view.bottom) / 2.0);
  bidBox_->Show();
  bidBox_->Redraw();  // a box shown reaches the screen once it is redrawn
}

// Enables confirm and pass without touching the box's visibility. The arrows are not part of this
// and keep their state.
void CCardTableView::OpenBidBox() {
  EnableButton(bidButtons_[kConfirm], true);
  EnableButton(bidButtons_[kPass], true);
}

// The box stays on the table, so the bids in it can still be read.
void CCardTableView::CloseBidBox() {
  EnableButton(bidButtons_[kConfirm], false);
  EnableButton(bidButtons_[kPass], false);
}

// ---- The value ----

void CCardTableView::OnBidUp() {
  // The value changes even without a box, and CreateBidBox shows it later. Clamping keeps a step
  // at the limit from leaving the range.
  bidValue_ = Clamp(bidValue_ + kBidStep, kBidMin, kBidMax);
  if (bidBox_ == nullptr) return;
  // The digits stand at (100, 197), inside this area, so the background is restored before the new
  // value is set.
  DrawBidBox(GetBidMiddleRect());
  if (bidDigits_ != nullptr) bidDigits_->SetValue(bidValue_);
}

void CCardTableView::OnBidDown() {
  bidValue_ = Clamp(bidValue_ - kBidStep, kBidMin, kBidMax);
  if (bidBox_ == nullptr) return;
  DrawBidBox(GetBidMiddleRect());
  if (bidDigits_ != nullptr) bidDigits_->SetValue(bidValue_);
}

// Clamps first, then tests the floor and the step. A value that fails either test gets a message
// in the box and is not sent, and the buttons stay enabled for another try.
void CCardTableView::OnBidConfirm() {
  if (IsLookOn()) return;
  bidValue_ = Clamp(bidValue_, kBidMin, kBidMax);
  char text[96];
  if (bidValue_ <= kBidFloor) {
    std::snprintf(text, sizeof text, "分值要大于上次叫分%d, 请重新设定", kBidFloor);
    DrawBidValue(text);
    return;
  }
  if (bidValue_ % kBidStep != 0) {
    DrawBidValue("分值要为10的倍数, 请重新设定");
    return;
  }
  // Only an accepted bid closes the box: a refused or lost one can be set again.
  if (static_cast<uint32_t>(SendBid(0, bidValue_)) == RSP_SUCCESS) {
    CloseBidBox();
  } else {
    DrawBidValue("叫分失败, 请重新设定");
  }
}

// Pass is 1 with points 0, or 0 with the points bid. The cast yields null for a missing connection
// as well as for one of another type, and both give RSP_SEND_FAILED.
int CCardTableView::SendBid(int pass, int points) {
  CPlatformApp* app = GetPlatformApp();
  auto* connection =
      app != nullptr ? dynamic_cast<CCardGameConnection*>(app->GetConnection()) : nullptr;
  if (connection == nullptr) return static_cast<int>(RSP_SEND_FAILED);
  return static_cast<int>(connection->SendBid(pass, points));
}

// ---- The notices ----

void CCardTableView::OnBid(const void* data) {
  // The notice is read as 32-bit words at byte offsets 0, 12, 16 and 20, so the block must be at
  // least 24 bytes long.
  if (data == nullptr) return;
  const int32_t first = WordAt(data, 0);
  const int chair = WordAt(data, 12);
  const int passed = WordAt(data, 16);
  const int bid = WordAt(data, 20);
  if (bidBox_ == nullptr) OnBidPhase();
  char text[16];
  if (passed != 0) {
    PlaySound("Snd_giveup", 0, nullptr);
    std::snprintf(text, sizeof text, "-");
    // A passing chair gets an entry in chairBids_. HasChairBid looks for the entry and not at the
    // stored value.
    SetChairBid(chair, first);
  } else {
    PlaySound("Snd_auction", 0, nullptr);
    std::snprintf(text, sizeof text, "%d", bid);
    // Offers the next higher bid: after a bid of 80 and with a step of 10, the digits show 90. The
    // upper limit is not applied here but in OnBidConfirm and the arrow handlers.
    bidValue_ = bid + kBidStep < 0 ? 0 : bid + kBidStep;
    if (bidDigits_ != nullptr) bidDigits_->SetValue(bidValue_);
  }
  if (bidBox_ != nullptr) {
    const RECT cell = GetBidCellRect(0, chair);
    // Restoring the cell first lets a chair's newer bid replace its older one.
    DrawBidBox(cell);
    TextStyle saved;
    bidBox_->GetFontBlock(&saved);
    bidBox_->SetFont(12, 400, "宋体");
    bidBox_->SetTextColor(kBidTextColor);
    bidBox_->DrawText((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, text);
    bidBox_->SetFontBlock(saved);
    bidBox_->Redraw();
  }
  bool someone_left = false;
  // True as long as one chair has no entry in chairBids_. With four players and entries for 0, 1
  // and 2, chair 3 keeps the bidding going; with four entries the clock is left alone.
  for (int c = 0; c < PlayerCount(); ++c) someone_left = someone_left || HasChairBid(c) == 0;
  if (!someone_left) return;
  const int seat = ChairToSeat(chair);
  // A negative seat has no countdown entry, so 0 is passed instead of reading before the array.
  SetClock(chair, seat >= 0 ? countdowns_[seat] : 0);
  if (chair == OwnChair()) {
    FlashMainWndIfInactive();
  } else {
    CloseBidBox();
  }
}

// The notice's data is not used: the chair to act comes from the table data and the seconds from
// the game app. SetClock runs first, then the clock is hidden for a player who is the banker and
// shown for the others, including lookers-on.
void CCardTableView::OnBidEnd(const void* /*data*/) {
  CCardGameApp* app = GetGameApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  const int current = table != nullptr ? table->GetCurrentChair() : 0;
  SetClock(current, app != nullptr ? app->GetFirstThrowTime() : 0);
  if (clock_ != nullptr) {
    const bool own_banker = table != nullptr && table->GetBanker() == OwnChair() && !IsLookOn();
    if (own_banker) {
      clock_->Hide();
    } else {
      clock_->Show();
    }
  }
  RefreshActionButtons();
}

// Called once per clock tick on the own turn while bidding. Without a box it returns before
// counting, so no pass follows from it.
void CCardTableView::OnBidCountdown() {
  if (bidBox_ == nullptr) return;
  const RECT area = GetBidCountdownRect();
  DrawBidBox(area);
  if (countdowns_[0] < 0) countdowns_[0] = 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d", countdowns_[0]);
  TextStyle saved;
  bidBox_->GetFontBlock(&saved);
  bidBox_->SetFont(18, 400, "宋体");
  bidBox_->SetTextColor(kBidCountdownColor);
  bidBox_->DrawText((area.left + area.right) / 2 - 3, (area.top + area.bottom) / 2, text);
  bidBox_->SetFontBlock(saved);
  bidBox_->Redraw();
  // The value is drawn before it is lowered: starting from 2, three ticks draw 2, 1 and 0, and the
  // tick that draws 0 also passes.
  if (--countdowns_[0] < 0) {
    countdowns_[0] = 0;
    OnBidPass();
  }
}

// ---- The chairs that passed ----

int CCardTableView::HasChairBid(int chair) { return chairBids_.count(chair) != 0 ? 1 : 0; }
void CCardTableView::SetChairBid(int chair, int bid) { chairBids_[chair] = bid; }
// Until this runs, chairs that passed still count as passed in OnBid.
void CCardTableView::ClearChairBids() { chairBids_.clear(); }
