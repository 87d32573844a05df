/*
 * Turns a click on the arrow into a toggle of the side panel: it flips the collapsed state, gives
 * the frame the new width before the new layout, and repaints the arrow.
 */
#include "game/side/vemo_splitter_bar.h"

#include "engine/core/canvas/canvas.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "game/skin_names.h"

int CVemoSplitterBar::OnMessage(const ObjectMessage& msg) {
  CCanvas* arrow = GetArrowCanvas();
  if (msg.type != UIMSG_SPLIT_CLICK || arrow == nullptr) return CSplitterBar::OnMessage(msg);
  PlaySound(kSoundArrowClick, 1, nullptr);
  CPlatformApp* app = GetPlatformApp();
  CGameFrame* frame = app != nullptr ? app->GetGameFrame() : nullptr;
  const bool expand = !IsExpanded();
  SetCollapsed(expand ? 0 : 1);
  if (frame != nullptr) {
    frame->SetSidePanelWidth(expand ? frame->GetDefaultSidePanelWidth() : 0);
    frame->RecalcLayout();
  }
  // The arrow shows the next move: right while the panel is open, left once folded.
  arrow->Clear();
  ImageInfo picture;
  GetImageInfo(&picture, expand ? kSkinArrowRight : kSkinArrowLeft, 0);
  arrow->DrawImage(picture, 0, 0, 0, 0, 0, 1);
  arrow->Redraw();
  return 1;
}
