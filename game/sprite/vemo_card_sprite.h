// CVemoCardSprite: one of this game's 108 cards on the table. Over the kit's sprite it draws
// two decks at four chairs, the last trick (state 3), the shown point cards (7) and the bottom
// (9), and keeps three flags of its own: lifted while a card from the bottom or a transfer
// arrives, marked for a card that came from the bottom (the separate "牌_标记" sprite), and
// may give for the tribute and its return. The view moves it with UIMSG_CARD_MOVE_DONE as the
// move's end: p1 non-zero drops the lift and sets marked to p2.
#pragma once

#include <cstdint>

#include "cardkit/sprite/card_sprite.h"
#include "game/sprite/vemo_card_layout.h"

class CVemoCardSprite : public CCardSprite {
 public:
  static constexpr int kCards = 108;
  static constexpr uint32_t kPointKey = 0x5AB95A;  // last trick, shown and bottom point cards

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // The application's face frame: suit x 13 + value - 1, the jokers 52 and 53.
  int GetFaceIndex(int card) const override;
  void RedrawCard() override;
  // The kit's reset and may give set; lifted and marked stay.
  void Reset() override;
  CardPoint GetDeckPos() override;
  CardPoint GetHandPos() override;
  CardPoint GetPlayedPos() override;
  CardPoint GetCentreRowPos() override;
  int GetPlayedSpacing() const override;
  // The hand position without lift or raise: where a move into the hand ends.
  virtual CardPoint GetOwnHandPos();
  // Card i of n handed to the seat.
  CardPoint GetTransferPos(int seat);

  CImageSprite* GetMark() const { return mark_; }

  int lifted = 0;
  int marked = 0;
  int mayGive = 1;

 private:
  void RedrawOwnHandCard(bool face);
  // The mark beside a face-up own card at the target point, or hidden.
  void PlaceMark(bool show, CardPoint target, int picture_width);
  VemoHandCard HandCard() const;

  CImageSprite* mark_ = nullptr;
};
