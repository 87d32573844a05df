// CCardSprite: one card on the table, in the deck piles, a hand or a played trick, or hidden.
// The view writes the public fields and calls RedrawCard; the sprite picks its picture, angle,
// size, position and depth from them (card_layout.h) and forwards the pointer events on its
// picture to "MainGame" (card_messages.h). States 0 (deck), 1 (hand) and 2 (played) are drawn;
// every other state hides the card.
#pragma once

#include <cstdint>

#include "cardkit/sprite/card_layout.h"
#include "engine/core/ui/ui_object.h"

class CImageSprite;

class CCardSprite : public CUIObject {
 public:
  static constexpr int kMaxCards = 324;  // six decks
  static constexpr uint32_t kColorKey = 0xFF00FF;
  static constexpr uint32_t kHighlightKey = 0x50FF0000;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // The frame of the card in the face strips: the id modulo 54.
  virtual int GetFaceIndex(int card) const;
  // The class of the table's width; the sizes of its backs; the large back shown.
  virtual void UpdateSizeClass();
  // The card's picture, depth and place from the fields (the entity's Redraw only reports).
  virtual void RedrawCard();
  virtual void SetCollected();
  virtual void Reset();
  virtual CardPoint GetDeckPos();
  virtual CardPoint GetHandCentrePos();
  virtual CardPoint GetHandPos();
  virtual CardPoint GetRaisedPlayedPos();
  virtual CardPoint ApplyRaisedPlayedPos();
  virtual CardPoint GetPlayedPos();
  virtual CardPoint GetCentreRowPos();
  virtual int GetHandSpacing() const;
  virtual int GetPlayedSpacing() const;
  virtual int GetCardHeight() const;
  virtual void Select();
  virtual void SelectAndMark();
  virtual void Deselect();

  CImageSprite* GetPicture() const { return picture_; }

  int sizeClass = 0;
  int largeWidth = 0, largeHeight = 0;
  int smallWidth = 0, smallHeight = 0;
  int index = -1;
  int spareIndex = -1;  // the view's
  int rowCount = 0;
  int targetX = -10000, targetY = -10000;  // the last point RedrawCard computed
  int card = -1;
  int state = 0;
  int chair = -1;
  int seat = -1;
  int spare = -1;
  int spareFlag = 0;  // a game's dimmed flag
  int moving = 0;     // a move animation runs: RedrawCard leaves the position
  int raised = 1;
  int spareFlag2 = 0;
  int spareFlag3 = 0;  // a game's joker flag
  int pressed = 0;
  int faceUp = 0;
  int hovered = 0;
  int shown = 0;          // a game's last-trick and point-card flag; Reset keeps it
  int selectionTime = 0;  // engine ms of the last SelectAndMark

 protected:
  // The table as the layout functions take it: the "MainGame" rectangle, this sprite's sizes
  // and class, the application's chair count and the small board's width.
  virtual CardTable Table();
  // The picture shows frame `frame` of the named image at its own size, keyed 0xFF00FF.
  bool ShowImage(const char* name, int frame);
  void Place(CardPoint p, bool apply);
  int PictureHeight() const;

 private:
  CImageSprite* picture_ = nullptr;
};
