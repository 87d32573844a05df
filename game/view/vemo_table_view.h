// CVemoTableView: this game's table view "MainGame" over the card-table kit's view. It takes
// the game's notifications from the dispatcher (IVemoTableEvents) and shows each phase of a
// deal.
#pragma once

#include <cstddef>

#include "cardkit/view/card_table_view.h"
#include "game/net/vemo_table_events.h"

class CVemoTableView : public CCardTableView, public IVemoTableEvents {
 public:
  CVemoTableView();
  ~CVemoTableView() override;

  // ---- The dispatcher's entries (IVemoTableEvents) ----
  using CCardTableView::OnCardsPlayed;
  using CCardTableView::OnPlayStart;
  void OnPlayerStarted(int chair) override;
  void OnRoundStart() override;
  void OnGameEnd() override;
  void ResetRound() override;
  void OnTableState() override;
  void OnPlayerOffline(int user_id) override;
  void ShowTrumpCall(const void* record, size_t length) override;
  void ShowTrumpFixed(const void* record, size_t length) override;
  void ShowCardsReturned(const void* record, size_t length) override;
  void ShowTribute(const void* record, size_t length) override;
  void ShowReturnTribute(const void* record, size_t length) override;
  void OnPlayStart() override;
  void OnCardsPlayed(const void* record, size_t length) override;
  void OnLotteryResult(const void* record, size_t length) override;
  void OnLotteryState(const void* record, size_t length) override;
  void OnLotteryWinners(const void* record, size_t length) override;

  // ---- Info panel and wait tip (vemo_table_view_info.cpp) ----
  virtual void DrawInfoPanel();
  virtual void ShowWaitTip();

  // ---- Settings panel (vemo_table_view_settings.cpp) ----
  // Made hidden by CreateBackground; 80000076 shows or hides it.
  void CreateSetPanel();
  void ToggleSetPanel();
};
