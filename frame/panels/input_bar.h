// CInputBar: the one-line chat input at the foot of the side panel ("InputBar"): its skinned
// body, the framed edit line that submits to the panel, the quick-chat button with its menu of
// phrases, the send button and up to 20 system-bar tool buttons along its top.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/ui/ui_object.h"

class CCanvas;
class CEditBox;
class CImageButton;
class CPopupMenu;

class CInputBar : public CUIObject {
 public:
  static constexpr int kToolSlots = 20;
  static constexpr int kEditWidth = 168;  // until the first layout

  // panel_id: the side panel that gets the bar's messages.
  explicit CInputBar(int panel_id) : panel_(panel_id) {}

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;  // UIMSG_BAR_LAYOUT

  // Slots in this order; the safe-box operations follow.
  virtual void Layout();
  // 1 when the button took a free slot (and the bar was laid out), 0 when all are taken.
  virtual int AddToolButton(CImageButton* button);
  // Appended to the edit line, which gets the keyboard focus.
  virtual void InsertText(const char* text);
  virtual void ClearInput();
  // The edit line submits its text as Enter would.
  virtual void SubmitInput();
  // The first call makes the quick-chat menu.
  virtual void AddQuickPhrase(const char* text);
  virtual void ToggleQuickMenu();
  // The safe-box side of the bar: its menu, presets and dialogs.
  virtual void CreateSafeBoxMenu(int /*width*/, int /*item_height*/) {}
  virtual void ShowSafeBoxMenu(int /*show*/) {}
  virtual void LoadDepositPresets() {}
  virtual void UpdateSafeBoxMenu() {}

  bool HasText() const;

  CCanvas* GetBodyCanvas() const { return body_; }
  CCanvas* GetInputBoxCanvas() const { return box_; }
  CEditBox* GetEditLine() const { return edit_; }
  CImageButton* GetQuickChatButton() const { return quick_; }
  CImageButton* GetSendButton() const { return send_; }
  CPopupMenu* GetQuickMenu() const { return menu_; }
  CImageButton* GetToolButton(int slot) const;
  const std::deque<std::string>& GetQuickPhrases() const { return phrases_; }

 private:
  ImageInfo Image(const char* name);
  CImageButton* MakeButton(const char* image, int32_t type, bool click_on_press);
  void DrawBody(int width, int height);
  void DrawInputBox(int width);

  int panel_;
  CCanvas* body_ = nullptr;
  CCanvas* box_ = nullptr;
  CEditBox* edit_ = nullptr;
  CImageButton* quick_ = nullptr;
  CImageButton* send_ = nullptr;
  CPopupMenu* menu_ = nullptr;
  std::deque<std::string> phrases_;  // a menu item's message points at its phrase
  CImageButton* tools_[kToolSlots] = {};
};
