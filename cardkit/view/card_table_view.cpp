/*
 * Builds the card table's view, keeps its parts placed as the view changes size, and maps chairs
 * to seats as seen from the own chair. OnCreate makes the clock, background, boards, card sprites
 * and buttons, and the later code works on those pointers and counts. Layout starts from the
 * view's rectangle: it publishes the card and board sizes as properties first, then positions
 * things from them. Boards are stored by seat while game data speaks of chairs, so lookups pass
 * through ChairToSeat. ResetRound prepares the table for a new deal, whereas ClearTable takes
 * things off the screen.
 */
#include "cardkit/view/card_table_view.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/layout_properties.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/tooltip.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "rules/table_data.h"

namespace {

constexpr const char* kViewName = "MainGame";
// Compared with the width of the screen, not of the view; a screen 1600 wide still gets the normal
// shuffle picture.
constexpr int kLargeShuffleWidth = 1601;

// A row of the button table. The role is the index into buttons_, so the order of the rows doesn't
// matter; the message is what a click sends to the view.
struct ButtonSpec {
  CCardTableView::Button role;
  const char* image;
  int32_t message;
  const char* clickSound;  // null: the button's own
  int handCursor;
};

constexpr ButtonSpec kButtons[] = {
    {CCardTableView::kStart, "btn_StartGame", UIMSG_VIEW_START_GAME, nullptr, 1},
    {CCardTableView::kSetBottom, "btnSetBottom", UIMSG_VIEW_SET_BOTTOM, nullptr, 1},
    {CCardTableView::kExchange, "btnExchange", UIMSG_VIEW_EXCHANGE, nullptr, 1},
    {CCardTableView::kNoExchange, "btnNotExchange", UIMSG_VIEW_NO_EXCHANGE, nullptr, 1},
    {CCardTableView::kThrow, "btnThrow", UIMSG_VIEW_THROW, nullptr, 1},
    {CCardTableView::kRemind, "btnRemind", UIMSG_VIEW_REMIND, nullptr, 1},
    {CCardTableView::kViewBottom, "btn_KanDi", UIMSG_VIEW_VIEW_BOTTOM, "Snd_HitCard", 1},
    {CCardTableView::kLastTrick, "btn_LastThrow", UIMSG_VIEW_LAST_TRICK, "Snd_HitCard", 1},
    {CCardTableView::kViewScore, "btn_KanFen", UIMSG_VIEW_VIEW_SCORE, "Snd_HitCard", 1},
    {CCardTableView::kAutoPlay, "btn_AutoPlay", UIMSG_VIEW_AUTO_PLAY, nullptr, 1},
    {CCardTableView::kCheckResult, "btn_CheckResult", UIMSG_VIEW_CHECK_RESULT, nullptr, 1},
    {CCardTableView::kAskViewCards, "btn_AskCardView", UIMSG_VIEW_ASK_VIEW_CARDS, nullptr, 0},
};

// A missing object measures 0, so the layout arithmetic needs no null tests of its own.
int Width(const CEntity* e) { return e != nullptr ? static_cast<int>(e->GetWidth()) : 0; }
int Height(const CEntity* e) { return e != nullptr ? static_cast<int>(e->GetHeight()) : 0; }

}  // namespace

CCardTableView::CCardTableView() {
  for (int& c : countdowns_) c = kCountdownStart;
}

CCardTableView::~CCardTableView() = default;

// The leading :: picks the free function; without it the method would call itself without end.
CCardGameApp* CCardTableView::GetGameApp() { return ::GetGameApp(); }

// Ties the object's deletion to the view. LINK_MOVE is left out, unlike for the card sprites, so
// what is kept here gets its place from the layout code. Null is accepted because some creators
// can return it.
void CCardTableView::Keep(CEntity* object) {
  if (object != nullptr) AddChild(object, LINK_DELETE);
}

// A derived view overrides this and NewPlayerBoard to supply its own classes. They are called from
// OnCreate and not from the constructor, where the override would not be reached yet.
CCardSprite* CCardTableView::NewCardSprite() { return new CCardSprite; }

