/*
 * Draws one card from its public fields. RedrawCard is the centre: it reads state, seat and flags,
 * sets image, size, angle and z, and takes the position from virtual getters, which pass a fresh
 * Table description to the layout functions. Changing a field shows nothing until RedrawCard runs.
 * The picture sizes and the class change only through UpdateSizeClass, so that has to be called
 * when the view's width changes, before the redraw.
 */
#include "cardkit/sprite/card_sprite.h"

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_messages.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/object_message.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"

namespace {

// The angle of a card in another seat's hand.
double SeatAngle(int seat, int chairs) {
  if (seat == 1) return 270;
  // Seat 2 is the right-hand seat with three chairs and turns like seat 3; with four chairs it is
  // the top and stays upright.
  if (seat == 3 || (seat == 2 && chairs == 3)) return 90;
  return 0;
}

}  // namespace

int CCardSprite::OnCreate() {
  const ImageInfo small = GetImageInfo(nullptr, "牌背面50x68", 0);
  const ImageInfo large = GetImageInfo(nullptr, "牌背面71x96", 0);
  smallWidth = small.width, smallHeight = small.height;
  largeWidth = large.width, largeHeight = large.height;
  picture_ = CreateSprite(large);
  // Creation still reports 0 without a picture, so the code that uses picture_ later has to check
  // it for null.
  if (picture_ == nullptr) return 0;
  // Linked moves are relative: the picture starts where the object is.
  picture_->SetPosition(GetX(), GetY());
  picture_->SetZ(GetZ());
  SetBody(picture_, LINK_STANDARD);
  // The events are bound only here, so the view must exist before the card is created or its
  // pointer events go nowhere.
  if (CEntity* view = FindObjectByName("MainGame")) {
    const auto self = reinterpret_cast<intptr_t>(this);
    static constexpr int32_t kBindings[][2] = {
        {OBJMSG_PRESS, UIMSG_VIEW_CARD_PRESS},
        {OBJMSG_RELEASE, UIMSG_VIEW_CARD_RELEASE},
        {OBJMSG_RIGHT_PRESS, UIMSG_VIEW_CARD_RIGHT_PRESS},
        {OBJMSG_DRAG, UIMSG_VIEW_CARD_DRAG},
        {OBJMSG_POINTER_ENTER, UIMSG_VIEW_CARD_ENTER},
        {OBJMSG_POINTER_LEAVE, UIMSG_VIEW_CARD_LEAVE},
    };
    for (const auto& b : kBindings) picture_->BindEvent(b[0], view->GetId(), b[1], self, 0);
  }
  return 0;
}

int CCardSprite::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_CARD_MOVE_DONE) {
    // Must be cleared before the redraw, because a played card is put in place only when moving is
    // 0.
    moving = 0;
    RedrawCard();
    return 1;
  }
  return CUIObject::OnMessage(msg);
}

// Ids run on through the decks: 60 is frame 6, the seventh card of the second deck.
int CCardSprite::GetFaceIndex(int id) const { return id % 54; }

void CCardSprite::UpdateSizeClass() {
  int left = 0, top = 0, right = 0, bottom = 0;
  GetMainGameRect(&left, &top, &right, &bottom);
  sizeClass = CardSizeClass(right - left);
  const ImageInfo large = GetImageInfo(nullptr, LargeBackName(sizeClass), 0);
  const ImageInfo small = GetImageInfo(nullptr, SmallBackName(sizeClass), 0);
  largeWidth = large.width, largeHeight = large.height;
  smallWidth = small.width, smallHeight = small.height;
  // This shows the large back whatever the card's state, so a RedrawCard must follow to bring back
  // the right image.
  if (picture_ != nullptr) picture_->SetImage(large, 1);
}

bool CCardSprite::ShowImage(const char* name, int frame) {
  if (picture_ == nullptr) return false;
  picture_->SetImage(GetImageInfo(nullptr, name, frame), 1);
  // Setting the key on each change of image also removes a highlight left from an earlier draw.
  picture_->SetColorKey(kColorKey);
  return true;
}

void CCardSprite::Place(CardPoint p, bool apply) {
  // The target is stored even when the position is not applied, so it is known while a move is
  // running.
  targetX = p.x, targetY = p.y;
  if (apply) SetPosition(p.x, p.y);
}

