// CProbeGameFrame: the probe's "GameFrame". It lists every operation it is called with, with
// its main arguments, before the base's, whose frame, buttons and layout it keeps, with its
// table view ("MainGame") and its side panel ("SubSystem") as the children. On its creation
// it loads the skin packages.
#pragma once

#include <string>
#include <vector>

#include "frame/gameframe/game_frame.h"
#include "tools/frame_probe/probe_list.h"

class CProbeSubSystem;
class CProbeTableView;

// VEMO_PROBE_STAY set (tests that push many notifications): a confirmed exit and a close of
// the window are only listed, so that a box counting down or a refused request cannot end
// the run midway.
bool ProbeStaysAtTable();

class CProbeGameFrame : public CGameFrame {
 public:
  explicit CProbeGameFrame(ProbeList& list) : list_(list) {}

  // The packages, each as the program folder plus its name: "default.lmr" (the engine's
  // own widgets), then the game's list as far as its packages were built.
  void LoadSkinPackages() override;
  void CreateChildPanels() override;

  void OnEnterTable() override;
  void OnEnterWaitingTable() override;
  void OnEnterRunningTable() override;
  void OnEnterTableState() override;
  void ShowMatchStatus() override;
  void ShowNotSignedUp() override;
  void ShowWashedOut() override;
  void ShowMatchOver() override;
  void ShowMatchLate() override;
  void ShowSystemCancelled() override;
  void ShowSelfCancelled() override;
  void ShowWaitSignUpCheck() override;
  void ShowSystemRejected() override;
  void ShowMatchStarted() override;
  void OnSignUpOk() override;
  void OnGiveUpOk() override;
  void RequestExit() override;
  void ConfirmExit() override;
  void OpenShopForClothes(int character_id) override;
  void OnSelectedPlayerCommand(int user_id) override;
  void SignUp() override;
  void GiveUp() override;
  void OnPlayerBoardClick(int user_id, int x, int y) override;
  void HidePlayerDetail(int user_id) override;
  void ToggleMaximize() override;
  void Minimize() override;
  void OpenGameSettings() override;
  void OpenHelpPage() override;
  void OpenShop() override;
  void ShowPlayerDetailAt(int user_id, int x, int y) override;
  void ShowPlayerDetailBesideList(int user_id, int pinned) override;
  void ShowAutoPlayAnimation(int on) override;
  void ShowMessageBox(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                      int seconds, int style, const char* face) override;
  void ShowSessionEndBox(const char* text, int seconds, int style, const char* face) override;
  void ShowSessionEndLinkBox(const char* text, const char* link_text, const char* link_value,
                             int seconds, int style, const char* face, const char* ok_image,
                             const char* cancel_image) override;
  void ShowMatchResult(const void* data, size_t length) override;
  void PlayMatchEndAnimation() override;
  void HideMatchResult() override;
  void ShowMatchPlayerDetail(const void* data, size_t length) override;
  void ShowPlayerDetail(const SeatRecord& record) override;
  void RefreshPlayerDetail() override;
  void ShowMatchWelcome() override;
  void ShowSystemBoard(const char* text, uint32_t colour, int size) override;
  void ShowWashoutRound() override;
  void OnMatchBegin(const void* data, size_t length) override;
  void ShowMatchProgress(const void* data, size_t length) override;
  void OnMatchPlayerInfo(const void* data, size_t length) override;
  void OnMatchEndNotice(const void* data, size_t length) override;
  void OnMatchResultNotice(const void* data, size_t length) override;
  void OnRandomSeated() override;
  void OnPlayerSeated(SeatRecord& record) override;
  void OnPlayerLeftSeat(SeatRecord& record) override;
  void OnLookOnJoined(const LookOnRecord& record) override;
  void OnLookOnLeft(LookOnRecord& record) override;
  void ShowExitRequest(const void* data, size_t length) override;
  void OnTableChanged() override;
  void OnSilverChanged(const void* data, size_t length) override;
  void OnPlayerNames(const void* data, size_t length) override;
  void CancelMainGameBox() override;
  void ShowForcedExitRequestBox() override;
  void ShowMatchQuitBoard() override;
  uint32_t PlaySound(const char* name, int loops, const ObjectMessage* notify) override;

  CProbeTableView* GetTableView() const { return table_; }
  CProbeSubSystem* GetSidePanel() const { return panel_; }
  // The packages that loaded, as named.
  const std::vector<std::string>& GetLoadedPackages() const { return loaded_; }

 private:
  // The seats may have changed: the table view draws them again.
  void RedrawSeats();
  // Where the player detail panel is, once it exists.
  void ListDetailPanel();

  ProbeList& list_;
  CProbeTableView* table_ = nullptr;
  CProbeSubSystem* panel_ = nullptr;
  std::vector<std::string> loaded_;
};