CPlayerBoard* CCardTableView::NewPlayerBoard() { return new CPlayerBoard; }

// ---- Creation ----

int CCardTableView::OnCreate() {
  // The card pictures and the boards find the view by its name as they are made.
  SetName(kViewName);
  CreateClock();
  CreateBackground();
  CreateAutoPlayCatcher();
  CPlatformApp* app = GetPlatformApp();
  // Four chairs are assumed when there is no application to ask.
  CreatePlayerBoards(app != nullptr ? app->GetChairCount() : 4);
  CreateCardSprites();
  CreateButtons();
  CTableData* data = app != nullptr ? app->GetGameData() : nullptr;
  // Has to follow the creation of boards and sprites, which it walks through. It is skipped while
  // a game is running, because it would clear counters in the chair records of that deal.
  if (data == nullptr || data->IsGameRunning() == 0) ResetRound();
  // Kept as a member for PlaceStartAndSlogan, which runs outside a full layout as well.
  smallBoardHeight_ = GetImageInfo(nullptr, "PlayerBoardSmall", 0).height;
  handCursor_ = plat::SystemCursor(plat::CursorShape::kHand);
  arrowCursor_ = plat::SystemCursor(plat::CursorShape::kArrow);
  ApplySoundSetting();
  return 0;
}

void CCardTableView::ShowIf(CEntity* object, bool show) {
  if (object == nullptr) return;
  if (show) {
    object->Show();
  } else {
    object->Hide();
  }
  object->Redraw();
}

void CCardTableView::CreateClock() {
  clock_ = new CDigitDisplay;
  AddObject(clock_);
  Keep(clock_);
  clock_->CreateFromStrip("digit_Clock", 0);
  clock_->SetZ(kClockZ);
  clock_->Hide();
}

void CCardTableView::CreateBackground() {
  background_ = CreateSprite(GetImageInfo(nullptr, "bit_BkgPattern", 0));
  Keep(background_);
  if (background_ != nullptr) {
    background_->SetZ(kBackgroundZ);
    background_->Show();
  }
  // Digit sets that other objects draw their numbers with.
  for (auto [display, strip, name] : {std::tuple{&digitPen_, "digit_Pen", "DigitPen"},
                                      std::tuple{&digitPen2_, "digit_Pen2", "DigitPen2"}}) {
    *display = new CDigitDisplay;
    AddObject(*display);
    Keep(*display);
    (*display)->CreateFromStrip(strip, 0);
    (*display)->SetName(name);
    (*display)->SetZ(kClockZ);
    (*display)->Hide();
  }
  // The signs come from images 10 and 11 of the strip; just digitPen_ gets them, so digitPen2_ has
  // no plus or minus added here.
  digitPen_->AddGlyph("+", GetImageInfo(nullptr, "digit_Pen", 10));
  digitPen_->AddGlyph("-", GetImageInfo(nullptr, "digit_Pen", 11));
  slogan_ = CreateSprite(GetImageInfo(nullptr, "slogan", 0));
  Keep(slogan_);
  if (slogan_ != nullptr) slogan_->Hide();
  const char* shuffle =
      GetScreenWidth() >= kLargeShuffleWidth ? "放大版_animation_shuffle" : "animation_shuffle";
  shuffle_ = CreateSprite(GetImageInfo(nullptr, shuffle, 0));
  Keep(shuffle_);
  if (shuffle_ != nullptr) shuffle_->Hide();
}

// Makes an entity the view's input target and has it send presses on the table back to the view as
// messages. If it can't be created, the input target stays as it was.
void CCardTableView::CreateAutoPlayCatcher() {
  catcher_ = CreateEntity();
  if (catcher_ == nullptr) return;
  Keep(catcher_);
  const int self = GetId();
  catcher_->BindEvent(OBJMSG_RIGHT_PRESS, self, UIMSG_VIEW_TABLE_RIGHT_PRESS, 0, 0);
  // A right press is bound twice, so it sends both its own message and the general press message;
  // a left press sends just the general one.
  catcher_->BindEvent(OBJMSG_RIGHT_PRESS, self, UIMSG_VIEW_TABLE_PRESS, 0, 0);
  catcher_->BindEvent(OBJMSG_PRESS, self, UIMSG_VIEW_TABLE_PRESS, 0, 0);
  SetInputTarget(catcher_);
}

