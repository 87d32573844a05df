// The game's table view: its creation (felt, pictures, sprites, buttons, relay), the sprite
// and board kinds it makes, and its addresses into the table data.
#include "game/view/vemo_table_view.h"

#include <cstring>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "frame/app/platform_app.h"
#include "game/app/vemo_app.h"
#include "game/board/vemo_player_board.h"
#include "game/skin_names.h"
#include "game/sprite/vemo_card_sprite.h"
#include "game/view/vemo_view_messages.h"

namespace {

constexpr const char* kViewName = "MainGame";
// Roles index the button arrays from 0, so -1 can mark a row that has no role of that kind.
constexpr int kKitRoleNone = -1;
constexpr int kGameRoleNone = -1;

// One row describes one button for both CreateButtons, which makes it and files the pointer under
// its role, and FindActionButton, which finds that pointer again by the image name.
struct ButtonRow {
  const char* image;
  int32_t message;
  const char* tip;         // null: no tooltip
  const char* clickSound;  // null: the kit's button sound
  int kitRole;             // the kit's role it fills, or kKitRoleNone
  int gameRole;            // the game's role, or kGameRoleNone
  int handCursor;
};

// Each row fills exactly one of the two roles. The call and counter-call buttons send the same
// message, as do the two pass buttons, so a handler cannot tell from the message type which
// picture was pressed.
constexpr ButtonRow kButtonRows[] = {
    {kSkinBtnPayTribute, UIMSG_GAME_PAY_TRIBUTE, nullptr, nullptr, kKitRoleNone,
     CVemoTableView::kPayTribute, 1},
    {kSkinBtnReturnTribute, UIMSG_GAME_RETURN_TRIBUTE, nullptr, nullptr, kKitRoleNone,
     CVemoTableView::kReturnTribute, 1},
    {kSkinBtnReturnCards, UIMSG_GAME_RETURN_CARDS, nullptr, nullptr, kKitRoleNone,
     CVemoTableView::kReturnCards, 1},
    {kSkinBtnCallTrump, UIMSG_GAME_CALL_TRUMP, nullptr, nullptr, kKitRoleNone,
     CVemoTableView::kCallTrump, 1},
    {kSkinBtnPassCall, UIMSG_GAME_PASS_CALL, nullptr, nullptr, kKitRoleNone,
     CVemoTableView::kPassCall, 1},
    {kSkinBtnCounterCall, UIMSG_GAME_CALL_TRUMP, nullptr, nullptr, kKitRoleNone,
     CVemoTableView::kCounterCall, 1},
    {kSkinBtnPassCounterCall, UIMSG_GAME_PASS_CALL, nullptr, nullptr, kKitRoleNone,
     CVemoTableView::kPassCounterCall, 1},
    {kSkinBtnStart, UIMSG_VIEW_START_GAME, nullptr, nullptr, CCardTableView::kStart, kGameRoleNone,
     1},
    {kSkinBtnSetBottom, UIMSG_VIEW_SET_BOTTOM, nullptr, nullptr, CCardTableView::kSetBottom,
     kGameRoleNone, 1},
    {kSkinBtnThrow, UIMSG_VIEW_THROW, nullptr, nullptr, CCardTableView::kThrow, kGameRoleNone, 1},
    {kSkinBtnRemind, UIMSG_VIEW_REMIND, nullptr, nullptr, CCardTableView::kRemind, kGameRoleNone,
     1},
    {kSkinBtnViewBottom, UIMSG_VIEW_VIEW_BOTTOM, nullptr, kSkinCardClickSound,
     CCardTableView::kViewBottom, kGameRoleNone, 1},
    {kSkinBtnLastTrick, UIMSG_VIEW_LAST_TRICK, nullptr, kSkinCardClickSound,
     CCardTableView::kLastTrick, kGameRoleNone, 1},
    {kSkinBtnViewScore, UIMSG_VIEW_VIEW_SCORE, nullptr, kSkinCardClickSound,
     CCardTableView::kViewScore, kGameRoleNone, 1},
    {kSkinBtnTriples, UIMSG_GAME_PICK_TRIPLES, "三张", nullptr, kKitRoleNone,
     CVemoTableView::kPickTriples, 1},
    {kSkinBtnTractors, UIMSG_GAME_PICK_TRACTORS, "拖拉机", nullptr, kKitRoleNone,
     CVemoTableView::kPickTractors, 1},
    {kSkinBtn510K, UIMSG_GAME_PICK_510K, "510K", nullptr, kKitRoleNone, CVemoTableView::kPick510K,
     1},
    {kSkinBtnAutoPlay, UIMSG_VIEW_AUTO_PLAY, nullptr, nullptr, CCardTableView::kAutoPlay,
     kGameRoleNone, 1},
    {kSkinBtnCheckResult, UIMSG_VIEW_CHECK_RESULT, nullptr, nullptr, CCardTableView::kCheckResult,
     kGameRoleNone, 1},
    {kSkinBtnAskCardView, UIMSG_VIEW_ASK_VIEW_CARDS, nullptr, nullptr,
     CCardTableView::kAskViewCards, kGameRoleNone, 0},
};

}  // namespace

