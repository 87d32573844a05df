// CPlayerBoard: the name plate of one chair at the card table: the board frame of its marks
// (banker, turn, hover), the avatar and name, the rank badge or the auto-play and offline
// marks in its place, the banker mark, the ready mark, the cards-left digits and short
// pattern animations. The view makes one per chair, by screen seat (board_layout.h), and
// drives it; the pointer on the board goes to "GameFrame" with the seat's user id.
#pragma once

#include <string>

#include "cardkit/board/board_layout.h"
#include "engine/core/ui/ui_object.h"

class CCanvas;
class CDigitDisplay;
class CImageSprite;
class CPlatformApp;

class CPlayerBoard : public CUIObject {
 public:
  static constexpr int kPortraitWidth = 135, kPortraitHeight = 270;
  static constexpr uint32_t kBlinkInterval = 200;  // ms, the marks' 0.3 .. 1.0 pulse
  static constexpr uint32_t kTripTime = 800;       // ms, a pattern animation's trip

  int OnMessage(const ObjectMessage& msg) override;

  virtual CPlatformApp* GetApp();
  virtual void CreateBoard(int seat);
  // Ignored for -1.
  virtual void ShowPlayer(int chair);
  virtual void ClearPlayer();
  virtual void ClearTurnMark();
  // The frame, the avatar and the name on the board canvas; nothing without a chair.
  virtual void DrawInfo();
  virtual void PlaceBoard();
  virtual void PlaceStateAnimation();
  virtual void PlacePortrait();
  virtual void SetTurnMark(int flag);
  virtual void ShowReady();
  virtual void HideReady();
  virtual void ShowStateAnimation(const char* name);
  virtual void HideStateAnimation();
  virtual BoardPoint GetSeatPos(int kind);
  virtual void AddPoints(int points) { (void)points; }  // a game's points counter
  virtual std::string AbbreviateName(const char* name);
  virtual void RedrawInfo(int a, int b);
  virtual void ShowBanker(int flag);
  virtual void ShowAutoPlay(int flag);
  virtual void ShowOffline(int flag);
  virtual int IsOffline() const { return offline_; }
  virtual void HideBadge();
  virtual void ShowRestDigits(int count);
  virtual void PlaceRestDigits(int x, int y);
  virtual int GetRestDigitsWidth() const;
  virtual int GetRestDigitsHeight() const;
  virtual void SetBoardSeat(int seat) { seat_ = seat; }
  virtual void AfterShowPlayer() {}  // a game's portrait
  virtual void HidePortrait();
  virtual int IsPortraitShown() const;
  // Frame 0 of the named picture at (x0, y0), its frames running, moved to (x1, y1) in 800 ms
  // and hidden, in one timed group.
  virtual void PlayBoardAnimation(const char* name, int x0, int y0, int x1, int y1);
  // "ani_tractor" and "ani_510K" along their trips; other names nothing.
  virtual void PlayPatternAnimation(const char* name);
  virtual BoardTrip GetTractorAnimRect();
  virtual BoardTrip Get510KAnimRect();

  int GetTurnMark() const { return turn_; }
  int GetChair() const { return chair_; }
  int GetSeat() const { return seat_; }
  int GetTextAnchor() const { return textAnchor_; }
  int IsHovered() const { return hovered_; }
  int IsBanker() const { return banker_; }
  CCanvas* GetBoardCanvas() const { return board_; }
  CImageSprite* GetBankerSprite() const { return bankerMark_; }
  CImageSprite* GetBadge() const { return badge_; }
  CImageSprite* GetStateSprite() const { return stateMark_; }
  CImageSprite* GetPatternSprite() const { return pattern_; }
  CDigitDisplay* GetRestDigits() const { return restDigits_; }
  CCanvas* GetPortrait() const { return portrait_; }

 protected:
  // The table for the layout functions: "MainGame", the board's size, the chair count and
  // the view's published card and board heights.
  virtual BoardTable Table();
  void SetTextAnchor(int x) { textAnchor_ = x; }
  // The pattern sprite showing frame 0 of the picture: made on first use (on top, depth
  // 50000), else its events cancelled and its picture replaced; null when it cannot be made.
  CImageSprite* PreparePatternSprite(const char* name);

 private:
  // The badge shows the rank tier's "bit_Duan" frame, or is hidden without a tier.
  void ShowRankBadge();
  // A sprite of frame 0 of the picture, made on first use at the depth, brought to the top.
  CImageSprite* ShowSprite(CImageSprite** sprite, const char* name, double z);
  void Blink(CEntity* target);

  int turn_ = 0;
  int chair_ = -1;
  int seat_ = -1;
  int textAnchor_ = 0;
  CCanvas* board_ = nullptr;
  CImageSprite* bankerMark_ = nullptr;
  CImageSprite* badge_ = nullptr;
  CImageSprite* stateMark_ = nullptr;
  CImageSprite* pattern_ = nullptr;
  CDigitDisplay* restDigits_ = nullptr;
  int offline_ = 0;
  int hovered_ = 0;
  int banker_ = 0;
  CCanvas* portrait_ = nullptr;
};
