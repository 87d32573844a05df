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
class CKeyResultDlg;
class CPanelMenu;
class CPopupMenu;
class CSafeBoxDlg;
class CSetDepositDlg;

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
  // The safe-box side of the bar (input_bar_safe_box.cpp): the quick menu over the system-bar
  // button "系统栏划银按钮", six preset amounts that bring the carried silver to a value, the
  // preset editor, the safe-box dialog and the protection challenge.
  virtual void CreateSafeBoxMenu(int width, int item_height);
  // 1 toggles the menu (a second call closes it and releases the button); 0 hides it.
  virtual void ShowSafeBoxMenu(int show);
  virtual void OpenSafeBox();
  virtual void ShowSetDepositDlg();
  // show 1: the challenge dialog with a new number, its answer cleared; 0: hidden.
  virtual void ShowKeyResultDlg(int show, int challenge, int mode);
  // Takes from the safe box what the carried silver lacks of the target (0: the selected
  // preset); nothing when it already reaches it.
  virtual void WithdrawForPreset(int target, int answer);
  // The challenge dialog's last answer; 0 without one.
  virtual int GetKeyResult();
  virtual void LoadDepositPresets();
  virtual void UpdateSafeBoxMenu();
  // Deposits the surplus or withdraws the shortfall of the carried silver.
  virtual void SetSilverTo(int target);

  bool HasText() const;

  CCanvas* GetBodyCanvas() const { return body_; }
  CCanvas* GetInputBoxCanvas() const { return box_; }
  CEditBox* GetEditLine() const { return edit_; }
  CImageButton* GetQuickChatButton() const { return quick_; }
  CImageButton* GetSendButton() const { return send_; }
  CPopupMenu* GetQuickMenu() const { return menu_; }
  CImageButton* GetToolButton(int slot) const;
  const std::deque<std::string>& GetQuickPhrases() const { return phrases_; }
  CPanelMenu* GetSafeBoxMenu() const { return safeMenu_; }
  CSafeBoxDlg* GetSafeBoxDialog() const { return safeBox_; }
  CSetDepositDlg* GetSetDepositDialog() const { return setDeposit_; }
  CKeyResultDlg* GetKeyResultDialog() const { return keyResult_; }
  int GetPreset(int index) const { return presets_[index]; }
  int GetSelectedPreset() const { return selected_; }

 private:
  ImageInfo Image(const char* name);
  CImageButton* MakeButton(const char* image, int32_t type, bool click_on_press);
  void DrawBody(int width, int height);
  void DrawInputBox(int width);
  int OnSafeBoxMessage(const ObjectMessage& msg);
  void RecentreSafeBoxDialogs();
  // The own seat's silver.
  int CarriedSilver() const;

  int panel_;
  CCanvas* body_ = nullptr;
  CCanvas* box_ = nullptr;
  CEditBox* edit_ = nullptr;
  CImageButton* quick_ = nullptr;
  CImageButton* send_ = nullptr;
  CPopupMenu* menu_ = nullptr;
  std::deque<std::string> phrases_;  // a menu item's message points at its phrase
  CImageButton* tools_[kToolSlots] = {};

  CPanelMenu* safeMenu_ = nullptr;
  CSafeBoxDlg* safeBox_ = nullptr;
  CSetDepositDlg* setDeposit_ = nullptr;
  CKeyResultDlg* keyResult_ = nullptr;
  int selected_ = 0;
  int presets_[6] = {};
  int pending_ = 0;  // the target of a withdrawal waiting for its challenge's answer
};
