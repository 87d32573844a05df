/*
 * Draws one card for whatever state it is in. RedrawCard first undoes the alpha, colour key and
 * flag of the previous drawing, then picks picture, z and position by state, asking the layout
 * functions through the position getters. A card on the move is driven from outside, and the
 * move-done message clears the moving flag and redraws it at rest. The own hand has a drawing path
 * of its own because only it shows highlight and mark.
 */
#include "game/sprite/vemo_card_sprite.h"

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_messages.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/object_message.h"
#include "game/app/vemo_app.h"
#include "rules/vemo/vemo_rules.h"

namespace {

constexpr const char* kMarkImage = "牌_标记";
constexpr uint32_t kHighlightKey = 0x50FF0000;

// The rules object the table's pictures ask about cards.
CVemoRules& PictureRules() {
  // Built on the first call and shared by all card sprites.
  static CVemoRules rules;
  return rules;
}

double SeatAngle(int seat) {
  // The side chairs' cards lie on their long side; seats 0 and 2 stay upright.
  if (seat == 1) return 270;
  return seat == 3 ? 90 : 0;
}

int Chairs() {
  CVemoApp* app = GetVemoApp();
  return app != nullptr ? app->GetChairCount() : kVemoChairs;
}

}  // namespace

int CVemoCardSprite::OnCreate() {
  CCardSprite::OnCreate();
  // Asked for once: a skin without it leaves the mark empty and logs that once.
  mark_ = CreateSprite(GetImageInfo(nullptr, kMarkImage, 0));
  if (mark_ != nullptr) mark_->Hide();
  return 0;
}

int CVemoCardSprite::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_CARD_MOVE_DONE) {
    if (msg.p1 != 0) {
      lifted = 0;
      marked = static_cast<int>(msg.p2);
    }
    // Must be cleared before the redraw: while it is set, RedrawCard leaves another seat's hand
    // card untouched and the own card keeps its old z.
    moving = 0;
    RedrawCard();
    return 1;
  }
  return CCardSprite::OnMessage(msg);
}

int CVemoCardSprite::GetFaceIndex(int id) const {
  CVemoApp* app = GetVemoApp();
  return app != nullptr ? app->CardToFaceIndex(id) : VemoCardFaceIndex(id);
}

void CVemoCardSprite::Reset() {
  CCardSprite::Reset();
  mayGive = 1;
}

void CVemoCardSprite::PlaceMark(bool show, CardPoint target, int picture_width) {
  // Without the mark picture the card works as usual, only unmarked.
  if (mark_ == nullptr) return;
  if (show) {
    // The target is the card's centre, so this puts the mark 9 right of the picture's left edge
    // and 8 above its bottom edge.
    mark_->SetPosition(target.x - picture_width / 2 + 9, target.y + largeHeight / 2 - 8);
    // Hand cards are 10 apart in z, which leaves room for the mark: card 3 is at 1030, its mark at
    // 1031 and card 4 at 1040, covering both.
    mark_->SetZ(10 * index + 1001);
    mark_->Show();
  } else {
    mark_->Hide();
  }
  mark_->Redraw();
}

void CVemoCardSprite::RedrawOwnHandCard(bool face) {
  CImageSprite* picture = GetPicture();
  if (face) {
    ShowImage(LargeFaceName(sizeClass), GetFaceIndex(card));
    spareFlag3 = PictureRules().IsJoker(card);
    // Pressed wins over hovered when both are set.
    if (pressed != 0 || hovered != 0) {
      SetAlpha(pressed != 0 ? 0.7 : 0.9);
      picture->SetColorKey(kHighlightKey);
    }
  } else {
    ShowImage(LargeBackName(sizeClass), 0);
  }
  // The size comes before the position, since the hand position is worked out from the picture's
  // height.
  picture->SetSize(largeWidth, largeHeight);
  const CardPoint target = GetHandPos();
  Place(target, moving == 0);
  if (moving == 0) SetZ(1000 + 10 * index);
  PlaceMark(face && marked != 0, target, static_cast<int>(picture->GetWidth()));
}

