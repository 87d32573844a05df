// CMainFrame: the game's main window. It adds the game's handling of the close button: the
// tournament's quit board, the questions before a seated player leaves a running game (the
// seconds a forced-exit request still waits, the reason box, the refusal, the penalty), and
// the leave itself.
#pragma once

#include "frame/mainwnd/game_frame_wnd.h"

class CMainFrame : public CGameFrameWnd {
 public:
  static constexpr const char* kClassName = "CMainFrame";
  static constexpr int kNoticeColour = 0x2C5858;
  static constexpr int kBoxSeconds = 5;
  static constexpr int kForbiddenStyle = 49;
  static constexpr int kPenaltyStyle = 53;
  static constexpr const char* kForbiddenText =
      "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
  static constexpr const char* kPenaltyText = "游戏还没有结束，现在退出要扣你分。确定退出吗？";
  static constexpr const char* kWaitNotice =
      " <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n";

  using CGameFrameWnd::CGameFrameWnd;

  const char* GetClassName() const { return kClassName; }
  // The window's own creation; -1 from it fails this one.
  int OnCreate() override;
  void OnClose() override;
  // The top bar of the window; this platform has none.
  void* GetDialogBar() const { return nullptr; }

 private:
  // The leave request: the server's reason to stay is shown; else the hall hears of the leave,
  // the communication thread stops and the window goes.
  void Leave();
};
