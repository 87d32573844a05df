// The trump boxes (the call-trump box with the call option, else the set-trump box), the
// fixed trump's notice and the banker's and team's marks.
#include <cstdio>
#include <cstring>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/net/card_game_connection.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/object_message.h"
#include "engine/core/entity/render_state.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "rules/card_model.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"

namespace {

constexpr const char* kCallBoxImage = "游戏叫主框";
constexpr const char* kSetBoxImage = "游戏定主框";
constexpr uint32_t kBoxKey = 0xFF00FF;
constexpr uint32_t kCountdownColor = 0x55FA96;
constexpr int kTrumpSeatCountdown = 40;
constexpr uint32_t kPhaseDelayMs = 500;

// The table below is indexed by suit, so diamonds are entry 0 and spades entry 3.
struct TrumpButtonSpec {
  const char* image;
  int32_t message;
};
// By suit 0 .. 3, and the order they stand in the box (spades first).
constexpr TrumpButtonSpec kCallButtons[] = {
    {"叫主方块", UIMSG_VIEW_CALL_DIAMONDS},
    {"叫主草花", UIMSG_VIEW_CALL_CLUBS},
    {"叫主红桃", UIMSG_VIEW_CALL_HEARTS},
    {"叫主黑桃", UIMSG_VIEW_CALL_SPADES},
};
// These run the other way from the call buttons: spades come first, so suit s is at index 3 - s.
// Indexes 4 to 6 are the two jokers and the automatic choice.
constexpr const char* kSetButtons[] = {"定主黑桃", "定主红桃", "定主草花", "定主方块",
                                       "定主小王", "定主大王", "定主自动"};
// The messages follow the button order without gaps: index 0 sends 80000147 and index 6 sends
// 80000153. Reordering the buttons would change what they send.
constexpr int32_t kFirstSetMessage = 80000147;

bool CallTrumpOption() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr && (app->GetRuleOptions() & RULE_OPT_CALL_TRUMP) != 0;
}

// Copies the bytes, so the offset needs no alignment. The caller must pass data at least offset +
// 4 bytes long.
int32_t WordAt(const void* data, int offset) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const char*>(data) + offset, sizeof v);
  return v;
}

void Release(CImageButton* const* buttons, int count) {
  for (int i = 0; i < count; ++i) {
    // Only pressed buttons are reset, so one that AutoChooseTrump has disabled stays disabled.
    if (buttons[i] != nullptr && buttons[i]->GetFrame() == CImageButton::kFramePressed) {
      buttons[i]->ShowNormal();
    }
  }
}

// A box hidden leaves the screen only once it is redrawn.
void HideBox(CCanvas* box) {
  if (box == nullptr) return;
  box->Hide();
  box->Redraw();
}

}  // namespace

// ---- Areas ----

RECT CCardTableView::GetSetTrumpButtonRect(int index) {
  // Areas run from right to left, 70 wide and touching: index 0 covers x 226 to 296, index 1 156
  // to 226 and index 3 16 to 86.
  return {226 - 70 * index, 53, 296 - 70 * index, 68};
}
// A 40 by 34 area whose centre, (210, 161), is where the seconds are drawn.
RECT CCardTableView::GetTrumpCountdownRect() { return {190, 144, 230, 178}; }

// ---- The boxes ----

