// CVemoScoreBar: the side panel's "ScoreBar". It collects the point cards the non-banker side
// catches, one row of six slots per suit (spades on top), draws the shown ones over the bar's
// background in the face size of the table's width, and shows their total in the bottom-right
// corner behind the 闲 label, the digits rolling up to it.
#pragma once

#include "cardkit/panel/card_sub_system.h"

class CCanvas;
class CDigitDisplay;

struct ScoreCardSlot {
  int card = -1;
  int occupied = 0;
  int shown = 0;
  int x = 0;  // from the bar's top-left corner
  int y = 0;
};

class CVemoScoreBar : public CScoreBar {
 public:
  static constexpr int kRows = 4;
  static constexpr int kColumns = 6;
  static constexpr int kSlots = kRows * kColumns;
  static constexpr int kMaxShownTotal = 999;
  static constexpr uint32_t kPointsBoxColour = 0x145A2D;
  static constexpr uint32_t kColourKey = 0xFF00FF;
  enum Digits { kGreen, kYellow, kRed, kDigitCount };

  // Named "ScoreBar"; the canvas with the background, and the three hidden digit displays.
  int OnCreate() override;
  // Background, slots, cards, points.
  void Refresh() override;

  // Slots in this order.
  // The canvas at the bar's size less 2 rows, "scorebar_bk" tiled and "scorebar_pattern"
  // centred, placed on the bar's centre.
  virtual void DrawBackground();
  virtual void LayoutCardSlots();
  // Every slot emptied, the cards stored and all of them shown; then redrawn.
  virtual void SetCards(const int* cards, int count);
  virtual void DrawCards();
  // The first free slot of the card's suit row, its corner in *x, *y; -1 when the row is
  // full or the card is no suit card.
  virtual int FindFreeSlot(int card, int* x, int* y);
  // Stores the card, not shown yet; 0 when its row is full.
  virtual int AddCard(int card, int* x, int* y);
  // The first stored slot of the card becomes shown; then redrawn.
  virtual void ShowCard(int card);
  // The points of the shown cards, at most 999.
  virtual int GetPointsTotal();
  virtual void DrawPoints();
  virtual void Clear();

  const ScoreCardSlot& Slot(int index) const { return slots_[index]; }
  int GetOccupiedCount() const { return occupied_; }
  CCanvas* GetCanvas() const { return canvas_; }
  CDigitDisplay* GetDigits(int which) const { return digits_[which]; }
  // The face picture the table's width asks for.
  const char* FaceImageName();

 protected:
  // The main window's width; the table is that less the bar's width.
  virtual int GetWindowWidth() { return GetScreenWidth(); }

 private:
  void RedrawAll();

  CCanvas* canvas_ = nullptr;
  ScoreCardSlot slots_[kSlots];
  int occupied_ = 0;
  CDigitDisplay* digits_[kDigitCount] = {};
};
