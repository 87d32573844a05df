// CSafeBoxPanel: what the safe-box dialogs share (the safe box, deposit, withdrawal, preset
// editor and challenge dialogs): the panel from "系统信息框模板" with its small title, hiding
// on cancel, a content canvas the bodies draw on, the captioned buttons and the close button,
// and the message boxes of 10 seconds with the face "lmf打牌".
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ui/skin_panel.h"

class CCanvas;
class CImageButton;
class CPlatformApp;

class CSafeBoxPanel : public CSkinPanel {
 public:
  static constexpr const char* kFace = "宋体";
  static constexpr double kPartLift = 0.02;
  static constexpr uint32_t kLineColour = 0x64A08C;
  static constexpr uint32_t kCaptionColour = 0x002E23;
  // The message boxes: one OK (the countdown answers OK), or OK and Cancel (it cancels).
  static constexpr int kBoxOk = 48;
  static constexpr int kBoxOkCancel = 53;
  static constexpr int kBoxSeconds = 10;
  static constexpr const char* kBoxFace = "lmf打牌";

  // Keeps the text for DrawTitle.
  void SetTitle(const char* text) override;
  // The title at (5, 6) in "宋体" 12.
  void DrawTitle() override;
  // Hides the dialog.
  virtual void OnCancel();

  // A message box of 10 seconds with the face; ok (may be null) is its OK message.
  static void ShowBox(const char* text, const ObjectMessage* ok, int flags = kBoxOk);
  // The busy text of the wait box (null hides it).
  static void Busy(const char* text);

  // The dialog's middle on the screen's, shown and redrawn.
  void CentreOnScreen();
  CCanvas* GetBodyCanvas() const { return canvas_; }
  CImageButton* GetOkButton() const { return ok_; }
  CImageButton* GetCancelButton() const { return cancel_; }
  CImageButton* GetCloseButton() const { return close_; }

 protected:
  // The panel of content_width x content_height from the template's frames 1 and 0.
  void BuildPanel(int content_width, int content_height, const char* title);
  // The content canvas, (content width + dw) x (content height + dh), centred on the content
  // rectangle, with colour key 0xFF00FF and black text: the panel's content object.
  CCanvas* MakeBodyCanvas(int dw, int dh);
  // The shared frame of the transfer and preset dialogs: a 15-pixel margin.
  void DrawMarginFrame() { MakeBodyCanvas(-30, -30); }
  // The content rectangle in screen coordinates.
  double ContentLeft() const;
  double ContentTop() const;
  double ContentCentreX() const;
  int ContentWidth() const;
  int ContentHeight() const;

  // A button of the image sending the type to this dialog, its caption in "宋体" 12 on it.
  CImageButton* MakeButton(const char* image, const char* caption, int32_t type);
  // "确定" and "取消" on "系统通知框_按钮", 12 pixels either side of the content's middle.
  void MakeOkCancel(int32_t ok, int32_t cancel, double y);
  // "系统信息框_关闭" in the top right corner.
  void MakeCloseButton(int32_t type);
  // A part placed by the caller, lifted above the dialog and following it.
  void Attach(CEntity* part);

  // "宋体" text in black on the canvas.
  static void DrawLabel(CCanvas* canvas, int x, int y, const char* text, int size = 12,
                        int weight = 400, int spacing = 0);
  static void DrawRule(CCanvas* canvas, int y);

  // The message to this dialog.
  ObjectMessage ToSelf(int32_t type) const;
  // Sends the message to the object of that name; nothing when there is none.
  int SendToNamed(const char* name, int32_t type, intptr_t p1 = 0, intptr_t p2 = 0);

  CCanvas* canvas_ = nullptr;
  CImageButton* ok_ = nullptr;
  CImageButton* cancel_ = nullptr;
  CImageButton* close_ = nullptr;

 private:
  std::string title_;
};
