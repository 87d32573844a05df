// CVemoSubSystem: the game's side panel "SubSystem". Its stack runs from the operate bar down:
// advert bar, score bar, user list (or the match list), chat box and input bar, laid out from
// y = 32 when the panel's top lies above 30; the score bar and the user list grow with the
// window. The table view stores its point cards in the score bar through it.
#pragma once

#include "cardkit/panel/card_sub_system.h"

class CVemoScoreBar;

class CVemoSubSystem : public CCardSubSystem {
 public:
  static constexpr int kMinTop = 30;
  static constexpr int kRaisedTop = 32;
  static constexpr int kWideTable = 1600;
  static constexpr int kWideTableExtra = 20;
  static constexpr int kNarrowRows = 2;
  static constexpr int kMaxRows = 4;

  void RecalcLayout() override;
  void CreateChatBox() override;
  void CreateScoreBar() override;
  // The header (50008) and four rows (50009) + 1; the scroll bar (50011) too when the frame
  // is maximized, and 20 more when the table is wider than 1600.
  int GetScoreBarHeight() override;
  // The chairs and a title row (at most 2 in a restored or small window, else at most 4), the
  // bar's head and the scroll bar.
  int GetUserListBarHeight() override;
  int GetChatBoxHeight() override;

  // Stores the card in the score bar; *x, *y its slot in window coordinates (the card's
  // centre column). 0 without a bar or a free slot, the point left alone.
  int AddScoreCardSlot(int card, int* x, int* y);
  void ShowScoreCard(int card);
  CVemoScoreBar* GetVemoScoreBar();

 protected:
  virtual int GetMainWindowWidth();
  virtual int IsFrameMaximized();
  virtual int IsSmallWindow();
};