void CCardTableView::CreatePlayerBoards(int chairs) {
  // Set before the loop because ChairToSeat asks PlayerCount, which falls back on this count when
  // the application gives none.
  boardCount_ = chairs < 0 ? 0 : chairs > kMaxBoards ? kMaxBoards : chairs;
  for (int chair = 0; chair < boardCount_; ++chair) {
    const int seat = ChairToSeat(chair);
    // Chairs without a seat are passed over, and a seat that already has a board keeps it, so a
    // second call doesn't replace boards.
    if (seat < 0 || boards_[seat] != nullptr) continue;
    CPlayerBoard* board = NewPlayerBoard();
    AddObject(board);
    Keep(board);
    boards_[seat] = board;
    board->CreateBoard(seat);
  }
}

void CCardTableView::CreateCardSprites() {
  const auto make = [this](CCardSprite** out, int count, int limit) {
    // Clamped to the size of the array, since the wanted count comes from an overridable hook. The
    // returned count is what later loops trust: the entries below it have been filled.
    count = count < 0 ? 0 : count > limit ? limit : count;
    for (int i = 0; i < count; ++i) {
      out[i] = NewCardSprite();
      AddObject(out[i]);
      AddChild(out[i], LINK_DELETE | LINK_MOVE);  // they go with the view
      out[i]->Hide();
    }
    return count;
  };
  cardCount_ = make(cards_, GetCardSpriteCount(), kMaxCardSprites);
  auxCount_ = make(aux_, GetAuxSpriteCount(), kMaxAuxSprites);
}

void CCardTableView::CreateButtons() {
  for (const ButtonSpec& b : kButtons) {
    CImageButton* button =
        CreateButton(b.image, b.message, nullptr, b.handCursor, 0, ENT_ALPHA_HITTEST);
    // Replaces the press sound that CreateButton has just set, so it must come after that call.
    if (button != nullptr && b.clickSound != nullptr) {
      button->SetStateSound(CImageButton::kSoundPress, b.clickSound);
    }
    buttons_[b.role] = button;
  }
}

// Makes a hidden button whose click sends the message to this view. It is left at no particular
// place; RecalcLayout or PlaceStartAndSlogan positions the table's own buttons. A null tip means
// no tooltip.
CImageButton* CCardTableView::CreateButton(const char* image, int32_t message, const char* tip,
                                           int hand_cursor, uint32_t flags,
                                           uint32_t picture_flags) {
  auto* button = new CImageButton;
  AddObject(button);
  Keep(button);
  const ObjectMessage click = MakeObjectMessage(GetId(), message);
  button->Create(GetImageInfo(nullptr, image, 0), &click, flags, picture_flags);
  button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
  button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
  button->SetZ(kButtonZ);
  button->SetHandCursor(hand_cursor);
  if (tip != nullptr) AttachTooltip(button, tip);
  button->Hide();
  return button;
}

void CCardTableView::AttachTooltip(CImageButton* button, const char* text) {
  if (button == nullptr) return;
  auto* tooltip = new CToolTip;
  AddObject(tooltip);
  Keep(tooltip);
  tooltip->AttachTo(button, text, kToolTipWidth);
}

void CCardTableView::ApplySoundSetting() {
  CPlatformApp* app = GetPlatformApp();
  // The flag is inverted: 1 stands for sound off. Without an application it is 0.
  SetSoundFlag(app != nullptr && app->IsSoundOff() != 0 ? 1 : 0);
}

// ---- Layout ----

RECT CCardTableView::ViewRect() const {
  RECT r;
  GetRect(&r);
  return r;
}

void CCardTableView::SetRect(const RECT& rect) {
  // Done before the base class takes the rectangle, so whatever runs from there already reads the
  // flag for the new width. A width equal to kLargeLayoutWidth isn't large yet, the same limit as
  // in PublishLayoutProperties.
  if (CCardGameApp* app = GetGameApp()) {
    app->SetLargeLayout(rect.right - rect.left > kLargeLayoutWidth ? 1 : 0);
  }
  CGameView::SetRect(rect);
}

