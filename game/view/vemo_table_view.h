// CVemoTableView: this game's table view "MainGame" over the card-table kit's view. It takes
// the game's notifications from the dispatcher (IVemoTableEvents) and shows each phase of a
// deal.
#pragma once

#include <cstddef>

#include "cardkit/view/card_table_view.h"
#include "game/net/vemo_table_events.h"
#include "game/view/info_panel.h"

class CGameSetPanel;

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
  // The base value, the trump and the two sides' levels in the top-left corner; the objects
  // are made on first use.
  void DrawInfoPanel() override;
  // The phase's waiting picture in the middle of the table, by the status word.
  void ShowWaitTip() override;
  // The wait tip's sprite, hidden at z 58990 (CreateBackground makes it; ShowWaitTip when it
  // was not).
  void CreateWaitTip();
  // Each hidden and redrawn; the wait tip's fade and animation stopped.
  void HideInfoPanel();
  void HideWaitTip();
  CCanvas* GetInfoPanel() const { return infoPanel_; }
  const InfoPanelParts& GetInfoParts() const { return info_; }
  CImageSprite* GetWaitTip() const { return waitTip_; }

  // ---- Settings panel (vemo_table_view_settings.cpp) ----
  // Made hidden by CreateBackground; 80000076 shows or hides it.
  void CreateSetPanel();
  void ToggleSetPanel();
  // The music module muted unless sound effects are on; the music, never on, unloaded.
  void ApplySoundSetting() override;
  CGameSetPanel* GetSetPanel() const { return setPanel_; }

 private:
  // The panel canvas, its digits and the level box with its three sprites (on first use).
  void CreateInfoPanel();

  InfoPanelParts info_;
  CImageSprite* waitTip_ = nullptr;  // "等待庄家定主", reused for every phase's picture
  CGameSetPanel* setPanel_ = nullptr;
  bool setPanelPlaced_ = false;  // centred on the table the first time it is shown
};