void CCardSprite::RedrawCard() {
  if (picture_ == nullptr) return;
  // Undoes the fading and the turn of an earlier state before the branches set their own.
  SetAlpha(1.0);
  picture_->SetAngle(0);
  // In a hand, an unknown card such as -1 shows its back even when face up.
  const bool face = faceUp != 0 && card >= 0 && card < kMaxCards;
  if (state == CARD_STATE_DECK) {
    ShowImage("牌背面50x68", 0);
    Place(GetDeckPos(), true);
    SetZ(-index);
  } else if (state == CARD_STATE_HAND && seat == 0) {
    if (face) {
      ShowImage(LargeFaceName(sizeClass), GetFaceIndex(card));
      if (pressed != 0 || hovered != 0) {
        SetAlpha(pressed != 0 ? 0.7 : 0.9);
        // Has to follow ShowImage, which sets the plain key again.
        picture_->SetColorKey(kHighlightKey);
      }
    } else {
      ShowImage(LargeBackName(sizeClass), 0);
    }
    // The size comes before GetHandPos, which reads the picture's current height to work out the
    // distance from the table's edge.
    picture_->SetSize(largeWidth, largeHeight);
    Place(GetHandPos(), true);
    SetZ(1000 + 10 * index);
  } else if (state == CARD_STATE_HAND) {
    picture_->SetAngle(SeatAngle(seat, Table().chairs));
    if (face) {
      ShowImage(SmallFaceName(sizeClass), GetFaceIndex(card));
    } else {
      ShowImage(SmallBackName(sizeClass), 0);
    }
    picture_->SetSize(smallWidth, smallHeight);
    Place(GetHandPos(), true);
    // Here z falls along the row, while in the own hand it rises: index 3 gives 970 here and 1030
    // there.
    SetZ(1000 - 10 * index);
  } else if (state == CARD_STATE_PLAYED) {
    ShowImage(PlayedFaceName(sizeClass), GetFaceIndex(card));
    picture_->SetAlpha(1.0);
    // Each seat gets its own range of 324 values, one for each possible index. Seat 0 starts at
    // 6240 and seat 3 at 5268, both above the highest value of the own hand, 4230.
    SetZ(index - 324 * seat + 6240);
    Place(GetPlayedPos(), moving == 0);
  } else {
    Hide();
    CUIObject::Redraw();
    return;
  }
  Show();
  CUIObject::Redraw();
}

// Leaves the sizes, the target point and the picture alone and does not redraw; the card looks the
// same until the next RedrawCard.
void CCardSprite::Reset() {
  state = CARD_STATE_DECK;
  chair = seat = index = spareIndex = card = spare = -1;
  rowCount = 0;
  spareFlag = moving = raised = spareFlag2 = spareFlag3 = pressed = faceUp = hovered = 0;
  selectionTime = 0;
}

void CCardSprite::SetCollected() {
  Reset();
  // Set after Reset, which puts the state back to the deck.
  state = CARD_STATE_COLLECTED;
  shown = 0;
}

CardTable CCardSprite::Table() {
  CardTable t;
  int right = 0, bottom = 0;
  GetMainGameRect(&t.left, &t.top, &right, &bottom);
  // The rectangle is read at each call, so positions follow a moved window at the next redraw.
  t.width = right - t.left;
  t.height = bottom - t.top;
  t.largeWidth = largeWidth, t.largeHeight = largeHeight;
  t.smallWidth = smallWidth, t.smallHeight = smallHeight;
  t.sizeClass = sizeClass;
  CPlatformApp* app = GetPlatformApp();
  t.chairs = app != nullptr ? app->GetChairCount() : 4;
  t.boardWidth = GetImageInfo(nullptr, "PlayerBoardSmall", 0).width;
  return t;
}

int CCardSprite::PictureHeight() const {
  return picture_ != nullptr ? static_cast<int>(picture_->GetHeight()) : 0;
}

CardPoint CCardSprite::GetDeckPos() { return DeckPos(Table(), index); }

CardPoint CCardSprite::GetHandCentrePos() {
  return HandCentrePos(Table(), seat, PictureHeight(), raised != 0);
}

CardPoint CCardSprite::GetHandPos() {
  return HandPos(Table(), seat, index, rowCount, PictureHeight(), raised != 0, faceUp != 0);
}

// From the virtual played point, so that a game's own rows rise too.
CardPoint CCardSprite::GetRaisedPlayedPos() {
  CardPoint p = GetPlayedPos();
  p.y -= PlayedRaise(sizeClass);
  return p;
}

CardPoint CCardSprite::ApplyRaisedPlayedPos() { return GetRaisedPlayedPos(); }

CardPoint CCardSprite::GetPlayedPos() { return PlayedPos(Table(), seat, index, rowCount); }

CardPoint CCardSprite::GetCentreRowPos() { return CentreRowPos(Table(), index, rowCount); }

int CCardSprite::GetHandSpacing() const { return HandSpacing(sizeClass); }

int CCardSprite::GetPlayedSpacing() const { return PlayedSpacing(sizeClass); }

int CCardSprite::GetCardHeight() const { return largeHeight; }

void CCardSprite::Select() {
  raised = 1;
  // Cleared before the redraw so that the pressed look goes away as the card rises.
  pressed = 0;
  RedrawCard();
}

void CCardSprite::SelectAndMark() {
  raised = 1;
  pressed = 0;
  selectionTime = static_cast<int>(GetTime());
  RedrawCard();
}

void CCardSprite::Deselect() {
  raised = 0;
  pressed = 0;
  RedrawCard();
}