// Chooses the card backs by the view's width and publishes their sizes. Width 1000 gives 71x96 for
// the hand and 50x68 for small cards, 1001 gives 82x110 with the same small card, and above
// kLargeLayoutWidth they are 98x132 and 71x96.
void CCardTableView::PublishLayoutProperties(int width, int /*height*/) {
  SetIntValue(PROP_COLOR_GREEN_TEXT, 0x408000);
  SetIntValue(PROP_COLOR_BLUE_TEXT, 0xF67130);
  SetIntValue(PROP_COLOR_GREY_TEXT, 0x404040);
  SetIntValue(PROP_SMALL_BOARD_HEIGHT, GetImageInfo(nullptr, "PlayerBoardSmall", 0).height);
  const char* hand = "牌背面82x110";
  const char* small = "牌背面50x68";
  if (width <= 1000) {
    hand = "牌背面71x96";
  } else if (width > kLargeLayoutWidth) {
    hand = "牌背面98x132";
    small = "牌背面71x96";
  }
  // The published numbers are measured from the loaded pictures, not taken from their names, so a
  // skin with other sizes changes the layout too.
  const ImageInfo large = GetImageInfo(nullptr, hand, 0);
  const ImageInfo little = GetImageInfo(nullptr, small, 0);
  SetIntValue(PROP_CARD_WIDTH, large.width);
  SetIntValue(PROP_CARD_HEIGHT, large.height);
  SetIntValue(PROP_SMALL_CARD_WIDTH, little.width);
  SetIntValue(PROP_SMALL_CARD_HEIGHT, little.height);
}

void CCardTableView::RecalcLayout() {
  const RECT r = ViewRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  const auto place = [&](CEntity* e, int x, int y) {
    if (e != nullptr) e->SetPosition(r.left + x, r.top + y);
  };
  // Must come first: the card and board heights read further down are the ones published here for
  // the current width.
  PublishLayoutProperties(w, h);
  place(background_, w / 2, h / 2);
  for (int i = 0; i < cardCount_; ++i) {
    cards_[i]->UpdateSizeClass();
    cards_[i]->RedrawCard();
  }
  for (int i = 0; i < auxCount_; ++i) {
    aux_[i]->UpdateSizeClass();
    aux_[i]->RedrawCard();
  }
  for (int chair = 0; chair < boardCount_; ++chair) {
    if (CPlayerBoard* board = GetChairBoard(chair)) board->PlaceBoard();
    LayoutHand(chair);
  }
  PlaceStartAndSlogan();
  place(shuffle_, w / 2, h / 2);
  const int cardHeight = GetIntValue(PROP_CARD_HEIGHT);
  const int boardHeight = GetIntValue(PROP_SMALL_BOARD_HEIGHT);
  if (CImageButton* b = buttons_[kSetBottom]) {
    // The button's lower edge stays 30 above the hand and the small board. With a view 700 high,
    // cards 110, board 60 and a button 40 high, the centre is 700 - 20 - 110 - 60 - 30 = 480.
    // playY below follows the same sum.
    place(b, w / 2, h - Height(b) / 2 - cardHeight - boardHeight - 30);
    if (b->IsShown()) OnBottomHint();
  }
  const int playY = h - cardHeight - boardHeight - 30 - Height(buttons_[kThrow]) / 2;
  place(buttons_[kRemind], w / 2 - 41, playY);
  place(buttons_[kThrow], w / 2 + 41, playY);
  // The clock stands at the board of the chair whose turn it is. With no game data, or a current
  // chair that has no board, it stays where it was.
  if (CPlatformApp* app = GetPlatformApp(); app != nullptr && app->GetGameData() != nullptr) {
    if (CPlayerBoard* board = GetChairBoard(app->GetGameData()->GetCurrentChair())) {
      const BoardPoint p = board->GetSeatPos(0);
      if (clock_ != nullptr) clock_->SetPosition(p.x, p.y);
    }
  }
  // The view-bottom button's size serves as the measure for the right-hand column too, which is
  // stacked upwards. With h 700 and bh 30 the centres lie at 683, 653 and 623.
  const int bw = Width(buttons_[kViewBottom]), bh = Height(buttons_[kViewBottom]);
  place(buttons_[kViewBottom], bw / 2, h - 17);
  place(buttons_[kCheckResult], 107, h - 18);
  place(buttons_[kAskViewCards], 35, h - 20);
  place(buttons_[kAutoPlay], w - bw / 2, h - 17);
  place(buttons_[kViewScore], w - bw / 2, h - 17 - bh);
  place(buttons_[kLastTrick], w - bw / 2, h - 17 - 2 * bh);
  place(ResultBox(), w / 2, h / 2);
  for (CImageButton* b : buttons_) {
    if (b != nullptr) b->Redraw();
  }
  // The casts give the list a single element type, which a braced list in a range-for needs.
  for (CEntity* e : {static_cast<CEntity*>(background_), static_cast<CEntity*>(slogan_),
                     static_cast<CEntity*>(shuffle_), static_cast<CEntity*>(clock_)}) {
    if (e != nullptr) e->Redraw();
  }
}

