// The client's table-data interface: the game's table-data holder implements it and the
// card-table code reads the table through it.
#pragma once

#include <cstdint>

class CTableData {
 public:
  CTableData() = default;
  virtual ~CTableData() = default;

  virtual int IsGameRunning() = 0;
  virtual int IsAllPlayersFlag4000() = 0;
  virtual int IsChairActed(int chair) = 0;
  virtual int GetStatus() = 0;
  virtual void SetStatus(int status) = 0;
  virtual int GetGameNumber() = 0;
  virtual int GetMultiplier() = 0;
  virtual int GetBaseScore() = 0;
  virtual int GetCurrentChair() = 0;
  virtual int GetBanker() = 0;
  virtual void ResetTableState() = 0;
  virtual void SetCurrentChair(int chair) = 0;
  virtual void MarkChairActed(int chair) = 0;
  // Clears the forced-exit request count and its time.
  virtual void ClearChairActed(int /*chair*/) {
    exitRequestCount_ = 0;
    lastExitRequestTick_ = 0;
  }

  int32_t exitRequestCount_ = 0;      // forced-exit requests sent
  uint32_t lastExitRequestTick_ = 0;  // GetTickCount of the last one
};
