// What the game's notification dispatcher tells the table view: one entry per notification
// the view shows. The records are the notifications' bodies, checked against their layouts.
#pragma once

#include <cstddef>
#include <cstdint>

class IVemoTableEvents {
 public:
  virtual ~IVemoTableEvents() = default;

  virtual void OnPlayerStarted(int chair) = 0;
  virtual void OnRoundStart() = 0;
  virtual void OnGameEnd() = 0;
  // Before a table state replaces the table data's.
  virtual void ResetRound() = 0;
  virtual void OnTableState() = 0;
  virtual void OnPlayerOffline(int user_id) = 0;
  virtual void ShowTrumpCall(const void* record, size_t length) = 0;
  virtual void ShowTrumpFixed(const void* record, size_t length) = 0;
  virtual void ShowCardsReturned(const void* record, size_t length) = 0;
  virtual void ShowTribute(const void* record, size_t length) = 0;
  virtual void ShowReturnTribute(const void* record, size_t length) = 0;
  virtual void OnPlayStart() = 0;
  virtual void OnCardsPlayed(const void* record, size_t length) = 0;
  virtual void OnLotteryResult(const void* record, size_t length) = 0;
  virtual void OnLotteryState(const void* record, size_t length) = 0;
  virtual void OnLotteryWinners(const void* record, size_t length) = 0;
};