// With the portrait shown at seat 0, the button and slogan move 125 to the right and are measured
// from the bottom. Otherwise they are centred at fractions of the height: 600 and 700 in a view
// 800 high. The show methods call this again because the portrait may have changed since the last
// layout.
void CCardTableView::PlaceStartAndSlogan() {
  const RECT r = ViewRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  const auto place = [&](CEntity* e, int x, int y) {
    if (e != nullptr) e->SetPosition(r.left + x, r.top + y);
  };
  if (boards_[0] != nullptr && boards_[0]->IsPortraitShown() != 0) {
    place(buttons_[kStart], w / 2 + 125, h - smallBoardHeight_ - 135);
    place(slogan_, w / 2 + 125, h - smallBoardHeight_ - 67);
  } else {
    place(buttons_[kStart], w / 2, 3 * h / 4);
    place(slogan_, w / 2, 7 * h / 8);
  }
}

void CCardTableView::OnEnterTable() {
  // The replay board joins the view with the replay player.
  if (boards_[0] != nullptr) boards_[0]->ShowPlayer(OwnChair());
}

// ---- Chairs and seats ----

int CCardTableView::PlayerCount() {
  CPlatformApp* app = GetPlatformApp();
  // The game's chairs: the table's player count only counts the seats filled so far, so a
  // seat would move while the table fills.
  int n = app != nullptr ? app->GetChairCount() : 0;
  if (n <= 0) n = app != nullptr ? app->GetPlayerCount() : 0;
  // Without either, the chairs the boards were made for.
  if (n <= 0) n = boardCount_;
  // The cap keeps seat numbers inside boards_. The result can still be 0, which is why the callers
  // check the count before they take a remainder.
  return n > kMaxBoards ? kMaxBoards : n;
}

int CCardTableView::OwnChair() {
  CPlatformApp* app = GetPlatformApp();
  const int chair = app != nullptr ? app->GetChairNO() : 0;
  // An own chair outside the table counts as chair 0, so the seat mapping has a valid origin
  // whenever there are chairs.
  return chair >= 0 && chair < PlayerCount() ? chair : 0;
}

bool CCardTableView::IsLookOn() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr && app->IsLookOn() != 0;
}

int CCardTableView::ChairToSeat(int chair) {
  const int n = PlayerCount();
  if (chair < 0 || chair >= n) return -1;
  // Rotates the table so that the own chair is seat 0. With four chairs and own chair 3, chair 1
  // gives (1 - 3 + 4) % 4 = 2. Adding n keeps the left side from going negative.
  return (chair - OwnChair() + n) % n;
}

int CCardTableView::SeatToChair(int seat) {
  const int n = PlayerCount();
  if (seat < 0 || seat >= n) return -1;
  // The inverse of ChairToSeat: with own chair 3 of four, seat 2 gives (3 + 2) % 4 = 1.
  return (OwnChair() + seat) % n;
}

