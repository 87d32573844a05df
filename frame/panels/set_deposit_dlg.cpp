/*
 * Lets the player edit six preset amounts and stores them in an ini file. Build makes the canvas
 * first, then draws the body and adds the boxes and buttons. SetPresets fills the boxes and OnOK
 * reads them back, both keeping amounts_ in step. The buttons report through OnMessage, where OK
 * saves and hides, while Cancel and the close button just hide.
 */
#include "frame/panels/set_deposit_dlg.h"

#include <cstdio>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "frame/app/platform_app.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/safe_box_messages.h"
#include "platform/ini/ini.h"

void CSetDepositDlg::Build() {
  SetName("SetDepositDlg");
  BuildPanel(kWidth, kHeight, "快速设银");
  DrawMarginFrame();
  DrawBody();
  CreateAmountBoxes();
  CreateButtons();
}

// Clearing wipes the whole canvas, including the row labels that CreateAmountBoxes draws on it, so
// this has to run before that method.
void CSetDepositDlg::DrawBody() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  const int h = canvas->GetSurfaceHeight();
  canvas->Clear();
  DrawLabel(canvas, 0, 0, "你可以直接把游戏当前银子设置为下面六个设定值中的一个。");
  DrawRule(canvas, h * 5 / 6 + 5);
  canvas->Redraw();
}

void CSetDepositDlg::CreateAmountBoxes() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  for (int k = 1; k <= kDepositPresetCount; ++k) {
    // Rows are 25 pixels apart, from 40 for the first to 165 for the sixth. A box 90 wide centred
    // at 110 covers 65 to 155, between the number at 40 and the unit at 165.
    const int y = 40 + 25 * (k - 1);
    char number[8];
    std::snprintf(number, sizeof number, "%d.", k);
    DrawLabel(canvas, 40, y, number);
    DrawLabel(canvas, 165, y, "两");
    auto* box = new CInputBox;
    AddObject(box);
    box->SetZ(GetZ() + kPartLift);
    box->SetWidth(kBoxWidth);
    box->SetLimitText(kAmountLimit);
    box->SetPosition(canvas->GetLeft() + 110, canvas->GetTop() + y + 7);
    Attach(box);
    boxes_[k - 1] = box;
  }
  canvas->Redraw();
}

void CSetDepositDlg::CreateButtons() {
  MakeOkCancel(UIMSG_SAFEBOX_PRESET_OK, UIMSG_SAFEBOX_PRESET_CANCEL,
               ContentTop() + ContentHeight() * 9 / 10 + 2);
  MakeCloseButton(UIMSG_SAFEBOX_PRESET_CANCEL);
}

void CSetDepositDlg::SetPresets(const int (&amounts)[kDepositPresetCount]) {
  for (int i = 0; i < kDepositPresetCount; ++i) {
    amounts_[i] = amounts[i];
    if (boxes_[i] == nullptr) continue;
    boxes_[i]->Clear();
    boxes_[i]->InsertText(std::to_string(amounts[i]).c_str());
  }
}

void CSetDepositDlg::OnOK() {
  CPlatformApp* app = GetPlatformApp();
  const std::string file = app != nullptr ? app->GetUserDataFilePath() : std::string();
  for (int i = 0; i < kDepositPresetCount; ++i) {
    if (boxes_[i] == nullptr) continue;
    amounts_[i] = ParsePositiveNumber(boxes_[i]->GetText());
    // Keys count from 0 while the labels count from 1, so the first row is stored as Fix0. Without
    // a data file the amounts stay in memory.
    const std::string key = "Fix" + std::to_string(i);
    if (!file.empty()) {
      plat::WritePrivateProfileString(kDepositPresetSection, key, std::to_string(amounts_[i]),
                                      file);
    }
  }
  OnCancel();
}

int CSetDepositDlg::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_SAFEBOX_PRESET_OK) {
    OnOK();
  } else if (msg.type == UIMSG_SAFEBOX_PRESET_CANCEL) {
    OnCancel();
  }
  return CSafeBoxPanel::OnMessage(msg);
}
