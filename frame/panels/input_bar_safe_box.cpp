// The input bar's safe-box side: the quick menu, the presets, the set-silver flow and the
// dialogs it owns.
#include <cstdio>
#include <string>

#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_bodies.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/key_result_dlg.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/safe_box_dialogs.h"
#include "frame/panels/safe_box_messages.h"
#include "frame/panels/safe_box_panel.h"
#include "frame/panels/set_deposit_dlg.h"
#include "frame/panels/sub_system.h"
#include "frame/ui_messages.h"
#include "platform/ini/ini.h"

namespace {

// Runs the set-silver flow behind the quick menu. A menu pick comes back as a message to
// OnSafeBoxMessage, which opens a dialog or hands a target amount to SetSilverTo. A surplus is
// deposited at once. A shortfall first asks for a key challenge, and pending_ keeps the target
// until the challenge dialog reports its answer and WithdrawForPreset takes the money out. Menu
// captions and picks share presets_, so LoadDepositPresets has to run before CreateSafeBoxMenu, or
// UpdateSafeBoxMenu after it. The dialogs are made on first use and reused.
constexpr const char* kSafeBoxButton = "系统栏划银按钮";
constexpr int kMenuFontSize = 12;
constexpr uint32_t kMenuColour = 0xBEDCD2;
constexpr uint32_t kMenuBorder = 0x0A503C;
constexpr uint32_t kItemNormal = 0xBEDCD2, kItemHover = 0x55C8E1, kItemPressed = 0x006000;
constexpr uint32_t kSeparatorUpper = 0xAFC8BE, kSeparatorLower = 0xC8E6DC;
constexpr double kMenuLift = 100;
constexpr int kMenuInset = 50;  // the menu's right edge inside the panel's
constexpr double kSafeBoxZ = 89900, kSetDepositZ = 89990, kKeyResultZ = 89980;
// Used as a whole set, in menu order, when the user's file has no complete one; see
// LoadDepositPresets.
constexpr int kDefaultPresets[kDepositPresetCount] = {100, 200, 500, 1000, 10000, 30000};

CGameConnection* Connection() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetConnection() : nullptr;
}

bool CanUseSafeBox() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr && app->CanUseSafeBox();
}

const char* GameName() {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetGameDisplayName() : "";
}

}  // namespace

// Without an application, or with a chair number outside the seats, the silver counts as 0. The
// range check keeps Seat() from being asked for a chair that does not exist.
int CInputBar::CarriedSilver() const {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return 0;
  const int chair = app->GetChairNO();
  return chair >= 0 && chair < kSeatCount ? app->Seat(chair).silver : 0;
}

// ---- The menu ------------------------------------------------------------------------------

void CInputBar::CreateSafeBoxMenu(int width, int item_height) {
  // The menu is built once. Later changes of the presets reach its captions through
  // UpdateSafeBoxMenu.
  if (safeMenu_ != nullptr) return;
  safeMenu_ = new CPanelMenu;
  AddObject(safeMenu_);
  safeMenu_->Create(width + 2, item_height, kMenuFontSize, kMenuColour);
  safeMenu_->SetFocusable(1);
  safeMenu_->SetZ(GetZ() + kMenuLift);
  for (int i = 0; i < kDepositPresetCount; ++i) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "%d 两", presets_[i]);
    // The message carries the preset's index, not its amount, so a pick uses whatever presets_
    // holds at that moment, even if it was changed after the menu was built.
    safeMenu_->AddItem(caption, MakeObjectMessage(GetId(), UIMSG_INPUTBAR_PRESET, i), 0, 0, 1);
    safeMenu_->AddSeparator();
  }
  safeMenu_->AddItem("快速设银", MakeObjectMessage(GetId(), UIMSG_INPUTBAR_SET_DEPOSIT), 0, 0, 1);
  safeMenu_->AddSeparator();
  safeMenu_->AddItem("保 险 箱", MakeObjectMessage(GetId(), UIMSG_INPUTBAR_OPEN_SAFEBOX), 0, 0, 1);
  safeMenu_->SetBorderColor(kMenuBorder);
  safeMenu_->SetItemColors(kItemNormal, kItemHover, kItemPressed);
  safeMenu_->CenterItemTexts();
  safeMenu_->SetItemSeparatorColors(kSeparatorUpper, kSeparatorLower);
  // When the menu loses the focus, OnSafeBoxMessage releases the system-bar button.
  safeMenu_->BindEvent(OBJMSG_FOCUS_LOST, GetId(), UIMSG_INPUTBAR_MENU_LOST, 0, 0);
  const char* icons[] = {"快速设银图标", "保险箱图标"};
  for (int i = 0; i < 2; ++i) {
    // Separators do not count as items here: the presets are items 0 to 5, so the two icons go to
    // items 6 and 7, in the order the captions were added above.
    CPanelMenuItem* item = safeMenu_->GetItem(kDepositPresetCount + i);
    if (item == nullptr) continue;
    ImageInfo icon;
    item->SetIcon(GetImageInfo(&icon, icons[i], 0));
    item->DrawState(CTextButton::kNormal);
  }
}