int CCardTableView::NextChair(int chair) {
  const int n = PlayerCount();
  // The second remainder brings negative input into range, so -1 gives 0 and with four chairs -3
  // gives 2. An out-of-range chair is wrapped here, not refused as in ChairToSeat.
  return n > 0 ? ((chair + 1) % n + n) % n : -1;
}

int CCardTableView::PrevChair(int chair) {
  const int n = PlayerCount();
  return n > 0 ? ((n + chair - 1) % n + n) % n : -1;
}

int CCardTableView::NextChairSeat(int seat) {
  const int chair = SeatToChair(seat);
  return chair < 0 ? -1 : ChairToSeat(NextChair(chair));
}

int CCardTableView::PrevChairSeat(int seat) {
  const int chair = SeatToChair(seat);
  return chair < 0 ? -1 : ChairToSeat(PrevChair(chair));
}

int CCardTableView::ChairToBoardIndex(int chair, int /*a*/, int /*b*/) {
  return ChairToSeat(chair);
}

// The -1 that ChairToSeat returns for an unknown chair ends as null here, so callers need a single
// null test.
CPlayerBoard* CCardTableView::GetBoard(int seat) const {
  return seat >= 0 && seat < boardCount_ ? boards_[seat] : nullptr;
}

CPlayerBoard* CCardTableView::GetChairBoard(int chair) { return GetBoard(ChairToSeat(chair)); }

// ---- Round and table ----

void CCardTableView::ResetRound() {
  if (CPlatformApp* app = GetPlatformApp()) {
    const int n = app->GetPlayerCount();
    if (n > 0) boardCount_ = n > kMaxBoards ? kMaxBoards : n;
  }
  dragStart_ = -1;
  dealStep_ = selectedCount_ = hintState_ = 0;
  autoPlayStopTime_ = 0;
  for (auto& record : hintRecords_) std::fill(std::begin(record), std::end(record), uint8_t{0});
  for (int i = 0; i < cardCount_; ++i) {
    cards_[i]->SetCollected();
    cards_[i]->index = i;
    cards_[i]->RedrawCard();
  }
  for (CPlayerBoard* board : boards_) {
    if (board != nullptr) board->ShowRestDigits(0);
  }
  for (int chair = 0; chair < boardCount_; ++chair) {
    // The record is treated as an array of int32_t, so a non-null one must hold at least four.
    // Chairs without a record are skipped.
    if (auto* record = static_cast<int32_t*>(GetChairRecord(chair))) record[3] = 0;
  }
  StopClock();
}

// Empties the screen without starting a round: the selection, drag and hint state stay until
// ResetRound clears them.
void CCardTableView::ClearTable() {
  for (int i = 0; i < cardCount_; ++i) {
    cards_[i]->state = CARD_STATE_HIDDEN;
    cards_[i]->RedrawCard();
  }
  for (CPlayerBoard* board : boards_) {
    if (board == nullptr) continue;
    board->HideStateAnimation();
    board->ShowRestDigits(0);
  }
  for (CEntity* e :
       {ResultBox(), static_cast<CEntity*>(infoPanel_), static_cast<CEntity*>(matchInfoBox_)}) {
    if (e != nullptr) e->Hide();
  }
  HidePlayButtons();
  ShowTableButtons(0);
  if (CGameFrame* frame = GetGameFrame()) frame->HideMatchWaiting();
  HideSystemBoard();
}

void CCardTableView::ShowSlogan() {
  if (slogan_ == nullptr) return;
  // Placed at each showing, since its position depends on whether the portrait at seat 0 is
  // visible now.
  PlaceStartAndSlogan();
  slogan_->Show();
  slogan_->Redraw();
}

void CCardTableView::ShowStartButton() {
  if (CImageButton* start = buttons_[kStart]) {
    PlaceStartAndSlogan();
    start->Show();
    start->Redraw();
  }
  // The slogan and the idle timer don't depend on the button: they start even when it is missing.
  ShowSlogan();
  StartIdleTimer();
}
