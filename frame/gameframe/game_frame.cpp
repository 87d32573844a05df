#include "frame/gameframe/game_frame.h"

#include "frame/app/platform_app.h"

void CGameFrame::OnEnterTable() {
  if (auto* view = dynamic_cast<CUIContainer*>(mainGame_)) view->OnEnterTable();
  if (auto* panel = dynamic_cast<CUIContainer*>(subSystem_)) panel->OnEnterTable();
  if (CPlatformApp* app = GetPlatformApp()) app->EnterGame();
}

void CGameFrame::AttachMainGame(CEntity* view) {
  mainGame_ = view;
  if (view == nullptr) return;
  view->SetName("MainGame");
  AddChild(view, LINK_STANDARD);
}

void CGameFrame::AttachSubSystem(CEntity* panel) {
  subSystem_ = panel;
  if (panel == nullptr) return;
  panel->SetName("SubSystem");
  AddChild(panel, LINK_STANDARD);
}
