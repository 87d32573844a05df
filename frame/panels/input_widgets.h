// The amount fields of the safe-box dialogs: CNumberEdit, an edit box that takes digit keys
// only; CInputBox, a one-line field on the three-part "InputBoxBkg" skin; CDropList, a popup
// menu whose items can be removed by caption; CHistoryCombo, an input box with a drop button
// and a list of the last six entries, of which a pick replaces the field's text.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/richtext/edit_box.h"
#include "engine/core/ui/popup_menu.h"
#include "engine/core/ui/ui_object.h"

class CCanvas;
class CImageButton;

inline constexpr int32_t UIMSG_COMBO_DROP = 80000031;  // the drop button to its combo
inline constexpr int32_t UIMSG_COMBO_PICK = 80000032;  // p1: the entry's text, p2: the list

// The decimal number of a field's text: 0 for an empty text, one that is not all digits, or a
// value outside 1..2147483647.
int ParsePositiveNumber(std::string_view text);
// The decimal number at the start of a stored text (blanks, a sign, digits), as the ini's
// integer reading takes it: 0 without digits or beyond 32 bits.
int ParseLeadingNumber(const char* text);

class CNumberEdit : public CEditBox {
 public:
  // The owner's text in bold, within the length limit.
  int AppendText(const char* text) override;
  // Only a character typed on the digit row or the numeric pad that is an ASCII digit.
  void OnCharInput(const InputState& state) override;
  // The clipboard text's digits, within the length limit.
  void Paste() override;
  // The keyboard focus and the caret, without bringing the box to the front.
  void SetFocus() override;

  // Whether a typed character is let in: its key and its byte.
  static bool IsDigitKey(uint32_t key, uint8_t character);
};

class CInputBox : public CUIObject {
 public:
  static constexpr uint32_t kEditFlags = RTB_HORIZONTAL | RTB_HISTORY;
  static constexpr uint32_t kEditColour = 0xDCF0E6;

  int OnCreate() override;

  // 0: the image's width. Stores it and lays the box out.
  virtual void SetWidth(int width);
  virtual void Layout();
  virtual void SetFocus();
  virtual void Clear();
  // Appended in bold within the limit; the edit takes the focus.
  virtual void InsertText(const char* text);
  virtual std::string GetText() const;
  void SetLimitText(int bytes);

  int GetBoxWidth() const;  // the width in force
  CNumberEdit* GetEdit() const { return edit_; }
  CCanvas* GetBackground() const { return background_; }

 protected:
  ImageInfo Image(const char* name);
  // Body and background of the skin's size; the edit (image width - spare) wide.
  void Build(int spare);
  // The body and the background at the width in force, the skin drawn in three parts.
  void DrawBackground();

  int width_ = 0;
  int image_width_ = 0;
  int image_height_ = 0;
  CCanvas* body_ = nullptr;
  CCanvas* background_ = nullptr;
  CNumberEdit* edit_ = nullptr;
};

class CDropList : public CPopupMenu {
 public:
  // The first item with exactly the caption goes; the list is laid out again in any case.
  virtual void RemoveItem(const char* text) { CPopupMenu::RemoveItem(text); }
};

class CHistoryCombo : public CInputBox {
 public:
  static constexpr int kHistorySize = 6;
  static constexpr int kItemHeight = 20;
  static constexpr int kFontSize = 12;
  static constexpr uint32_t kListColour = 0x2E7412;
  static constexpr uint32_t kEntryColour = 0xA40755;
  static constexpr double kListZ = 95000;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  void Layout() override;

  // Appends an entry, the oldest going beyond six. The first call makes the list.
  virtual void AddHistory(const char* text);
  virtual void ToggleDropList();

  CImageButton* GetDropButton() const { return drop_; }
  CDropList* GetDropList() const { return list_; }
  const std::deque<std::string>& GetHistory() const { return history_; }

 private:
  CImageButton* drop_ = nullptr;
  CDropList* list_ = nullptr;
  std::deque<std::string> history_;  // oldest first; an item's message points at its entry
};
