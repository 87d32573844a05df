// CGameView: the base of the table view, the "MainGame" child of the GameFrame. The card-table
// kit and the game fill its hooks; it owns the behaviour every table view shares: the replay
// board's guard, the idle kick of automatic-start rooms and the request for the next table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/ui/ui_container.h"
#include "frame/ui_messages.h"

class CGameFrame;
class CMessageRelay;
class CReplayPlayer;

// To the view: the idle time ran out.
inline constexpr int32_t UIMSG_VIEW_IDLE_KICK = 80000095;

class CGameView : public CUIContainer {
 public:
  static constexpr size_t kGameTextOffset = 32;
  static constexpr size_t kIdleSecondsOffset = 56;  // in the start block

  int OnMessage(const ObjectMessage& msg) override;

  virtual void ArrangeTable() {}
  // Only while replays are recorded or shown: the replay board (the tournament one in
  // tournament mode), once, top-most at z 10000 with a longest wait of 5000 ms, shown only in
  // replay mode.
  virtual void CreateReplayBoard();
  virtual void ArrangeTableAgain() {}
  virtual void ClearTable() {}
  virtual void RestoreTableState() {}
  // The idle seconds from the start block, in random-seat automatic-start rooms only.
  virtual void ReadIdleTimeout();
  // One pending delay of the idle seconds that kicks the player; only in those rooms.
  virtual void StartIdleTimer();
  virtual void StopIdleTimer();
  // In rooms that take it, asks the server for another table; its reply text is not shown.
  virtual void RequestNextTable();
  virtual void ShowGameText(const void* /*record*/) {}

  int GetIdleSeconds() const { return idleSeconds_; }
  uint64_t GetIdleTimer() const { return idleTimer_; }
  // The board CreateReplayBoard made; null before.
  CReplayPlayer* GetReplayBoard() const { return replayBoard_; }

 private:
  CReplayPlayer* replayBoard_ = nullptr;
  uint64_t idleTimer_ = 0;  // the pending delay's event id; 0: none
  int idleSeconds_ = -1;    // 0 or less: no idle kick
};

// The application's GameFrame, and its message relay (null outside tournament mode).
CGameFrame* GetGameFrame();
CMessageRelay* GetFrameMessageRelay();
