// CPopupMenu: a vertical list of text items on a bordered canvas. Each item sends the click
// message given to AddItem; the menu hides itself when it loses the keyboard focus. Showing,
// focusing and placing it are the caller's business. The items go with the menu.
#pragma once

#include <cstdint>

#include "engine/core/ui/text_button.h"
#include "engine/core/ui/ui_object.h"

class CPopupMenuItem : public CTextButton {
 public:
  void DrawState(int state) override;

  CPopupMenuItem* GetNext() const { return next_; }
  void SetNext(CPopupMenuItem* next) { next_ = next; }

 private:
  CPopupMenuItem* next_ = nullptr;
};

class CPopupMenu : public CUIObject {
 public:
  static constexpr int kDefaultFontSize = 12;
  static constexpr int kMargin = 2;

  virtual void Create(int width, int item_height, int font_size, uint32_t fill_color);
  // The fourth value is passed as 0 by every caller and not used.
  virtual CPopupMenuItem* AddItem(const char* text, const ObjectMessage& click, uint32_t text_color,
                                  int reserved = 0);
  // Enables or disables every item whose click message has the target and type.
  virtual void EnableItemsByMessage(int target, int type, int enable);
  // Sizes the canvas to the items and stacks them on it; an empty menu is hidden instead.
  virtual void Layout();
  virtual CPopupMenuItem* GetItem(int index) const;
  // The first item with that caption, or null.
  virtual CPopupMenuItem* FindItem(const char* text) const;
  // Unlinks and destroys the first item with exactly that caption, then lays the menu out
  // again whether or not one was found. 1 when an item went.
  int RemoveItem(const char* text);

  int GetItemCount() const;
  CCanvas* GetCanvas() const { return canvas_; }

 private:
  CCanvas* canvas_ = nullptr;
  CPopupMenuItem* first_ = nullptr;
  int width_ = 0;
  int item_height_ = 0;
  int font_size_ = kDefaultFontSize;
  int margin_ = kMargin;
};
