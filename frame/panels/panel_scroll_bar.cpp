/*
 * Extends the engine's scroll bar with arrow creation checked against the orientation, a position
 * notice that carries the orientation, and whole-number getters.
 */
#include "frame/panels/panel_scroll_bar.h"

#include <cstdint>

#include "engine/core/ui/widget_messages.h"

int CPanelScrollBar::CreateUpButton(const ImageInfo& info) {
  if (!IsVertical()) return 0;
  SetUpButtonImage(info);
  // The first button slot serves up and left, the second down and right.
  return GetFirstButton() != nullptr;
}

int CPanelScrollBar::CreateDownButton(const ImageInfo& info) {
  if (!IsVertical()) return 0;
  SetDownButtonImage(info);
  return GetSecondButton() != nullptr;
}

int CPanelScrollBar::CreateLeftButton(const ImageInfo& info) {
  if (IsVertical()) return 0;
  SetLeftButtonImage(info);
  return GetFirstButton() != nullptr;
}

int CPanelScrollBar::CreateRightButton(const ImageInfo& info) {
  if (IsVertical()) return 0;
  SetRightButtonImage(info);
  return GetSecondButton() != nullptr;
}

void CPanelScrollBar::NotifyOwner() {
  const ScrollRange range = GetRange();
  // The message carries this array's address, so it is a member rather than a local; the next
  // notice overwrites it.
  notice_[0] = range.position;
  notice_[1] = range.visible;
  notice_[2] = range.total;
  SendMessage({GetOwnerId(), OBJMSG_SCROLL_POS, reinterpret_cast<intptr_t>(notice_), IsVertical()});
}

int CPanelScrollBar::GetRangeSize() const {
  const ScrollRange range = GetRange();
  // Subtracts before truncating: 10.5 - 3.25 = 7.25 gives 7.
  return static_cast<int>(range.total - range.visible);
}

int CPanelScrollBar::GetPos() const { return static_cast<int>(GetRange().position); }
