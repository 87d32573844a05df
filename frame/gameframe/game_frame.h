// CGameFrame: the engine object "GameFrame" that fills the main window. It owns the table
// view "MainGame" and the side panel "SubSystem" and is where the application forwards what
// concerns the whole table: seats and spectators, enter results, tournament events, player
// details, message boxes and the exit flow. The operations are virtual, in slot order; the
// game's frame replaces some of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/ui/ui_container.h"
#include "frame/records/seat_records.h"

class CGameFrame : public CUIContainer {
 public:
  CGameFrame() = default;
  ~CGameFrame() override = default;

  void OnEnterTable() override;
  virtual void InitFrameSettings() {}
  virtual void LoadSkinPackages() {}
  virtual void CreateTableBackground() {}
  virtual void CreateTitleBar() {}
  virtual void CreateLeftBorder() {}
  virtual void CreateRightBorder() {}
  virtual void CreateBottomBorder() {}
  virtual void CreateSplitterBackground() {}
  virtual void CreateFrameButtons() {}
  virtual void CreateChildPanels() {}
  // Remember the child, name it "MainGame" / "SubSystem" and link it under the frame.
  virtual void AttachMainGame(CEntity* view);
  virtual void AttachSubSystem(CEntity* panel);
  virtual int GetDefaultSidePanelWidth() { return 0; }
  virtual void OnEnterWaitingTable() {}
  virtual void OnEnterRunningTable() {}
  virtual void OnEnterTableState() {}
  virtual void ShowMatchStatus() {}
  virtual void ShowNotSignedUp() {}
  virtual void ShowWashedOut() {}
  virtual void ShowMatchOver() {}
  virtual void ShowMatchLate() {}
  virtual void ShowSystemCancelled() {}
  virtual void ShowSelfCancelled() {}
  virtual void ShowWaitSignUpCheck() {}
  virtual void ShowSystemRejected() {}
  virtual void ShowMatchStarted() {}
  virtual void OnSignUpOk() {}
  virtual void OnGiveUpOk() {}
  virtual void RequestExit() {}
  virtual void ConfirmExit() {}
  virtual void OpenShopForClothes(int /*character_id*/) {}
  virtual void OnSelectedPlayerCommand(int /*user_id*/) {}
  virtual void SignUp() {}
  virtual void GiveUp() {}
  virtual void OnPlayerBoardClick(int /*user_id*/, int /*x*/, int /*y*/) {}
  virtual void HidePlayerDetail(int /*user_id*/) {}
  virtual void ToggleMaximize() {}
  virtual void Minimize() {}
  virtual void DragMove() {}
  virtual void BeginDrag(int /*x*/, int /*y*/) {}
  virtual void EndDrag() {}
  virtual void OpenGameSettings() {}
  virtual void OpenHelpPage() {}
  virtual void OpenShop() {}
  virtual int GetMinWidth() { return 0; }
  virtual int GetMinHeight() { return 0; }
  virtual void ShowPlayerDetailAt(int /*user_id*/, int /*x*/, int /*y*/) {}
  virtual void ShowPlayerDetailBesideList(int /*user_id*/, int /*pinned*/) {}
  virtual void ShowAutoPlayAnimation(int /*on*/) {}
  // The OK and cancel messages are sent when the buttons are pressed; either may be null.
  virtual void ShowMessageBox(const char* /*text*/, const ObjectMessage* /*ok*/,
                              const ObjectMessage* /*cancel*/, int /*seconds*/, int /*style*/,
                              const char* /*face*/) {}
  virtual void ShowSessionEndBox(const char* /*text*/, int /*seconds*/, int /*style*/,
                                 const char* /*face*/) {}
  virtual void ShowSessionEndLinkBox(const char* /*text*/, const char* /*link_text*/,
                                     const char* /*link_value*/, int /*seconds*/, int /*style*/,
                                     const char* /*face*/, const char* /*ok_image*/,
                                     const char* /*cancel_image*/) {}
  virtual void ShowMatchResult(const void* /*data*/, size_t /*length*/) {}
  virtual void PlayMatchEndAnimation() {}
  virtual void HideMatchResult() {}
  virtual int QuerySelectedPlayer() { return -1; }
  virtual void ShowMatchPlayerDetail(const void* /*data*/, size_t /*length*/) {}
  virtual void ShowPlayerDetail(const SeatRecord& /*record*/) {}
  virtual void RefreshPlayerDetail() {}
  // True while the detail panel shows that user.
  virtual int IsPlayerDetailShownFor(int /*user_id*/) { return 0; }
  virtual void ShowMatchWelcome() {}
  virtual void ShowSystemBoard(const char* /*text*/, uint32_t /*colour*/, int /*size*/) {}
  virtual void ShowWashoutRound() {}
  virtual void OnMatchBegin(const void* /*data*/, size_t /*length*/) {}
  virtual void ShowMatchProgress(const void* /*data*/, size_t /*length*/) {}
  virtual void OnMatchPlayerInfo(const void* /*data*/, size_t /*length*/) {}
  virtual void OnMatchEndNotice(const void* /*data*/, size_t /*length*/) {}
  virtual void OnMatchResultNotice(const void* /*data*/, size_t /*length*/) {}
  virtual void OnRandomSeated() {}
  virtual void OnPlayerSeated(SeatRecord& /*record*/) {}
  virtual void OnPlayerLeftSeat(SeatRecord& /*record*/) {}
  virtual void OnLookOnJoined(const LookOnRecord& /*record*/) {}
  virtual void OnLookOnLeft(LookOnRecord& /*record*/) {}
  virtual void ShowExitRequest(const void* /*data*/, size_t /*length*/) {}
  virtual void OnTableChanged() {}
  virtual void OnSilverChanged(const void* /*data*/, size_t /*length*/) {}
  virtual void OnPlayerNames(const void* /*data*/, size_t /*length*/) {}
  virtual void CancelMainGameBox() {}
  virtual void ShowForcedExitRequestBox() {}
  virtual void ShowMatchQuitBoard() {}
  virtual int IsMaximized() { return 1; }

  CEntity* GetMainGame() const { return mainGame_; }
  CEntity* GetSubSystem() const { return subSystem_; }

 private:
  CEntity* mainGame_ = nullptr;
  CEntity* subSystem_ = nullptr;
};