void CVemoCardSprite::RedrawCard() {
  CImageSprite* picture = GetPicture();
  if (picture == nullptr) return;
  // A face-up card without a valid id, such as -1, is drawn as a back in the deck, hand and played
  // states.
  const bool face = faceUp != 0 && card >= 0 && card < kCards;
  // A moving card of another seat keeps its picture, turned as it was, until it lands.
  const bool keep = state == CARD_STATE_HAND && seat != 0 && moving != 0;
  SetAlpha(1.0);
  if (!keep) picture->SetAngle(0);
  picture->SetColorKey(kColorKey);
  spareFlag3 = 0;
  const int chairs = Chairs();
  // The mark belongs to a face-up card of the own hand only; every other picture drops it.
  if (state != CARD_STATE_HAND || seat != 0) PlaceMark(false, {}, 0);
  if (state == CARD_STATE_DECK) {
    if (face) {
      ShowImage(SmallFaceName(sizeClass), GetFaceIndex(card));
    } else {
      ShowImage(SmallBackName(sizeClass), 0);
    }
    Place(GetDeckPos(), true);
    // Index 0 is on top, matching VemoDeckPos, which places the low indices highest in the pile.
    SetZ(-index);
  } else if (state == CARD_STATE_HAND && seat == 0) {
    RedrawOwnHandCard(face);
  } else if (state == CARD_STATE_HAND) {
    if (!keep) {
      picture->SetAngle(SeatAngle(seat));
      if (face) {
        ShowImage(SmallFaceName(sizeClass), GetFaceIndex(card));
      } else {
        ShowImage(SmallBackName(sizeClass), 0);
      }
      picture->SetSize(smallWidth, smallHeight);
      Place(GetHandPos(), true);
      // The reverse of the own hand: here a lower index covers the higher ones.
      SetZ(1000 - 10 * index);
    }
  } else if (state == CARD_STATE_PLAYED) {
    if (face) {
      ShowImage(PlayedFaceName(sizeClass), GetFaceIndex(card));
    } else {
      ShowImage(VemoPlayedBackName(sizeClass), 0);
    }
    picture->SetAlpha(1.0);
    // Each seat has a block of 27 z values, so an index below 27 stays within it. With four chairs
    // seat 0 starts at 3108 and seat 3 at 3027.
    SetZ((chairs - seat) * 27 + index + 3000);
    // With shown at zero these two states fall through to the last branch and the card is hidden.
    // Their z base of 2000 keeps them below the tricks being played.
    Place(GetPlayedPos(), moving == 0);
  } else if ((state == CARD_STATE_LAST_TRICK || state == CARD_STATE_SCORE_SHOWN) && shown != 0) {
    ShowImage(PlayedFaceName(sizeClass), GetFaceIndex(card));
    picture->SetColorKey(kPointKey);
    SetAlpha(0.7);
    SetZ((chairs - seat) * 27 + index + 2000);
    Place(state == CARD_STATE_LAST_TRICK ? GetRaisedPlayedPos() : ApplyRaisedPlayedPos(),
          moving == 0);
  } else if (state == CARD_STATE_BOTTOM) {
    if (faceUp != 0) {
      ShowImage(VemoBottomFaceName(sizeClass), GetFaceIndex(card));
      // An open bottom lies above the played tricks, while its backs, from 500 down, stay under
      // them.
      SetZ(4000 - index);
      if (PictureRules().CardFunctions().Score(card, 0) > 0) {
        picture->SetColorKey(kPointKey);
        SetAlpha(0.7);
      }
    } else {
      ShowImage(VemoBottomBackName(sizeClass), 0);
      SetZ(500 - index);
    }
    Place(GetCentreRowPos(), true);
  } else {
    // Reached by any state without a branch above; the redraw is still needed so that the hidden
    // card disappears.
    Hide();
    CUIObject::Redraw();
    return;
  }
  Show();
  CUIObject::Redraw();
}

VemoHandCard CVemoCardSprite::HandCard() const {
  VemoHandCard c;
  // The row's size comes from rowCount, so it must be current before a position is asked for.
  c.seat = seat, c.index = index, c.count = rowCount;
  c.height = PictureHeight();
  c.lifted = lifted != 0, c.raised = raised != 0, c.faceUp = faceUp != 0;
  return c;
}

CardPoint CVemoCardSprite::GetDeckPos() { return VemoDeckPos(Table(), index); }

CardPoint CVemoCardSprite::GetHandPos() { return VemoHandPos(Table(), HandCard()); }

CardPoint CVemoCardSprite::GetOwnHandPos() { return VemoOwnHandPos(Table(), HandCard()); }

CardPoint CVemoCardSprite::GetTransferPos(int to_seat) {
  return VemoTransferPos(Table(), to_seat, index, rowCount, PictureHeight());
}

CardPoint CVemoCardSprite::GetPlayedPos() { return VemoPlayedPos(Table(), seat, index, rowCount); }

CardPoint CVemoCardSprite::GetCentreRowPos() {
  return VemoCentreRowPos(Table(), index, rowCount, faceUp != 0, raised != 0);
}

int CVemoCardSprite::GetPlayedSpacing() const { return VemoPlayedSpacing(sizeClass, faceUp != 0); }
