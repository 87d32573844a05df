/*
 * Runs the base chat box's layout first, then insets the text view, skipping a missing view or an
 * empty box.
 */
#include "game/side/vemo_chat_box.h"

#include "frame/panels/game_rich_text.h"

void CVemoChatBox::Layout() {
  CChatBox::Layout();
  CGameRichText* view = GetView();
  const int w = static_cast<int>(GetWidth()), h = static_cast<int>(GetHeight());
  if (view == nullptr || w <= 0 || h <= 0) return;
  view->SetTextOffset(0, kTextTop);
  view->Resize(w - kInsetWidth, h - kInsetHeight);
  view->RequestRedraw();
}