// The button's checked state, not the menu's visibility, decides whether a call with 1 opens or
// closes. The 0 branch hides the menu and does not touch the button.
void CInputBar::ShowSafeBoxMenu(int show) {
  if (safeMenu_ == nullptr) return;
  if (show == 0) {
    safeMenu_->Hide();
    safeMenu_->Redraw();
    return;
  }
  auto* button = dynamic_cast<CImageButton*>(FindObjectByName(kSafeBoxButton));
  if (button != nullptr && button->IsChecked()) {
    // The button is released here explicitly, because the focus-lost handler leaves it checked
    // while the pointer is over it.
    button->SetChecked(0);
    SetFocus(0);
    safeMenu_->Hide();
    safeMenu_->Redraw();
    return;
  }
  if (button != nullptr) button->SetChecked(1);
  SetFocus(safeMenu_->GetId());
  // The menu is placed against the side panel. If the panel cannot be found, the bar's own
  // rectangle and height stand in for it.
  RECT panel{};
  int bar_height = static_cast<int>(GetHeight());
  if (auto* sub = dynamic_cast<CSubSystem*>(FindObjectById(panel_))) {
    sub->GetRect(&panel);
    bar_height = sub->GetInputBarHeight();
  } else {
    panel = {static_cast<int>(GetLeft()), static_cast<int>(GetTop()), static_cast<int>(GetRight()),
             static_cast<int>(GetBottom())};
  }
  // SetPosition takes the centre, hence the halves. With a panel right edge at 1000 and a menu 120
  // wide, the centre is at 890 and the right edge at 950, 50 inside the panel. The menu's bottom
  // edge rests on the top of the input bar.
  safeMenu_->SetPosition(panel.right - safeMenu_->GetWidth() / 2 - kMenuInset,
                         panel.bottom - bar_height - safeMenu_->GetHeight() / 2);
  safeMenu_->Show();
  safeMenu_->Redraw();
}

void CInputBar::LoadDepositPresets() {
  CPlatformApp* app = GetPlatformApp();
  const std::string file = app != nullptr ? app->GetUserDataFilePath() : std::string();
  char values[kDepositPresetCount][32] = {};
  // With no file path the loop does not run and the values stay empty, which selects the defaults
  // below.
  for (int i = 0; i < kDepositPresetCount && !file.empty(); ++i) {
    const std::string key = "Fix" + std::to_string(i);
    plat::GetPrivateProfileString(kDepositPresetSection, key, "", values[i], sizeof values[i],
                                  file);
  }
  for (int i = 0; i < kDepositPresetCount; ++i) {
    // The last key decides for the whole set. If "Fix5" is missing or empty, all six defaults are
    // used, even when "Fix0" holds 300. If it is present, each text is parsed by itself, and a
    // missing one among the others becomes 0.
    presets_[i] = values[kDepositPresetCount - 1][0] == '\0' ? kDefaultPresets[i]
                                                             : ParseLeadingNumber(values[i]);
  }
}

// Brings the captions in line with presets_ and enables the preset items according to whether the
// safe box may be used now. The two items below them, the preset editor and the safe box, are not
// enabled or disabled here.
void CInputBar::UpdateSafeBoxMenu() {
  if (safeMenu_ == nullptr) return;
  for (int i = 0; i < kDepositPresetCount; ++i) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "%d 两", presets_[i]);
    if (CPanelMenuItem* item = safeMenu_->GetItem(i)) item->SetText(caption);
  }
  // Centred again after the captions are set, since a new amount can have a different width.
  safeMenu_->CenterItemTexts();
  const bool usable = CanUseSafeBox();
  for (int i = 0; i < kDepositPresetCount; ++i) {
    CPanelMenuItem* item = safeMenu_->GetItem(i);
    if (item == nullptr) continue;
    item->SetBold(1);
    item->DrawState(CTextButton::kNormal);
    item->Enable(usable ? 1 : 0);
  }
}

