// CAdvertBar: the bar "AdvertBar" at the top of the side panel. Two tabs switch, on hover or
// click, between the advert page (an HTML view with the allowed-host filter on) and the score
// page (a drawn table of the last games of every seated player). The bar opens on the score
// page and goes back to the advert page by itself after a delay, a limited number of times;
// the pointer over the bar holds the return back, and a press on the table ends the returns.
// In an anonymous room a seated player gets the advert page only.
#pragma once

#include <cstdint>

#include "engine/core/ui/ui_object.h"

class CAdvertHtmlCtrl;
class CCanvas;
class CImageButton;
class CPanelScrollBar;

// To the bar from its tabs, its return delay and its score table.
inline constexpr int32_t UIMSG_ADVERT_TAB_ADVERT = 19840402;
inline constexpr int32_t UIMSG_ADVERT_TAB_SCORE = 19840403;
inline constexpr int32_t UIMSG_ADVERT_RETURN_DUE = 19840404;
inline constexpr int32_t UIMSG_ADVERT_SCORE_PRESSED = 19840405;

class CAdvertBar : public CUIObject {
 public:
  static constexpr int kNameColumnWidth = 110;
  static constexpr int kMaxGameColumns = 30;  // the score ring's slots
  static constexpr int kMinScrollStep = 100;  // the first step right goes at least this far
  static constexpr int kDefaultReturnSeconds = 10;
  static constexpr int kDefaultReturnCount = 3;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // Slots in this order.
  // Offline: the shop page; else the application's advert page.
  virtual void NavigateDefault();
  virtual void Layout();
  virtual void ClickPageItem(const char* text);
  virtual void RefreshPage();
  virtual void Navigate(const char* url);
  virtual void DrawScoreHistory();
  virtual void RefreshScorePage();
  // record: {position, page, total}.
  virtual void OnScrollBarMoved(const double* record);
  virtual void ScrollLeft();
  virtual void ScrollRight();
  virtual void ShowAdvertPage();
  virtual void ShowScorePage();
  virtual void OnAutoReturnTimer();
  // 1 when the advert page is the one shown.
  virtual int CanShowHtml();
  virtual void HideHtmlWindow();
  virtual void ShowHtmlWindow();

  CImageButton* GetAdvertTab() const { return advertTab_; }
  CImageButton* GetScoreTab() const { return scoreTab_; }
  CAdvertHtmlCtrl* GetHtmlView() const { return view_; }
  CCanvas* GetScoreCanvas() const { return scoreCanvas_; }
  CPanelScrollBar* GetScrollBar() const { return scrollBar_; }
  int IsScoreMode() const { return scoreMode_; }
  int GetReturnSeconds() const { return returnSeconds_; }
  int GetReturnCount() const { return returnCount_; }
  // The part of the table scrolled out on the left.
  int GetScrollOffset() const;

 private:
  // Seated players of an anonymous room see the advert page only.
  bool IsAdvertOnly();
  CImageButton* MakeTab(const char* image, int32_t type);
  // Horizontal, skinned from the engine's string settings, its arrows and thumb telling the bar.
  void MakeScrollBar();
  // The table scrolled to the position (a page of the bar's width over the canvas width),
  // through the scroll bar when there is one.
  void ScrollTo(double position);
  void StartReturnDelay();
  bool IsPointerOver();

  CImageButton* advertTab_ = nullptr;
  CImageButton* scoreTab_ = nullptr;
  CAdvertHtmlCtrl* view_ = nullptr;
  CCanvas* scoreCanvas_ = nullptr;
  CPanelScrollBar* scrollBar_ = nullptr;  // under the table, its child
  int scoreMode_ = 0;
  int returnSeconds_ = kDefaultReturnSeconds;
  int returnCount_ = kDefaultReturnCount;
};
