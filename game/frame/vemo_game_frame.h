// CVemoGameFrame: this game's "GameFrame". It loads the game's skin packages, makes the game's
// splitter, side panel and table view, and answers the frame's hooks the game's own way: the
// side-panel widths of the work area, maximising, the help page, the auto-play sign, the
// forced-exit reason box and where a player's details open.
#pragma once

#include <string>

#include "frame/gameframe/game_frame.h"

class CVemoGameFrame : public CGameFrame {
 public:
  static constexpr int kSidePanelWidth = 250;
  static constexpr int kWideSidePanelWidth = 282;
  static constexpr int kWideWorkArea = 1280;
  static constexpr int kNarrowWorkArea = 800;
  static constexpr const char* kHelpPath = "/service/faq/index.aspx";
  // The game ini's key of the service host; the room's web host without it.
  static constexpr const char* kServiceSection = "SERVICE";
  static constexpr const char* kServiceHostKey = "Host";

  // The frame's settings, then the advert tab's height, made even (50007).
  void InitFrameSettings() override;
  // The widgets' package, then the game's in their order; the card counter's only where the
  // room has it, the replay board's only in replay mode.
  void LoadSkinPackages() override;
  // The game's splitter joins the frame before the frame's buttons are made.
  void CreateFrameButtons() override;
  void CreateChildPanels() override;
  // 250 while restored; maximized the work area's width.
  int GetDefaultSidePanelWidth() override;
  // Restoring as the frame does; maximising takes the work area's side-panel width.
  void ToggleMaximize() override;
  void OpenHelpPage() override;
  // The panel's near edge on (x, y), reaching towards the table's middle, kept inside the
  // table by the small board's width (half a side panel further right past its right edge);
  // the bottom and the left bound give way first. The shop button only for other players.
  void ShowPlayerDetailAt(int user_id, int x, int y) override;
  // The sign in the table's middle; a click on it toggles the auto play of "MainGame".
  void ShowAutoPlayAnimation(int on) override;
  // The game's reason box, wherever the frame asks for it.
  void ShowForcedExitRequestBox() override { ShowExitRequestBox(); }

  // 282 on a work area at least 1280 wide, else max(250, width * 2 / 9).
  virtual int GetWorkAreaSidePanelWidth();
  // The tournament's stage text "定局淘汰第1轮", shown.
  virtual void ShowFixedRoundWashout();

  // The forced exit's reason box once at a time, centred on the table, with "SndHi"; its OK
  // sends the request (80000008), its cancel drops it (80000009).
  void ShowExitRequestBox();

  // The address OpenHelpPage opens.
  std::string GetHelpUrl();
  // The reason box while it exists.
  CEntity* GetReasonBox();

 private:
  int reasonBoxId_ = 0;
};