// ---- Dialogs -------------------------------------------------------------------------------

void CInputBar::OpenSafeBox() {
  CGameConnection* connection = Connection();
  SafeBoxRecord record{};
  std::string text;
  CSafeBoxPanel::Busy("正在打开保险箱，请稍等......");
  const int ok = connection != nullptr && connection->QuerySafeBox(text, &record);
  CSafeBoxPanel::Busy(nullptr);
  if (!ok) {
    CSafeBoxPanel::ShowBox("保险箱打开失败。", nullptr);
    return;
  }
  if (safeBox_ == nullptr) {
    safeBox_ = new CSafeBoxDlg;
    AddObject(safeBox_);
    safeBox_->SetZ(kSafeBoxZ);
    safeBox_->Show(record.words[1]);
    safeBox_->EnableDrag(1);
  } else if (safeBox_->GetBalance() != record.words[1] && record.words[1] >= 0) {
    safeBox_->SetBalance(record.words[1]);
    safeBox_->DrawBody();
  }
  safeBox_->CentreOnScreen();
  PlaySound("snd_msg", 1, nullptr);
}

void CInputBar::ShowSetDepositDlg() {
  if (setDeposit_ == nullptr) {
    setDeposit_ = new CSetDepositDlg;
    AddObject(setDeposit_);
    setDeposit_->SetZ(kSetDepositZ);
    setDeposit_->Build();
    setDeposit_->EnableDrag(1);
  }
  // Handed over at each opening, so the kept dialog starts from the presets in force and not from
  // those of its first use.
  setDeposit_->SetPresets(presets_);
  setDeposit_->CentreOnScreen();
}

// Mode is passed on to the dialog and selects who gets the answer: 0 goes to the take-out dialog,
// anything else comes back to this bar.
void CInputBar::ShowKeyResultDlg(int show, int challenge, int mode) {
  if (show == 0) {
    if (keyResult_ != nullptr) keyResult_->OnCancel();
    return;
  }
  if (keyResult_ == nullptr) {
    keyResult_ = new CKeyResultDlg;
    AddObject(keyResult_);
    keyResult_->SetZ(kKeyResultZ);
    keyResult_->Show(challenge);
    keyResult_->EnableDrag(1);
  }
  // DrawBody paints the stored challenge, so the new number has to be set before it. Clearing the
  // answer keeps a result worked out for the previous number from being submitted with this one.
  keyResult_->SetChallenge(challenge);
  keyResult_->DrawBody();
  keyResult_->ClearAnswer();
  keyResult_->SetMode(mode);
  keyResult_->CentreOnScreen();
}

int CInputBar::GetKeyResult() { return keyResult_ != nullptr ? keyResult_->GetAnswer() : 0; }

void CInputBar::RecentreSafeBoxDialogs() {
  if (safeBox_ != nullptr) {
    // A hidden dialog is not moved here; it gets centred when it is next opened.
    if (safeBox_->IsShown()) safeBox_->CentreOnScreen();
    safeBox_->RecentreChildren();
  }
  for (CSafeBoxPanel* dialog :
       {static_cast<CSafeBoxPanel*>(setDeposit_), static_cast<CSafeBoxPanel*>(keyResult_)}) {
    if (dialog != nullptr && dialog->IsShown()) dialog->CentreOnScreen();
  }
}

// ---- Setting the carried silver ------------------------------------------------------------

