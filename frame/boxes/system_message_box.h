// CSystemMessageBox: every question, notice and request box of the client. A skinned panel
// with a text in the engine's tagged text, an optional face picture, one or two image
// buttons, a close button, an optional countdown and an optional web link. It answers by
// sending the OK or the cancel message its creator handed in (a zero message sends
// nothing), then deletes itself; nothing else closes it.
//
// The operations are virtual, in slot order after the panel's; the request and input boxes
// replace some of them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ui/skin_panel.h"

class CCanvas;
class CImageButton;
class CImageSprite;

class CSystemMessageBox : public CSkinPanel {
 public:
  static constexpr const char* kTitleFace = "宋体";
  static constexpr int kTitleFontSize = 12;
  static constexpr double kPartLift = 0.02;  // buttons, close button and face above the box
  static constexpr double kDigitsLift = 0.01;
  static constexpr uint32_t kTickMs = 1000;  // the countdown's step

  using CSkinPanel::Show;
  int OnMessage(const ObjectMessage& msg) override;
  // Keeps the text: the title is drawn in "宋体" 12 at (5, 6).
  void SetTitle(const char* text) override;
  void DrawTitle() override;

  // Builds the box: measures the text, makes the panel from GetTemplateName around the text
  // area, face and button row, draws the text, then the face, the buttons and the countdown.
  // Null images take the defaults.
  virtual void Show(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                    int seconds, int flags, const char* face, const char* ok_image,
                    const char* cancel_image);
  // OK (with BOXF_TWO_BUTTONS, OK and cancel) on the button row, then the close button.
  virtual void CreateButtons(const ObjectMessage* ok, const ObjectMessage* cancel,
                             const char* ok_image, const char* cancel_image);
  virtual void CreateOkButton(const char* image);
  virtual void CreateCancelButton(const char* image);
  // Top-right; it cancels with BOXF_TWO_BUTTONS, else it answers OK.
  virtual void CreateCloseButton();
  // Above 0: the digits at the right end of the button row and a tick every second.
  virtual void StartCountdown(int seconds);
  virtual void CreateFace(const char* face);
  // 1 when it set the text area's size; 0 lets Show size it (17 x 4 font sizes at least).
  virtual int MeasureText(CCanvas* canvas, const char* text, int font_size);
  // The text, vertically centred in the text area.
  virtual void DrawText(CCanvas* canvas, const char* text);
  virtual int GetButtonHeight();
  virtual int GetTextHeight() { return textHeight_; }
  virtual int GetTextWidth() { return textWidth_; }
  virtual int GetColumns() { return 17; }
  virtual int GetRows() { return 4; }
  virtual int GetFaceWidth() { return faceWidth_; }
  // The engine's text font size setting (14 without one).
  virtual int GetFontSize();
  virtual int GetMargin() { return GetFontSize() * 3 / 2; }
  virtual int GetGap() { return GetFontSize(); }
  virtual const char* GetTemplateName() { return "系统信息框模板"; }
  // The game's display name.
  virtual std::string GetTitle();
  // One second less; below 0 the box answers (cancel with BOXF_TIMEOUT_CANCELS, else OK).
  virtual void OnCountdownTick();
  // Opens the link first, when one is set; then sends OK and deletes the box.
  virtual void OnOk();
  virtual void OnCancel();
  // A web address that OK opens; signed (when value is not 0) only on the platform's own
  // web host.
  virtual void SetLink(const char* text, int value);

  int GetBoxFlags() const { return flags_; }
  const std::string& GetTitleText() const { return title_; }
  int GetCountdown() const { return countdown_; }
  CCanvas* GetTextCanvas() const { return textCanvas_; }
  CCanvas* GetDigitsCanvas() const { return digitsCanvas_; }
  CImageSprite* GetFace() const { return face_; }
  CImageButton* GetOkButton() const { return okButton_; }
  CImageButton* GetCancelButton() const { return cancelButton_; }
  CImageButton* GetCloseButton() const { return closeButton_; }

 protected:
  ImageInfo Image(const char* name);
  // (cl, ct): the content rectangle's top-left in world coordinates.
  double ContentLeft() const;
  double ContentTop() const;
  // The button row's centre line in world coordinates.
  double ButtonRowY();
  // Links a part under the box, z above the box's frame.
  void Attach(CEntity* part, double lift);
  void SetTextSize(int width, int height) {
    textWidth_ = width;
    textHeight_ = height;
  }
  void SetCountdown(int seconds) { countdown_ = seconds; }
  const ObjectMessage& GetOkMessage() const { return ok_; }
  ObjectMessage& OkMessage() { return ok_; }
  // The box's timed events stop, the message goes at once (a zero message: none), and the
  // box is removed at the object module's next update.
  void Answer(const ObjectMessage& msg);
  void DrawDigits();

 private:
  CImageButton* MakeButton(const char* image, const char* fallback, int32_t message);
  void OpenLink();

  int flags_ = 0;
  int countdown_ = 0;
  int textWidth_ = 0;
  int textHeight_ = 0;
  int faceWidth_ = 0;
  bool answered_ = false;
  std::string title_;
  std::string linkText_;
  int linkValue_ = 0;
  ObjectMessage ok_{};
  ObjectMessage cancel_{};
  CCanvas* textCanvas_ = nullptr;
  CCanvas* digitsCanvas_ = nullptr;
  CImageSprite* face_ = nullptr;
  CImageButton* okButton_ = nullptr;
  CImageButton* cancelButton_ = nullptr;
  CImageButton* closeButton_ = nullptr;
};

// Moves the object, and what is linked to it, so that it answers z: a UI object answers its
// body's z, which SetZ would move by the UI object's own difference.
inline void SetShownZ(CEntity* object, double z) { object->MoveZ(z - object->GetZ()); }

// The URL a box link opens: signed (value not 0) only when its host is the platform's own
// web host; empty when it cannot be opened (not http/https with a host).
std::string BoxLinkUrl(const char* text, int value);