void CCardTableView::CreateTrumpBox() {
  // The call option decides which of the two boxes is built. A box is made once with its buttons
  // and kept; later calls only repaint its background and, for the call box, reset the countdowns.
  const bool call = CallTrumpOption();
  // A reference to the member, so the canvas created below is stored in the view and found again
  // on the next call.
  CCanvas*& box = call ? callTrumpBox_ : setTrumpBox_;
  const ImageInfo image = GetImageInfo(nullptr, call ? kCallBoxImage : kSetBoxImage, 0);
  if (box == nullptr) {
    box = CreateCanvas(image.width, image.height, kBoxKey);
    if (box == nullptr) return;
    Keep(box);
    box->SetColorKey(kBoxKey);
    box->SetZ(kTrumpBoxZ);
    box->Hide();
    box->EnableDrag(1);
    box->BindEvent(OBJMSG_DRAG, GetId(),
                   call ? UIMSG_VIEW_DRAG_CALL_TRUMP_BOX : UIMSG_VIEW_DRAG_SET_TRUMP_BOX, 0, 0);
    // Children are placed from the box's top-left corner at the origin, by their centres.
    const double w = image.width, h = image.height;
    // For a 400 by 100 image the centre goes to (200, 50). With the top-left corner at the origin,
    // box coordinates and view coordinates agree while the children are placed.
    box->SetPosition(w / 2, h / 2);
    // Makes a button, places it and links it to the box. It returns null when creation fails, so
    // the button arrays may hold null and their users test for it.
    const auto add = [&](const char* name, int32_t message, double x, double y) {
      CImageButton* button = CreateButton(name, message, nullptr, 1, 0, ENT_ALPHA_HITTEST);
      if (button == nullptr) return button;
      button->SetZ(kTrumpBoxZ);
      button->SetPosition(x, y);
      box->AddChild(button, LINK_STANDARD);
      button->Show();
      return button;
    };
    if (call) {
      for (int i = 0; i < 4; ++i) {  // spades, hearts, clubs, diamonds from the left
        // Position i runs from the left while the array is indexed by suit: i = 0 is spades,
        // stored at 3. The handlers rely on that index.
        const int suit = 3 - i;
        callTrumpButtons_[suit] =
            add(kCallButtons[suit].image, kCallButtons[suit].message, w * (i + 1) / 4, h / 2);
      }
      // Centred on the box's lower edge, so half of the button hangs below it.
      callTrumpConfirm_ = add("叫主确定", UIMSG_VIEW_CALL_CONFIRM, w / 2, h);
    } else {
      // The first button's width spaces the whole row, so the six images need equal widths. With b
      // = 70 the centres are at 35, 105, 175 and so on.
      const double b = GetImageInfo(nullptr, kSetButtons[0], 0).width;
      for (int i = 0; i < 6; ++i) {
        setTrumpButtons_[i] = add(kSetButtons[i], kFirstSetMessage + i, b / 2 + i * b, h / 2);
      }
      const double own = GetImageInfo(nullptr, kSetButtons[6], 0).width;
      // Stands outside the box, its left edge on the box's right edge.
      setTrumpButtons_[6] = add(kSetButtons[6], kFirstSetMessage + 6, w + own / 2, h / 2);
      const ImageInfo hint = GetImageInfo(nullptr, "定主提示", 0);
      setTrumpHint_ = CreateSprite(hint);
      if (setTrumpHint_ != nullptr) {
        Keep(setTrumpHint_);
        setTrumpHint_->SetZ(kTrumpBoxZ);
        // Half its height above the origin, so the hint's lower edge rests on the top of the box.
        setTrumpHint_->SetPosition(w / 2, -hint.height / 2.0);
        box->AddChild(setTrumpHint_, LINK_STANDARD);
        setTrumpHint_->Show();
      }
    }
  }
  // Painting the background again on every call wipes what was drawn on the box before, such as an
  // old countdown.
  box->Clear();
  box->DrawImage(image, 0, 0, -1, -1, 0, 1.0);
  box->Redraw();
  if (call) {
    // Each opening of the call box gives all countdowns their full 40 again.
    for (int& seconds : countdowns_) seconds = kTrumpSeatCountdown;
  }
}

// Makes or repaints the box, then moves it from wherever creation or dragging left it. In an 800
// by 600 view at the origin the call box is centred at (400, 300) and the set box at (400, 450).
void CCardTableView::OnTrumpPhase() {
  CreateTrumpBox();
  const bool call = CallTrumpOption();
  CCanvas* box = call ? callTrumpBox_ : setTrumpBox_;
  if (box == nullptr) return;
  const RECT view = ViewRect();
  const double y = view.top + (view.bottom - view.top) * (call ? 0.5 : 0.75);
  box->SetPosition((view.left + view.right) / 2.0, y);
  box->Show();
  box->Redraw();
}