void CInputBar::SetSilverTo(int target) {
  const int own = CarriedSilver();
  CGameConnection* connection = Connection();
  if (target == own) {
    CSafeBoxPanel::ShowBox("当前银子等于设定值。", nullptr);
  } else if (target < own) {
    int amount = own - target;
    std::string text;
    uint32_t code = 0;
    CSafeBoxPanel::Busy("正在存银子，请您稍候......");
    const int ok = connection != nullptr && connection->SaveToSafeBox(text, &amount, &code);
    CSafeBoxPanel::Busy(nullptr);
    // On success the text is replaced by a summary; otherwise the box shows what the connection
    // left in it.
    if (ok) {
      char done[256];
      std::snprintf(done, sizeof done,
                    "设定成功。\r\n\r\n(已经存入保险箱 %d 两，%s当前有银子 %d 两)", own - target,
                    GameName(), target);
      text = done;
    }
    CSafeBoxPanel::ShowBox(text.c_str(), nullptr);
  } else {
    SafeBoxKeyRecord record{};
    std::string text;
    uint32_t code = 0;
    CSafeBoxPanel::Busy("正在查询保护密码，请稍等......");
    const int ok = connection != nullptr && connection->QuerySafeBoxKey(text, &record, &code);
    CSafeBoxPanel::Busy(nullptr);
    if (ok) {
      // The withdrawal is put off: the target is kept until UIMSG_INPUTBAR_KEY_RESULT arrives.
      // Mode 1 makes the dialog send that message to this bar.
      pending_ = target;
      ShowKeyResultDlg(1, record.challenge, 1);
    } else {
      // Without a challenge to answer, the withdrawal is sent straight away with 0 as the answer.
      WithdrawForPreset(target, 0);
    }
  }
  if (safeBox_ != nullptr && safeBox_->IsShown()) safeBox_->RefreshBalance();
}

void CInputBar::WithdrawForPreset(int target, int answer) {
  // A target of 0 stands for the preset picked last; the range check protects the array access.
  if (target == 0 && selected_ >= 0 && selected_ < kDepositPresetCount) {
    target = presets_[selected_];
  }
  // The silver is read again because it may have changed while the challenge was open. For a
  // target of 1000 with 800 now carried, 200 is requested, whatever the difference was at the
  // pick. If the target is already reached, nothing is sent or shown.
  const int own = CarriedSilver();
  if (own >= target) return;
  CGameConnection* connection = Connection();
  std::string text;
  CSafeBoxPanel::Busy("正在取银子，请您稍等......");
  const int ok = connection != nullptr && connection->TakeFromSafeBox(text, target - own, answer);
  CSafeBoxPanel::Busy(nullptr);
  if (ok) {
    char done[256];
    std::snprintf(done, sizeof done,
                  "设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，%s当前有银子 %d 两)", target - own,
                  GameName(), target);
    text = done;
  }
  CSafeBoxPanel::ShowBox(text.c_str(), nullptr);
}

// Returns 1 for a message of the safe-box side and 0 for any other type.
int CInputBar::OnSafeBoxMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_INPUTBAR_OPEN_SAFEBOX:
      OpenSafeBox();
      ShowSafeBoxMenu(0);
      return 1;
    case UIMSG_INPUTBAR_SET_DEPOSIT:
      ShowSetDepositDlg();
      ShowSafeBoxMenu(0);
      return 1;
    case UIMSG_INPUTBAR_PRESET:
      // The index comes from the message, so it is checked before it is used on presets_.
      if (msg.p1 >= 0 && msg.p1 < kDepositPresetCount) {
        selected_ = static_cast<int>(msg.p1);
        SetSilverTo(presets_[selected_]);
      }
      ShowSafeBoxMenu(0);
      return 1;
    case UIMSG_INPUTBAR_SET_SILVER:
      SetSilverTo(static_cast<int>(msg.p1));
      return 1;
    case UIMSG_INPUTBAR_KEY_RESULT:
      // The dialog stores its parsed answer before it sends this message, so GetKeyResult already
      // returns the new one.
      WithdrawForPreset(pending_, GetKeyResult());
      return 1;
    case UIMSG_INPUTBAR_MENU_LOST: {
      auto* button = dynamic_cast<CImageButton*>(FindObjectByName(kSafeBoxButton));
      const InputState* state = InputStateOf(msg);
      // If the focus went because the button itself was clicked, it stays checked, so that the
      // toggle in ShowSafeBoxMenu sees an open menu and closes it. Released here, the same click
      // would open the menu again. Without a pointer position the button is released.
      if (button != nullptr && (state == nullptr || !button->HitTest(state->x, state->y))) {
        button->SetChecked(0);
      }
      return 1;
    }
    default:
      return 0;
  }
}
