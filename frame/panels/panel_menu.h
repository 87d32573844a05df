// CPanelMenu: the side panels' popup menu (the user list's player menu, the input bar's quick
// menu): a stack of CPanelMenuItem on a bordered canvas. Items carry an optional icon left of
// the caption, a bold caption, colours for their states and a two-tone line under them; each
// sends its own click message. The menu hides itself when it loses the keyboard focus; the
// owner shows, places and focuses it.
#pragma once

#include <cstdint>

#include "engine/core/image/image_record.h"
#include "engine/core/ui/text_button.h"
#include "engine/core/ui/ui_object.h"

class CPanelMenuItem : public CTextButton {
 public:
  static constexpr int kDefaultTextOffset = 40;
  static constexpr int kDefaultSeparatorInset = 4;
  static constexpr int kMaxIconSize = 24;

  void DrawState(int state) override;
  // The caption's colour at full opacity; redraws the normal state.
  void SetTextColor(uint32_t color) override;

  virtual void SetIcon(const ImageInfo& icon) { icon_ = icon; }
  // A line under the item; redraws the normal state.
  virtual void SetSeparator(int on);
  // The caption's x, kept only when above 0; returns the offset in force.
  virtual int SetTextOffset(int x);
  // Bold captions are weight 600 with one pixel between characters, in the normal state.
  virtual void SetBold(int on) { bold_ = on; }
  // pressed 0: no pressed fill, the pressed item is blended instead.
  virtual void SetStateColors(uint32_t normal, uint32_t hover, uint32_t pressed);
  virtual void SetSeparatorColors(uint32_t upper, uint32_t lower);
  virtual void SetSeparatorInset(int pixels) { separator_inset_ = pixels; }
  // The icon's side: its height when 1 to 23, else 24.
  virtual int GetIconSize() const;

  CPanelMenuItem* GetNext() const { return next_; }
  void SetNext(CPanelMenuItem* next) { next_ = next; }
  int GetTextOffset() const { return text_offset_; }
  int HasSeparator() const { return separator_; }

 private:
  void Fill(uint32_t color);
  void DrawDecorations();

  CPanelMenuItem* next_ = nullptr;
  int separator_ = 0;
  ImageInfo icon_;
  int text_offset_ = kDefaultTextOffset;
  int separator_inset_ = kDefaultSeparatorInset;
  uint32_t normal_color_ = 0xF0F0F0;
  uint32_t hover_color_ = 0xCBDADC;
  uint32_t pressed_color_ = 0;
  uint32_t text_color_ = 0;
  uint32_t separator_upper_ = 0xA0A0A0;
  uint32_t separator_lower_ = 0xFFFFFF;
  int bold_ = 0;
};

class CPanelMenu : public CUIObject {
 public:
  static constexpr int kDefaultFontSize = 12;
  static constexpr int kMargin = 2;

  // The body is a width x item_height canvas with that colour key; the menu is focusable,
  // top-most, and hides itself on losing the focus.
  virtual void Create(int width, int item_height, int font_size, uint32_t color_key);
  // Appends an item that sends `click` and lays the menu out. The fourth value is not used.
  virtual CPanelMenuItem* AddItem(const char* caption, const ObjectMessage& click,
                                  uint32_t text_color, int unused, int bold);
  // A line under the last item; 0 for an empty menu.
  virtual int AddSeparator();
  // Enables or disables every item whose click message has the target and type.
  virtual void EnableCommand(int target, int type, int on);
  // Sizes the bordered canvas to the items and stacks them on it; an empty menu hides.
  virtual void Layout();
  virtual CPanelMenuItem* GetItem(int index) const;
  // The first item whose caption has those bytes, or null.
  virtual CPanelMenuItem* FindItem(const char* caption) const;
  // Each setter applies to every item and redraws it in the normal state.
  virtual void SetItemColors(uint32_t normal, uint32_t hover, uint32_t pressed);
  virtual void SetBorderColor(uint32_t color);
  virtual void SetItemSeparatorColors(uint32_t upper, uint32_t lower);
  virtual void SetItemSeparatorInset(int pixels);
  // Each caption's offset so that its bytes, half a character each, sit in the middle.
  virtual void CenterItemTexts();

  int GetItemCount() const;
  CCanvas* GetCanvas() const { return canvas_; }

 private:
  template <typename Fn>
  void ForEachItem(Fn fn) {
    for (CPanelMenuItem* item = first_; item != nullptr; item = item->GetNext()) fn(item);
  }

  CCanvas* canvas_ = nullptr;
  CPanelMenuItem* first_ = nullptr;
  int width_ = 0;
  int item_height_ = 0;
  int font_size_ = kDefaultFontSize;
  int margin_ = kMargin;
  uint32_t border_color_ = 0;
};
