// What the hall's records need of the main window: the window itself, its notify-text timer,
// its close-on-game-over flag, its player-quit step and the pointer. The main window
// implements it and hands itself to the application once it exists.
#pragma once

#include "frame/records/hall_records.h"
#include "platform/msg/window_handle.h"

class HallWindowHooks {
 public:
  virtual plat::HWND GetHallTarget() = 0;  // the published main window
  virtual void StartNotifyTimer(int seconds) = 0;
  virtual int IsCloseOnGameOver() = 0;
  virtual void OnPlayerQuit(const HallPlayerLeft& record) = 0;
  // The pointer in the window's client coordinates.
  virtual void GetCursorClientPos(int* x, int* y) = 0;

 protected:
  ~HallWindowHooks() = default;
};

// Posted by the main window to itself once the hall's table data was accepted.
inline constexpr plat::UINT WM_GAME_START = 0x85B1;
// To the communication thread: the window its forwarded messages go to.
inline constexpr plat::UINT WM_GAME_COMM_SET_TARGET = 0x854D;
