/*
 * Builds the safe-box window, keeps its balance text current and opens the two transfer dialogs.
 * Show stores the balance before anything is painted, then makes the frame, the body canvas, the
 * drawing and the buttons in that order, because the later steps measure or paint on what the
 * earlier ones made. Button and advert clicks come back as messages to OnMessage, which opens a
 * transfer dialog, asks the server again or hides the window.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_bodies.h"
#include "frame/panels/safe_box_dialogs.h"
#include "frame/panels/safe_box_messages.h"

namespace {

constexpr const char* kAdvert = "保险箱广告";
constexpr const char* kFrameLines = "保险箱框线";
constexpr const char* kTransferButton = "保险箱按钮";
constexpr const char* kCloseButton = "系统通知框_按钮";
constexpr uint32_t kBorderColour = 0x96AFA5;
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr int kButtonGap = 24;
constexpr const char* kNote =
    "您可以在游戏开始之前取出银子划拨到某个游戏，或者从游戏中划出银子存入到保险箱中，确保安全。";

int ImageHeight(CEngineObject* object, const char* name) {
  ImageInfo info;
  return object->GetImageInfo(&info, name, 0).height;
}

}  // namespace

void CSafeBoxDlg::SetBalance(int balance) {
  if (balance >= 0) balance_ = balance;
}

void CSafeBoxDlg::Show(int balance) {
  SetName("SafeBoxDlg");
  SetBalance(balance);
  BuildPanel(kWidth, kHeight, "保险箱");
  DrawFrame();
  DrawBody();
  CreateButtons();
}

void CSafeBoxDlg::DrawFrame() { MakeBodyCanvas(1, 0); }

// Runs again when the balance changes: the canvas is cleared and repainted, while the advert and
// the note are separate child canvases, made once and kept.
void CSafeBoxDlg::DrawBody() {
  CCanvas* canvas = canvas_;
  if (canvas == nullptr) return;
  const int w = canvas->GetSurfaceWidth(), h = canvas->GetSurfaceHeight();
  ImageInfo advert;
  GetImageInfo(&advert, kAdvert, 0);
  // Everything below the advert hangs on its height: 60 gives a = 60 and b = 75, so the rule is at
  // 61, the label at 75 and the amount at 93.
  const int a = advert.height, b = a + 15;
  const int f = ImageHeight(this, kFrameLines);
  canvas->Clear();
  if (advert_ == nullptr) {
    CCanvas* picture = CreateCanvas(std::max(advert.width, 1), std::max(a, 1), kTransparent);
    if (picture != nullptr) {
      if (advert.width > 0) picture->DrawImage(advert, 0, 0, advert.width, a, 0, 1.0);
      picture->SetPosition(canvas->GetX(), canvas->GetTop() + 1 + a / 2.0);
      picture->EnableInput(1);
      picture->BindEvent(OBJMSG_CLICK, GetId(), OBJMSG_CLICK, picture->GetId(), 0);
      Attach(picture);
      advert_ = picture;
    }
  }
  canvas->SetTextColor(kBorderColour);
  canvas->DrawLine(0, 0, w, 0);
  canvas->DrawLine(0, a + 1, w, a + 1);
  canvas->DrawLine(0, 0, 0, h);
  canvas->DrawLine(w - 1, 0, w - 1, h - 1);
  ImageInfo lines;
  GetImageInfo(&lines, kFrameLines, 0);
  if (lines.width > 0) canvas->DrawImage(lines, 5, b + 5, lines.width, lines.height, 0, 1.0);
  DrawLabel(canvas, 13, b, "您在保险箱存有现银：");
  char amount[32];
  std::snprintf(amount, sizeof amount, "%d 两", balance_);
  const int length = static_cast<int>(std::strlen(amount));
  // Centred by a fixed 13 pixels per byte, not by measuring: 7 bytes on a 367-wide canvas start at
  // (367 - 91) / 2 = 138.
  DrawLabel(canvas, (w - 13 * length) / 2, b + 18, amount, 25, 1200, 1);
  canvas->Redraw();
  if (note_ == nullptr) {
    note_ = CreateCanvas(std::max(w - 40, 1), 30, kTransparent);
    if (note_ != nullptr) {
      DrawLabel(note_, 0, 0, kNote);
      // Positions are centres: the 30-high note spans b + f + 15 to b + f + 45, where the button
      // area of CreateButtons begins.
      note_->SetPosition(canvas->GetX(), canvas->GetTop() + b + f + 30);
      Attach(note_);
    }
  }
}

void CSafeBoxDlg::CreateButtons() {
  const int b = ImageHeight(this, kAdvert) + 15;
  const int f = ImageHeight(this, kFrameLines);
  take_ = MakeButton(kTransferButton, "划拨到游戏", UIMSG_SAFEBOX_TAKE);
  save_ = MakeButton(kTransferButton, "存入保险箱", UIMSG_SAFEBOX_SAVE);
  closeRow_ = MakeButton(kCloseButton, "关闭", UIMSG_SAFEBOX_CLOSE);
  // Middle of the space left under the note. With b = 75, f = 40 and a height of 235, that is 160
  // + 75 / 2 = 197 below the top.
  const double y =
      ContentTop() + b + f + 45 + (ContentHeight() - b - f - 45) / 2;  // integer halves
  const double total =
      take_->GetWidth() + save_->GetWidth() + closeRow_->GetWidth() + 2 * kButtonGap;
  // x is the left edge of the next button. Three 80-wide buttons total 288, so the row starts 144
  // left of the middle and the centres fall at -104, 0 and 104.
  double x = ContentCentreX() - total / 2;
  for (CImageButton* button : {take_, save_, closeRow_}) {
    button->SetPosition(x + button->GetWidth() / 2, y);
    x += button->GetWidth() + kButtonGap;
    Attach(button);
  }
  MakeCloseButton(UIMSG_SAFEBOX_CLOSE);
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !app->CanUseSafeBox()) {
    take_->Enable(0);
    save_->Enable(0);
  }
}

void CSafeBoxDlg::RefreshBalance() {
  CPlatformApp* app = GetPlatformApp();
  CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
  SafeBoxRecord record{};
  std::string text;
  if (connection == nullptr || !connection->QuerySafeBox(text, &record)) {
    ShowBox("保险箱打开失败。", nullptr);
    return;
  }
  // SetBalance would drop a negative word anyway; testing it here also spares the redraw.
  if (record.words[1] != balance_ && record.words[1] >= 0) {
    SetBalance(record.words[1]);
    DrawBody();
  }
}

// Creates the dialog on first use and stores it in the owner's field through the reference, so
// later openings reuse it.
template <typename Dialog>
static Dialog* OpenTransfer(CSafeBoxDlg* owner, Dialog*& dialog, double z) {
  if (dialog == nullptr) {
    dialog = new Dialog;
    owner->AddObject(dialog);
    // Set before Show, since Attach gives a part its depth from the dialog's Z at that moment.
    dialog->SetZ(z);
    CPlatformApp* app = GetPlatformApp();
    dialog->Show(app != nullptr ? app->GetGameDisplayName() : "");
    dialog->EnableDrag(1);
  }
  dialog->CentreOnScreen();
  dialog->FocusAmount();
  dialog->Redraw();
  return dialog;
}

void CSafeBoxDlg::OpenSaveDepositDlg() { OpenTransfer(this, saveDlg_, kSaveZ); }

void CSafeBoxDlg::OpenTakeDepositDlg() { OpenTransfer(this, takeDlg_, kTakeZ); }

void CSafeBoxDlg::RecentreChildren() {
  // Hidden dialogs must be skipped, because CentreOnScreen also shows what it moves.
  for (CSafeBoxPanel* dialog :
       {static_cast<CSafeBoxPanel*>(saveDlg_), static_cast<CSafeBoxPanel*>(takeDlg_)}) {
    if (dialog != nullptr && dialog->IsShown()) dialog->CentreOnScreen();
  }
}

int CSafeBoxDlg::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case OBJMSG_CLICK:
      if (CPlatformApp* app = GetPlatformApp();
          app != nullptr && advert_ != nullptr && msg.p1 == advert_->GetId()) {
        const std::string url = app->GetPayUrl();
        if (!url.empty()) app->OpenHallPage(url.c_str(), 1);
      }
      break;
    case UIMSG_SAFEBOX_TAKE:
      OpenTakeDepositDlg();
      break;
    case UIMSG_SAFEBOX_SAVE:
      OpenSaveDepositDlg();
      break;
    case UIMSG_SAFEBOX_CLOSE:
      OnCancel();
      break;
    case UIMSG_SAFEBOX_REFRESH:
      RefreshBalance();
      break;
    default:
      break;
  }
  return CSafeBoxPanel::OnMessage(msg);
}