CVemoTableView::CVemoTableView() { SetName(kViewName); }

CVemoTableView::~CVemoTableView() = default;

// MakeCardSprite gets its sprites through this hook, so the shown cards and the extra card are of
// the game's own kind too. The new sprite is not yet registered; MakeCardSprite does that.
CCardSprite* CVemoTableView::NewCardSprite() { return new CVemoCardSprite; }

CPlayerBoard* CVemoTableView::NewPlayerBoard() { return new CVemoPlayerBoard; }

// ---- Creation ----

int CVemoTableView::OnCreate() {
  // The card pictures and the boards find the view by its name as they are made.
  SetName(kViewName);
  felt_ = CreateSprite(GetImageInfo(nullptr, kSkinTableFelt, 0));
  Keep(felt_);
  if (felt_ != nullptr) {
    // One below the background's z, so the felt stays behind whatever is drawn there.
    felt_->SetZ(kFeltZ);
    felt_->Show();
  }
  CreateClock();
  CreateBackground();
  CreateAutoPlayCatcher();
  CreatePlayerBoards(kBoards);
  CreateCardSprites();
  CreateButtons();
  CreateReplayBoard();
  CPlatformApp* app = GetPlatformApp();
  CTableData* data = app != nullptr ? app->GetGameData() : nullptr;
  // A view made while a game is running skips the reset, which would clear the rest counts and
  // trick state of that game. It comes after the boards and card sprites are made because it works
  // on them.
  if (data == nullptr || data->IsGameRunning() == 0) ResetRound();
  smallBoardWidth_ = GetImageInfo(nullptr, "PlayerBoardSmall", 0).width;
  smallBoardHeight_ = GetImageInfo(nullptr, "PlayerBoardSmall", 0).height;
  handCursor_ = plat::SystemCursor(plat::CursorShape::kHand);
  arrowCursor_ = plat::SystemCursor(plat::CursorShape::kArrow);
  ApplySoundSetting();
  relay_ = new CMessageRelay;
  AddObject(relay_);
  Keep(relay_);
  return 0;
}

void CVemoTableView::CreateBackground() {
  // The kit's own background objects come first; the rest of this method adds the game's objects,
  // and those made here start hidden.
  CCardTableView::CreateBackground();
  pointDigits_ = new CDigitDisplay;
  AddObject(pointDigits_);
  Keep(pointDigits_);
  pointDigits_->CreateFromStrip(kSkinPointDigits, CGlyphText::kAnchorRight);
  pointDigits_->SetZ(kClockZ);
  pointDigits_->Hide();
  CreateSetPanel();
  // Makes a picture that waits out of sight at the given z. It answers null when the sprite cannot
  // be made, so the members filled from it may be null.
  const auto hidden_sprite = [this](const char* image, double z) {
    CImageSprite* sprite = CreateSprite(GetImageInfo(nullptr, image, 0));
    Keep(sprite);
    if (sprite != nullptr) {
      sprite->SetZ(z);
      sprite->Hide();
    }
    return sprite;
  };
  bottomLost_ = hidden_sprite(kSkinBottomLost, kBottomResultZ);
  bottomDouble_ = hidden_sprite(kSkinBottomDouble, kBottomResultZ);
  const ImageInfo gain = GetImageInfo(nullptr, kSkinBottomGain, 0);
  for (int i = 0; i < 2; ++i) {
    // A picture without a size still gives a canvas of at least 1 x 1.
    bottomGain_[i] = CreateCanvas(gain.width > 0 ? gain.width : 1,
                                  gain.height > 0 ? gain.height : 1, CCardSprite::kColorKey);
    // The digit display hangs on this canvas, so without the canvas both entries of this index
    // stay null and the loop goes on with the other one.
    if (bottomGain_[i] == nullptr) continue;
    Keep(bottomGain_[i]);
    bottomGain_[i]->SetColorKey(CCardSprite::kColorKey);
    bottomGain_[i]->SetZ(kBottomResultZ);
    bottomGain_[i]->Hide();
    bottomGainDigits_[i] = new CDigitDisplay;
    AddObject(bottomGainDigits_[i]);
    // Linked to its canvas rather than kept by the view like pointDigits_, so the number belongs
    // to the picture it is shown on.
    bottomGain_[i]->AddChild(bottomGainDigits_[i], LINK_STANDARD);
    bottomGainDigits_[i]->CreateFromStrip(kSkinGreenDigits, 0);
    bottomGainDigits_[i]->SetZ(kBottomResultZ);
    bottomGainDigits_[i]->Hide();
  }
  CreateWaitTip();
  noCallPicture_ = hidden_sprite(kSkinNoCallLarge, kTipZ);
}

// Gives a hidden sprite that is already registered and linked to the view, so callers must not
// delete it. State and card are left for the caller to set, as CreateCardSprites does.
CCardSprite* CVemoTableView::MakeCardSprite() {
  CCardSprite* sprite = NewCardSprite();
  AddObject(sprite);
  AddChild(sprite, LINK_DELETE | LINK_MOVE);  // they go with the view
  sprite->Hide();
  return sprite;
}

