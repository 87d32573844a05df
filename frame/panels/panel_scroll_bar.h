// CPanelScrollBar: the side panels' scroll bar (the user list's, the score page's). It is the
// engine's bar but for its position message, which tells the owner the bar's orientation, and
// for arrows that say whether they were made and accessors that give whole numbers.
#pragma once

#include "engine/core/ui/scroll_bar.h"

class CPanelScrollBar : public CScrollBar {
 public:
  // Each arrow belongs to one orientation: up and down to a vertical bar, left and right to a
  // horizontal one. 1 when the bar has that arrow afterwards; 0, and nothing made, otherwise.
  // Their clicks go to the owner, which sets the new range itself.
  virtual int CreateUpButton(const ImageInfo& info);
  virtual int CreateDownButton(const ImageInfo& info);
  virtual int CreateLeftButton(const ImageInfo& info);
  virtual int CreateRightButton(const ImageInfo& info);

  // OBJMSG_SCROLL_POS to the owner at once: p1 points to {position, page, total}, p2 is 1 for
  // a vertical bar and 0 for a horizontal one.
  void NotifyOwner() override;

  // total - page and the position, both truncated.
  virtual int GetRangeSize() const;
  virtual int GetPos() const;

 private:
  double notice_[3] = {0, 0, 0};
};