// Restores one area of the box: clears it, then copies back the matching part of the background
// image. The countdown uses it to remove the previous number.
void CCardTableView::DrawCallTrumpBox(const RECT& area) {
  if (callTrumpBox_ == nullptr) return;
  ImageInfo part = GetImageInfo(nullptr, kCallBoxImage, 0);
  // The area is cut to the image. For {190, 144, 230, 178} on an image 400 by 160, the part is 40
  // wide and 160 - 144 = 16 high.
  const int left = area.left > 0 ? area.left : 0, top = area.top > 0 ? area.top : 0;
  const int right = area.right < part.width ? area.right : part.width;
  const int bottom = area.bottom < part.height ? area.bottom : part.height;
  callTrumpBox_->FillRect(area.left, area.top, area.right, area.bottom);
  // An area wholly outside the image is cleared but gets no background.
  if (right <= left || bottom <= top || part.record == nullptr) return;
  // The part must begin at the same offset inside the source image as on the canvas, or the
  // background would show a seam.
  part.source_x += left, part.source_y += top;
  part.width = right - left, part.height = bottom - top;
  callTrumpBox_->DrawImage(part, left, top, part.width, part.height, 0, 1.0);
  callTrumpBox_->Redraw();
}

void CCardTableView::UpdateTrumpBoxCountdown() {
  if (callTrumpBox_ == nullptr) return;
  const RECT area = GetTrumpCountdownRect();
  // The background has to be restored first, or the new number would be drawn over the old one.
  DrawCallTrumpBox(area);
  char text[16];
  std::snprintf(text, sizeof text, "%d", trumpCountdown_);
  TextStyle saved;
  // The font belongs to the canvas, so it is saved here and put back after the number, for
  // whatever is drawn on it next.
  callTrumpBox_->GetFontBlock(&saved);
  callTrumpBox_->SetFont(14, 600, "宋体");
  callTrumpBox_->SetTextColor(kCountdownColor);
  callTrumpBox_->DrawText((area.left + area.right) / 2, (area.top + area.bottom) / 2, text);
  callTrumpBox_->SetFontBlock(saved);
  callTrumpBox_->Redraw();
  if (trumpCountdown_ < 0) trumpCountdown_ = 0;
}

// ---- Choosing and calling ----

void CCardTableView::SelectCallTrumpSuit(int suit) {
  // A suit outside 0 to 3 changes nothing, not even the current selection.
  if (suit < 0 || suit > 3) return;
  DeselectAll();
  ReleaseCallTrumpButtons();
  // Only remembers the choice and previews the hand sorted with that trump. Nothing is sent until
  // OnCallTrumpConfirm reads this value.
  callTrumpSuit_ = suit;
  SortHandAsTrump(MakeTrumpCard(suit));
  SelectCardsOfKind(suit);
}

void CCardTableView::OnCallTrumpSpades() {
  SelectCallTrumpSuit(3);
  // The press must follow the selection, because SelectCallTrumpSuit releases all four buttons.
  // This way a single suit looks pressed; the other three handlers keep the same order.
  if (callTrumpButtons_[3] != nullptr) callTrumpButtons_[3]->ShowPressed();
}
void CCardTableView::OnCallTrumpHearts() {
  SelectCallTrumpSuit(2);
  if (callTrumpButtons_[2] != nullptr) callTrumpButtons_[2]->ShowPressed();
}
void CCardTableView::OnCallTrumpClubs() {
  SelectCallTrumpSuit(1);
  if (callTrumpButtons_[1] != nullptr) callTrumpButtons_[1]->ShowPressed();
}
void CCardTableView::OnCallTrumpDiamonds() {
  SelectCallTrumpSuit(0);
  if (callTrumpButtons_[0] != nullptr) callTrumpButtons_[0]->ShowPressed();
}

void CCardTableView::ReleaseCallTrumpButtons() { Release(callTrumpButtons_, 4); }

void CCardTableView::OnCallTrumpConfirm() {
  if (IsLookOn()) return;
  // Confirming without having chosen a suit calls spades, and the default is remembered as the
  // choice.
  if (callTrumpSuit_ == -1) callTrumpSuit_ = 3;
  SendTrumpCard(MakeTrumpCard(callTrumpSuit_), 1, -1);
}