void CVemoTableView::CreateCardSprites() {
  // The hand cards and the first helper set, the point cards, as the kit makes them.
  CCardTableView::CreateCardSprites();
  // Runs after the kit's call because that call makes the sprites in aux_. Card -1 stands for no
  // card, and the state marks this set as point cards, apart from the played state of the second
  // set.
  for (int i = 0; i < auxCount_; ++i) {
    aux_[i]->state = CARD_STATE_SCORE_SHOWN;
    aux_[i]->card = -1;
    aux_[i]->shown = 0;
  }
  // The second set, the shown cards.
  for (CCardSprite*& sprite : shownCards_) {
    // The loop variable is a reference, so this stores the new sprite in shownCards_ itself.
    sprite = MakeCardSprite();
    sprite->state = CARD_STATE_PLAYED;
    sprite->card = -1;
    sprite->shown = 0;
  }
  // The extra card stays out of play until a phase uses it.
  extraCard_ = MakeCardSprite();
  extraCard_->SetCollected();
}

void CVemoTableView::CreateButtons() {
  for (const ButtonRow& row : kButtonRows) {
    // The result may be null and is still stored under its role below, so users of buttons_ and
    // gameButtons_ have to expect null.
    CImageButton* button =
        CreateButton(row.image, row.message, row.tip, row.handCursor, 0, ENT_ALPHA_HITTEST);
    if (button != nullptr && row.clickSound != nullptr) {
      // Replaces the press sound only; rows with a null clickSound keep the one CreateButton gave
      // them.
      button->SetStateSound(CImageButton::kSoundPress, row.clickSound);
    }
    if (row.kitRole != kKitRoleNone) buttons_[row.kitRole] = button;
    if (row.gameRole != kGameRoleNone) gameButtons_[row.gameRole] = button;
  }
}

CImageButton* CVemoTableView::FindActionButton(const char* skin) {
  // strcmp must not be given a null name, so this test has to come before the loop.
  if (skin == nullptr) return nullptr;
  for (const ButtonRow& row : kButtonRows) {
    // Names are compared by content, so a caller may pass any string with the same text. For the
    // start button's image the row leads to kitRole kStart and the answer is buttons_[kStart].
    if (std::strcmp(row.image, skin) != 0) continue;
    if (row.kitRole != kKitRoleNone) return buttons_[row.kitRole];
    if (row.gameRole != kGameRoleNone) return gameButtons_[row.gameRole];
  }
  return nullptr;
}

// ---- The table data ----

CVemoTableData* CVemoTableView::GetTableData() {
  CPlatformApp* app = GetPlatformApp();
  // The cast also gives null when the application holds table data of another type, so callers
  // have a single null test for no application, no data and a different game.
  return app != nullptr ? dynamic_cast<CVemoTableData*>(app->GetGameData()) : nullptr;
}

void* CVemoTableView::GetDealState() {
  CVemoTableData* data = GetTableData();
  // The address points into the live table state, so what is written through it changes the table
  // itself. It should be fetched anew rather than kept, since the data belongs to the application.
  return data != nullptr ? &data->GetTableState().deal : nullptr;
}

void* CVemoTableView::GetChairRecord(int chair) {
  CVemoTableData* data = GetTableData();
  // The range test comes before the index: chair -1 or kVemoChairs answers null instead of an
  // address outside the array.
  if (data == nullptr || chair < 0 || chair >= kVemoChairs) return nullptr;
  return &data->GetTableState().chairs[chair];
}

// Takes the way through GetVemoApp and the table data's own accessor, and gives a typed record
// where GetChairRecord gives an untyped address. The same chairs are refused, so a null answer
// means either no application or a chair out of range.
ChairState* CVemoTableView::GetChairRecordOf(int chair) {
  CVemoApp* app = GetVemoApp();
  if (app == nullptr || chair < 0 || chair >= kVemoChairs) return nullptr;
  return &app->TableData().GetChairRecord(chair);
}

int* CVemoTableView::GetBottomCards() {
  CVemoTableData* data = GetTableData();
  // Answers the first element of the bottom array in the table's head; the length is not passed
  // along, so callers take it from GetBottomCardCount.
  return data != nullptr ? data->GetTableState().head.bottom : nullptr;
}

// ---- The dispatcher's entries that later phases fill ----

void CVemoTableView::OnTableState() { CCardTableView::OnTableState(); }
void CVemoTableView::ShowCardsReturned(const void*, size_t) {}
void CVemoTableView::ShowTribute(const void*, size_t) {}
void CVemoTableView::ShowReturnTribute(const void*, size_t) {}
void CVemoTableView::OnPlayStart() {}
void CVemoTableView::OnLotteryResult(const void*, size_t) {}
void CVemoTableView::OnLotteryState(const void*, size_t) {}
void CVemoTableView::OnLotteryWinners(const void*, size_t) {}
