/*
 * Shows a challenge number, takes the user's computed result and passes it to whoever asked. Show
 * builds the dialog once, in a fixed order: the panel, the body canvas, the drawing, then the
 * controls and buttons, which need that canvas and do nothing without it. For a later challenge
 * the owner sets the number, calls DrawBody again and clears the answer. OnOK stores the parsed
 * result in answer_ and then notifies a receiver chosen by mode_.
 */
#include "frame/panels/key_result_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/panels/game_rich_text.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/safe_box_messages.h"

namespace {

constexpr const char* kKeyImage = "保险箱钥匙";
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr const char* kNote = "根据您的保护密码和系统提供的随机密码来得到计算结果。";
// The help link's box.
constexpr int kHelpWidth = 180, kHelpHeight = 30;
constexpr uint32_t kHelpFlags = 1039;
constexpr intptr_t kHelpExtra = 512;
constexpr int kHelpLargestFont = 30, kHelpLineSpacing = 5;
// The challenge's digits: the first at x 80, 14 pixels apart, 18 more after the fourth.
constexpr int kDigitX = 80, kDigitStep = 14, kDigitGap = 18, kPlusX = 138;

}  // namespace

std::string CKeyResultDlg::HelpMarkup(const std::string& host) {
  return "<url_text=http://" + host + kHelpPath + ",如何得到保护密码的计算结果><c=255>\r\n";
}

// Pads the number to eight digits and splits it into two groups around a plus sign. 1234567
// becomes 0123+4567: the first four digits are at x 80, 94, 108 and 122, the plus at 138, and the
// fifth digit at 80 + 56 + 18 = 154.
std::vector<CKeyResultDlg::Glyph> CKeyResultDlg::LayOutChallenge(int challenge) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08d", challenge);
  std::vector<Glyph> glyphs;
  for (int i = 0; digits[i] != '\0'; ++i) {
    if (i == 4) glyphs.push_back({kPlusX, '+'});
    glyphs.push_back({kDigitX + kDigitStep * i + (i >= 4 ? kDigitGap : 0), digits[i]});
  }
  return glyphs;
}

void CKeyResultDlg::Show(int challenge) {
  SetName("KeyResultDlg");
  SetChallenge(challenge);
  BuildPanel(kWidth, kHeight, "保护密码计算结果");
  DrawFrame();
  DrawBody();
  CreateControls();
  CreateButtons();
}

void CKeyResultDlg::DrawFrame() { MakeBodyCanvas(-40, -20); }

// Can be called again for each new challenge: the canvas is cleared and repainted from challenge_,
// while the note is a canvas of its own that is made on the first call and kept.
void CKeyResultDlg::DrawBody() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  const int w = canvas->GetSurfaceWidth();
  ImageInfo key;
  GetImageInfo(&key, kKeyImage, 0);
  const int k = key.height, kw = key.width;
  canvas->Clear();
  if (kw > 0) canvas->DrawImage(key, 0, 0, kw, k, 0, 1.0);
  if (note_ == nullptr) {
    // The note takes the width left beside the key image, less 10 pixels, and never less than 1.
    note_ = CreateCanvas(std::max(w - kw - 10, 1), 30, kTransparent);
    if (note_ != nullptr) {
      DrawLabel(note_, 0, 0, kNote);
      note_->SetPosition(canvas->GetX() + kw / 2.0 + 5, canvas->GetTop() + 20);
      Attach(note_);
    }
  }
  DrawLabel(canvas, 4, k + 20, "随机密码");
  for (const Glyph& glyph : LayOutChallenge(challenge_)) {
    // DrawLabel takes a string, so each character is wrapped in one with its terminator.
    const char one[2] = {glyph.c, 0};
    DrawLabel(canvas, glyph.x, k + 30, one, 25, 1600, 1);
  }
  DrawLabel(canvas, 100, k + 98, "计算结果");
  DrawRule(canvas, k + 126);
  canvas->Redraw();
}

void CKeyResultDlg::CreateControls() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  help_ = new CGameRichText;
  AddObject(help_);
  help_->Create(kHelpWidth, kHelpHeight, kHelpFlags, kHelpExtra);
  help_->SetBackgroundColor(kTransparent);
  help_->SetMaxFontSize(kHelpLargestFont);
  help_->SetFontSize(12);
  help_->SetTextColor(0);
  help_->SetLineSpacing(kHelpLineSpacing);
  help_->SetPosition(canvas->GetX() - 36, canvas->GetY() + 12);
  Attach(help_);
  help_->Show();
  CPlatformApp* app = GetPlatformApp();
  help_->AppendText(HelpMarkup(app != nullptr ? app->GetRoomWebHost() : "").c_str());

  answerBox_ = new CInputBox;
  AddObject(answerBox_);
  answerBox_->SetZ(GetZ() + kPartLift);
  // The width is set before the position: SetPosition takes the centre, whereas a change of width
  // keeps the left edge and would shift the centre.
  answerBox_->SetWidth(kAnswerWidth);
  answerBox_->SetLimitText(kAnswerLimit);
  // Placed relative to the help link's bottom, so the link has to be positioned first.
  answerBox_->SetPosition(canvas->GetRight() - 55, help_->GetBottom() + 9);
  Attach(answerBox_);
  answerBox_->Show();
}

void CKeyResultDlg::CreateButtons() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  ok_ = MakeButton("系统通知框_按钮", "确定", UIMSG_SAFEBOX_KEY_OK);
  cancel_ = MakeButton("系统通知框_按钮", "取消", UIMSG_SAFEBOX_KEY_CANCEL);
  const double y = canvas->GetBottom() - ok_->GetHeight() / 2 - 5;
  ok_->SetPosition(canvas->GetLeft() + 70, y);
  cancel_->SetPosition(canvas->GetRight() - 70, y);
  Attach(ok_);
  Attach(cancel_);
  // The close button sends the same message as Cancel, so both end in OnCancel.
  MakeCloseButton(UIMSG_SAFEBOX_KEY_CANCEL);
}

void CKeyResultDlg::ClearAnswer() {
  if (answerBox_ != nullptr) answerBox_->Clear();
}

void CKeyResultDlg::OnOK() {
  // Stored before the message is sent, because the receiver fetches the result from this dialog,
  // as the input bar does in GetKeyResult. An empty text, "12a" or "0" all give 0.
  answer_ = answerBox_ != nullptr ? ParsePositiveNumber(answerBox_->GetText()) : 0;
  if (answer_ <= 0) {
    ShowBox("保护密码计算结果错误。", nullptr);
    // The dialog stays open after a bad entry, so the user can correct it; no message is sent.
    return;
  }
  // Mode 0 serves the take-out dialog. The input bar opens this dialog with mode 1 when it sets
  // the carried silver, and gets the answer itself.
  if (mode_ == 0) {
    SendToNamed("TakeDepositDlg", UIMSG_SAFEBOX_TAKE_RUN);
  } else {
    SendToNamed("InputBar", UIMSG_INPUTBAR_KEY_RESULT);
  }
  OnCancel();
}

int CKeyResultDlg::OnMessage(const ObjectMessage& msg) {
  if (msg.type == UIMSG_SAFEBOX_KEY_OK) {
    OnOK();
  } else if (msg.type == UIMSG_SAFEBOX_KEY_CANCEL) {
    OnCancel();
  }
  return CSafeBoxPanel::OnMessage(msg);
}