// Returns 0 without sending when there is no game, the game is aborted, the user is looking on or
// the card is not a level card. Otherwise the result is the connection's, or RSP_SEND_FAILED
// without one.
int CCardTableView::SendTrumpCard(int card, int count, int second) {
  CCardGameApp* app = GetGameApp();
  if (app == nullptr || app->IsGameAborted() != 0 || IsLookOn() || IsLevelCard(card) == 0) {
    return 0;
  }
  auto* connection = dynamic_cast<CCardGameConnection*>(app->GetConnection());
  if (connection == nullptr) return static_cast<int>(RSP_SEND_FAILED);
  const int options = app->GetRuleOptions();
  TrumpCardRecord record{};
  record.card = card;
  // A second card, when given, decides the suit, while the value always comes from the first. With
  // second at -1 both come from the same card.
  record.suit = g_CardFunctions.Suit(second >= 0 ? second : card, options);
  record.value = g_CardFunctions.Value(card, options);
  record.count = count;
  record.secondCard = second;
  std::string text;
  return static_cast<int>(connection->SendTrumpCard(text, record));
}

void CCardTableView::SelectSetTrumpSuit(int suit) {
  if (IsLookOn()) return;
  ReleaseSetTrumpButtons();
  DeselectAll();
  // Unlike the call version, the range test comes after the release and deselection, so a suit
  // outside 0 to 3 clears the current choice.
  if (suit < 0 || suit > 3) return;
  SortHandAsTrump(MakeTrumpCard(suit));
  SelectCardsOfKind(suit);
}

void CCardTableView::OnSetTrumpSpades() {
  SelectSetTrumpSuit(3);
  // Pressed only after SelectSetTrumpSuit, which first releases the four suit buttons.
  if (setTrumpSuitSlots_[3] != nullptr) setTrumpSuitSlots_[3]->ShowPressed();
}
void CCardTableView::OnSetTrumpHearts() {
  SelectSetTrumpSuit(2);
  if (setTrumpSuitSlots_[2] != nullptr) setTrumpSuitSlots_[2]->ShowPressed();
}
void CCardTableView::OnSetTrumpClubs() {
  SelectSetTrumpSuit(1);
  if (setTrumpSuitSlots_[1] != nullptr) setTrumpSuitSlots_[1]->ShowPressed();
}
void CCardTableView::OnSetTrumpDiamonds() {
  SelectSetTrumpSuit(0);
  if (setTrumpSuitSlots_[0] != nullptr) setTrumpSuitSlots_[0]->ShowPressed();
}

void CCardTableView::ReleaseSetTrumpButtons() { Release(setTrumpSuitSlots_, 4); }

// Despite its name it chooses nothing: it enables a suit's button when IsLevelCardEx accepts that
// suit's trump card and disables it otherwise. The result is 0 in every case.
int CCardTableView::AutoChooseTrump() {
  if (IsLookOn() || CallTrumpOption()) return 0;
  for (int suit = 3; suit >= 0; --suit) {
    // Suit 3 is at index 0 and suit 0 at index 3. The buttons at 4 to 6 are left as they are.
    CImageButton* button = setTrumpButtons_[3 - suit];  // spades stand first
    if (button == nullptr) continue;
    const bool on = IsLevelCardEx(MakeTrumpCard(suit)) != 0;
    button->EnableInput(on ? 1 : 0);
    button->SetFrame(on ? CImageButton::kFrameNormal : CImageButton::kFrameDisabled);
  }
  return 0;
}

// Counts copies by suit and value, not by card number, so equal cards from different decks count
// together. Face-down and empty sprites are left out.
int CCardTableView::CountVisibleSameCards(int seat, int card) {
  CPlatformApp* app = GetPlatformApp();
  const int options = app != nullptr ? app->GetRuleOptions() : 0;
  const int suit = g_CardFunctions.Suit(card, options);
  const int value = g_CardFunctions.Value(card, options);
  int n = 0;
  for (int i = 0; i < cardCount_; ++i) {
    const CCardSprite* s = cards_[i];
    if (s->seat == seat && s->faceUp != 0 && s->card >= 0 &&
        g_CardFunctions.Suit(s->card, options) == suit &&
        g_CardFunctions.Value(s->card, options) == value) {
      ++n;
    }
  }
  return n;
}

// Opens no box itself: for the banker, while the bottom is being buried, it refreshes the action
// buttons and runs the bottom hint. In any other situation it does nothing.
void CCardTableView::ShowTrumpBox() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  if (table == nullptr || IsLookOn() || (table->GetStatus() & TABLE_STATUS_BURY_BOTTOM) == 0 ||
      table->GetBanker() != OwnChair()) {
    return;
  }
  RefreshActionButtons();
  OnBottomHint();
}

// ---- The fixed trump ----

void CCardTableView::TakeBottomCards(const int* cards, int count) {
  if (cards == nullptr || count <= 0) return;
  int sorted[64];
  // The count is cut to the size of the local buffer before the copy.
  count = count > 64 ? 64 : count;
  std::memcpy(sorted, cards, sizeof(int) * static_cast<size_t>(count));
  SortCards(sorted, count);
  // Every bottom sprite is emptied first. With 8 sprites and 6 cards, the last two would otherwise
  // keep their old cards.
  for (int i = 0; i < cardCount_; ++i) {
    if (cards_[i]->state == CARD_STATE_BOTTOM) cards_[i]->card = -1;
  }
  int next = 0;
  for (int i = 0; i < cardCount_ && next < count; ++i) {
    CCardSprite* s = cards_[i];
    if (s->state != CARD_STATE_BOTTOM) continue;
    s->card = sorted[next];
    s->index = next;
    s->rowCount = count;
    // Bottom cards belong to no player, so chair and seat are both cleared.
    s->chair = -1, s->seat = -1;
    s->RedrawCard();
    ++next;
  }
}

// The data must hold three words: banker, caller and trump card. The view drops its preview
// selection, shows the result and sorts the hand by the trump actually fixed.
void CCardTableView::OnTrumpFixed(const void* data) {
  if (data == nullptr) return;
  const int banker = WordAt(data, 0);
  const int caller = WordAt(data, 4);
  const int card = WordAt(data, 8);
  DeselectAll();
  ShowTeamMarks();
  DrawInfoPanel();
  SortHandAsTrump(card);
  CCardGameApp* app = GetGameApp();
  if (app != nullptr) {
    // A caller of -1 means that no player called, and the notice then names the system.
    const std::string name = caller == -1 ? std::string("系统") : app->GetSeatName(caller);
    const std::string notice = " <z=vr系统通知> 叫主：<c=255>" + name + "<>\r\n";
    app->AddChatNotice(notice.c_str());
  }
  // Only the banker's own view puts the bottom cards into its sprites.
  if (banker == OwnChair()) TakeBottomCards(GetBottomCards(), GetBottomCardCount());
  if (clock_ != nullptr) clock_->Show();
  SetClock(banker, app != nullptr ? app->GetBottomWait() : 0);
  ShowWaitTip();
  // The phase event is read now and sent 500 ms later, so a phase change in between does not alter
  // the message.
  const ObjectMessage phase = MakeObjectMessage(GetId(), GetPhaseEvent());
  StartDelay(kPhaseDelayMs, &phase);
}

// ---- Marks ----

void CCardTableView::ShowBankerMarks() {
  HideBox(bidBox_);
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  int banker = table != nullptr ? table->GetBanker() : -1;
  // An offline game marks the player's own chair whatever the table data says.
  if (app != nullptr && app->GetRunMode() == RUN_MODE_OFFLINE) banker = OwnChair();
  for (int chair = 0; chair < PlayerCount(); ++chair) {
    // Every board is set to 1 or 0, so a mark from an earlier banker goes away. A banker of -1
    // clears them all.
    if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowBanker(chair == banker ? 1 : 0);
  }
}

void CCardTableView::ShowTeamMarks() {
  if (IsLookOn()) return;
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  int banker = table != nullptr ? table->GetBanker() : -1;
  // With the call option no marks are changed here; the call box is put away only when the player
  // is the banker.
  if (CallTrumpOption()) {
    if (banker == OwnChair()) {
      ReleaseCallTrumpButtons();
      HideBox(callTrumpBox_);
    }
    return;
  }
  HideBox(setTrumpBox_);
  if (app != nullptr && app->GetRunMode() == RUN_MODE_OFFLINE) banker = OwnChair();
  const int n = PlayerCount();
  // Also keeps the remainder below from dividing by zero.
  if (banker < 0 || n <= 0) return;
  if (CPlayerBoard* board = GetChairBoard(banker)) board->ShowBanker(1);
  // The banker's partner sits two chairs on: with four players and banker 3, (3 + 2) % 4 = 1. The
  // remaining boards are not touched.
  if (CPlayerBoard* board = GetChairBoard((banker + 2) % n)) board->ShowBanker(0);
}
